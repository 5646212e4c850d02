#include "state3d/render/scene_painter.h"

#include "state3d/render/frame_math.h"
#include "state3d/render/meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace state3d::render {

namespace {

// The night side is dim, not black: a body's shape and map still show, in
// a faintly cool light, as earthshine and light scattered from elsewhere
// would show them.
constexpr float kNight[3] = {0.27f, 0.28f, 0.32f};
constexpr float kHazeColor[3] = {0.8f, 0.9f, 1.0f};

struct Item {
    const Object* object;
    const GpuMesh* mesh;
    Mat4 modelView;
    double distance;
};

bool IsTransparent(const Object& o) { return o.opacity < 1.0 || o.kind == ObjectKind::Ring; }

// `pixelAt1`: one pixel of the frame, in eye units at distance 1.
void DrawItem(QOpenGLExtraFunctions& gl, Shaders& shaders, const GpuWorld& world, const Scene& scene,
              const Mat4& view, const Mat4& projection, const Item& item, double haze, double pixelAt1) {
    const Object& o = *item.object;
    const SurfaceUniforms& u = shaders.SurfaceLocations();
    QOpenGLShaderProgram& program = shaders.Surface();
    const Mat4f mvp = ToFloat(Multiply(projection, item.modelView));
    const Mat4f mv = ToFloat(item.modelView);
    const Mat3f normal = NormalMatrix(item.modelView);
    gl.glUniformMatrix4fv(u.mvp, 1, GL_FALSE, mvp.data());
    gl.glUniformMatrix4fv(u.modelView, 1, GL_FALSE, mv.data());
    gl.glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal.data());

