#include "state3d/render/frame_presenter.h"

#include "state3d/render/x11_picture.h"
#include "state3d/stats.h"

#include <QGuiApplication>
#include <QOpenGLContext>

#include <algorithm>

namespace state3d::render {

namespace {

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

}  // namespace

void PictureWindow::exposeEvent(QExposeEvent*) { exposed_(isExposed()); }

FramePresenter::FramePresenter(GlContext& context) : context_(context), pool_(kPoolSize) {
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
    if (way_) way_->WindowMade(nullptr);
    delete window_.data();  // lets the thread go of it first (PictureWindow)
    if (way_) way_->Stop();
}

void FramePresenter::Start() {
    if (started_ || !context_.Context()) return;
    started_ = true;
    way_ = ChooseShowWay(context_, queue_, pool_);
    way_->Start();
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
    way_->WindowMade(nullptr);
    delete window_.data();  // lets the thread go of it first (PictureWindow)
    // Frames drawn for the window that went are let go of, not counted
    // as dropped: they were never this window's.
    if (context_.MakeCurrent()) ForgetQueuedFrames();
    QWindow* parent = WindowWithId(windowId);
    if (!parent) return nullptr;

    queue_.SetExposed(false);  // not on screen until it says so (as it may while it is shown, below)
    auto* window = new PictureWindow(
        parent, [this](bool exposed) { Exposed(exposed); }, [this] { queue_.LetGoOfWindow(); });
    if (way_->ReadsBack()) {
        window->setSurfaceType(QSurface::RasterSurface);
    } else {
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(way_->WindowFormat());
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
    queue_.SetWindow(
        {window, static_cast<std::uintptr_t>(window->winId()), window->size() * window->devicePixelRatio()});
    way_->WindowMade(window);
    return window;
}

QSurface* FramePresenter::DrawSurface() const { return way_ ? way_->DrawSurface(window_.data()) : nullptr; }

void FramePresenter::FollowParent() {
    if (window_ && parent_ && window_->size() != parent_->size())
        window_->setGeometry(0, 0, parent_->width(), parent_->height());
    if (window_) queue_.SetArea(window_->size() * window_->devicePixelRatio());
}

void FramePresenter::Exposed(bool exposed) {
    queue_.SetExposed(exposed);
    if (exposed && way_) way_->FramesDue();
}

void FramePresenter::DeleteFences(const std::vector<GLsync>& fences) {
    for (GLsync fence : fences) context_.Gl()->glDeleteSync(fence);
}

void FramePresenter::ForgetQueuedFrames() {
    for (const QueuedFrame& frame : drawn_) context_.Gl()->glDeleteSync(frame.drawn);
    drawn_.clear();
    DeleteFences(queue_.ClearForNewWindow());
}

// ---- The pool and the queue, on the GUI thread ----------------------------

void FramePresenter::Resize(FrameBuffer& buffer, QSize size) {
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

void FramePresenter::CountPool() const {
    stats::FramePool(static_cast<int>(std::count_if(
        pool_.begin(), pool_.end(), [](const FrameBuffer& b) { return static_cast<bool>(b.framebuffer); })));
}

// A buffer that is neither drawn and not yet read back, nor waiting, nor
// being made ready, nor the last one drawn.
int FramePresenter::FreeBuffer() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::vector<int> held = queue_.BuffersHeld();
        for (int i = 0; i < kPoolSize; ++i) {
            const bool drawnHolds =
                std::any_of(drawn_.begin(), drawn_.end(), [i](const QueuedFrame& f) { return f.buffer == i; });
            if (i != lastDrawn_ && !drawnHolds && std::find(held.begin(), held.end(), i) == held.end()) return i;
        }
        // When all are taken the oldest frame waiting to be shown by
        // OpenGL gives way.
        int buffer = -1;
        GLsync fence = nullptr;
        if (drawn_.empty() && queue_.DropOldestForItsBuffer(buffer, fence)) {
            if (fence) context_.Gl()->glDeleteSync(fence);
            return buffer;
        }
        // Or the oldest frame still being drawn is waited for and read back.
        if (!drawn_.empty()) Collect(true);
    }
    return lastDrawn_;  // cannot happen with a pool of four
}

GLuint FramePresenter::NextTarget(QSize size, GLuint depth) {
    const int free = FreeBuffer();
    FrameBuffer& buffer = pool_[free];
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
    QueuedFrame frame;
    frame.buffer = drawing_;
    frame.drawn = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    frame.arrived = NowMs();
    frame.size = pool_[drawing_].size;
    gl.glFlush();
    lastDrawn_ = drawing_;
    drawing_ = -1;
    if (way_->Failed()) {
        // The thread could not show frames here: the GUI thread does.
        way_->Stop();
        way_ = GuiThreadWayInsteadOf(*way_, context_, queue_, pool_);
        way_->WindowMade(window_);
    }
    if (way_->ReadsBack()) {
        drawn_.push_back(std::move(frame));
        Collect(false);
        return;
    }
    DeleteFences(queue_.Push(std::move(frame), way_->LeavesWindowsClear() ? WindowsOver() : std::vector<QRect>{}));
    way_->FramesDue();
}

void FramePresenter::Collect(bool wait) {
    QOpenGLExtraFunctions& gl = *context_.Gl();
    bool any = false;
    while (!drawn_.empty()) {
        QueuedFrame& frame = drawn_.front();
        {
            const stats::Timed timed(stats::Work::Render);
            const GLenum state = gl.glClientWaitSync(frame.drawn, 0, wait ? 1'000'000'000 : 0);
            if (state == GL_TIMEOUT_EXPIRED) break;
        }
        wait = false;
        gl.glDeleteSync(frame.drawn);
        frame.drawn = nullptr;
        ReadBack(frame);
        DeleteFences(queue_.Push(std::move(frame)));
        drawn_.pop_front();
        any = true;
    }
    if (any) way_->FramesDue();
    if (!drawn_.empty()) collect_.start();
}

void FramePresenter::ReadBack(QueuedFrame& frame) {
    const stats::Timed timed(stats::Work::Present);
    const FrameBuffer& buffer = pool_[frame.buffer];
    QOpenGLExtraFunctions& gl = *context_.Gl();
    frame.pixels = queue_.SparePixels();
    frame.pixels.Resize(static_cast<size_t>(buffer.size.width()) * static_cast<size_t>(buffer.size.height()));
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.framebuffer.Id());
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // In the buffer's own byte order: a plain copy for a software renderer,
    // where any other order costs a conversion per pixel.
    gl.glReadPixels(0, 0, buffer.size.width(), buffer.size.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    frame.pixels.rgba.data());
    frame.buffer = -1;  // the buffer is free for the next frame
}

void FramePresenter::PresentDue() {
    if (!drawn_.empty()) Collect(false);  // the engine's context is current
    if (way_) way_->FramesDue();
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

// ---- For tests and benchmarks ---------------------------------------------

std::vector<std::uint8_t> FramePresenter::ReadLastFrame(QSize* size) {
    *size = {};
    if (lastDrawn_ < 0 || !context_.MakeCurrent(DrawSurface())) return {};
    const FrameBuffer& buffer = pool_[lastDrawn_];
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

std::vector<double> FramePresenter::PresentedTimes() const { return queue_.PresentedTimes(); }

int FramePresenter::DroppedFrames() const { return queue_.DroppedFrames(); }

void FramePresenter::Release() {
    if (way_) way_->Stop();
    started_ = false;
    collect_.stop();
    if (context_.Context() && context_.MakeCurrent()) {
        QOpenGLExtraFunctions& gl = *context_.Gl();
        for (const QueuedFrame& frame : drawn_) gl.glDeleteSync(frame.drawn);
        drawn_.clear();
        DeleteFences(queue_.ClearAll());
        for (FrameBuffer& buffer : pool_) buffer = {};
        CountPool();
    }
    drawing_ = lastDrawn_ = -1;
}

}  // namespace state3d::render
