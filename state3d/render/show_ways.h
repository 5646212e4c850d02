// The ways the presenter shows its frames, one small class each behind
// ShowWay, chosen once as it starts (ChooseShowWay):
//
// - X11ThreadWay: a software renderer's frames, read back by the GUI
//   thread, stretched and put on screen from a thread of its own through the
//   X server's shared memory (X11Picture). A software renderer's contexts
//   must not work on each other's buffers from two threads at once: it can
//   then stall for good.
// - OpenGlThreadWay: with a graphics card, a thread with an OpenGL context
//   of its own, sharing the frames' buffers, scales each frame into the
//   window and swaps its buffers.
// - WaylandWay: the same on Wayland, where a child window cannot be put
//   beneath its siblings (lower() does nothing for a subsurface) and Qt
//   draws what a native child widget shows into its top-level window. There
//   OpenGL shows every frame, also a software renderer's (X11Picture needs an
//   X server); the picture lies above the rest of the window and is left
//   clear where the window's other native child windows (the program's
//   panels) lie, so that what the window shows there comes through.
// - GuiThreadWay: where neither can be done from a thread (no X display, a
//   driver without threaded OpenGL, or a thread that failed), the same clock
//   on the GUI thread, from a timer: OpenGL into the picture window, or a
//   read-back frame painted into it.
//
// The threads' ways share one loop (ThreadWay): wait for a frame, make it
// ready at once, wait for its slot and for the window to be on screen, then
// show it, so that at its slot only the last cheap step is left.
#pragma once

#include "state3d/render/frame_queue.h"
#include "state3d/render/frame_stretch.h"
#include "state3d/render/gl_context.h"
#include "state3d/render/gl_name.h"

#include <QBackingStore>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace state3d::render {

class X11Picture;

// One buffer of the pool the frames are drawn into.
struct FrameBuffer {
    GlFramebuffer framebuffer;
    GlRenderbuffer color;
    QSize size;
    stats::FrameMemory memory;  // the colour's storage
};
using FramePool = std::vector<FrameBuffer>;

class ShowWay {
public:
    ShowWay(GlContext& context, FrameQueue& queue, const FramePool& pool, bool leavesWindowsClear)
        : context_(context), queue_(queue), pool_(pool), leavesWindowsClear_(leavesWindowsClear) {}
    virtual ~ShowWay() = default;
    ShowWay(const ShowWay&) = delete;
    ShowWay& operator=(const ShowWay&) = delete;

    // The frames are read back and shown as pixels; else OpenGL shows them
    // from the pool's buffers.
    virtual bool ReadsBack() const = 0;
    // The picture is left clear where the parent's other native windows lie.
    bool LeavesWindowsClear() const { return leavesWindowsClear_; }
    // The picture window's format; with an alpha channel where it is left
    // clear in places.
    QSurfaceFormat WindowFormat() const;
    // The surface to draw with: the picture window where OpenGL shows the
    // frames on the GUI thread, else nullptr (the context's offscreen surface).
    virtual QSurface* DrawSurface(QWindow*) const { return nullptr; }

    // Starts showing, from a thread of its own where the way has one; stops.
    virtual void Start() {}
    virtual void Stop() {}
    // True once it found it cannot show frames here: the GUI thread's way
    // takes over.
    virtual bool Failed() const { return false; }
    // The picture window was made; nullptr: it is about to go. GUI thread.
    virtual void WindowMade(QWindow*) {}
    // Frames joined the queue, or the window came on screen. GUI thread.
    virtual void FramesDue() {}

protected:
    GlContext& context_;
    FrameQueue& queue_;
    const FramePool& pool_;

private:
    const bool leavesWindowsClear_;
};

// The way for this context and platform.
std::unique_ptr<ShowWay> ChooseShowWay(GlContext& context, FrameQueue& queue, const FramePool& pool);
// The GUI thread's, in place of a way that failed.
std::unique_ptr<ShowWay> GuiThreadWayInsteadOf(const ShowWay& failed, GlContext& context, FrameQueue& queue,
                                               const FramePool& pool);