    // An emissive body shines by itself; any other shows the lights bound
    // to it, or its full texture when none is.
    float positions[kMaxLights * 3] = {}, colors[kMaxLights * 3] = {};
    int count = 0;
    if (!o.emissive)
        for (const Light* light : scene.LightsOn(o.handle)) {
            if (count == kMaxLights) break;
            const Vec3 p = TransformPoint(view, scene.LightPosition(*light));
            const float at[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
            const float c[3] = {static_cast<float>(light->color.x), static_cast<float>(light->color.y),
                                static_cast<float>(light->color.z)};
            std::copy(at, at + 3, positions + count * 3);
            std::copy(c, c + 3, colors + count * 3);
            ++count;
        }
    program.setUniformValue(u.lightCount, count);
    gl.glUniform3fv(u.lightPosition, kMaxLights, positions);
    gl.glUniform3fv(u.lightColor, kMaxLights, colors);
    gl.glUniform3fv(u.ambient, 1, kNight);
    program.setUniformValue(u.opacity, static_cast<float>(std::clamp(o.opacity, 0.0, 1.0)));
    program.setUniformValue(u.twoSided, o.kind == ObjectKind::Ring);
    const bool atmosphere = o.kind == ObjectKind::Sphere && o.opacity < 1.0;
    program.setUniformValue(u.layer, atmosphere);
    program.setUniformValue(u.haze, static_cast<float>(atmosphere ? haze * 1.6 : 0.0));
    // A solid globe's outline is worked out from the true sphere.
    const bool globe = o.kind == ObjectKind::Sphere && !atmosphere;
    program.setUniformValue(u.globeRadius, static_cast<float>(globe ? o.RenderedRadius() : 0.0));
    program.setUniformValue(u.globeCentre, static_cast<float>(item.modelView[12]),
                            static_cast<float>(item.modelView[13]), static_cast<float>(item.modelView[14]));
    program.setUniformValue(u.pixelAt1, static_cast<float>(pixelAt1));
    gl.glUniform3fv(u.hazeColor, 1, kHazeColor);

    gl.glBindTexture(GL_TEXTURE_2D, world.TextureOf(o.handle));
    gl.glBindVertexArray(item.mesh->vao.Id());
    gl.glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
}

// The Sun's disc keeps the size of a ball of its radius, seen from where
// the camera is, within two bounds: from very close it is never drawn wider
// than this share of its distance (about 6 degrees across the middle), and
// from far away its disc and glow keep a few pixels, so it never shrinks to
// nothing.
constexpr double kSunMostTangent = 0.1;
constexpr double kSunLeastDiscPixels = 1.5;
constexpr double kSunLeastGlowPixels = 7.0;

struct SunPlacement {
    bool shown = false;
    Vec3 centre;          // eye space
    double radius = 0;    // disc radius, eye units
    double glow = 1;      // how far the glow reaches, in disc radii
    double pixel = 0.01;  // one pixel of the frame, in disc radii
    double distance = 0;
};

SunPlacement PlaceSun(const Scene& scene, const Mat4& view, double zoom, double aspect, int height) {
    SunPlacement p;
    const SunLook& sun = scene.Sun();
    const Object* followed = scene.FindObject(sun.follows);
    if (followed == nullptr) return p;
    p.centre = TransformPoint(view, followed->position);
    p.distance = p.centre.Length();
    if (p.distance <= 0) return p;
    const double scale = std::max({std::abs(followed->scale.x), std::abs(followed->scale.y),
                                   std::abs(followed->scale.z)});
    const double tanY = std::tan(Radians(std::clamp(zoom, 1.0, 170.0)) / 2) / aspect;
    const double pixelsPerUnit = height / (2 * p.distance * tanY);
    p.radius = std::min(sun.radius * scale, p.distance * kSunMostTangent);
    p.radius = std::max(p.radius, kSunLeastDiscPixels / pixelsPerUnit);
    const double discPixels = p.radius * pixelsPerUnit;
    p.glow = std::max(sun.glow, kSunLeastGlowPixels / discPixels);
    p.pixel = 1.0 / discPixels;
    p.shown = SphereInView(p.centre, p.radius * p.glow, zoom, aspect);
    return p;
}

// How far out the glare without the corona comes to half a level of
// brightness, in disc radii: past it the glow adds nothing to the picture.
double GlareReach(double glow, double brightest) {
    const auto glare = [&](double s) {
        const double beyond = s - 1, t = std::clamp((s - 0.5 * glow) / (0.5 * glow), 0.0, 1.0);
        const double fade = 1 - t * t * (3 - 2 * t);
        return brightest * (0.28 * std::exp(-5 * beyond) + 0.21 * std::exp(-0.9 * beyond)) * fade;
    };
    double lo = 1, hi = glow;  // falls off all the way from the limb
    if (glare(lo) * 255 < 0.45) return lo;
    for (int i = 0; i < 24; ++i) (glare(0.5 * (lo + hi)) * 255 < 0.45 ? hi : lo) = 0.5 * (lo + hi);
    return hi;
}

void DrawSun(QOpenGLExtraFunctions& gl, Shaders& shaders, const GpuWorld& world, const Scene& scene,
             const Mat4& projection, const SunPlacement& p) {
    const Mat4f proj = ToFloat(projection);
    const float centre[3] = {static_cast<float>(p.centre.x), static_cast<float>(p.centre.y),
                             static_cast<float>(p.centre.z)};
    const double pixel = std::clamp(p.pixel, 1e-4, 1.0);
    const Vec3& c = scene.Sun().color;
    const auto common = [&](QOpenGLShaderProgram& program, const SunUniforms& u, double size) {
        program.bind();
        gl.glUniformMatrix4fv(u.projection, 1, GL_FALSE, proj.data());
        gl.glUniform3fv(u.centre, 1, centre);
        program.setUniformValue(u.size, static_cast<float>(size));
        program.setUniformValue(u.pixel, static_cast<float>(pixel));
        program.setUniformValue(u.color, static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z));
    };
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    // The disc, on a square as wide as it reaches, hides what lies behind it
    // and keeps it hidden from layers drawn later ...
    const double discSpan = std::min(1.0 + pixel, p.glow);
    common(shaders.Sun(), shaders.SunLocations(), p.radius * discSpan);
    shaders.Sun().setUniformValue(shaders.SunLocations().span, static_cast<float>(discSpan));
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glDepthMask(GL_TRUE);
    gl.glBindVertexArray(world.SunQuad().vao.Id());
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // ... its corona and glare only add light. Their rings: inside the one
    // the disc covers whole pixels and adds no glow (the ring's corners lie
    // on it); the others' sides touch the circles they bound, so that the
    // polygons hold them.
    const double brightest = std::max({c.x, c.y, c.z});
    const double corner = 1 / std::cos(kPi / kSunGlowSides);
    const double hole = std::max(0.0, 1 - 0.5 * pixel);
    // The picture's light reaches a few pixels farther where it is shrunk:
    // its smaller mip levels spread it.
    const double coronaReach = world.SunCoronaReach() + 4 * pixel;
    const double withCorona = std::max(hole, std::min(coronaReach, p.glow) * corner);
    const double outer = std::max(withCorona, std::min(GlareReach(p.glow, brightest), p.glow) * corner);
    gl.glBlendFunc(GL_ONE, GL_ONE);
    gl.glDepthMask(GL_FALSE);
    gl.glBindVertexArray(world.SunGlow().vao.Id());
    constexpr GLsizei kBand = kSunGlowSides * 6;
    for (int corona : {1, 0}) {
        QOpenGLShaderProgram& program = shaders.SunGlow(corona);
        const SunUniforms& u = shaders.SunGlowLocations(corona);
        common(program, u, p.radius);
        program.setUniformValue(u.rings, static_cast<float>(hole), static_cast<float>(withCorona),
                                static_cast<float>(outer));
        program.setUniformValue(u.glow, static_cast<float>(p.glow));
        if (corona) {
            program.setUniformValue(u.corona, 0);
            program.setUniformValue(u.coronaSpan, static_cast<float>(kCoronaSpan));
            gl.glActiveTexture(GL_TEXTURE0);
            gl.glBindTexture(GL_TEXTURE_2D, world.SunCorona());
        }
        const std::uintptr_t first = corona ? 0 : kBand * sizeof(GLuint);
        gl.glDrawElements(GL_TRIANGLES, kBand, GL_UNSIGNED_INT, reinterpret_cast<const void*>(first));
    }
}

