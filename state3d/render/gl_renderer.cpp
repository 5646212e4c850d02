#include "state3d/render/gl_renderer.h"

#include "state3d/diagnostics.h"
#include "state3d/stats.h"

#include <QCoreApplication>
#include <QTimer>
#include <QOpenGLContext>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace state3d {

Renderer& Renderer::Instance() {
    // Never destroyed: a static's destructor would run after the GUI
    // application, too late for OpenGL. What it holds goes when the GUI
    // application ends (Shutdown).
    static render::GlRenderer* renderer = new render::GlRenderer;
    return *renderer;
}

}  // namespace state3d

namespace state3d::render {

namespace {

constexpr int kLargestSide = 4096;

GlRenderer& TheRenderer() { return static_cast<GlRenderer&>(Renderer::Instance()); }

// The renderer shuts down as the GUI application ends, while its display is
// still there: from the application's destructor, however the program got
// there, with or without an event loop. Left to the end of the process, the
// driver's threads could hold up the exit.
void ShutDownWithTheApplication() {
    static bool hooked = false;
    if (hooked || !QCoreApplication::instance()) return;
    hooked = true;
    qAddPostRoutine([] {
        hooked = false;  // a later application hooks it again
        TheRenderer().Shutdown();
    });
}

}  // namespace

GlRenderer::GlRenderer() {
    // Every GL object goes while its context is current, just before the
    // context itself goes: at Shutdown, or when a context lost is made anew.
    context_.SetCleanUp([this] { ReleaseGl(); });
}

int GlRenderer::CheckHardware() { return context_.Ensure() && !context_.IsSoftware() ? 1 : 0; }

int GlRenderer::UseCard(bool on) {
    if (!context_.Ensure()) return -1;
    if (extrasOn_ != on) detailDirty_ = true;
    extrasOn_ = on;
    return 0;
}

void GlRenderer::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) return;
    resolution_ = QSize(std::min(width, kLargestSide), std::min(height, kLargestSide));
}

void GlRenderer::SetPictureQuality(int pixels) {
    if (quality_ != pixels) detailDirty_ = true;
    quality_ = std::max(pixels, 0);
}

// The program asks for a faint haze with intensities around 0.01.
void GlRenderer::SetHaze(double intensity) { haze_ = std::clamp(intensity * 30.0, 0.0, 1.0); }

bool GlRenderer::ExtrasWanted() const {
    // Multisampling and anisotropic filtering cost a software renderer more
    // than the whole rest of the frame, so they are a hardware-only extra.
    return extrasOn_ && !context_.IsSoftware();
}

void GlRenderer::Prepare(const Scene& scene, const std::string& textureFolder, std::string& log) {
    textureFolder_ = textureFolder;
    prepared_ = false;
    if (!context_.MakeCurrent()) {
        log += "OpenGL is not available: the world cannot be drawn\n";
        return;
    }
    // The maps are decoded on threads of their own while the shaders are
    // compiled and the meshes made.
    MapReader maps(scene, textureFolder);
    if (!EnsureContextReady(log)) return;
    world_.Prepare(*context_.Gl(), scene, maps, log);
    stats::Mark(stats::Moment::WorldUploaded);
    WorldPrepared(scene);
    ApplyDetail();
    context_.Gl()->glFinish();
    // The presenter's thread makes its context meanwhile.
    MakePresenter().Start();
}

// Once a world is on the GPU: every object is drawn once, small and out of
// sight, so that a software renderer builds its drawing code for every kind
// of surface before the first frame: as soon as the GUI thread is idle,
// which it is once the program's first paint is over and until its timer
// asks for the first frame; or by the first frame itself, if it comes sooner.
void GlRenderer::WorldPrepared(const Scene& scene) {
    prepared_ = true;
    detailDirty_ = true;
    warmedUp_ = false;
    const int world = ++preparedWorld_;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, world, &scene] {
        if (world == preparedWorld_) WarmUpOnce(scene);
    });
}

