#include "state3d/render/frame_presenter.h"

#include "state3d/stats.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace state3d::render {

namespace {

using Clock = std::chrono::steady_clock;

double NowMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

Clock::time_point At(double ms) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

bool Set(const char* variable) {
    const char* v = std::getenv(variable);
    return v != nullptr && *v != '\0' && *v != '0';
}

// The window of this program that carries the native id; only windows that
// already exist natively are asked, so no hidden window gets created.
QWindow* WindowWithId(std::uintptr_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && static_cast<std::uintptr_t>(w->winId()) == id) return w;
    return nullptr;
}

// The program's one top-level window on screen, if it has just one (and
// not the frames' own window): where its frames will most likely go.
QWindow* OnlyWindowOnScreen() {
    QWindow* found = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible() || !w->handle() || dynamic_cast<PictureWindow*>(w)) continue;
        if (found) return nullptr;
        found = w;
    }
    return found;
}

// The presenting thread sleeps until a frame's slot and must then run at
// once, also while every core is busy. Only what needs no privilege is
// asked for: a short time slice (Linux 6.12 on), with which a waking thread
// may take the processor from one that has run its slice, and a higher
// priority as far as the user's limit (RLIMIT_NICE) allows, which is
// usually not at all. Wake-ups come to the microsecond.
void RaiseThisThreadsPriority() {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, tid);
    rlimit limit{};
    if (errno == 0 && getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // The limit allows nice values down to 20 - rlim_cur.
        const int lowest = 20 - static_cast<int>(limit.rlim_cur);
        const int wanted = std::max(lowest, nice - 5);
        if (wanted < nice) setpriority(PRIO_PROCESS, tid, wanted);
    }
    struct {
        std::uint32_t size;
        std::uint32_t policy;
        std::uint64_t flags;
        std::int32_t nice;
        std::uint32_t priority;
        std::uint64_t runtime, deadline, period;
    } attr{};
    attr.size = sizeof attr;
    attr.policy = SCHED_OTHER;
    attr.nice = getpriority(PRIO_PROCESS, tid);
    attr.runtime = 1'000'000;  // ns: a millisecond's slice, a quarter of the default's
    syscall(SYS_sched_setattr, 0, &attr, 0U);
}

}  // namespace

void PictureWindow::exposeEvent(QExposeEvent*) { exposed_(isExposed()); }

FramePresenter::FramePresenter(GlContext& context) : context_(context), pool_(kPoolSize) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { ScheduleOnGuiThread(); });
    // While frames are being drawn by the renderer's threads, the GUI thread
    // looks every millisecond whether they are finished.
    collect_.setSingleShot(true);
    collect_.setTimerType(Qt::PreciseTimer);
    collect_.setInterval(1);
    connect(&collect_, &QTimer::timeout, this, [this] {
        if (context_.MakeCurrent(DrawSurface())) Collect(false);
    });
}

FramePresenter::~FramePresenter() {
    backingStore_.reset();
    delete window_.data();
    StopThread();
}

void FramePresenter::Start() {
    if (started_ || !context_.Context()) return;
    started_ = true;
    // How frames will be shown decides what kind of window shows them.
    software_ = context_.IsSoftware();
    // On Wayland (see the header) OpenGL shows every frame.
    leavesWindowsClear_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    glShows_ = !software_ || leavesWindowsClear_ || Set("STATE3D_SHOW_WITH_OPENGL");
    if (Set("STATE3D_PRESENT_ON_GUI_THREAD") || !QOpenGLContext::supportsThreadedOpenGL())
        show_ = Show::OnGuiThread;
    else if (!glShows_)
        show_ = X11Picture::Available() ? Show::X11 : Show::OnGuiThread;
    else
        show_ = Show::OpenGL;
    if (show_ != Show::OnGuiThread) StartThread();
    // The frames' window is made in the window they will most likely go
    // to now, while the world is being prepared, so that it and the
    // presenting thread are ready before the first frame; a frame for
    // another window moves it there.
    if (QWindow* likely = OnlyWindowOnScreen()) AttachTo(static_cast<std::uintptr_t>(likely->winId()), true);
}

QWindow* FramePresenter::Attach(std::uintptr_t windowId) { return AttachTo(windowId, false); }