// The backdrop's patches lie on the unit sphere in world directions.
void DrawBackdrop(QOpenGLExtraFunctions& gl, Shaders& shaders, const GpuWorld& world, const Mat4& sky) {
    constexpr float kBrightness = 0.35f;
    const Mat4f matrix = ToFloat(sky);
    const auto& u = shaders.BackdropLocations();
    shaders.Backdrop().bind();
    gl.glUniformMatrix4fv(u[0], 1, GL_FALSE, matrix.data());
    shaders.Backdrop().setUniformValue(u[1], 0);
    shaders.Backdrop().setUniformValue(u[2], kBrightness);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, world.BackdropTexture());
    gl.glBindVertexArray(world.Backdrop().vao.Id());
    gl.glDrawElements(GL_TRIANGLES, world.Backdrop().indexCount, GL_UNSIGNED_INT, nullptr);
}

}  // namespace

PaintCounts PaintScene(QOpenGLExtraFunctions& gl, Shaders& shaders, const GpuWorld& world, const Scene& scene,
                       const Camera& camera, const PaintSettings& settings) {
    const int w = std::max(settings.size.width(), 1), h = std::max(settings.size.height(), 1);
    // The frame is stretched to fill the window, so it is drawn with the
    // window's proportions: bodies stay round whatever the resolution.
    const double aspect = settings.aspect > 0 ? settings.aspect : static_cast<double>(w) / h;
    gl.glViewport(0, 0, w, h);
    gl.glClearColor(0, 0, 0, 1);
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // What can be seen, in eye space, and the depth range that holds it.
    const Mat4 view = camera.ViewMatrix();
    std::vector<Item> opaque, transparent;
    DepthFitter fitter;
    for (const Object& o : scene.Objects()) {
        const GpuMesh* mesh = world.MeshOf(o.handle);
        if (!o.enabled || !mesh) continue;
        const Vec3 centre = TransformPoint(view, o.position);
        const double radius = o.RenderedRadius();
        if (!SphereInView(centre, radius, camera.zoom, aspect)) continue;
        fitter.Add(centre, radius);
        Item item{&o, mesh, Multiply(view, o.ModelMatrix()), centre.Length()};
        (IsTransparent(o) ? transparent : opaque).push_back(item);
    }
    const SunPlacement sun = world.SunQuad().vao ? PlaceSun(scene, view, camera.zoom, aspect, h) : SunPlacement{};
    if (sun.shown) fitter.Add(sun.centre, sun.radius * sun.glow);
    const DepthRange range = fitter.Range();
    const Mat4 projection = Perspective(camera.zoom, aspect, range.nearPlane, range.farPlane);
    const double pixelAt1 = 2 * std::tan(Radians(std::clamp(camera.zoom, 1.0, 170.0)) / 2) / aspect / h;

    PaintCounts counts;
    shaders.Surface().bind();
    shaders.Surface().setUniformValue(shaders.SurfaceLocations().texture, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    // Far to near, blended: a globe's soft outline lies over what is behind it.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glEnable(GL_CULL_FACE);
    gl.glCullFace(GL_BACK);
    for (const Item& item : opaque) {
        DrawItem(gl, shaders, world, scene, view, projection, item, settings.haze, pixelAt1);
        counts.trianglesDrawn += item.mesh->indexCount / 3;
    }

    // The sky behind the bodies, with the view's rotation only: drawn after
    // them at the far end of the depth range, so that no pixel a body
    // covers is worked out for it.
    Mat4 rotation = view;
    rotation[12] = rotation[13] = rotation[14] = 0;
    const Mat4 sky = Multiply(projection, rotation);
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_DEPTH_CLAMP);  // the sky lies on the far plane, where only empty pixels are
    if (world.Backdrop().vao) DrawBackdrop(gl, shaders, world, sky);
    // The stars add their light to the backdrop's.
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ONE);
    gl.glEnable(GL_PROGRAM_POINT_SIZE);
    shaders.Stars().bind();
    const Mat4f starsMatrix = ToFloat(sky);
    gl.glUniformMatrix4fv(shaders.StarsProjection(), 1, GL_FALSE, starsMatrix.data());
    shaders.Stars().setUniformValue(shaders.StarsPointScale(), static_cast<float>(std::clamp(h / 600.0, 0.75, 2.5)));
    gl.glBindVertexArray(world.Stars().vao.Id());
    gl.glDrawArrays(GL_POINTS, 0, world.Stars().indexCount);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_CLAMP);
    shaders.Surface().bind();

    // Layers that let the body behind them show through, and the Sun: far
    // to near, read the depth of the bodies but leave it alone.
    std::sort(transparent.begin(), transparent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
    bool sunDrawn = !sun.shown;
    const auto drawSun = [&] {
        DrawSun(gl, shaders, world, scene, projection, sun);
        shaders.Surface().bind();
        sunDrawn = true;
    };
    for (const Item& item : transparent) {
        if (!sunDrawn && item.distance < sun.distance) drawSun();
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the layers' colours come premultiplied
        gl.glDepthMask(GL_FALSE);
        if (item.object->kind == ObjectKind::Ring)
            gl.glDisable(GL_CULL_FACE);
        else
            gl.glEnable(GL_CULL_FACE);
        DrawItem(gl, shaders, world, scene, view, projection, item, settings.haze, pixelAt1);
        counts.trianglesDrawn += item.mesh->indexCount / 3;
    }
    if (!sunDrawn) drawSun();
    if (settings.guides)
        settings.guides->Paint(gl, scene, {view, projection, QSize(w, h), sun.shown, sun.centre, sun.radius});
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glBindVertexArray(0);
    counts.objectsDrawn = static_cast<int>(opaque.size() + transparent.size());
    return counts;
}

