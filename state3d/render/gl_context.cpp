#include "state3d/render/gl_context.h"

#include "state3d/stats.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

namespace state3d::render {

GlContext::GlContext() = default;
GlContext::~GlContext() = default;

QSurfaceFormat GlContext::Format() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    // The engine paces the frames itself; waiting for the display's refresh
    // would stall the program's timer event.
    format.setSwapInterval(0);
    return format;
}

bool GlContext::Ensure() {
    if (context_ && context_->isValid()) return true;
    Destroy();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    // Mesa's software renderer starts a drawing thread per processor. For
    // frames as small as ours three threads finish as soon and spend a good
    // deal less CPU time waking each other; a value the user set stands.
    if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "3");
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(Format());
    if (!context->create()) return false;
    const QSurfaceFormat got = context->format();
    if (got.majorVersion() < 3 || (got.majorVersion() == 3 && got.minorVersion() < 3)) return false;
    auto offscreen = std::make_unique<QOffscreenSurface>();
    offscreen->setFormat(got);
    offscreen->create();
    if (!offscreen->isValid() || !context->makeCurrent(offscreen.get())) return false;
    renderer_ = QString::fromLatin1(reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER)));
    context_ = std::move(context);
    offscreen_ = std::move(offscreen);
    stats::Mark(stats::Moment::ContextMade);
    return true;
}

bool GlContext::MakeCurrent(QSurface* surface) {
    if (!Ensure()) return false;
    return context_->makeCurrent(surface ? surface : offscreen_.get());
}

void GlContext::Destroy() {
    if (context_) context_->doneCurrent();
    context_.reset();
    offscreen_.reset();
    renderer_.clear();
}

QOpenGLExtraFunctions* GlContext::Gl() const { return context_ ? context_->extraFunctions() : nullptr; }

bool GlContext::IsSoftware() const {
    for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
        if (renderer_.contains(QLatin1String(soft), Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace state3d::render
