#include "state3d/render/show_ways.h"

#include "state3d/render/x11_picture.h"

#include <QGuiApplication>
#include <QPainter>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>

namespace state3d::render {

namespace {

constexpr int kMarkBits = 16, kMarkCell = 4;  // the frame number's cells, in pixels

bool Set(const char* variable) {
    const char* v = std::getenv(variable);
    return v != nullptr && *v != '\0' && *v != '0';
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

// The number the frame about to be shown will get, as a row of white (1)
// and black (0) cells in the bottom right corner, highest bit first.
void ForEachMarkCell(QSize area, const std::function<void(QRect, bool)>& paint) {
    const auto number = static_cast<std::uint32_t>(stats::FramesPresented() + 1);
    for (int bit = 0; bit < kMarkBits; ++bit) {
        const QRect cell(area.width() - (kMarkBits - bit) * kMarkCell, area.height() - kMarkCell, kMarkCell, kMarkCell);
        paint(cell, ((number >> (kMarkBits - 1 - bit)) & 1u) != 0);
    }
}

bool WaitDrawn(QOpenGLExtraFunctions& gl, GLsync drawn) {
    const stats::Timed timed(stats::Work::Render);
    const GLenum result = gl.glClientWaitSync(drawn, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
    gl.glDeleteSync(drawn);
    return result != GL_WAIT_FAILED;
}

// A frame read back (RGBA bytes, rows bottom-up) into `image` (32-bit xRGB,
// rows top-down), stretched to its size with edges kept sharp and smooth
// (FrameStretch), so that limbs and stars do not turn into blocks or blurs.
void ScaleInto(const QueuedFrame& frame, QImage& image, FrameStretch& stretch) {
    stretch.Stretch(reinterpret_cast<const std::uint8_t*>(frame.pixels.rgba.data()), frame.size, image);
    if (stats::MarkFrames()) {
        QPainter painter(&image);
        ForEachMarkCell(image.size(),
                        [&painter](QRect cell, bool on) { painter.fillRect(cell, on ? Qt::white : Qt::black); });
    }
}

// Transparent where the parent's other native windows lie (`clear`, in the
// picture's pixels from the top left).
void LeaveClear(QOpenGLExtraFunctions& gl, QSize area, const std::vector<QRect>& clear) {
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glClearColor(0.f, 0.f, 0.f, 0.f);
    for (const QRect& r : clear) {
        gl.glScissor(r.x(), area.height() - r.y() - r.height(), r.width(), r.height());
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    gl.glDisable(GL_SCISSOR_TEST);
}

// The frame in `buffer` scaled into `target` (a window's frame buffer) of
// size `area`, read through `readFramebuffer`: the buffer's own, or on
// another context a frame buffer of that context's own with the buffer's
// colour.
void Blit(QOpenGLExtraFunctions& gl, GLuint readFramebuffer, const FrameBuffer& buffer, GLuint target, QSize area,
          const std::vector<QRect>& clear) {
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

}  // namespace

QSurfaceFormat ShowWay::WindowFormat() const {
    QSurfaceFormat format = context_.Context()->format();
    if (LeavesWindowsClear()) format.setAlphaBufferSize(8);
    return format;
}

std::unique_ptr<ShowWay> ChooseShowWay(GlContext& context, FrameQueue& queue, const FramePool& pool) {
    // On Wayland (see the header) OpenGL shows every frame.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const bool openGl = !context.IsSoftware() || wayland || Set("STATE3D_SHOW_WITH_OPENGL");
    if (Set("STATE3D_PRESENT_ON_GUI_THREAD") || !QOpenGLContext::supportsThreadedOpenGL())
        return std::make_unique<GuiThreadWay>(context, queue, pool, openGl, wayland);
    if (!openGl) {
        if (X11Picture::Available()) return std::make_unique<X11ThreadWay>(context, queue, pool);
        return std::make_unique<GuiThreadWay>(context, queue, pool, false, false);
    }
    if (wayland) return std::make_unique<WaylandWay>(context, queue, pool);
    return std::make_unique<OpenGlThreadWay>(context, queue, pool);
}

std::unique_ptr<ShowWay> GuiThreadWayInsteadOf(const ShowWay& failed, GlContext& context, FrameQueue& queue,
                                               const FramePool& pool) {
    return std::make_unique<GuiThreadWay>(context, queue, pool, !failed.ReadsBack(), failed.LeavesWindowsClear());
}

// ---- The GUI thread's clock -----------------------------------------------

GuiThreadWay::GuiThreadWay(GlContext& context, FrameQueue& queue, const FramePool& pool, bool openGl,
                           bool leavesWindowsClear)
    : ShowWay(context, queue, pool, leavesWindowsClear), openGl_(openGl) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { FramesDue(); });
}

void GuiThreadWay::WindowMade(QWindow* picture) {
    backingStore_.reset();
    window_ = picture;
    if (picture && !openGl_) backingStore_ = std::make_unique<QBackingStore>(picture);
}

void GuiThreadWay::FramesDue() {
    double due = 0;
    if ((window_ && !window_->isExposed()) || !queue_.NextDue(due)) return;
    if (NowMs() + 1 >= due) Present();
    if (!queue_.NextDue(due)) return;
    timer_.start(static_cast<int>(std::max(due - NowMs(), 0.0)));
}

void GuiThreadWay::Present() {
    if (!window_ || !context_.MakeCurrent(DrawSurface(window_))) return;
    QOpenGLExtraFunctions& gl = *context_.Gl();
    FrameQueue::Next next = queue_.TakeOldest();
    if (openGl_) {
        WaitDrawn(gl, next.frame.drawn);
        const stats::Timed timed(stats::Work::Present);
        const FrameBuffer& buffer = pool_[next.frame.buffer];
        Blit(gl, buffer.framebuffer.Id(), buffer, context_.Context()->defaultFramebufferObject(), next.area,
             next.clear);
        context_.Context()->swapBuffers(window_);
    } else {
        const stats::Timed timed(stats::Work::Present);
        const QRect all(QPoint(0, 0), window_->size());
        if (canvas_.size() != all.size()) canvas_ = QImage(all.size(), QImage::Format_RGB32);
        ScaleInto(next.frame, canvas_, stretch_);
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
    queue_.Readied(next.frame);
    queue_.Shown(at, next.frame.arrived);
}

// ---- The loop of a thread of its own --------------------------------------

void ThreadWay::Start() {
    if (thread_.joinable()) return;
    failed_ = false;
    queue_.ThreadStarting();
    thread_ = std::thread(&ThreadWay::Main, this);
}

void ThreadWay::Stop() {
    if (!thread_.joinable()) return;
    queue_.StopThread();
    thread_.join();
    queue_.ThreadStopped();
}

void ThreadWay::Main() {
    pthread_setname_np(pthread_self(), "state3d-present");
    RaiseThisThreadsPriority();
    bool going = Begin();
    failed_ = !going;
    std::uintptr_t holding = 0;  // the window the thread shows frames in
    while (going) {
        FrameQueue::Next next = queue_.WaitForJob(holding);
        switch (next.job) {
            case FrameQueue::Job::Stop: going = false; break;
            case FrameQueue::Job::TakeWindow:
                // Let go of the old window and take the new one, if any.
                holding = next.window.id;
                going = Take(next.window);
                queue_.WindowTaken(holding, going);
                if (!going) failed_ = true;
                break;
            case FrameQueue::Job::ShowAgain: ShowAgain(); break;
            case FrameQueue::Job::Show: going = ShowFrame(next, holding); break;
        }
    }
    End();
    queue_.ThreadEnded();
}

bool ThreadWay::ShowFrame(FrameQueue::Next& next, std::uintptr_t holding) {
    const bool ready = Ready(next.frame, next.area, next.clear);
    queue_.Readied(next.frame);
    const FrameQueue::Turn turn = queue_.WaitForTurn(holding, [this] { return OnScreen(); });
    if (turn != FrameQueue::Turn::Show) return turn == FrameQueue::Turn::WindowGone;
    bool shown = false;
    if (ready) {
        const stats::Timed timed(stats::Work::Present);
        shown = Show();
    }
    const double at = NowMs();
    if (shown)
        queue_.Shown(at, next.frame.arrived);
    else
        queue_.Dropped();
    return true;
}

// ---- X11: pictures through the X server's shared memory -------------------

X11ThreadWay::X11ThreadWay(GlContext& context, FrameQueue& queue, const FramePool& pool)
    : ThreadWay(context, queue, pool, false), display_(X11Picture::DisplayName()) {}

X11ThreadWay::~X11ThreadWay() { Stop(); }

bool X11ThreadWay::Begin() {
    x11_ = std::make_unique<X11Picture>();
    return x11_->Connect(display_);
}

bool X11ThreadWay::Take(const ShowWindow& window) {
    x11_->Close();
    if (window.id == 0) return true;
    if (!x11_->Open(window.id)) return false;
    // Both pictures that take turns in the window are made at its size and
    // put into it once, black as the window is until the first frame: the
    // first frame then pays neither for their memory nor for the server's
    // first copy (some 20 ms).
    for (int i = 0; i < 2; ++i)
        if (QImage* canvas = x11_->Canvas(window.area)) {
            canvas->fill(Qt::black);
            x11_->Show();
        }
    return true;
}

bool X11ThreadWay::Ready(const QueuedFrame& frame, QSize area, const std::vector<QRect>&) {
    QImage* canvas = x11_->Canvas(area);
    if (!canvas) return false;
    const stats::Timed timed(stats::Work::Present);
    ScaleInto(frame, *canvas, stretch_);
    return true;
}

bool X11ThreadWay::OnScreen() { return x11_->Viewable(); }
bool X11ThreadWay::Show() { return x11_->Show(); }
void X11ThreadWay::ShowAgain() { x11_->ShowAgain(); }

void X11ThreadWay::End() {
    if (x11_) x11_->Close();
    x11_.reset();
}

// ---- OpenGL from a thread of its own --------------------------------------

OpenGlThreadWay::OpenGlThreadWay(GlContext& context, FrameQueue& queue, const FramePool& pool, bool leavesWindowsClear)
    : ThreadWay(context, queue, pool, leavesWindowsClear),
      format_(WindowFormat()),
      surface_(std::make_unique<QOffscreenSurface>()) {
    surface_->setFormat(format_);
    surface_->create();
}

OpenGlThreadWay::~OpenGlThreadWay() { Stop(); }

bool OpenGlThreadWay::Begin() {
    threadContext_ = std::make_unique<QOpenGLContext>();
    threadContext_->setShareContext(context_.Context());
    threadContext_->setFormat(format_);
    if (!threadContext_->create() || !threadContext_->makeCurrent(surface_.get())) {
        threadContext_.reset();
        return false;
    }
    readFramebuffer_ = GlFramebuffer::Make(*threadContext_->extraFunctions());
    return true;
}

bool OpenGlThreadWay::Take(const ShowWindow& window) {
    threadContext_->makeCurrent(surface_.get());
    window_ = window.window;
    return true;
}

bool OpenGlThreadWay::Ready(const QueuedFrame& frame, QSize area, const std::vector<QRect>& clear) {
    QOpenGLExtraFunctions& gl = *threadContext_->extraFunctions();
    WaitDrawn(gl, frame.drawn);
    const stats::Timed timed(stats::Work::Present);
    if (!threadContext_->makeCurrent(window_)) return false;
    Blit(gl, readFramebuffer_.Id(), pool_[frame.buffer], threadContext_->defaultFramebufferObject(), area, clear);
    return true;
}

bool OpenGlThreadWay::Show() {
    threadContext_->swapBuffers(window_);
    return true;
}

void OpenGlThreadWay::End() {
    if (!threadContext_) return;
    threadContext_->makeCurrent(surface_.get());
    readFramebuffer_.Reset();
    threadContext_->doneCurrent();
    threadContext_.reset();
}

}  // namespace state3d::render
