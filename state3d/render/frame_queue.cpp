#include "state3d/render/frame_queue.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace state3d::render {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point At(double ms) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

}  // namespace

double NowMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

void FramePixels::Resize(size_t count) {
    rgba.resize(count);
    memory.Hold(static_cast<long long>(rgba.capacity() * sizeof(std::uint32_t)));
}

// ---- The GUI thread's side ------------------------------------------------

// The clock counts a frame from when it can be shown: a software
// renderer's frame once it is drawn and read back, which for a large world
// can be tens of milliseconds after it was asked for. Counted from the ask,
// the frame in hand would often not be there yet at its slot.
std::vector<GLsync> FrameQueue::Push(QueuedFrame frame, std::vector<QRect> clear) {
    std::vector<GLsync> dropped;
    {
        const std::lock_guard<std::mutex> held(lock_);
        clear_ = std::move(clear);
        frame.ready = NowMs();
        pacer_.Arrived(frame.ready);
        waiting_.push_back(std::move(frame));
        // Too far behind: the oldest frame goes.
        while (waiting_.size() > kMostWaiting)
            if (GLsync fence = DropOldest()) dropped.push_back(fence);
    }
    wake_.notify_all();
    return dropped;
}

GLsync FrameQueue::DropOldest() {
    QueuedFrame& oldest = waiting_.front();
    GLsync fence = oldest.drawn;
    if (!oldest.pixels.rgba.empty()) spare_.push_back(std::move(oldest.pixels));
    waiting_.pop_front();
    ++dropped_;
    stats::FrameDropped();
    return fence;
}

std::vector<int> FrameQueue::BuffersHeld() const {
    const std::lock_guard<std::mutex> held(lock_);
    std::vector<int> buffers{readying_};
    for (const QueuedFrame& frame : waiting_) buffers.push_back(frame.buffer);
    return buffers;
}

bool FrameQueue::DropOldestForItsBuffer(int& buffer, GLsync& fence) {
    const std::lock_guard<std::mutex> held(lock_);
    if (waiting_.empty() || waiting_.front().buffer < 0) return false;
    buffer = waiting_.front().buffer;
    fence = DropOldest();
    return true;
}

FramePixels FrameQueue::SparePixels() {
    const std::lock_guard<std::mutex> held(lock_);
    FramePixels pixels;
    if (!spare_.empty()) {
        pixels = std::move(spare_.back());
        spare_.pop_back();
    }
    return pixels;
}

std::vector<GLsync> FrameQueue::ClearForNewWindow() {
    const std::lock_guard<std::mutex> held(lock_);
    std::vector<GLsync> fences;
    for (const QueuedFrame& frame : waiting_)
        if (frame.drawn) fences.push_back(frame.drawn);
    waiting_.clear();
    pacer_.Reset();
    return fences;
}

std::vector<GLsync> FrameQueue::ClearAll() {
    std::vector<GLsync> fences = ClearForNewWindow();
    const std::lock_guard<std::mutex> held(lock_);
    spare_.clear();
    return fences;
}

void FrameQueue::SetWindow(const ShowWindow& window) {
    {
        const std::lock_guard<std::mutex> held(lock_);
        window_ = window;
    }
    wake_.notify_all();
}

void FrameQueue::SetArea(QSize area) {
    const std::lock_guard<std::mutex> held(lock_);
    window_.area = area;
}

void FrameQueue::LetGoOfWindow() {
    std::unique_lock<std::mutex> held(lock_);
    window_ = {};
    wake_.notify_all();
    wake_.wait(held, [this] { return !threadRunning_ || openWindow_ == 0; });
}

void FrameQueue::SetExposed(bool exposed) {
    {
        const std::lock_guard<std::mutex> held(lock_);
        exposed_ = exposed;
        // Uncovered: the X server forgot what it showed there.
        if (exposed) redraw_ = true;
    }
    wake_.notify_all();
}

void FrameQueue::ThreadStarting() {
    const std::lock_guard<std::mutex> held(lock_);
    stop_ = redraw_ = false;
    threadRunning_ = true;
}

void FrameQueue::StopThread() {
    {
        const std::lock_guard<std::mutex> held(lock_);
        stop_ = true;
    }
    wake_.notify_all();
}

void FrameQueue::ThreadStopped() {
    const std::lock_guard<std::mutex> held(lock_);
    stop_ = false;
    readying_ = -1;
}