class GuiThreadWay final : public ShowWay {
public:
    GuiThreadWay(GlContext& context, FrameQueue& queue, const FramePool& pool, bool openGl, bool leavesWindowsClear);
    bool ReadsBack() const override { return !openGl_; }
    QSurface* DrawSurface(QWindow* picture) const override { return openGl_ ? picture : nullptr; }
    void Stop() override { timer_.stop(); }
    void WindowMade(QWindow* picture) override;
    void FramesDue() override;

private:
    void Present();

    const bool openGl_;
    QPointer<QWindow> window_;
    std::unique_ptr<QBackingStore> backingStore_;  // where a read-back frame is painted
    QImage canvas_;                                // the stretched frame
    FrameStretch stretch_;
    QTimer timer_;
};

// The loop of the ways that show from a thread of their own; the steps are
// each way's, run on that thread.
class ThreadWay : public ShowWay {
public:
    using ShowWay::ShowWay;
    void Start() override;
    void Stop() override;
    bool Failed() const override { return failed_; }

protected:
    // Makes what the thread shows with; false: it cannot show frames.
    virtual bool Begin() = 0;
    // Takes the window (id 0: lets go of the one held); false when frames
    // cannot be shown in it.
    virtual bool Take(const ShowWindow& window) = 0;
    // Makes the frame ready to show in an area of this size.
    virtual bool Ready(const QueuedFrame& frame, QSize area, const std::vector<QRect>& clear) = 0;
    // Asks the window system whether the window is on screen, where it can.
    virtual bool OnScreen() { return false; }
    virtual bool Show() = 0;
    // Shows the last frame again (part of the window was uncovered).
    virtual void ShowAgain() {}
    // Lets go of what Begin made; also after Begin failed.
    virtual void End() = 0;

private:
    void Main();
    // Shows the frame of `next` in the window held; false: the thread stops.
    bool ShowFrame(FrameQueue::Next& next, std::uintptr_t holding);

    std::thread thread_;
    std::atomic<bool> failed_{false};
};

class X11ThreadWay final : public ThreadWay {
public:
    X11ThreadWay(GlContext& context, FrameQueue& queue, const FramePool& pool);
    ~X11ThreadWay() override;
    bool ReadsBack() const override { return true; }

private:
    bool Begin() override;
    bool Take(const ShowWindow& window) override;
    bool Ready(const QueuedFrame& frame, QSize area, const std::vector<QRect>& clear) override;
    bool OnScreen() override;
    bool Show() override;
    void ShowAgain() override;
    void End() override;

    const std::string display_;  // the GUI's X display, asked on the GUI thread
    std::unique_ptr<X11Picture> x11_;
    FrameStretch stretch_;
};

class OpenGlThreadWay : public ThreadWay {
public:
    OpenGlThreadWay(GlContext& context, FrameQueue& queue, const FramePool& pool, bool leavesWindowsClear = false);
    ~OpenGlThreadWay() override;
    bool ReadsBack() const override { return false; }

private:
    bool Begin() override;
    bool Take(const ShowWindow& window) override;
    bool Ready(const QueuedFrame& frame, QSize area, const std::vector<QRect>& clear) override;
    bool Show() override;
    void End() override;

    // Made on the GUI thread, as an offscreen surface must be; the context on
    // the showing thread.
    const QSurfaceFormat format_;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> threadContext_;
    GlFramebuffer readFramebuffer_;  // the thread's own: frame buffers are not shared
    QWindow* window_ = nullptr;
};

class WaylandWay final : public OpenGlThreadWay {
public:
    WaylandWay(GlContext& context, FrameQueue& queue, const FramePool& pool)
        : OpenGlThreadWay(context, queue, pool, true) {}
};

}  // namespace state3d::render