QWindow* FramePresenter::AttachTo(std::uintptr_t windowId, bool ahead) {
    if (window_ && parent_ && parentId_ == windowId) {
        FollowParent();
        return window_;
    }
    Start();
    backingStore_.reset();
    delete window_.data();  // lets the thread go of it first (PictureWindow)
    // Frames drawn for the window that went are let go of, not counted
    // as dropped: they were never this window's.
    if (context_.MakeCurrent()) {
        for (const Waiting& w : drawn_) context_.Gl()->glDeleteSync(w.drawn);
        drawn_.clear();
        const std::lock_guard<std::mutex> held(lock_);
        for (const Waiting& w : waiting_)
            if (w.drawn) context_.Gl()->glDeleteSync(w.drawn);
        waiting_.clear();
    }
    pacer_.Reset();
    QWindow* parent = WindowWithId(windowId);
    if (!parent) return nullptr;

    {
        // Not on screen until it says so (as it may while it is shown, below).
        const std::lock_guard<std::mutex> held(lock_);
        exposed_ = false;
    }
    auto* window = new PictureWindow(parent, [this](bool exposed) { Exposed(exposed); }, [this] { LetGoOfWindow(); });
    if (glShows_) {
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(PictureFormat());
    } else {
        window->setSurfaceType(QSurface::RasterSurface);
    }
    // The picture only shows; clicks and keys belong to the program's window.
    window->setFlags(window->flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    window->setGeometry(0, 0, parent->width(), parent->height());
    connect(parent, &QWindow::widthChanged, window, [this] { FollowParent(); });
    connect(parent, &QWindow::heightChanged, window, [this] { FollowParent(); });
    window->create();
    window->show();
    window->lower();
    // Sent to the X server now, not when the GUI thread next returns to its
    // event loop after the frames of this timer event: the first of them
    // can then go on screen as soon as it is ready. Made ahead, in the
    // middle of a world load, the window's events wait for the event loop.
    if (ahead)
        X11Picture::SyncGuiRequests();
    else
        QGuiApplication::sync();
    window_ = window;
    parent_ = parent;
    parentId_ = windowId;
    {
        const std::lock_guard<std::mutex> held(lock_);
        windowSize_ = window->size() * window->devicePixelRatio();
        threadWindow_ = window;
        threadWindowId_ = static_cast<std::uintptr_t>(window->winId());
    }
    wake_.notify_all();
    if (show_ == Show::OnGuiThread && !glShows_) backingStore_ = std::make_unique<QBackingStore>(window);
    return window;
}

// The picture window is about to go: the thread must no longer use it.
void FramePresenter::LetGoOfWindow() {
    std::unique_lock<std::mutex> held(lock_);
    threadWindow_ = nullptr;
    threadWindowId_ = 0;
    wake_.notify_all();
    wake_.wait(held, [this] { return !threadRunning_ || threadOpenWindow_ == 0; });
}

// The picture window's, with an alpha channel where it is left clear in places.
QSurfaceFormat FramePresenter::PictureFormat() const {
    QSurfaceFormat format = context_.Context()->format();
    if (leavesWindowsClear_) format.setAlphaBufferSize(8);
    return format;
}

QSurface* FramePresenter::DrawSurface() const {
    return show_ == Show::OnGuiThread && glShows_ ? window_.data() : nullptr;
}

void FramePresenter::FollowParent() {
    if (window_ && parent_ && window_->size() != parent_->size())
        window_->setGeometry(0, 0, parent_->width(), parent_->height());
    if (window_) {
        const std::lock_guard<std::mutex> held(lock_);
        windowSize_ = window_->size() * window_->devicePixelRatio();
    }
}

void FramePresenter::Exposed(bool exposed) {
    {
        const std::lock_guard<std::mutex> held(lock_);
        exposed_ = exposed;
        // Uncovered: the X server forgot what it showed there.
        if (exposed) redraw_ = true;
    }
    wake_.notify_all();
    if (exposed && show_ == Show::OnGuiThread) ScheduleOnGuiThread();
}

// ---- The pool and the queue, on the GUI thread ----------------------------

void FramePresenter::Resize(Buffer& buffer, QSize size) {
    QOpenGLExtraFunctions& gl = *context_.Gl();
    if (!buffer.framebuffer) {
        buffer.framebuffer = GlFramebuffer::Make(gl);
        buffer.color = GlRenderbuffer::Make(gl);
        CountPool();
    }
    gl.glBindRenderbuffer(GL_RENDERBUFFER, buffer.color.Id());
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width(), size.height());
    buffer.memory.Hold(4LL * size.width() * size.height());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer.Id());
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffer.color.Id());
    buffer.size = size;
}

