// The renderer's shader programs: textured, lit surfaces, stars and the Sun.
#pragma once

#include "state3d/render/gl_name.h"
#include "state3d/render/surface_shaders.h"

#include <QOpenGLShaderProgram>

#include <array>

namespace state3d::render {

inline constexpr int kMaxLights = 4;  // lights that reach one object at once

// A program of these two shaders' sources, linked; none (with `error` set)
// when they do not build.
GlProgram LinkProgram(const char* vertex, const char* fragment, QString& error);

struct SunUniforms {
    int projection, centre, size, span, rings, glow, pixel, color, corona, coronaSpan;  // -1 where unused
    int face, hasFace, faceTurn;                                                        // the disc's map
};

class Shaders {
public:
    // Compiles and links every program; false (with `error` set) on failure.
    bool Build(QString& error);
    void Release();
    bool Ready() const { return surfaces_.Ready() && stars_ && sun_ && sunGlow_[0] && sunGlow_[1] && backdrop_; }

    QOpenGLShaderProgram& Surface(SurfaceKind kind) { return surfaces_.Program(kind); }
    const SurfaceUniforms& SurfaceLocations(SurfaceKind kind) const { return surfaces_.Locations(kind); }
    QOpenGLShaderProgram& Stars() { return *stars_; }
    QOpenGLShaderProgram& Sun() { return *sun_; }
    const SunUniforms& SunLocations() const { return sunUniforms_; }
    // The Sun's glow, without (0) or with (1) the corona picture.
    QOpenGLShaderProgram& SunGlow(int corona) { return *sunGlow_[corona]; }
    const SunUniforms& SunGlowLocations(int corona) const { return sunGlowUniforms_[corona]; }
    int StarsProjection() const { return starsProjection_; }
    int StarsPointScale() const { return starsPointScale_; }
    QOpenGLShaderProgram& Backdrop() { return *backdrop_; }
    // projection × rotation, texture, brightness
    const std::array<int, 3>& BackdropLocations() const { return backdropUniforms_; }

private:
    SurfacePrograms surfaces_;
    GlProgram stars_, sun_, backdrop_;
    int starsPointScale_ = -1;
    std::array<int, 3> backdropUniforms_{};
    SunUniforms sunUniforms_{};
    std::array<GlProgram, 2> sunGlow_;
    std::array<SunUniforms, 2> sunGlowUniforms_{};
    int starsProjection_ = -1;
};

}  // namespace state3d::render
