// The seam between the engine's world model and its OpenGL renderer.
//
// The flat API (state_api.cpp) owns the world and calls the renderer; the
// renderer reads the world and never changes it. Every OpenGL call of the
// engine happens behind this interface.
#pragma once

#include "engine/state_engine.h"

#include <cstdint>
#include <string>

namespace state3d {

class Scene;

// How a call for a frame went. The values are those STATE_engine_render
// answers the program with (STATE_render_result).
enum class RenderOutcome : std::int32_t {
    Drawn = STATE_RENDER_DRAWN,
    NoWorldOrWindow = STATE_RENDER_NO_WORLD_OR_WINDOW,
    NoOpenGl = STATE_RENDER_NO_OPENGL,
    NotOurWindow = STATE_RENDER_NOT_OUR_WINDOW,
    NoSuchCamera = STATE_RENDER_NO_SUCH_CAMERA,
    ContextFailed = STATE_RENDER_CONTEXT_FAILED,
    FrameBufferFailed = STATE_RENDER_FRAME_BUFFER_FAILED,
};

class Renderer {
public:
    static Renderer& Instance();

    // 1 for a hardware OpenGL renderer, 0 for a software one or none.
    virtual int CheckHardware() = 0;
    // on: the costly extras (multisampling, anisotropic filtering) on; off: off.
    // 0 when the engine can render with OpenGL, -1 when it cannot.
    virtual int UseCard(bool on) = 0;
    virtual void SetResolution(int width, int height) = 0;
    virtual void SetPictureQuality(int pixels) = 0;
    virtual void SetHaze(double intensity) = 0;
    // The orbits of the objects that have an orbit centre, and the objects'
    // labels, drawn into every frame or not.
    virtual void ShowOrbits(bool on) = 0;
    virtual void ShowLabels(bool on) = 0;

    // The next frame drawn, saved as a PNG file off the GUI thread: a
    // picture number (> 0) to ask PictureResult about, 0 when none can be
    // made. PictureResult answers a STATE_picture_result at once, and once
    // saved the file's path in `file`.
    virtual std::int32_t SavePicture(const std::string& file) = 0;
    virtual std::int32_t PictureResult(std::int32_t picture, std::string& file) = 0;

    // Called once a world has loaded: build meshes, upload every texture and
    // compile every shader now rather than on first use. Warnings (a texture
    // that could not be read) are appended to `log`, one line each.
    virtual void Prepare(const Scene& scene, const std::string& textureFolder, std::string& log) = 0;
    // Called before a world is replaced or dropped.
    virtual void Release() = 0;

    // Draws one frame of the scene seen through the camera into the window
    // with this native id.
    virtual RenderOutcome Render(std::uintptr_t window, const Scene& scene, std::int32_t camera) = 0;

protected:
    ~Renderer() = default;
};

}  // namespace state3d
