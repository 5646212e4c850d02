// Shows the drawn frames in the program's main window, evenly spaced.
//
// The program draws three frames back to back in each 100 ms timer event.
// Shown at once they would reach the screen as one; instead each frame goes
// into a queue of frame buffers and the presenter shows them one by one, at
// the pace they arrive on average (a third of the interval), from a timer on
// the GUI thread, on a steady clock of slots. A frame is shown by scaling it
// into the picture window, a native child window at the bottom of the main
// window's stacking order, so the program's panels stay visible above it.
// With a graphics card the picture window is an OpenGL window and OpenGL
// scales the frame; with a software renderer, whose own scaling and buffer
// swap cost most of a frame, the frame is read back and painted into a plain
// window, where scaling the pixels is cheap.
#pragma once

#include "state3d/render/gl_context.h"

#include <QBackingStore>
#include <QImage>
#include <QObject>
#include <QOpenGLExtraFunctions>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace state3d::render {

// The native child window the frames are shown in; tells when it comes on
// screen, so frames that waited for it are shown at once.
class PictureWindow : public QWindow {
public:
    PictureWindow(QWindow* parent, std::function<void()> exposed)
        : QWindow(parent), exposed_(std::move(exposed)) {}

protected:
    void exposeEvent(QExposeEvent*) override;

private:
    std::function<void()> exposed_;
};

class FramePresenter : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePresenter(GlContext& context);
    ~FramePresenter() override;

    // The picture window inside the window with this native id, made on
    // first use; nullptr when no window of this program has the id.
    QWindow* Attach(std::uintptr_t windowId);
    // The surface to draw with: the picture window when OpenGL shows the
    // frames, else nullptr (the context's offscreen surface).
    QSurface* DrawSurface() const;

    // The frame buffer for the next frame, of `size`, with the renderbuffer
    // `depth` (0: none) as its depth; bound for drawing. The engine's
    // context must be current.
    GLuint NextTarget(QSize size, GLuint depth);
    // The frame drawn into the last NextTarget() waits for its turn.
    void Queue();
    // Shows the oldest waiting frame if its time has come.
    void PresentDue();

    // The last drawn frame as RGBA rows from the top; empty when none.
    std::vector<std::uint8_t> ReadLastFrame(QSize* size);
    // When frames reached the screen, in ms of the steady clock.
    const std::vector<double>& PresentedTimes() const { return presented_; }
    int DroppedFrames() const { return dropped_; }

    void Release();

private:
    struct Buffer {
        GLuint framebuffer = 0, color = 0;
        QSize size;
    };
    static constexpr int kPoolSize = 4;
    static constexpr size_t kMostWaiting = 3;

    static constexpr int kMarkBits = 16, kMarkCell = 4;  // the frame number's cells, in pixels

    void Present();
    void Dropped();
    void ForEachMarkCell(QSize area, const std::function<void(QRect, bool)>& paint) const;
    void ShowWithOpenGL(const Buffer& buffer);
    void ShowPainted(const Buffer& buffer);
    void Schedule();
    void Resize(Buffer& buffer, QSize size);
    void FollowParent();

    GlContext& context_;
    QPointer<QWindow> window_;
    bool painted_ = false;  // frames are read back and painted (software renderer)
    std::unique_ptr<QBackingStore> backingStore_;
    QImage readBack_;
    QPointer<QWindow> parent_;
    std::uintptr_t parentId_ = 0;
    std::vector<Buffer> pool_;
    std::deque<int> waiting_;
    int drawing_ = -1, lastDrawn_ = -1;
    std::deque<Clock::time_point> arrivals_;
    double periodMs_ = 100.0 / 3;  // spacing of the slots
    Clock::time_point nextSlot_{};
    bool locked_ = false;           // the slots follow the frames
    bool paced_ = false;            // periodMs_ measured since the last pause
    QTimer timer_;
    std::vector<double> presented_;
    int dropped_ = 0;
};

}  // namespace state3d::render
