// Draws one frame of a world, seen through a camera, into the bound frame
// buffer: black space with stars, opaque bodies, then the transparent layers
// (clouds, the ring) from the farthest to the nearest.
#pragma once

#include "state3d/render/gl_state.h"
#include "state3d/render/gpu_world.h"
#include "state3d/render/shaders.h"
#include "state3d/render/view_guides.h"
#include "state3d/scene.h"

#include <QOpenGLExtraFunctions>
#include <QSize>

namespace state3d::render {

struct PaintSettings {
    QSize size;
    double haze = 0;    // 0..1: rim glow of atmosphere layers
    double aspect = 0;  // width / height of the window the frame fills; 0: the frame's own
    ViewGuides* guides = nullptr;  // orbits and labels over the frame, if shown
};

// How one frame went, for the benchmarks.
struct PaintCounts {
    int objectsDrawn = 0;
    int trianglesDrawn = 0;
};

// Every state it changes goes through `state`, and is as it found it again
// once it is done.
PaintCounts PaintScene(QOpenGLExtraFunctions& gl, GlState& state, Shaders& shaders, const GpuWorld& world,
                       const Scene& scene, const Camera& camera, const PaintSettings& settings);

// Draws every object once into the bound (small) frame buffer, each in the
// state it is drawn in later, so that no first sight of a body is slow.
void WarmUp(QOpenGLExtraFunctions& gl, GlState& state, Shaders& shaders, const GpuWorld& world, const Scene& scene);

}  // namespace state3d::render
