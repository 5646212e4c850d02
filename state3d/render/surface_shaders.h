// The shader programs of the bodies' surfaces: globes, their cloud layers
// and the ring, each worked out per pixel from where the pixel lies on the
// surface, in a few variants built from one source.
#pragma once

#include "state3d/render/gl_name.h"

#include <QOpenGLShaderProgram>
#include <QString>

#include <array>

namespace state3d::render {

enum class SurfaceKind {
    Globe,       // a globe or its cloud layer
    Relief,      // a globe with a normal map of its relief
    RingShadow,  // a globe that a ring casts its shadow on
    Ring,        // a flat ring, with the shadow of the globe it circles
};
inline constexpr int kSurfaceKinds = 4;

// The texture units the programs read their maps from.
inline constexpr int kMapUnit = 0, kReliefUnit = 1, kRingMapUnit = 2;

// Each program's uniforms, looked up by name once it is linked; -1 where a
// variant has no such uniform (setting it then does nothing).
struct SurfaceUniforms {
    int mvp = -1, modelView = -1, normalMatrix = -1;
    int lightCount = -1, lightPosition = -1, lightColor = -1, ambient = -1;
    int opacity = -1, layer = -1, haze = -1, hazeColor = -1;
    int globeRadius = -1, globeCentre = -1, softEdge = -1, pixelAt1 = -1;
    int ringRadii = -1;                        // Ring: inner, outer, local units
    int casterCentre = -1, casterRadius = -1;  // Ring: the globe in eye space
    // RingShadow: the ring in eye space, and how much of the light it stops.
    int shadowCentre = -1, shadowNormal = -1, shadowRadii = -1, shadowOpacity = -1;
};

class SurfacePrograms {
public:
    bool Build(QString& error);
    void Release();
    bool Ready() const;
    QOpenGLShaderProgram& Program(SurfaceKind kind) { return *programs_[Index(kind)]; }
    const SurfaceUniforms& Locations(SurfaceKind kind) const { return uniforms_[Index(kind)]; }

private:
    static int Index(SurfaceKind kind) { return static_cast<int>(kind); }
    std::array<GlProgram, kSurfaceKinds> programs_;
    std::array<SurfaceUniforms, kSurfaceKinds> uniforms_{};
};

}  // namespace state3d::render
