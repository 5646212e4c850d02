#include "state3d/render/frame_presenter.h"

#include "state3d/stats.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPainter>

#include <algorithm>

namespace state3d::render {

namespace {

double Milliseconds(FramePresenter::Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// The window of this program that carries the native id; only windows that
// already exist natively are asked, so no hidden window gets created.
QWindow* WindowWithId(std::uintptr_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && static_cast<std::uintptr_t>(w->winId()) == id) return w;
    return nullptr;
}

}  // namespace

void PictureWindow::exposeEvent(QExposeEvent*) {
    if (isExposed()) exposed_();
}

FramePresenter::FramePresenter(GlContext& context) : context_(context), pool_(kPoolSize) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { PresentDue(); });
}

FramePresenter::~FramePresenter() {
    backingStore_.reset();
    delete window_.data();
}

QWindow* FramePresenter::Attach(std::uintptr_t windowId) {
    if (window_ && parent_ && parentId_ == windowId) {
        FollowParent();
        return window_;
    }
    backingStore_.reset();
    delete window_.data();
    waiting_.clear();
    QWindow* parent = WindowWithId(windowId);
    if (!parent) return nullptr;
    auto* window = new PictureWindow(parent, [this] { PresentDue(); });
    painted_ = context_.IsSoftware();
    if (painted_) {
        window->setSurfaceType(QSurface::RasterSurface);
    } else {
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(context_.Context()->format());
    }
    // The picture only shows; clicks and keys belong to the program's window.
    window->setFlags(window->flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    window->setGeometry(0, 0, parent->width(), parent->height());
    connect(parent, &QWindow::widthChanged, window, [this] { FollowParent(); });
    connect(parent, &QWindow::heightChanged, window, [this] { FollowParent(); });
    window->create();
    window->show();
    window->lower();
    if (painted_) backingStore_ = std::make_unique<QBackingStore>(window);
    window_ = window;
    parent_ = parent;
    parentId_ = windowId;
    return window;
}

QSurface* FramePresenter::DrawSurface() const { return painted_ ? nullptr : window_.data(); }

void FramePresenter::FollowParent() {
    if (window_ && parent_ && window_->size() != parent_->size())
        window_->setGeometry(0, 0, parent_->width(), parent_->height());
}

void FramePresenter::Resize(Buffer& buffer, QSize size) {
    QOpenGLExtraFunctions& gl = *context_.Gl();
    if (!buffer.framebuffer) {
        gl.glGenFramebuffers(1, &buffer.framebuffer);
        gl.glGenRenderbuffers(1, &buffer.color);
        stats::Made(stats::GlKind::Framebuffer);
        stats::Made(stats::GlKind::Renderbuffer);
    }
    gl.glBindRenderbuffer(GL_RENDERBUFFER, buffer.color);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width(), size.height());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffer.color);
    buffer.size = size;
}

GLuint FramePresenter::NextTarget(QSize size, GLuint depth) {
    // A buffer that is neither waiting nor the last one drawn; when all are
    // taken the oldest waiting frame gives way.
    int free = -1;
    for (int i = 0; i < kPoolSize && free < 0; ++i)
        if (i != lastDrawn_ && std::find(waiting_.begin(), waiting_.end(), i) == waiting_.end()) free = i;
    if (free < 0) {
        free = waiting_.front();
        waiting_.pop_front();
        ++dropped_;
    }
    Buffer& buffer = pool_[free];
    if (buffer.size != size) Resize(buffer, size);
    QOpenGLExtraFunctions& gl = *context_.Gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    drawing_ = free;
    return buffer.framebuffer;
}

void FramePresenter::Queue() {
    if (drawing_ < 0) return;
    lastDrawn_ = drawing_;
    waiting_.push_back(drawing_);
    drawing_ = -1;
    while (waiting_.size() > kMostWaiting) {  // too far behind: the oldest frame goes
        waiting_.pop_front();
        ++dropped_;
    }
    using namespace std::chrono_literals;
    const auto now = Clock::now();
    // After a pause the old arrivals say nothing about the pace to come.
    if (!arrivals_.empty() && now - arrivals_.back() > 150ms) {
        arrivals_.clear();
        locked_ = paced_ = false;
        periodMs_ = 100.0 / 3;  // the program's pace until measured
    }
    arrivals_.push_back(now);
    if (arrivals_.size() > 4) arrivals_.pop_front();
    if (arrivals_.size() == 4) {
        // Frames come in bursts of three per timer event: any four arrivals
        // in a row span one whole interval, a third of which is the spacing.
        // Averaged over many intervals, so the event's own jitter drops out.
        const double span = std::chrono::duration<double, std::milli>(arrivals_.back() - arrivals_.front()).count() / 3;
        periodMs_ = std::clamp(paced_ ? periodMs_ * 0.9 + span * 0.1 : span, 5.0, 100.0);
        paced_ = true;
    }
    if (!locked_) {
        nextSlot_ = now;
        locked_ = true;
    }
    Schedule();
}