void GlRenderer::WarmUpOnce(const Scene& scene) {
    if (warmedUp_ || !prepared_ || !state_ || !context_.MakeCurrent()) return;
    warmedUp_ = true;
    if (EnsureDrawTarget(QSize(64, 64), true)) WarmUp(*context_.Gl(), *state_, shaders_, world_, scene);
    context_.Gl()->glFinish();
#if defined(__GLIBC__)
    // The maps were decoded into memory of their own and handed to the
    // driver; the C library keeps what they freed for later use (tens of MB
    // in the detailed world, on the decoding threads' heaps too) unless
    // told to give it back.
    malloc_trim(0);
#endif
    stats::Mark(stats::Moment::WarmedUp);
}

// Once per context: the shaders, and what knows the context's state.
bool GlRenderer::EnsureContextReady(std::string& log) {
    ShutDownWithTheApplication();
    if (state_) return true;
    QString error;
    if (!shaders_.Build(error)) {
        log += "the engine's shaders did not compile: " + error.toStdString() + "\n";
        return false;
    }
    stats::Mark(stats::Moment::ShadersBuilt);
    // Linking bound the programs to set their maps' units; from here on the
    // state changes only through state_.
    stateCalls_ = std::make_unique<OpenGlStateCalls>(*context_.Gl());
    state_ = std::make_unique<GlState>(*stateCalls_);
    state_->Forget();
    return true;
}

FramePresenter& GlRenderer::MakePresenter() {
    if (!presenter_) presenter_ = std::make_unique<FramePresenter>(context_);
    return *presenter_;
}

void GlRenderer::Release() {
    if (context_.Context() && context_.MakeCurrent()) world_.Release();
    guides_.Forget();
    prepared_ = false;
    ++preparedWorld_;  // a warm-up still to come is for the world that went
}

void GlRenderer::ReleaseGl() {
    if (presenter_) presenter_->Release();  // first its thread, which reads the frame buffers
    world_.Release();
    shaders_.Release();
    state_.reset();
    stateCalls_.reset();
    guides_.Release();
    pictures_.Fail(capture_.Release(), STATE_PICTURE_NO_FRAME);
    drawFramebuffer_.Reset();
    drawColor_.Reset();
    drawDepth_.Reset();
    drawSize_ = {};
    drawSamples_ = -1;
    prepared_ = false;
}

void GlRenderer::Shutdown() {
    context_.Destroy();  // ReleaseGl runs as it goes, with the context current
    // Where it could no longer be made current, what is left is only
    // forgotten: its objects went with it.
    ReleaseGl();
    presenter_.reset();
    pictures_.Finish();  // the pictures under way are written whole
}

void GlRenderer::ApplyDetail() {
    if (!detailDirty_) return;
    samples_ = 0;
    if (ExtrasWanted()) {
        GLint most = 0;
        context_.Gl()->glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples_ = std::min(quality_ >= 1024 * 768 ? 4 : 2, static_cast<int>(most));
    }
    // Small pictures show no more than the maps' second level of detail.
    const int skip = quality_ > 0 && quality_ < 640 * 480 ? 1 : 0;
    world_.SetTextureDetail(*context_.Gl(), skip, ExtrasWanted());
    detailDirty_ = false;
}

bool GlRenderer::EnsureDrawTarget(QSize size, bool withColor) {
    QOpenGLExtraFunctions& gl = *context_.Gl();
    if (!drawFramebuffer_) {
        drawFramebuffer_ = GlFramebuffer::Make(gl);
        drawColor_ = GlRenderbuffer::Make(gl);
        drawDepth_ = GlRenderbuffer::Make(gl);
    }
    if (size != drawSize_ || samples_ != drawSamples_ || withColor != drawHasColor_) {
        // Without multisampling the frames are drawn straight into the
        // presenter's buffers, so only the depth is needed here.
        const QSize colorSize = withColor ? size : QSize(1, 1);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, drawColor_.Id());
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, colorSize.width(),
                                            colorSize.height());
        gl.glBindRenderbuffer(GL_RENDERBUFFER, drawDepth_.Id());
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, size.width(),
                                            size.height());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_.Id());
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     withColor ? drawColor_.Id() : 0);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, drawDepth_.Id());
        drawSize_ = size;
        drawSamples_ = samples_;
        drawHasColor_ = withColor;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_.Id());
    return !withColor || gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