// ---- Either side ----------------------------------------------------------

bool FrameQueue::NextDue(double& due) const {
    const std::lock_guard<std::mutex> held(lock_);
    if (waiting_.empty()) return false;
    due = pacer_.Due(NowMs());
    return true;
}

FrameQueue::Next FrameQueue::TakeOldest() {
    const std::lock_guard<std::mutex> held(lock_);
    Next next;
    next.job = Job::Show;
    next.frame = std::move(waiting_.front());
    waiting_.pop_front();
    next.area = window_.area;
    next.clear = clear_;
    return next;
}

void FrameQueue::Readied(QueuedFrame& frame) {
    const std::lock_guard<std::mutex> held(lock_);
    readying_ = -1;
    if (!frame.pixels.rgba.empty()) spare_.push_back(std::move(frame.pixels));
    redraw_ = false;  // the frame about to be shown covers everything
}

void FrameQueue::Shown(double at, double arrived) {
    const std::lock_guard<std::mutex> held(lock_);
    pacer_.Shown(at, waiting_.empty() ? -1 : waiting_.front().ready);
    presented_.push_back(at);
    if (presented_.size() > 200000) presented_.erase(presented_.begin(), presented_.begin() + 100000);
    stats::FramePresented(at - arrived);
}

void FrameQueue::Dropped() {
    const std::lock_guard<std::mutex> held(lock_);
    ++dropped_;
    stats::FrameDropped();
}

// ---- The showing thread's side --------------------------------------------

FrameQueue::Next FrameQueue::WaitForJob(std::uintptr_t holding) {
    std::unique_lock<std::mutex> held(lock_);
    wake_.wait(held,
               [&] { return stop_ || window_.id != holding || (holding != 0 && (redraw_ || !waiting_.empty())); });
    Next next;
    if (stop_) {
        next.job = Job::Stop;
    } else if (window_.id != holding) {
        next.job = Job::TakeWindow;
        next.window = window_;
    } else if (waiting_.empty()) {
        next.job = Job::ShowAgain;
        redraw_ = false;
    } else {
        // The oldest frame, to be made ready now, so that at its slot only
        // the last step is left.
        next.job = Job::Show;
        next.frame = std::move(waiting_.front());
        waiting_.pop_front();
        readying_ = next.frame.buffer;
        next.area = window_.area;
        next.clear = clear_;
    }
    return next;
}

void FrameQueue::WindowTaken(std::uintptr_t id, bool opened) {
    {
        const std::lock_guard<std::mutex> held(lock_);
        openWindow_ = opened ? id : 0;
    }
    wake_.notify_all();
}

FrameQueue::Turn FrameQueue::WaitForTurn(std::uintptr_t holding, const std::function<bool()>& onScreen) {
    std::unique_lock<std::mutex> held(lock_);
    const auto windowChanged = [this, holding] { return window_.id != holding; };
    // Its slot; a frame arriving meanwhile only joins the queue.
    while (!stop_ && !windowChanged()) {
        const double due = pacer_.Due(NowMs());
        if (NowMs() >= due - 0.05) break;
        wake_.wait_until(held, At(due));
    }
    if (stop_) return Turn::Stop;
    // Until the window is on screen a frame put into it is lost: the frame
    // waits for the window, and the queue behind it keeps the newest frames.
    bool visible = exposed_;
    while (!visible && !stop_ && !windowChanged()) {
        held.unlock();
        visible = onScreen();
        held.lock();
        if (!visible && !exposed_) wake_.wait_for(held, std::chrono::milliseconds(2));
        visible = visible || exposed_;
    }
    if (stop_) return Turn::Stop;
    return windowChanged() ? Turn::WindowGone : Turn::Show;  // a frame for the window that went is not shown
}

void FrameQueue::ThreadEnded() {
    {
        const std::lock_guard<std::mutex> held(lock_);
        threadRunning_ = false;
        openWindow_ = 0;
    }
    wake_.notify_all();
}

// ---- For tests and benchmarks ---------------------------------------------

std::vector<double> FrameQueue::PresentedTimes() const {
    const std::lock_guard<std::mutex> held(lock_);
    return presented_;
}

int FrameQueue::DroppedFrames() const {
    const std::lock_guard<std::mutex> held(lock_);
    return dropped_;
}

}  // namespace state3d::render
