// The drawn frames waiting to be shown and the clock that says when each
// goes on screen (FramePacer), shared by the GUI thread, which queues the
// frames, and the thread that shows them, under one lock. With them the
// little the showing thread must know of the GUI thread's side: the window
// it shows in and its size, whether it is on screen, and when to stop.
//
// No OpenGL call is made here: a frame's fence goes back to whoever has a
// context to delete it in.
#pragma once

#include "state3d/render/frame_pacer.h"
#include "state3d/stats.h"

#include <qopengl.h>
#include <QRect>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class QWindow;

namespace state3d::render {

double NowMs();  // the steady clock, in ms

// A frame read back: RGBA rows bottom-up.
struct FramePixels {
    std::vector<std::uint32_t> rgba;
    stats::FrameMemory memory;
    void Resize(size_t count);
};

struct QueuedFrame {
    int buffer = -1;         // the pool's frame buffer, while OpenGL is to show it
    GLsync drawn = nullptr;  // signalled once the frame is drawn
    double arrived = 0;      // when it was drawn, ms of the steady clock
    double ready = 0;        // when it joined the queue of frames to show
    FramePixels pixels;      // once read back
    QSize size;
};

// The window frames are shown in, as the showing thread takes it; id 0: none.
struct ShowWindow {
    QWindow* window = nullptr;
    std::uintptr_t id = 0;
    QSize area;  // in pixels
};

class FrameQueue {
public:
    // A timer event's three frames and one in hand.
    static constexpr size_t kMostWaiting = 4;

    // ---- The GUI thread's side ----

    // The frame joins the queue now, and with it where the picture is to be
    // left clear (Wayland); frames too far behind go. Their fences are
    // handed back, to be deleted.
    std::vector<GLsync> Push(QueuedFrame frame, std::vector<QRect> clear = {});
    // The buffers the showing side holds: waiting or being made ready.
    std::vector<int> BuffersHeld() const;
    // The oldest frame waiting to be shown by OpenGL goes, so that its
    // buffer can be drawn into again; false when there is none.
    bool DropOldestForItsBuffer(int& buffer, GLsync& fence);
    // Pixels read back before, to read the next frame into.
    FramePixels SparePixels();
    // Every waiting frame goes, not counted as dropped, and their fences
    // are handed back: for a new window, which the clock starts afresh for,
    // or as the renderer lets go of its buffers, with the spare pixels.
    std::vector<GLsync> ClearForNewWindow();
    std::vector<GLsync> ClearAll();

    void SetWindow(const ShowWindow& window);
    void SetArea(QSize area);
    // The window is about to go: waits until the showing thread let go.
    void LetGoOfWindow();
    void SetExposed(bool exposed);

    // The showing thread starts or is told to stop.
    void ThreadStarting();
    void StopThread();
    void ThreadStopped();

    // ---- Either side ----

    // When the oldest waiting frame is due; false when none waits.
    bool NextDue(double& due) const;
    // What the showing side is to do next.
    enum class Job { Stop, TakeWindow, ShowAgain, Show };
    struct Next {
        Job job = Job::Stop;
        ShowWindow window;         // TakeWindow: the window to take
        QueuedFrame frame;         // Show: the oldest frame, to make ready
        QSize area;                // the window's size now
        std::vector<QRect> clear;  // where the picture is left clear
    };
    // The GUI thread's clock takes the oldest frame at once.
    Next TakeOldest();
    // Made ready (or not): the frame's buffer is free and its pixels spare.
    void Readied(QueuedFrame& frame);
    // The frame reached the screen at `at`, or was dropped.
    void Shown(double at, double arrived);
    void Dropped();

    // ---- The showing thread's side ----

    // Waits for something to do for the window with id `holding`.
    Next WaitForJob(std::uintptr_t holding);
    // The window with this id was taken (or, failing, none is held).
    void WindowTaken(std::uintptr_t id, bool opened);
    // Waits for the frame's slot and for the window to be on screen, which
    // `onScreen` may find out without the lock.
    enum class Turn { Show, Stop, WindowGone };
    Turn WaitForTurn(std::uintptr_t holding, const std::function<bool()>& onScreen);
    // The thread could not show frames and ends.
    void ThreadEnded();

    // ---- For tests and benchmarks ----
    std::vector<double> PresentedTimes() const;
    int DroppedFrames() const;

private:
    GLsync DropOldest();  // with lock_ held

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<QueuedFrame> waiting_;
    int readying_ = -1;  // the buffer the showing side makes ready now
    FramePacer pacer_;
    std::vector<FramePixels> spare_;
    bool stop_ = false, redraw_ = false, exposed_ = false;
    ShowWindow window_;
    std::vector<QRect> clear_;       // the parent's other native windows, in the picture's pixels
    std::uintptr_t openWindow_ = 0;  // the window the thread holds now
    bool threadRunning_ = false;
    std::vector<double> presented_;
    int dropped_ = 0;
};

}  // namespace state3d::render