void FramePresenter::Pixels::Resize(size_t count) {
    rgba.resize(count);
    memory.Hold(static_cast<long long>(rgba.capacity() * sizeof(std::uint32_t)));
}

void FramePresenter::CountPool() const {
    stats::FramePool(static_cast<int>(
        std::count_if(pool_.begin(), pool_.end(), [](const Buffer& b) { return static_cast<bool>(b.framebuffer); })));
}

void FramePresenter::Dropped() {
    ++dropped_;
    stats::FrameDropped();
}

void FramePresenter::DropOldest() {
    Waiting& oldest = waiting_.front();
    if (oldest.drawn) context_.Gl()->glDeleteSync(oldest.drawn);
    if (!oldest.pixels.rgba.empty()) spare_.push_back(std::move(oldest.pixels));
    waiting_.pop_front();
    Dropped();
}

GLuint FramePresenter::NextTarget(QSize size, GLuint depth) {
    int free = -1;
    for (int attempt = 0; attempt < 2 && free < 0; ++attempt) {
        {
            // A buffer that is neither drawn and not yet read back, nor
            // waiting, nor being read, nor the last one drawn.
            const std::lock_guard<std::mutex> held(lock_);
            const auto holds = [](const std::deque<Waiting>& frames, int i) {
                return std::any_of(frames.begin(), frames.end(), [i](const Waiting& w) { return w.buffer == i; });
            };
            for (int i = 0; i < kPoolSize && free < 0; ++i)
                if (i != lastDrawn_ && i != readying_ && !holds(waiting_, i) && !holds(drawn_, i)) free = i;
            // When all are taken the oldest frame waiting to be shown by
            // OpenGL gives way.
            if (free < 0 && drawn_.empty() && !waiting_.empty() && waiting_.front().buffer >= 0) {
                free = waiting_.front().buffer;
                DropOldest();
            }
        }
        // Or the oldest frame still being drawn is waited for and read back.
        if (free < 0 && !drawn_.empty()) Collect(true);
    }
    if (free < 0) free = lastDrawn_;  // cannot happen with a pool of four
    Buffer& buffer = pool_[free];
    if (buffer.size != size) Resize(buffer, size);
    QOpenGLExtraFunctions& gl = *context_.Gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer.Id());
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    drawing_ = free;
    return buffer.framebuffer.Id();
}

void FramePresenter::Queue() {
    if (drawing_ < 0) return;
    QOpenGLExtraFunctions& gl = *context_.Gl();
    // The frame is drawn by the renderer's own threads later; the fence says
    // when it is finished. The flush starts the drawing (and lets another
    // context see the fence).
    Waiting frame;
    frame.buffer = drawing_;
    frame.drawn = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    frame.arrived = NowMs();
    frame.size = pool_[drawing_].size;
    gl.glFlush();
    lastDrawn_ = drawing_;
    drawing_ = -1;
    if (threadFailed_) {
        // The thread could not show frames here: the GUI thread does.
        StopThread();
        show_ = Show::OnGuiThread;
        if (!glShows_ && window_ && !backingStore_) backingStore_ = std::make_unique<QBackingStore>(window_);
    }
    if (glShows_) {
        {
            const std::lock_guard<std::mutex> held(lock_);
            if (leavesWindowsClear_) clear_ = WindowsOver();
            Enqueue(std::move(frame));
        }
        wake_.notify_all();
        if (show_ == Show::OnGuiThread) ScheduleOnGuiThread();
        return;
    }
    drawn_.push_back(std::move(frame));
    Collect(false);
}