void WarmUp(QOpenGLExtraFunctions& gl, Shaders& shaders, const GpuWorld& world, const Scene& scene) {
    Camera eye;  // at the origin, looking down −z as eye space does
    eye.forward = {0, 0, -1};
    eye.levelUp = {0, 1, 0};
    const Mat4 view = eye.ViewMatrix();
    gl.glViewport(0, 0, 64, 64);
    shaders.Surface().bind();
    shaders.Surface().setUniformValue(shaders.SurfaceLocations().texture, 0);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    for (const Object& o : scene.Objects()) {
        const GpuMesh* mesh = world.MeshOf(o.handle);
        if (!mesh) continue;
        // The object alone, lit, three radii ahead of the eye.
        Scene single;
        Object alone = o;
        const double r = std::max(o.RenderedRadius(), 1e-3);
        alone.position = {0, 0, -3 * r};
        const Object& placed = single.AddObject(alone);
        Light light;
        light.boundObject = placed.handle;
        single.AddLight(light);
        const bool blended = IsTransparent(o);
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.glDepthMask(blended ? GL_FALSE : GL_TRUE);
        if (o.kind == ObjectKind::Ring) gl.glDisable(GL_CULL_FACE); else gl.glEnable(GL_CULL_FACE);
        const Item item{&placed, mesh, Multiply(view, placed.ModelMatrix()), 3 * r};
        DrawItem(gl, shaders, world, single, view, Perspective(90, 1, r, 6 * r), item, 0.5, 2.0 / 64);
        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_BLEND);
    }
    // The Sun's two parts, in front of the eye.
    if (world.SunQuad().vao) {
        SunPlacement sun;
        sun.shown = true;
        sun.centre = {0, 0, -10};
        sun.radius = 1;
        sun.glow = 3;
        sun.pixel = 0.05;
        sun.distance = 10;
        DrawSun(gl, shaders, world, scene, Perspective(90, 1, 1, 100), sun);
        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_BLEND);
    }
    // And one whole frame from far away, which draws the stars.
    eye.position = {0, 0, 1e9};
    PaintScene(gl, shaders, world, scene, eye, {QSize(64, 64), 0});
}

}  // namespace state3d::render
