// Which window system the program's windows go to, decided before any
// window exists.
//
// Qt starts on Wayland in a Wayland session (XDG_SESSION_TYPE) or when told
// to (QT_QPA_PLATFORM), and goes to X11 by itself only when it cannot reach
// a compositor at all. A compositor it reaches but where no OpenGL context
// can be made (an EGL driver without Wayland) would leave the program
// without its 3D view. So that is tried here first, through the same EGL Qt
// would use, and where it fails the windows go to X11 (XWayland) instead.
#include "engine/state_engine.h"

#if defined(STATE3D_HAVE_WAYLAND)
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Where Qt would put the windows, as it decides.
bool QtChoosesWayland() {
    const std::string platform = Variable("QT_QPA_PLATFORM");
    if (!platform.empty()) return platform.rfind("wayland", 0) == 0;
    return Variable("XDG_SESSION_TYPE") == "wayland";
}

#if defined(STATE3D_HAVE_WAYLAND)

// Why no OpenGL context as the engine's (3.3, core profile) can be made
// for windows on this compositor; empty when one can.
std::string WhyNoOpenGl(wl_display* compositor) {
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, compositor, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return "EGL does not start on it";
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_NONE};
    const EGLint version[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    std::string why;
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(display, wanted, &config, 1, &found) || found < 1) {
        why = "EGL offers no OpenGL for windows on it";
    } else if (EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
               context == EGL_NO_CONTEXT) {
        why = "EGL makes no OpenGL 3.3 context on it";
    } else {
        eglDestroyContext(display, context);
    }
    eglTerminate(display);
    return why;
}

// Why the engine could not show its frames on Wayland; empty when it can.
std::string WhyNotWayland() {
    wl_display* compositor = wl_display_connect(nullptr);
    if (compositor == nullptr) return "no compositor answers";
    const std::string why = WhyNoOpenGl(compositor);
    wl_display_disconnect(compositor);
    return why;
}

#else

// Built without the Wayland and EGL libraries: nothing to try; Qt's own
// choice stands.
std::string WhyNotWayland() { return {}; }

#endif

}  // namespace

STATE_API int32_t STATE_engine_choose_window_system(void) {
    if (!QtChoosesWayland()) return 0;
    const std::string why = WhyNotWayland();
    if (why.empty()) return 1;
    if (Variable("DISPLAY").empty()) {
        std::fprintf(stderr, "state3d: Wayland: %s, and there is no X server (XWayland) to use instead\n", why.c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::fprintf(stderr, "state3d: Wayland: %s: the windows go to X11 (XWayland, display %s) instead\n", why.c_str(),
                 Variable("DISPLAY").c_str());
    return 0;
}