// The clock counts a frame from when it can be shown: a software
// renderer's frame once it is drawn and read back, which for a large world
// can be tens of milliseconds after it was asked for. Counted from the ask,
// the frame in hand would often not be there yet at its slot.
void FramePresenter::Enqueue(Waiting frame) {
    frame.ready = NowMs();
    pacer_.Arrived(frame.ready);
    waiting_.push_back(std::move(frame));
    while (waiting_.size() > kMostWaiting) DropOldest();  // too far behind: the oldest frame goes
}

void FramePresenter::Collect(bool wait) {
    QOpenGLExtraFunctions& gl = *context_.Gl();
    bool any = false;
    while (!drawn_.empty()) {
        Waiting& frame = drawn_.front();
        {
            const stats::Timed timed(stats::Work::Render);
            const GLenum state = gl.glClientWaitSync(frame.drawn, 0, wait ? 1'000'000'000 : 0);
            if (state == GL_TIMEOUT_EXPIRED) break;
        }
        wait = false;
        gl.glDeleteSync(frame.drawn);
        frame.drawn = nullptr;
        {
            const stats::Timed timed(stats::Work::Present);
            const Buffer& buffer = pool_[frame.buffer];
            {
                const std::lock_guard<std::mutex> held(lock_);
                if (!spare_.empty()) {
                    frame.pixels = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            frame.pixels.Resize(static_cast<size_t>(buffer.size.width()) * static_cast<size_t>(buffer.size.height()));
            gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.framebuffer.Id());
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
            // In the buffer's own byte order: a plain copy for a software
            // renderer, where any other order costs a conversion per pixel.
            gl.glReadPixels(0, 0, buffer.size.width(), buffer.size.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            frame.pixels.rgba.data());
        }
        frame.buffer = -1;  // the buffer is free for the next frame
        {
            const std::lock_guard<std::mutex> held(lock_);
            Enqueue(std::move(frame));
        }
        drawn_.pop_front();
        any = true;
    }
    if (any) {
        wake_.notify_all();
        if (show_ == Show::OnGuiThread) ScheduleOnGuiThread();
    }
    if (!drawn_.empty()) collect_.start();
}

void FramePresenter::ShownAt(double ms, double arrived) {
    pacer_.Shown(ms, waiting_.empty() ? -1 : waiting_.front().ready);
    presented_.push_back(ms);
    if (presented_.size() > 200000) presented_.erase(presented_.begin(), presented_.begin() + 100000);
    stats::FramePresented(ms - arrived);
}

// ---- Making a frame ready and showing it ----------------------------------

bool FramePresenter::WaitDrawn(QOpenGLExtraFunctions& gl, GLsync drawn) {
    const stats::Timed timed(stats::Work::Render);
    const GLenum result = gl.glClientWaitSync(drawn, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
    gl.glDeleteSync(drawn);
    return result != GL_WAIT_FAILED;
}

// A frame read back (RGBA bytes, rows bottom-up) into `image` (32-bit xRGB,
// rows top-down), stretched to its size with edges kept sharp and smooth
// (FrameStretch), so that limbs and stars do not turn into blocks or blurs.
void FramePresenter::ScaleInto(const Waiting& frame, QImage& image, FrameStretch& stretch) {
    stretch.Stretch(reinterpret_cast<const std::uint8_t*>(frame.pixels.rgba.data()), frame.size, image);
    if (stats::MarkFrames()) {
        QPainter painter(&image);
        ForEachMarkCell(image.size(), [&painter](QRect cell, bool on) { painter.fillRect(cell, on ? Qt::white : Qt::black); });
    }
}

void FramePresenter::Blit(QOpenGLExtraFunctions& gl, GLuint readFramebuffer, const Buffer& buffer, GLuint target,
                          QSize area, const std::vector<QRect>& clear) {
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    if (readFramebuffer != buffer.framebuffer.Id())
        gl.glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffer.color.Id());
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    gl.glBlitFramebuffer(0, 0, buffer.size.width(), buffer.size.height(), 0, 0, area.width(), area.height(),
                         GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (stats::MarkFrames()) {
        gl.glEnable(GL_SCISSOR_TEST);
        ForEachMarkCell(area, [&gl, &area](QRect cell, bool on) {
            // OpenGL counts rows from the bottom.
            gl.glScissor(cell.x(), area.height() - cell.y() - cell.height(), cell.width(), cell.height());
            gl.glClearColor(on ? 1.f : 0.f, on ? 1.f : 0.f, on ? 1.f : 0.f, 1.f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
        });
        gl.glDisable(GL_SCISSOR_TEST);
    }
    if (!clear.empty()) LeaveClear(gl, area, clear);
}

// Transparent where the parent's other native windows lie (`clear`, in the
// picture's pixels from the top left).
void FramePresenter::LeaveClear(QOpenGLExtraFunctions& gl, QSize area, const std::vector<QRect>& clear) const {
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glClearColor(0.f, 0.f, 0.f, 0.f);
    for (const QRect& r : clear) {
        gl.glScissor(r.x(), area.height() - r.y() - r.height(), r.width(), r.height());
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    gl.glDisable(GL_SCISSOR_TEST);
}

// The parent's visible native child windows other than the picture, where
// it is to be left clear, in the picture's pixels.
std::vector<QRect> FramePresenter::WindowsOver() const {
    std::vector<QRect> over;
    if (!window_ || !parent_) return over;
    const qreal ratio = window_->devicePixelRatio();
    for (QObject* child : parent_->children()) {
        auto* w = qobject_cast<QWindow*>(child);
        if (w == nullptr || w == window_ || !w->isVisible()) continue;
        const QRect r = w->geometry();
        over.push_back(QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect());
    }
    return over;
}

// The number the frame about to be shown will get, as a row of white (1)
// and black (0) cells in the bottom right corner, highest bit first.
void FramePresenter::ForEachMarkCell(QSize area, const std::function<void(QRect, bool)>& paint) const {
    const auto number = static_cast<std::uint32_t>(stats::FramesPresented() + 1);
    for (int bit = 0; bit < kMarkBits; ++bit) {
        const QRect cell(area.width() - (kMarkBits - bit) * kMarkCell, area.height() - kMarkCell, kMarkCell, kMarkCell);
        paint(cell, ((number >> (kMarkBits - 1 - bit)) & 1u) != 0);
    }
}

// ---- The presenter's own thread -------------------------------------------

void FramePresenter::StartThread() {
    // An offscreen surface must be made on the GUI thread; the thread's own
    // context, which shares the engine's buffers, is made on the thread.
    const QSurfaceFormat format = PictureFormat();
    if (show_ == Show::OpenGL) {
        threadSurface_ = std::make_unique<QOffscreenSurface>();
        threadSurface_->setFormat(format);
        threadSurface_->create();
    }
    stop_ = redraw_ = false;
    threadFailed_ = false;
    threadRunning_ = true;
    thread_ = std::thread(&FramePresenter::ThreadMain, this, X11Picture::DisplayName(), format);
}

void FramePresenter::StopThread() {
    if (thread_.joinable()) {
        {
            const std::lock_guard<std::mutex> held(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    stop_ = false;
    readying_ = -1;
    threadSurface_.reset();
}

void FramePresenter::ThreadMain(std::string display, QSurfaceFormat format) {
    pthread_setname_np(pthread_self(), "state3d-present");
    RaiseThisThreadsPriority();
    const bool openGl = show_ == Show::OpenGL;
    const auto finish = [this] {
        const std::lock_guard<std::mutex> held(lock_);
        threadRunning_ = false;
        threadOpenWindow_ = 0;
        wake_.notify_all();
    };
    // OpenGL only where OpenGL shows the frames; the software renderer's
    // frames come read back.
    std::unique_ptr<QOpenGLContext> context;
    QOpenGLExtraFunctions* gl = nullptr;
    GlFramebuffer readFramebuffer;  // the thread's own: frame buffers are not shared
    if (openGl) {
        context = std::make_unique<QOpenGLContext>();
        context->setShareContext(context_.Context());
        context->setFormat(format);
        if (!context->create() || !context->makeCurrent(threadSurface_.get())) {
            threadFailed_ = true;
            finish();
            return;
        }
        gl = context->extraFunctions();
        readFramebuffer = GlFramebuffer::Make(*gl);
    }
    X11Picture x11;
    if (!openGl && !x11.Connect(display)) {
        threadFailed_ = true;
        finish();
        return;
    }
    QWindow* window = nullptr;  // the window the thread shows frames in, and its id
    std::uintptr_t windowId = 0;

    std::unique_lock<std::mutex> held(lock_);
    const auto windowChanged = [this, &windowId] { return threadWindowId_ != windowId; };
    for (;;) {
        wake_.wait(held, [&] { return stop_ || windowChanged() || (windowId != 0 && (redraw_ || !waiting_.empty())); });
        if (stop_) break;
        if (windowChanged()) {
            // Let go of the old window and take the new one, if any.
            window = threadWindow_;
            windowId = threadWindowId_;
            const QSize area = windowSize_;
            held.unlock();
            x11.Close();
            if (openGl) context->makeCurrent(threadSurface_.get());
            const bool opened = windowId == 0 || openGl || x11.Open(windowId);
            // Both pictures that take turns in the window are made at its
            // size and put into it once, black as the window is until the
            // first frame: the first frame then pays neither for their
            // memory nor for the server's first copy (some 20 ms).
            if (opened && windowId != 0 && !openGl)
                for (int i = 0; i < 2; ++i)
                    if (QImage* canvas = x11.Canvas(area)) {
                        canvas->fill(Qt::black);
                        x11.Show();
                    }
            held.lock();
            threadOpenWindow_ = opened ? windowId : 0;
            wake_.notify_all();
            if (!opened) {
                threadFailed_ = true;
                break;
            }
            continue;
        }
        if (waiting_.empty()) {
            redraw_ = false;
            held.unlock();
            if (!openGl) x11.ShowAgain();
            held.lock();
            continue;
        }
        // Make the oldest frame ready now, so that at its slot only the
        // last step is left.
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        readying_ = next.buffer;
        const QSize area = windowSize_;
        const std::vector<QRect> clear = clear_;
        held.unlock();
        bool ready = false;
        if (openGl) {
            WaitDrawn(*gl, next.drawn);
            const stats::Timed timed(stats::Work::Present);
            if (context->makeCurrent(window)) {
                Blit(*gl, readFramebuffer.Id(), pool_[next.buffer], context->defaultFramebufferObject(), area, clear);
                ready = true;
            }
        } else if (QImage* canvas = x11.Canvas(area)) {
            const stats::Timed timed(stats::Work::Present);
            ScaleInto(next, *canvas, threadStretch_);
            ready = true;
        }
        held.lock();
        readying_ = -1;
        if (!next.pixels.rgba.empty()) spare_.push_back(std::move(next.pixels));
        redraw_ = false;  // the frame about to be shown covers everything
        // Its slot; a frame arriving meanwhile only joins the queue.
        while (!stop_ && !windowChanged()) {
            const double due = pacer_.Due(NowMs());
            if (NowMs() >= due - 0.05) break;
            wake_.wait_until(held, At(due));
        }
        if (stop_) break;
        // Until the window is on screen a frame put into it is lost: the
        // frame waits for the window, and the queue behind it keeps the
        // newest frames.
        bool visible = exposed_;
        while (!visible && !stop_ && !windowChanged()) {
            held.unlock();
            visible = !openGl && x11.Viewable();
            held.lock();
            if (!visible && !exposed_) wake_.wait_for(held, std::chrono::milliseconds(2));
            visible = visible || exposed_;
        }
        if (stop_) break;
        if (windowChanged()) continue;  // the frame was for the window that went
        held.unlock();
        bool shown = false;
        if (ready && visible) {
            const stats::Timed timed(stats::Work::Present);
            if (openGl) {
                context->swapBuffers(window);
                shown = true;
            } else {
                shown = x11.Show();
            }
        }
        const double at = NowMs();
        held.lock();
        if (shown)
            ShownAt(at, next.arrived);
        else
            Dropped();
    }
    held.unlock();
    x11.Close();
    if (openGl) {
        context->makeCurrent(threadSurface_.get());
        readFramebuffer.Reset();
        context->doneCurrent();
    }
    finish();
}

// ---- The same clock on the GUI thread -------------------------------------

void FramePresenter::ScheduleOnGuiThread() {
    if (show_ != Show::OnGuiThread) return;
    double due;
    {
        const std::lock_guard<std::mutex> held(lock_);
        if (waiting_.empty() || (window_ && !window_->isExposed())) return;
        due = pacer_.Due(NowMs());
    }
    if (NowMs() + 1 >= due) PresentOnGuiThread();
    {
        const std::lock_guard<std::mutex> held(lock_);
        if (waiting_.empty()) return;
        due = pacer_.Due(NowMs());
    }
    timer_.start(static_cast<int>(std::max(due - NowMs(), 0.0)));
}

void FramePresenter::PresentOnGuiThread() {
    if (!window_ || !context_.MakeCurrent(DrawSurface())) return;
    QOpenGLExtraFunctions& gl = *context_.Gl();
    std::unique_lock<std::mutex> held(lock_);
    Waiting next = std::move(waiting_.front());
    waiting_.pop_front();
    const QSize area = windowSize_;
    const std::vector<QRect> clear = clear_;
    held.unlock();
    if (glShows_) {
        WaitDrawn(gl, next.drawn);
        const stats::Timed timed(stats::Work::Present);
        const Buffer& buffer = pool_[next.buffer];
        Blit(gl, buffer.framebuffer.Id(), buffer, context_.Context()->defaultFramebufferObject(), area, clear);
        context_.Context()->swapBuffers(window_);
    } else {
        const stats::Timed timed(stats::Work::Present);
        const QRect all(QPoint(0, 0), window_->size());
        if (canvas_.size() != all.size()) canvas_ = QImage(all.size(), QImage::Format_RGB32);
        ScaleInto(next, canvas_, guiStretch_);
        if (backingStore_->size() != all.size()) backingStore_->resize(all.size());
        backingStore_->beginPaint(all);
        {
            QPainter painter(backingStore_->paintDevice());
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, canvas_);
        }
        backingStore_->endPaint();
        backingStore_->flush(all);
    }
    const double at = NowMs();
    held.lock();
    if (!next.pixels.rgba.empty()) spare_.push_back(std::move(next.pixels));
    ShownAt(at, next.arrived);
}

void FramePresenter::PresentDue() {
    if (!drawn_.empty()) Collect(false);  // the engine's context is current
    if (show_ == Show::OnGuiThread) ScheduleOnGuiThread();
}

// ---- For tests and benchmarks ---------------------------------------------

std::vector<std::uint8_t> FramePresenter::ReadLastFrame(QSize* size) {
    *size = {};
    if (lastDrawn_ < 0 || !context_.MakeCurrent(DrawSurface())) return {};
    const Buffer& buffer = pool_[lastDrawn_];
    QOpenGLExtraFunctions& gl = *context_.Gl();
    const int w = buffer.size.width(), h = buffer.size.height();
    std::vector<std::uint8_t> rows(static_cast<size_t>(w) * h * 4);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.framebuffer.Id());
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's rows run bottom-up; turn them round.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(rows.begin() + static_cast<long>(y) * w * 4, rows.begin() + static_cast<long>(y + 1) * w * 4,
                         rows.begin() + static_cast<long>(h - 1 - y) * w * 4);
    *size = buffer.size;
    return rows;
}

std::vector<double> FramePresenter::PresentedTimes() const {
    const std::lock_guard<std::mutex> held(lock_);
    return presented_;
}

int FramePresenter::DroppedFrames() const {
    const std::lock_guard<std::mutex> held(lock_);
    return dropped_;
}

void FramePresenter::Release() {
    StopThread();
    started_ = false;
    timer_.stop();
    collect_.stop();
    if (context_.Context() && context_.MakeCurrent()) {
        QOpenGLExtraFunctions& gl = *context_.Gl();
        for (const Waiting& w : drawn_) gl.glDeleteSync(w.drawn);
        drawn_.clear();
        {
            const std::lock_guard<std::mutex> held(lock_);
            for (const Waiting& w : waiting_)
                if (w.drawn) gl.glDeleteSync(w.drawn);
            waiting_.clear();
            spare_.clear();
        }
        for (Buffer& buffer : pool_) buffer = {};
        CountPool();
    }
    drawing_ = lastDrawn_ = -1;
}

}  // namespace state3d::render