RenderOutcome GlRenderer::Render(std::uintptr_t window, const Scene& scene, std::int32_t camera) {
    Target target;
    RenderOutcome outcome = FindTarget(window, scene, camera, target);
    if (outcome == RenderOutcome::Drawn) outcome = EnsureReady(scene, target.size);
    if (outcome == RenderOutcome::Drawn) outcome = Draw(scene, target);
    // A picture waits for the next frame drawn; there is none.
    if (outcome != RenderOutcome::Drawn && pictures_.Waiting())
        pictures_.Fail(pictures_.TakeWaiting(), STATE_PICTURE_NO_FRAME);
    return outcome;
}

// The window the frame goes to, the camera it is seen through and its size.
RenderOutcome GlRenderer::FindTarget(std::uintptr_t window, const Scene& scene, std::int32_t camera, Target& target) {
    if (window == 0) return RenderOutcome::NoWorldOrWindow;
    if (!context_.Ensure()) return RenderOutcome::NoOpenGl;
    target.window = MakePresenter().Attach(window);
    if (!target.window) return RenderOutcome::NotOurWindow;  // no window of this program has that id (any more)
    target.eye = scene.FindCamera(camera);
    if (!target.eye) return RenderOutcome::NoSuchCamera;
    const QWindow& w = *target.window;
    const QSize size = resolution_.isValid() ? resolution_ : w.size() * w.devicePixelRatio();
    target.size = size.boundedTo(QSize(kLargestSide, kLargestSide)).expandedTo(QSize(1, 1));
    return RenderOutcome::Drawn;
}

// What drawing needs, made when it is missing: the shaders once per
// context, the world's objects once per world (if Prepare could not) and
// its warm-up, the detail when it was changed, the draw target when the
// size was.
RenderOutcome GlRenderer::EnsureReady(const Scene& scene, QSize size) {
    std::string log;
    if (!context_.MakeCurrent(presenter_->DrawSurface()) || !EnsureContextReady(log))
        return RenderOutcome::ContextFailed;
    if (!prepared_) {
        world_.Prepare(*context_.Gl(), scene, textureFolder_, log);
        prepared_ = true;
        detailDirty_ = true;
    }
    WarmUpOnce(scene);
    if (!context_.MakeCurrent(presenter_->DrawSurface())) return RenderOutcome::ContextFailed;
    ApplyDetail();
    if (!EnsureDrawTarget(size, samples_ > 0)) return RenderOutcome::FrameBufferFailed;
    return RenderOutcome::Drawn;
}

std::int32_t GlRenderer::PictureResult(std::int32_t picture, std::string& file) {
    if (capture_.Busy() && context_.MakeCurrent(presenter_ ? presenter_->DrawSurface() : nullptr)) CollectCapture();
    return pictures_.Result(picture, file);
}

void GlRenderer::CaptureFor(GLuint framebuffer, QSize size) {
    if (!capture_.Busy() && pictures_.Waiting())
        capture_.Take(*context_.Gl(), framebuffer, size, pictures_.TakeWaiting());
}

void GlRenderer::CollectCapture() {
    QImage frame;
    std::vector<std::int32_t> pictures;
    if (capture_.Collect(*context_.Gl(), frame, pictures)) pictures_.Give(pictures, std::move(frame));
}

