// Panels, pictures and buttons of the main window.
#pragma once

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <functional>

class QMovie;

// A black panel, optionally with a bevel. Native and opaque, so that it stays
// on top of the 3D view the engine draws beneath the window's children.
class TPanel : public QFrame {
public:
    enum class Bevel { None, Raised, RaisedInLoweredOut };
    TPanel(Bevel bevel, QWidget* parent);
};

// A picture: a fixed image (shown at its size or stretched) or an animation.
class TImage : public QLabel {
public:
    explicit TImage(QWidget* parent);
    void SetPicture(const QPixmap& picture, bool stretch);
    // An animated GIF, read from its file and started when the picture is
    // first shown: reading it costs the window's creation several
    // milliseconds, and a picture may stay hidden for a long time.
    void SetAnimation(const QString& path, bool stretch);
    QMovie* Animation() const { return movie_; }  // nullptr until first shown

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartAnimation();

    QString animation_;  // the file of the animation still to be started
    QMovie* movie_ = nullptr;
};

// A label whose text lies on a soft dark backing that follows the letters
// (dark right round each stroke, fading out a few pixels away), so that
// white text stays legible over a bright picture as well as over black,
// while the picture still shows between the lines.
class TOutlinedLabel : public QLabel {
public:
    TOutlinedLabel(const QString& text, QWidget* parent);
    // As wide and high as the label's own, with room for the backing to
    // fade out right of and below the text, which stays where it was.
    QSize sizeHint() const override;

    static constexpr int kBackingReach = 5;  // pixels from a stroke to where the backing has faded

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TextFlags() const;
    const QImage& Backing();

    QImage backing_;  // made again when the text, size or font change
    QString backingText_;
    QFont backingFont_;
};

// A push button with a click handler that receives the button as sender.
// Tab gives it the keyboard; Space, Enter and Return then press it.
class TButton : public QPushButton {
public:
    TButton(const QString& caption, QWidget* parent);
    std::function<void(QObject* sender)> OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
