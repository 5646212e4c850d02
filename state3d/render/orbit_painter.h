// Draws the orbits over a frame: faint, anti-aliased lines that a globe in
// front hides (see orbit_lines.h for their shape).
#pragma once

#include "state3d/render/gl_name.h"
#include "state3d/render/gl_state.h"
#include "state3d/render/orbit_lines.h"
#include "state3d/scene.h"

#include <QOpenGLExtraFunctions>

namespace state3d::render {

// Looked up by name once the program is linked.
struct OrbitUniforms {
    int halfWidth = -1, color = -1;
};

class OrbitPainter {
public:
    // Into the bound frame buffer, whose depth holds the frame's bodies.
    void Paint(QOpenGLExtraFunctions& gl, GlState& state, const Scene& scene, const OrbitView& view);
    // Deletes the GL objects; the engine's context is current.
    void Release();

private:
    bool Ready(QOpenGLExtraFunctions& gl);  // made on first use

    GlProgram program_;
    OrbitUniforms uniforms_;
    GlVertexArray vao_;
    GlBuffer vertices_;
    OrbitStrips strips_;
    bool failed_ = false;  // the program did not build: no orbits
};

}  // namespace state3d::render
