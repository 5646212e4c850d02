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

// Each program's uniforms, looked up by name once it is linked; -1 where a
// program has no such uniform (setting it then does nothing).
struct SunUniforms {
    int projection = -1, centre = -1, size = -1, span = -1, rings = -1, glow = -1, pixel = -1, color = -1;
    int corona = -1, coronaSpan = -1;          // the glow's corona picture
    int face = -1, hasFace = -1, faceTurn = -1;  // the disc's map
};

struct StarsUniforms {
    int projectionRotation = -1;  // projection × the view's rotation
    int pointScale = -1;          // the frame's height against 600 pixels
};

struct BackdropUniforms {
    int projectionRotation = -1;  // projection × the view's rotation
    int texture = -1, brightness = -1;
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
    const StarsUniforms& StarsLocations() const { return starsUniforms_; }
    QOpenGLShaderProgram& Backdrop() { return *backdrop_; }
    const BackdropUniforms& BackdropLocations() const { return backdropUniforms_; }

private:
    SurfacePrograms surfaces_;
    GlProgram stars_, sun_, backdrop_;
    std::array<GlProgram, 2> sunGlow_;
    StarsUniforms starsUniforms_;
    BackdropUniforms backdropUniforms_;
    SunUniforms sunUniforms_;
    std::array<SunUniforms, 2> sunGlowUniforms_;
};

}  // namespace state3d::render
