#include "state3d/render/gl_context.h"

#include "state3d/stats.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QThread>

#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace state3d::render {

namespace {

// Mesa's software renderer starts a drawing thread per processor. For
// frames as small as ours three threads finish as soon and spend a good
// deal less CPU time waking each other; a value the user set stands.
// The C library gives each thread that allocates at the same time as
// another a heap of its own, and keeps the memory freed on each: with the
// driver's, the map decoders' and the presenter's threads some 20 MB in
// all, for no speed a frame shows. Two heaps are shared by all of them;
// again, a value the user set stands.
void ChooseDrawingThreads() {
    if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "3");
#if defined(__GLIBC__)
    if (qEnvironmentVariableIsEmpty("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 2);
#endif
}

// Making the first OpenGL context loads and starts the driver, a tenth of
// a second or more of the program's start. So it is made on a thread of its
// own once the GUI application exists, while the program builds its window;
// the engine takes it over when it first needs OpenGL (the hardware check of
// the first paint). Where no context could be made there, the engine makes
// one itself, as it did before.
struct EarlyContext {
    std::thread maker;
    std::unique_ptr<QOpenGLContext> context;  // made and handed to the GUI thread
    bool asked = false;                       // started, or the engine made its own
};

EarlyContext& Early() {
    static EarlyContext early;
    return early;
}

void StartEarlyContext() {
    // Only once the application object has been made to the end: Qt sets up
    // its plugins and platform while it is being made, and a thread loading
    // the GL integration meanwhile can meet them half done. On X11 only,
    // where a context may be made on any thread. (Asking Qt whether contexts
    // may be used on other threads would make a first context here, on the
    // GUI thread: just what is to be kept off it.)
    if (Early().asked || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        QCoreApplication::startingUp() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    Early().asked = true;
    ChooseDrawingThreads();
    QThread* gui = QThread::currentThread();
    Early().maker = std::thread([gui] {
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(GlContext::Format());
        if (!context->create()) return;
        // The context and its share group are used and deleted on the GUI
        // thread. A group left on this thread, which ends, would be handed
        // to its event loop for deletion, which never runs: the group and
        // this thread's data would stay for good.
        context->shareGroup()->moveToThread(gui);
        context->moveToThread(gui);
        Early().context = std::move(context);
    });
    // Never left to the end of the process: the context goes with the GUI.
    qAddPostRoutine([] {
        if (Early().maker.joinable()) Early().maker.join();
        Early().context.reset();
    });
}

// The early context when it was made, else nullptr; waits for its maker.
// From here on none is started: the engine has one of its own.
std::unique_ptr<QOpenGLContext> TakeEarlyContext() {
    Early().asked = true;
    if (Early().maker.joinable()) Early().maker.join();
    return std::move(Early().context);
}

}  // namespace

}  // namespace state3d::render

// Run by the constructor of the GUI application, before it is made to the
// end: the start is posted, to run once it is, when the program delivers
// what was posted (app/main.cpp does so at once) or at the latest when its
// event loop begins. The macro wants a name outside any namespace.
static void StartEngineContextEarly() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &state3d::render::StartEarlyContext, Qt::QueuedConnection);
}
Q_COREAPP_STARTUP_FUNCTION(StartEngineContextEarly)

namespace state3d::render {

GlContext::GlContext() = default;
GlContext::~GlContext() {
    cleanUp_ = nullptr;  // what it would clean up has gone before it
    Destroy();
}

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
    if (context_ && (going_ || context_->isValid())) return true;
    Destroy();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    std::unique_ptr<QOpenGLContext> context = TakeEarlyContext();
    if (!context || !context->isValid()) {
        ChooseDrawingThreads();
        context = std::make_unique<QOpenGLContext>();
        context->setFormat(Format());
        if (!context->create()) return false;
    }
    const QSurfaceFormat got = context->format();
    if (got.majorVersion() < 3 || (got.majorVersion() == 3 && got.minorVersion() < 3)) return false;
    auto offscreen = std::make_unique<QOffscreenSurface>();
    offscreen->setFormat(got);
    offscreen->create();
    if (!offscreen->isValid() || !context->makeCurrent(offscreen.get())) return false;
    renderer_ = QString::fromLatin1(reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER)));
    context_ = std::move(context);
    offscreen_ = std::move(offscreen);
    // Directly: the clean-up runs inside the context's destruction, where
    // it can still be made current.
    QObject::connect(
        context_.get(), &QOpenGLContext::aboutToBeDestroyed, context_.get(),
        [this] {
            if (cleanUp_ && context_->makeCurrent(offscreen_.get())) cleanUp_();
        },
        Qt::DirectConnection);
    stats::Mark(stats::Moment::ContextMade);
    return true;
}

bool GlContext::MakeCurrent(QSurface* surface) {
    if (!Ensure()) return false;
    return context_->makeCurrent(surface ? surface : offscreen_.get());
}

void GlContext::Destroy() {
    if (context_) {
        // Deleting the context runs the clean-up (aboutToBeDestroyed), which
        // makes it current once more: until it is gone it stays this
        // object's context, with its offscreen surface. Qt makes it no
        // longer current as it goes.
        going_ = true;
        delete context_.get();
        (void)context_.release();
        going_ = false;
    }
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
