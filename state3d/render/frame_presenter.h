// Shows the drawn frames in the program's main window, evenly spaced and on
// time, also while the GUI thread or the whole machine is busy.
//
// The program draws three frames back to back in each 100 ms timer event.
// Each frame is drawn into a buffer of a small pool and joins a queue
// (FrameQueue); a thread of the presenter's own takes the frames from the
// queue and shows them one by one on the steady clock of FramePacer, which
// keeps one frame in hand, so that neither the bursts nor a late timer
// event reach the screen. Right after showing a frame the thread makes the
// next one ready, so that at its slot only the last cheap step is left.
//
// A frame is shown in the picture window, a native child window at the
// bottom of the main window's stacking order, so the program's panels stay
// visible above it. How it gets there is one of the ways in show_ways.h,
// chosen once as the presenter starts. With a software renderer the GUI
// thread reads each frame back as soon as the renderer has finished it (it
// never waits for one: a fence says when), for a way that shows pixels.
#pragma once

#include "state3d/render/frame_queue.h"
#include "state3d/render/gl_context.h"
#include "state3d/render/show_ways.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace state3d::render {

// The native child window the frames are shown in; tells when it comes on
// screen, so frames that waited for it are shown at once, and when it goes
// (its parent may take it along), so the presenter's thread lets go of it
// while it still exists.
class PictureWindow : public QWindow {
public:
    PictureWindow(QWindow* parent, std::function<void(bool)> exposed, std::function<void()> closing)
        : QWindow(parent), exposed_(std::move(exposed)), closing_(std::move(closing)) {}
    ~PictureWindow() override { closing_(); }

protected:
    void exposeEvent(QExposeEvent*) override;

private:
    std::function<void(bool)> exposed_;
    std::function<void()> closing_;
};

class FramePresenter : public QObject {
public:
    explicit FramePresenter(GlContext& context);
    ~FramePresenter() override;

    // Chooses how frames are shown and starts the way's thread, before any
    // frame: making its OpenGL context takes a while. The engine's context
    // must exist.
    void Start();
    // The picture window inside the window with this native id, made on
    // first use; nullptr when no window of this program has the id.
    QWindow* Attach(std::uintptr_t windowId);
    // The surface to draw with: the picture window when OpenGL shows the
    // frames on the GUI thread, else nullptr (the context's offscreen surface).
    QSurface* DrawSurface() const;

    // The frame buffer for the next frame, of `size`, with the renderbuffer
    // `depth` (0: none) as its depth; bound for drawing. The engine's
    // context must be current.
    GLuint NextTarget(QSize size, GLuint depth);
    // The frame drawn into the last NextTarget() waits for its turn.
    void Queue();
    // Reads back the frames the renderer has finished and, on the GUI
    // thread's clock, shows the oldest waiting frame if its time has come.
    // The engine's context must be current.
    void PresentDue();

    // The last drawn frame as RGBA rows from the top; empty when none.
    std::vector<std::uint8_t> ReadLastFrame(QSize* size);
    // When frames reached the screen, in ms of the steady clock.
    std::vector<double> PresentedTimes() const;
    int DroppedFrames() const;

    void Release();

private:
    static constexpr int kPoolSize = 4;

    QWindow* AttachTo(std::uintptr_t windowId, bool ahead);
    void Exposed(bool exposed);
    void FollowParent();
    void ForgetQueuedFrames();                             // the engine's context is current
    void DeleteFences(const std::vector<GLsync>& fences);  // the engine's context is current
    int FreeBuffer();
    void Resize(FrameBuffer& buffer, QSize size);
    void CountPool() const;  // how many buffers the pool holds, for the statistics
    // The frames the renderer has finished, read back in the order drawn;
    // with `wait`, the oldest is waited for. GUI thread, context current.
    void Collect(bool wait);
    void ReadBack(QueuedFrame& frame);
    std::vector<QRect> WindowsOver() const;  // where the picture is left clear

    GlContext& context_;
    QPointer<QWindow> window_;
    QPointer<QWindow> parent_;
    std::uintptr_t parentId_ = 0;
    bool started_ = false;
    FramePool pool_;
    int drawing_ = -1, lastDrawn_ = -1;
    FrameQueue queue_;               // shared with the way's thread
    std::unique_ptr<ShowWay> way_;   // how frames go on screen
    std::deque<QueuedFrame> drawn_;  // drawn, to be read back once finished
    QTimer collect_;
};

}  // namespace state3d::render