RenderOutcome GlRenderer::Draw(const Scene& scene, const Target& target) {
    presenter_->PresentDue();  // a frame still waiting may be due first
    if (!context_.MakeCurrent(presenter_->DrawSurface())) return RenderOutcome::ContextFailed;
    CollectCapture();
    QOpenGLExtraFunctions& gl = *context_.Gl();
    const QWindow& window = *target.window;
    const QSize size = target.size;
    PaintSettings paint{size, haze_, static_cast<double>(std::max(window.width(), 1)) / std::max(window.height(), 1)};
    // The frame is stretched to the window: the labels' letters are sized
    // for the screen.
    guides_.SetScreenScale(window.width() * window.devicePixelRatio() / size.width(),
                           window.height() * window.devicePixelRatio() / size.height());
    paint.guides = &guides_;
    GLuint queued = 0;
    if (samples_ == 0) {
        // Straight into the queued frame, with the draw target's depth.
        queued = presenter_->NextTarget(size, drawDepth_.Id());
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return RenderOutcome::FrameBufferFailed;
        PaintScene(gl, *state_, shaders_, world_, scene, *target.eye, paint);
    } else {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_.Id());
        PaintScene(gl, *state_, shaders_, world_, scene, *target.eye, paint);
        // Resolve the samples into the frame that joins the queue.
        queued = presenter_->NextTarget(size, 0);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_.Id());
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, queued);
        gl.glBlitFramebuffer(0, 0, size.width(), size.height(), 0, 0, size.width(), size.height(),
                             GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    CaptureFor(queued, size);
    presenter_->Queue();
    stats::FrameRendered();
    return RenderOutcome::Drawn;
}

}  // namespace state3d::render

using state3d::render::TheRenderer;

STATE3D_DIAGNOSTICS_API std::int64_t STATE3D_readback_last_frame(std::uint8_t* rgba, std::int64_t capacity,
                                                              std::int32_t* width, std::int32_t* height) {
    *width = *height = 0;
    auto* presenter = TheRenderer().Presenter();
    if (!presenter) return 0;
    QSize size;
    const std::vector<std::uint8_t> rows = presenter->ReadLastFrame(&size);
    *width = size.width();
    *height = size.height();
    const auto needed = static_cast<std::int64_t>(rows.size());
    if (rgba && capacity >= needed) std::memcpy(rgba, rows.data(), rows.size());
    return needed;
}

STATE3D_DIAGNOSTICS_API std::int32_t STATE3D_readback_presented_times(double* times, std::int32_t capacity) {
    auto* presenter = TheRenderer().Presenter();
    if (!presenter) return 0;
    const std::vector<double> shown = presenter->PresentedTimes();
    const auto count = static_cast<std::int32_t>(std::min<size_t>(shown.size(), INT32_MAX));
    const std::int32_t copy = std::min(count, std::max(capacity, 0));
    if (times) std::copy(shown.end() - copy, shown.end(), times);
    return count;
}

STATE3D_DIAGNOSTICS_API std::int32_t STATE3D_readback_dropped_frames() {
    auto* presenter = TheRenderer().Presenter();
    return presenter ? presenter->DroppedFrames() : 0;
}

STATE3D_DIAGNOSTICS_API const char* STATE3D_readback_renderer_name() {
    static std::string name;
    name = TheRenderer().Context().RendererName().toStdString();
    return name.c_str();
}

STATE3D_DIAGNOSTICS_API std::int32_t STATE3D_readback_labels(std::int32_t* objects, std::int32_t* boxes,
                                                             std::int32_t capacity) {
    const auto& placed = TheRenderer().Guides().Labels().Placed();
    const auto count = static_cast<std::int32_t>(placed.size());
    for (std::int32_t i = 0; i < std::min(count, capacity); ++i) {
        const QRect& box = placed[i].second;
        if (objects) objects[i] = placed[i].first;
        if (boxes)
            std::copy_n(std::array<std::int32_t, 4>{box.x(), box.y(), box.width(), box.height()}.begin(), 4,
                        boxes + 4 * i);
    }
    return count;
}

STATE3D_DIAGNOSTICS_API std::int32_t STATE3D_readback_world_triangles() { return TheRenderer().World().TriangleCount(); }

STATE3D_DIAGNOSTICS_API std::int32_t STATE3D_readback_texture_levels(std::int32_t object, std::int32_t* minFilter) {
    *minFilter = 0;
    auto& renderer = TheRenderer();
    if (!renderer.Context().MakeCurrent()) return 0;
    QOpenGLExtraFunctions& gl = *renderer.Context().Gl();
    gl.glBindTexture(GL_TEXTURE_2D, renderer.World().TextureOf(object));
    std::int32_t levels = 0;
    for (GLint level = 0; level < 16; ++level, ++levels) {
        GLint width = 0;
        gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        if (width <= 0) break;
    }
    GLint filter = 0;
    gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    *minFilter = filter;
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return levels;
}
