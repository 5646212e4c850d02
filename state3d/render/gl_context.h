// The engine's one OpenGL context, made on first need.
//
// Worlds are prepared before any window is drawn into, so the context first
// works on an offscreen surface; frames are then drawn and shown through the
// GL window that sits in the program's main window.
#pragma once

#include <QString>
#include <QSurfaceFormat>

#include <functional>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLExtraFunctions;
class QSurface;

namespace state3d::render {

class GlContext {
public:
    GlContext();
    ~GlContext();

    // True when a context exists or could be made now. Needs a GUI
    // application object; without one (or without a display) there is no GL.
    bool Ensure();
    // Makes the context current on `surface`, or on the offscreen surface.
    bool MakeCurrent(QSurface* surface = nullptr);
    void Destroy();
    // Runs whenever the context is about to be destroyed (its
    // aboutToBeDestroyed), with it current on the offscreen surface: where
    // the owners of GL objects delete them. Not run when it can no longer be
    // made current; its objects then went with it.
    void SetCleanUp(std::function<void()> cleanUp) { cleanUp_ = std::move(cleanUp); }

    QOpenGLContext* Context() const { return context_.get(); }
    QOpenGLExtraFunctions* Gl() const;
    static QSurfaceFormat Format();
    // GL_RENDERER as reported; empty without a context.
    QString RendererName() const { return renderer_; }
    bool IsSoftware() const;

private:
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> offscreen_;
    QString renderer_;
    std::function<void()> cleanUp_;
    bool going_ = false;  // being destroyed: made current as it is, never made anew
};

}  // namespace state3d::render
