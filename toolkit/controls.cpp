#include "toolkit/controls.h"

#include <QKeyEvent>
#include <QMovie>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <vector>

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

QSize TOutlinedLabel::sizeHint() const { return QLabel::sizeHint() + QSize(kBackingReach, 0); }

namespace {

// One pass of a box blur of the alpha channel, `radius` either side, along
// rows (`across`) or columns.
void BlurAlpha(QImage& image, int radius, bool across) {
    const int w = image.width(), h = image.height();
    const int lines = across ? h : w, length = across ? w : h;
    std::vector<int> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        const auto pixel = [&](int i) -> QRgb& {
            return reinterpret_cast<QRgb*>(image.scanLine(across ? l : i))[across ? i : l];
        };
        for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = qAlpha(pixel(i));
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += i >= 0 && i < length ? line[static_cast<size_t>(i)] : 0;
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(0, 0, 0, sum / (2 * radius + 1));
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[static_cast<size_t>(out)];
            if (in < length) sum += line[static_cast<size_t>(in)];
        }
    }
}

}  // namespace

int TOutlinedLabel::TextFlags() const { return int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0); }

// The text drawn in black one pixel off in each of the eight directions,
// then blurred (a box of 2 * radius + 1 pixels, twice each way, so that the
// backing reaches 1 + 2 * radius pixels out), and made denser: next to a
// stroke 7/8 black, gone at the reach. Black premultiplied is alpha alone.
const QImage& TOutlinedLabel::Backing() {
    const qreal ratio = devicePixelRatioF();
    if (backingText_ == text() && backingFont_ == font() && backing_.size() == size() * ratio) return backing_;
    QImage mask(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setFont(font());
        QPalette black = palette();
        black.setColor(QPalette::WindowText, Qt::black);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                style()->drawItemText(&painter, contentsRect().translated(dx, dy), TextFlags(), black, isEnabled(),
                                      text(), QPalette::WindowText);
    }
    const int radius = std::max(1, qRound((kBackingReach - 1) * ratio / 2));
    for (int pass = 0; pass < 2; ++pass) {
        BlurAlpha(mask, radius, true);
        BlurAlpha(mask, radius, false);
    }
    for (int y = 0; y < mask.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) line[x] = qRgba(0, 0, 0, std::min(255, qAlpha(line[x]) * 5 / 2) * 7 / 8);
    }
    backing_ = mask;
    backingText_ = text();
    backingFont_ = font();
    return backing_;
}

// The backing, then the text in its own colour on top; wrapping and
// alignment are the label's.
void TOutlinedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Backing());
    style()->drawItemText(&painter, contentsRect(), TextFlags(), palette(), isEnabled(), text(), QPalette::WindowText);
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
