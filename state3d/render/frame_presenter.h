// Shows the drawn frames in the program's main window, evenly spaced and on
// time, also while the GUI thread or the whole machine is busy.
//
// The program draws three frames back to back in each 100 ms timer event.
// Each frame is drawn into a buffer of a small pool and joins a queue; a
// thread of the presenter's own takes the frames from the queue and shows
// them one by one on the steady clock of FramePacer, which keeps one frame
// in hand, so that neither the bursts nor a late timer event reach the
// screen. Right after showing a frame the thread makes the next one ready,
// so that at its slot only the last cheap step is left.
//
// A frame is shown in the picture window, a native child window at the
// bottom of the main window's stacking order, so the program's panels stay
// visible above it. With a software renderer, whose own scaling and buffer
// swap cost most of a frame, the GUI thread reads each frame back as soon
// as the renderer has finished it (it never waits for one: a fence says
// when), and the presenter's thread, without OpenGL, stretches the pixels to
// the window and puts them on screen through the X server's shared memory
// (X11Picture). A software renderer's contexts must not work on each other's
// buffers from two threads at once: it can then stall for good. With a
// graphics card the thread has an OpenGL context of its own, sharing the
// buffers, that scales the frame and swaps the window's buffers. Where
// neither can be done from a thread (no X display, a driver without threaded
// OpenGL), the same clock runs on the GUI thread, from a timer.
//
// On Wayland a child window cannot be put beneath its siblings (lower()
// does nothing for a subsurface), and Qt draws what a native child widget
// shows into its top-level window. There OpenGL shows every frame, also a
// software renderer's (X11Picture needs an X server), the picture lies
// above the rest of the window, and where one of the window's other native
// child windows lies (the program's panels) it is left clear, so that what
// the window shows there comes through.
#pragma once

#include "state3d/render/frame_pacer.h"
#include "state3d/render/frame_stretch.h"
#include "state3d/render/gl_context.h"
#include "state3d/render/gl_name.h"
#include "state3d/render/x11_picture.h"
#include "state3d/stats.h"

#include <QBackingStore>
#include <QImage>
#include <QObject>
#include <QOpenGLExtraFunctions>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;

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

    // Starts the presenter's thread, before any frame: making its OpenGL
    // context takes a while. The engine's context must exist.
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
    struct Buffer {
        GlFramebuffer framebuffer;
        GlRenderbuffer color;
        QSize size;
        stats::FrameMemory memory;  // the colour's storage
    };
    // A frame read back: RGBA rows bottom-up.
    struct Pixels {
        std::vector<std::uint32_t> rgba;
        stats::FrameMemory memory;
        void Resize(size_t count);
    };
    struct Waiting {
        int buffer = -1;          // its frame buffer, while OpenGL is to show it
        GLsync drawn = nullptr;   // signalled once the frame is drawn
        double arrived = 0;       // when it was drawn, ms of the steady clock
        double ready = 0;         // when it joined the queue of frames to show
        Pixels pixels;            // once read back
        QSize size;
    };
    enum class Show { OnGuiThread, X11, OpenGL };
    static constexpr int kPoolSize = 4;
    static constexpr size_t kMostWaiting = 4;  // a timer event's three and one in hand
    static constexpr int kMarkBits = 16, kMarkCell = 4;  // the frame number's cells, in pixels

    QWindow* AttachTo(std::uintptr_t windowId, bool ahead);
    QSurfaceFormat PictureFormat() const;
    void StartThread();
    void StopThread();
    void ThreadMain(std::string display, QSurfaceFormat format);
    void LetGoOfWindow();
    // The frames the renderer has finished, read back in the order drawn;
    // with `wait`, the oldest is waited for. GUI thread, context current.
    void Collect(bool wait);
    void Enqueue(Waiting frame);  // with lock_ held
    void Exposed(bool exposed);
    void DropOldest();  // with lock_ held
    void Dropped();     // with lock_ held
    void Resize(Buffer& buffer, QSize size);
    void CountPool() const;  // how many buffers the pool holds, for the statistics
    void FollowParent();
    void ShownAt(double ms, double arrived);  // with lock_ held

    // Making a frame ready and showing it, on whichever thread shows.
    bool WaitDrawn(QOpenGLExtraFunctions& gl, GLsync drawn);
    void ScaleInto(const Waiting& frame, QImage& image, FrameStretch& stretch);
    void Blit(QOpenGLExtraFunctions& gl, GLuint readFramebuffer, const Buffer& buffer, GLuint target, QSize area,
              const std::vector<QRect>& clear);
    void ForEachMarkCell(QSize area, const std::function<void(QRect, bool)>& paint) const;
    void LeaveClear(QOpenGLExtraFunctions& gl, QSize area, const std::vector<QRect>& clear) const;
    std::vector<QRect> WindowsOver() const;  // GUI thread

    // The GUI thread's clock.
    void ScheduleOnGuiThread();
    void PresentOnGuiThread();

    GlContext& context_;
    QPointer<QWindow> window_;
    QPointer<QWindow> parent_;
    std::uintptr_t parentId_ = 0;
    bool started_ = false;
    Show show_ = Show::OnGuiThread;
    bool software_ = false;
    bool glShows_ = false;  // OpenGL scales the frame into the window (else it is read back and painted)
    bool leavesWindowsClear_ = false;  // the picture lies above the parent's other native windows (Wayland)
    std::vector<Buffer> pool_;
    int drawing_ = -1, lastDrawn_ = -1;
    QImage canvas_;  // the GUI thread's stretched frame
    FrameStretch guiStretch_, threadStretch_;  // each thread's own

    // Shared with the presenter's thread, under lock_.
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Waiting> waiting_;
    int readying_ = -1;  // the buffer the thread reads now
    FramePacer pacer_;
    bool stop_ = false, redraw_ = false;
    bool exposed_ = false;
    QSize windowSize_;
    std::vector<QRect> clear_;         // the parent's other native windows, in the picture's pixels
    QWindow* threadWindow_ = nullptr;  // the picture window, for the thread
    std::uintptr_t threadWindowId_ = 0;
    std::uintptr_t threadOpenWindow_ = 0;  // the window the thread holds now
    bool threadRunning_ = false;
    std::vector<double> presented_;
    int dropped_ = 0;
    std::thread thread_;
    std::atomic<bool> threadFailed_{false};
    std::unique_ptr<QOffscreenSurface> threadSurface_;

    // On the GUI thread only.
    std::unique_ptr<QBackingStore> backingStore_;
    QTimer timer_;
    std::deque<Waiting> drawn_;  // drawn, to be read back once finished
    QTimer collect_;
    std::vector<Pixels> spare_;  // pixels to read back into again (under lock_)
};

}  // namespace state3d::render
