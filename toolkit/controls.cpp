#include "toolkit/controls.h"

#include <QKeyEvent>
#include <QMovie>
#include <QPainter>
#include <QStyle>

TPanel::TPanel(Bevel bevel, QWidget* parent) : QFrame(parent) {
    setAttribute(Qt::WA_NativeWindow);
    // The cross-hair belongs to the 3D view; over the controls the pointer
    // is the usual arrow.
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    // Captions of disabled groups on the panel stay readable but greyed.
    p.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    setPalette(p);
    switch (bevel) {
    case Bevel::None: setFrameStyle(QFrame::NoFrame); break;
    case Bevel::Raised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    case Bevel::RaisedInLoweredOut:
        setFrameStyle(QFrame::Box | QFrame::Sunken);
        setLineWidth(1);
        setMidLineWidth(0);
        break;
    }
}

// A picture draws no background of its own: where its image is transparent,
// whatever lies beneath shows through.
TImage::TImage(QWidget* parent) : QLabel(parent) {}

void TImage::SetPicture(const QPixmap& picture, bool stretch) {
    animation_.clear();
    setScaledContents(stretch);
    setPixmap(picture);
}

void TImage::SetAnimation(const QString& path, bool stretch) {
    delete movie_;
    movie_ = nullptr;
    animation_ = path;
    setScaledContents(stretch);
    if (isVisible()) StartAnimation();
}

void TImage::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    StartAnimation();
}

void TImage::StartAnimation() {
    if (animation_.isEmpty()) return;
    movie_ = new QMovie(animation_, QByteArray(), this);
    animation_.clear();
    // A small animation stretched over a larger picture: the frames are
    // scaled smoothly as they are read, rather than blown up pixel by pixel.
    if (hasScaledContents() && !size().isEmpty()) movie_->setScaledSize(size());
    setMovie(movie_);
    movie_->start();
}

TOutlinedLabel::TOutlinedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// The text is drawn in black one pixel off in each of the eight directions,
// then in its own colour on top; wrapping and alignment are the label's.
void TOutlinedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    int flags = int(alignment());
    if (wordWrap()) flags |= Qt::TextWordWrap;
    QPalette outline = palette();
    outline.setColor(QPalette::WindowText, Qt::black);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                style()->drawItemText(&painter, area.translated(dx, dy), flags, outline, isEnabled(), text(),
                                      QPalette::WindowText);
    style()->drawItemText(&painter, area, flags, palette(), isEnabled(), text(), QPalette::WindowText);
}

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // Tab reaches the button; a click does not take the keyboard from the view.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) OnClick(this);
    });
}

// Space presses a push button by itself; Enter and Return do so only in a
// dialog, and these buttons lie in the main window.
void TButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) return QPushButton::keyPressEvent(event);
    if (!event->isAutoRepeat()) click();
    event->accept();
}