// Frames are shown on a steady clock of slots one period apart, not when
// they arrive, so the timer event's jitter does not reach the screen. The
// clock runs a little fast; when it gets ahead of the frames, a frame is late
// for its slot, is shown as it arrives and the clock starts again from there.
void FramePresenter::Schedule() {
    if (waiting_.empty() || (window_ && !window_->isExposed())) return;
    const auto now = Clock::now();
    if (now + std::chrono::milliseconds(1) >= nextSlot_) {
        const bool late = now - nextSlot_ > std::chrono::milliseconds(2);
        Present();
        const auto step = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(periodMs_ * 0.99));
        nextSlot_ = (late ? now : nextSlot_) + step;
    }
    if (waiting_.empty()) return;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextSlot_ - Clock::now()).count();
    timer_.start(static_cast<int>(std::max<long long>(wait, 0)));
}

void FramePresenter::PresentDue() { Schedule(); }

void FramePresenter::Present() {
    // Until the window is on screen the frames wait; its exposure brings
    // them on (PictureWindow), and the queue keeps only the newest.
    if (window_ && !window_->isExposed()) return;
    const stats::Timed timed(stats::Work::Present);
    const int index = waiting_.front();
    waiting_.pop_front();
    if (!window_ || !context_.MakeCurrent(DrawSurface())) {
        ++dropped_;
        return;
    }
    if (painted_)
        ShowPainted(pool_[index]);
    else
        ShowWithOpenGL(pool_[index]);
    presented_.push_back(Milliseconds(Clock::now()));
    stats::FramePresented();
    if (presented_.size() > 200000) presented_.erase(presented_.begin(), presented_.begin() + 100000);
}

void FramePresenter::ShowWithOpenGL(const Buffer& buffer) {
    QOpenGLExtraFunctions& gl = *context_.Gl();
    const QSize target = window_->size() * window_->devicePixelRatio();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.framebuffer);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_.Context()->defaultFramebufferObject());
    gl.glBlitFramebuffer(0, 0, buffer.size.width(), buffer.size.height(), 0, 0, target.width(), target.height(),
                         GL_COLOR_BUFFER_BIT, GL_LINEAR);
    context_.Context()->swapBuffers(window_);
}

void FramePresenter::ShowPainted(const Buffer& buffer) {
    QOpenGLExtraFunctions& gl = *context_.Gl();
    if (readBack_.size() != buffer.size) readBack_ = QImage(buffer.size, QImage::Format_RGB32);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.framebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA bytes are the 32-bit pixels QImage keeps, on little-endian machines.
    gl.glReadPixels(0, 0, buffer.size.width(), buffer.size.height(), GL_BGRA, GL_UNSIGNED_BYTE, readBack_.bits());
    const QRect all(QPoint(0, 0), window_->size());
    if (backingStore_->size() != all.size()) backingStore_->resize(all.size());
    backingStore_->beginPaint(all);
    {
        QPainter painter(backingStore_->paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Stretched smoothly, so edges and stars do not turn into blocks.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // OpenGL's rows run bottom-up: the picture is painted upside down.
        painter.translate(0, all.height());
        painter.scale(1, -1);
        painter.drawImage(all, readBack_);
    }
    backingStore_->endPaint();
    backingStore_->flush(all);
}

std::vector<std::uint8_t> FramePresenter::ReadLastFrame(QSize* size) {
    *size = {};
    if (lastDrawn_ < 0 || !context_.MakeCurrent(DrawSurface())) return {};
    const Buffer& buffer = pool_[lastDrawn_];
    QOpenGLExtraFunctions& gl = *context_.Gl();
    const int w = buffer.size.width(), h = buffer.size.height();
    std::vector<std::uint8_t> rows(static_cast<size_t>(w) * h * 4);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.framebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's rows run bottom-up; turn them round.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(rows.begin() + static_cast<long>(y) * w * 4, rows.begin() + static_cast<long>(y + 1) * w * 4,
                         rows.begin() + static_cast<long>(h - 1 - y) * w * 4);
    *size = buffer.size;
    return rows;
}

void FramePresenter::Release() {
    timer_.stop();
    waiting_.clear();
    if (context_.Context() && context_.MakeCurrent()) {
        QOpenGLExtraFunctions& gl = *context_.Gl();
        for (Buffer& buffer : pool_) {
            stats::Freed(stats::GlKind::Framebuffer, buffer.framebuffer ? 1 : 0);
            stats::Freed(stats::GlKind::Renderbuffer, buffer.color ? 1 : 0);
            if (buffer.framebuffer) gl.glDeleteFramebuffers(1, &buffer.framebuffer);
            if (buffer.color) gl.glDeleteRenderbuffers(1, &buffer.color);
            buffer = {};
        }
    }
    drawing_ = lastDrawn_ = -1;
}

}  // namespace state3d::render
