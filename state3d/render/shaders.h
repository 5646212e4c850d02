// The renderer's two shader programs: textured, lit surfaces and stars.
#pragma once

#include <QOpenGLShaderProgram>

#include <memory>

namespace state3d::render {

inline constexpr int kMaxLights = 4;  // lights that reach one object at once

struct SurfaceUniforms {
    int mvp, modelView, normalMatrix, texture;
    int lightCount, lightPosition, lightColor, ambient;
    int opacity, twoSided, haze, hazeColor;
};

class Shaders {
public:
    // Compiles and links both programs; false (with `error` set) on failure.
    bool Build(QString& error);
    void Release();
    bool Ready() const { return surface_ && stars_; }

    QOpenGLShaderProgram& Surface() { return *surface_; }
    QOpenGLShaderProgram& Stars() { return *stars_; }
    const SurfaceUniforms& SurfaceLocations() const { return surfaceUniforms_; }
    int StarsProjection() const { return starsProjection_; }

private:
    std::unique_ptr<QOpenGLShaderProgram> surface_, stars_;
    SurfaceUniforms surfaceUniforms_{};
    int starsProjection_ = -1;
};

}  // namespace state3d::render
