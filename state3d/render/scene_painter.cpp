#include "state3d/render/scene_painter.h"

#include "state3d/render/frame_math.h"
#include "state3d/render/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace state3d::render {

namespace {

// The night side is dark but not black: a body's shape still shows, in a
// faint, cool light, as earthshine and light scattered from elsewhere would
// show it, without washing out its phase.
constexpr float kNight[3] = {0.1f, 0.105f, 0.125f};
constexpr float kHazeColor[3] = {0.8f, 0.9f, 1.0f};
// A globe's relief is drawn from this radius on, in pixels: below it the
// normal map's lookup would cost more than it shows.
constexpr double kReliefLeastPixels = 24;

struct Item {
    const Object* object;
    const GpuMesh* mesh;
    Mat4 modelView;
    double distance;
    const Object* partner = nullptr;  // a ring's globe, or the ring a globe lies in
};

// What every object of a frame is drawn with.
struct Frame {
    QOpenGLExtraFunctions& gl;
    GlState& state;
    Shaders& shaders;
    const GpuWorld& world;
    const Scene& scene;
    const Mat4& view;
    const Mat4& projection;
    double haze;
    double pixelAt1;  // one pixel of the frame, in eye units at distance 1
};

using Vec3f = std::array<float, 3>;

bool IsTransparent(const Object& o) { return o.opacity < 1.0 || o.kind == ObjectKind::Ring; }
bool IsLayer(const Object& o) { return o.kind == ObjectKind::Sphere && o.opacity < 1.0; }

// A ring's globe: the shown, solid globe nearest its centre, within half of
// the globe's radius.
const Object* GlobeOfRing(const Scene& scene, const Object& ring) {
    const Object* best = nullptr;
    double nearest = 0;
    for (const Object& o : scene.Objects()) {
        if (!o.enabled || o.kind != ObjectKind::Sphere || IsLayer(o)) continue;
        const double d = (o.position - ring.position).Length();
        if (d <= 0.5 * o.RenderedRadius() && (!best || d < nearest)) best = &o, nearest = d;
    }
    return best;
}

// Each shown ring and its globe: they cast their shadows on each other.
std::vector<std::pair<const Object*, const Object*>> RingsAndGlobes(const Scene& scene) {
    std::vector<std::pair<const Object*, const Object*>> pairs;
    for (const Object& o : scene.Objects())
        if (o.enabled && o.kind == ObjectKind::Ring)
            if (const Object* globe = GlobeOfRing(scene, o)) pairs.emplace_back(&o, globe);
    return pairs;
}

Vec3f Floats(const Vec3& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// The lights bound to the object (none for an emissive one), in eye space;
// the first of them casts the shadows.
int SetLights(const Frame& f, const SurfaceUniforms& u, const Object& o) {
    float positions[kMaxLights * 3] = {}, colors[kMaxLights * 3] = {};
    int count = 0;
    if (!o.emissive)
        for (const Light* light : f.scene.LightsOn(o.handle)) {
            if (count == kMaxLights) break;
            const Vec3f at = Floats(TransformPoint(f.view, f.scene.LightPosition(*light)));
            const Vec3f c = Floats(light->color);
            std::copy(at.begin(), at.end(), positions + count * 3);
            std::copy(c.begin(), c.end(), colors + count * 3);
            ++count;
        }
    f.gl.glUniform1i(u.lightCount, count);
    f.gl.glUniform3fv(u.lightPosition, kMaxLights, positions);
    f.gl.glUniform3fv(u.lightColor, kMaxLights, colors);
    f.gl.glUniform3fv(u.ambient, 1, kNight);
    return count;
}

// A ring's radii in eye units (its scale in its own plane).
std::array<float, 2> RingRadii(const Object& ring) {
    const double scale = std::max(std::abs(ring.scale.x), std::abs(ring.scale.y));
    return {static_cast<float>(ring.innerRadius * scale), static_cast<float>(ring.outerRadius * scale)};
}

// The ring whose shadow falls on a globe: its plane, radii and map.
void SetRingShadow(const Frame& f, const SurfaceUniforms& u, const Object& ring) {
    const Mat4 modelView = Multiply(f.view, ring.ModelMatrix());
    const Vec3f centre = Floats(TransformPoint(modelView, {0, 0, 0}));
    const Mat3f normal = NormalMatrix(modelView);
    const Vec3 axis = Vec3{normal[6], normal[7], normal[8]}.Normalized({0, 0, 1});
    const Vec3f n = Floats(axis);
    const std::array<float, 2> radii = RingRadii(ring);
    f.gl.glUniform3fv(u.shadowCentre, 1, centre.data());
    f.gl.glUniform3fv(u.shadowNormal, 1, n.data());
    f.gl.glUniform2f(u.shadowRadii, radii[0], radii[1]);
    f.gl.glUniform1f(u.shadowOpacity, static_cast<float>(std::clamp(ring.opacity, 0.0, 1.0)));
    f.gl.glActiveTexture(GL_TEXTURE0 + kRingMapUnit);
    f.gl.glBindTexture(GL_TEXTURE_2D, f.world.TextureOf(ring.handle));
}

// The globe that casts its shadow on a ring.
void SetCaster(const Frame& f, const SurfaceUniforms& u, const Object* globe) {
    const Vec3f centre = Floats(globe ? TransformPoint(f.view, globe->position) : Vec3{});
    f.gl.glUniform3fv(u.casterCentre, 1, centre.data());
    f.gl.glUniform1f(u.casterRadius, globe ? static_cast<float>(globe->RenderedRadius()) : 0.0f);
}

// Which of the surface programs draws the item.
SurfaceKind KindOf(const Frame& f, const Item& item, bool lit) {
    const Object& o = *item.object;
    if (o.kind == ObjectKind::Ring) return SurfaceKind::Ring;
    if (IsLayer(o) || !lit) return SurfaceKind::Globe;
    if (item.partner) return SurfaceKind::RingShadow;
    const double pixels = o.RenderedRadius() / (std::max(item.distance, 1e-9) * f.pixelAt1);
    return f.world.ReliefOf(o.handle) && pixels >= kReliefLeastPixels ? SurfaceKind::Relief : SurfaceKind::Globe;
}

// Draws one object; `kind` forces a program (the warm-up's), else it is
// the item's own.
void DrawItem(const Frame& f, const Item& item, std::optional<SurfaceKind> kind = std::nullopt) {
    const Object& o = *item.object;
    const bool lit = !o.emissive && !f.scene.LightsOn(o.handle).empty();
    const SurfaceKind k = kind.value_or(KindOf(f, item, lit));
    QOpenGLShaderProgram& program = f.shaders.Surface(k);
    const SurfaceUniforms& u = f.shaders.SurfaceLocations(k);
    f.state.Use(program);
    const Mat4f mvp = ToFloat(Multiply(f.projection, item.modelView));
    const Mat4f mv = ToFloat(item.modelView);
    const Mat3f normal = NormalMatrix(item.modelView);
    f.gl.glUniformMatrix4fv(u.mvp, 1, GL_FALSE, mvp.data());
    f.gl.glUniformMatrix4fv(u.modelView, 1, GL_FALSE, mv.data());
    f.gl.glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal.data());
    SetLights(f, u, o);
    f.gl.glUniform1f(u.opacity, static_cast<float>(std::clamp(o.opacity, 0.0, 1.0)));
    f.gl.glUniform1f(u.pixelAt1, static_cast<float>(f.pixelAt1));
    const bool layer = IsLayer(o);
    f.gl.glUniform1i(u.layer, layer);
    f.gl.glUniform1f(u.haze, static_cast<float>(layer ? f.haze * 1.6 : 0.0));
    f.gl.glUniform3fv(u.hazeColor, 1, kHazeColor);
    // A globe's surface is worked out from the true sphere, and so is a
    // solid one's outline.
    f.gl.glUniform1f(u.globeRadius, static_cast<float>(o.RenderedRadius()));
    f.gl.glUniform1i(u.softEdge, o.kind == ObjectKind::Sphere && !layer);
    f.gl.glUniform3f(u.globeCentre, static_cast<float>(item.modelView[12]), static_cast<float>(item.modelView[13]),
                     static_cast<float>(item.modelView[14]));
    f.gl.glUniform2f(u.ringRadii, static_cast<float>(o.innerRadius), static_cast<float>(o.outerRadius));
    if (k == SurfaceKind::Ring) SetCaster(f, u, item.partner);
    if (k == SurfaceKind::RingShadow) SetRingShadow(f, u, item.partner ? *item.partner : o);
    if (k == SurfaceKind::Relief) {
        f.gl.glActiveTexture(GL_TEXTURE0 + kReliefUnit);
        f.gl.glBindTexture(GL_TEXTURE_2D,
                           f.world.ReliefOf(o.handle) ? f.world.ReliefOf(o.handle) : f.world.TextureOf(o.handle));
    }
    f.gl.glActiveTexture(GL_TEXTURE0 + kMapUnit);
    f.gl.glBindTexture(GL_TEXTURE_2D, f.world.TextureOf(o.handle));
    f.gl.glBindVertexArray(item.mesh->vao.Id());
    f.gl.glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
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
    Mat3f faceTurn{1, 0, 0, 0, 1, 0, 0, 0, 1};  // eye space to the Sun's own axes, which its map turns with
};

// The rotation from eye space to an object's own axes (its scale left out).
Mat3f EyeToOwnAxes(const Mat4& view, const Object& o) {
    const Mat4 mv = Multiply(view, o.ModelMatrix());
    Mat3f turn{};
    for (int axis = 0; axis < 3; ++axis) {
        const double length = std::max(Vec3{mv[axis * 4], mv[axis * 4 + 1], mv[axis * 4 + 2]}.Length(), 1e-300);
        for (int k = 0; k < 3; ++k) turn[k * 3 + axis] = static_cast<float>(mv[axis * 4 + k] / length);
    }
    return turn;
}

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
    p.faceTurn = EyeToOwnAxes(view, *followed);
    p.shown = SphereInView(p.centre, p.radius * p.glow, zoom, aspect);
    return p;
}

// How far out the glare without the corona comes to half a level of
// brightness, in disc radii: past it the glow adds nothing to the picture.
double GlareReach(double glow, double brightest) {
    const auto glare = [&](double s) {
        const double beyond = s - 1, t = std::clamp((s - 0.5 * glow) / (0.5 * glow), 0.0, 1.0);
        const double fade = 1 - t * t * (3 - 2 * t);
        return brightest * (0.14 * std::exp(-6 * beyond) + 0.21 * std::exp(-0.9 * beyond)) * fade;
    };
    double lo = 1, hi = glow;  // falls off all the way from the limb
    if (glare(lo) * 255 < 0.45) return lo;
    for (int i = 0; i < 24; ++i) (glare(0.5 * (lo + hi)) * 255 < 0.45 ? hi : lo) = 0.5 * (lo + hi);
    return hi;
}

void DrawSun(const Frame& f, const SunPlacement& p) {
    QOpenGLExtraFunctions& gl = f.gl;
    Shaders& shaders = f.shaders;
    const GpuWorld& world = f.world;
    const Mat4f proj = ToFloat(f.projection);
    const float centre[3] = {static_cast<float>(p.centre.x), static_cast<float>(p.centre.y),
                             static_cast<float>(p.centre.z)};
    const double pixel = std::clamp(p.pixel, 1e-4, 1.0);
    const Vec3& c = f.scene.Sun().color;
    const auto common = [&](QOpenGLShaderProgram& program, const SunUniforms& u, double size) {
        f.state.Use(program);
        gl.glUniformMatrix4fv(u.projection, 1, GL_FALSE, proj.data());
        gl.glUniform3fv(u.centre, 1, centre);
        program.setUniformValue(u.size, static_cast<float>(size));
        program.setUniformValue(u.pixel, static_cast<float>(pixel));
        program.setUniformValue(u.color, static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z));
    };
    f.state.Cull(false);
    // The disc, on a square as wide as it reaches, hides what lies behind it
    // and keeps it hidden from layers drawn later ...
    const double discSpan = std::min(1.0 + pixel, p.glow);
    common(shaders.Sun(), shaders.SunLocations(), p.radius * discSpan);
    const SunUniforms& disc = shaders.SunLocations();
    shaders.Sun().setUniformValue(disc.span, static_cast<float>(discSpan));
    const GLuint face = world.OwnMapOf(f.scene.Sun().follows);
    gl.glUniform1i(disc.hasFace, face != 0);
    gl.glUniform1i(disc.face, kMapUnit);
    gl.glUniformMatrix3fv(disc.faceTurn, 1, GL_FALSE, p.faceTurn.data());
    gl.glActiveTexture(GL_TEXTURE0 + kMapUnit);
    gl.glBindTexture(GL_TEXTURE_2D, face);
    f.state.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    f.state.DepthWrite(true);
    gl.glBindVertexArray(world.SunQuad().vao.Id());
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // ... its corona and glare only add light. Their rings: inside the one
    // the disc covers whole pixels and adds no glow (the ring's corners lie
    // on it: a pixel inside the outline, as a pixel wider than high may
    // reach up to 0.7 of its height across a slanting edge); the others'
    // sides touch the circles they bound, so that the polygons hold them.
    const double brightest = std::max({c.x, c.y, c.z});
    const double corner = 1 / std::cos(kPi / kSunGlowSides);
    const double hole = std::max(0.0, 1 - pixel);
    // The picture's light reaches a few pixels farther where it is shrunk:
    // its smaller mip levels spread it.
    const double coronaReach = world.SunCoronaReach() + 4 * pixel;
    const double withCorona = std::max(hole, std::min(coronaReach, p.glow) * corner);
    const double outer = std::max(withCorona, std::min(GlareReach(p.glow, brightest), p.glow) * corner);
    f.state.Blend(GL_ONE, GL_ONE);
    f.state.DepthWrite(false);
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
void DrawBackdrop(const Frame& f, const Mat4& sky) {
    constexpr float kBrightness = 0.35f;
    QOpenGLExtraFunctions& gl = f.gl;
    Shaders& shaders = f.shaders;
    const GpuWorld& world = f.world;
    const Mat4f matrix = ToFloat(sky);
    const auto& u = shaders.BackdropLocations();
    f.state.Use(shaders.Backdrop());
    gl.glUniformMatrix4fv(u.projectionRotation, 1, GL_FALSE, matrix.data());
    shaders.Backdrop().setUniformValue(u.texture, 0);
    shaders.Backdrop().setUniformValue(u.brightness, kBrightness);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, world.BackdropTexture());
    gl.glBindVertexArray(world.Backdrop().vao.Id());
    gl.glDrawElements(GL_TRIANGLES, world.Backdrop().indexCount, GL_UNSIGNED_INT, nullptr);
}

// What a frame shows, and the projection whose depth range holds it all.
struct Visible {
    std::vector<Item> opaque, transparent;  // far to near
    SunPlacement sun;
    Mat4 projection;
};

Visible WhatShows(const GpuWorld& world, const Scene& scene, const Camera& camera, const Mat4& view, double aspect,
                  int height) {
    Visible v;
    const auto pairs = RingsAndGlobes(scene);
    const auto partnerOf = [&pairs](const Object& o) -> const Object* {
        for (const auto& [ring, globe] : pairs) {
            if (&o == ring) return globe;
            if (&o == globe) return ring;
        }
        return nullptr;
    };
    DepthFitter fitter;
    for (const Object& o : scene.Objects()) {
        const GpuMesh* mesh = world.MeshOf(o.handle);
        if (!o.enabled || !mesh) continue;
        const Vec3 centre = TransformPoint(view, o.position);
        const double radius = o.RenderedRadius();
        if (!SphereInView(centre, radius, camera.zoom, aspect)) continue;
        fitter.Add(centre, radius);
        Item item{&o, mesh, Multiply(view, o.ModelMatrix()), centre.Length(), partnerOf(o)};
        (IsTransparent(o) ? v.transparent : v.opaque).push_back(item);
    }
    v.sun = world.SunQuad().vao ? PlaceSun(scene, view, camera.zoom, aspect, height) : SunPlacement{};
    if (v.sun.shown) fitter.Add(v.sun.centre, v.sun.radius * v.sun.glow);
    const DepthRange range = fitter.Range();
    v.projection = Perspective(camera.zoom, aspect, range.nearPlane, range.farPlane);
    const auto farFirst = [](const Item& a, const Item& b) { return a.distance > b.distance; };
    std::sort(v.opaque.begin(), v.opaque.end(), farFirst);
    std::sort(v.transparent.begin(), v.transparent.end(), farFirst);
    return v;
}

// Far to near, blended: a globe's soft outline lies over what is behind it.
void DrawOpaque(const Frame& f, const std::vector<Item>& opaque) {
    f.state.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    f.state.DepthTest(GL_LEQUAL);
    f.state.DepthWrite(true);
    f.state.Cull(true);
    for (const Item& item : opaque) DrawItem(f, item);
}

// The sky behind the bodies, with the view's rotation only: drawn after
// them at the far end of the depth range, so that no pixel a body covers is
// worked out for it.
void DrawSky(const Frame& f, int height) {
    Mat4 rotation = f.view;
    rotation[12] = rotation[13] = rotation[14] = 0;
    const Mat4 sky = Multiply(f.projection, rotation);
    f.state.DepthTest(GL_LEQUAL);
    f.state.DepthWrite(false);
    f.state.Cull(false);
    f.state.DepthClamp(true);  // the sky lies on the far plane, where only empty pixels are
    f.state.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (f.world.Backdrop().vao) DrawBackdrop(f, sky);
    // The stars add their light to the backdrop's.
    f.state.Blend(GL_ONE, GL_ONE);
    f.state.ProgramPointSize(true);
    f.state.Use(f.shaders.Stars());
    const Mat4f starsMatrix = ToFloat(sky);
    const StarsUniforms& stars = f.shaders.StarsLocations();
    f.gl.glUniformMatrix4fv(stars.projectionRotation, 1, GL_FALSE, starsMatrix.data());
    f.shaders.Stars().setUniformValue(stars.pointScale, static_cast<float>(std::clamp(height / 600.0, 0.75, 2.5)));
    f.gl.glBindVertexArray(f.world.Stars().vao.Id());
    f.gl.glDrawArrays(GL_POINTS, 0, f.world.Stars().indexCount);
    f.state.DepthClamp(false);
}

// Layers that let the body behind them show through, and the Sun: far to
// near, read the depth of the bodies but leave it alone.
void DrawTransparent(const Frame& f, const std::vector<Item>& transparent, const SunPlacement& sun) {
    bool sunDrawn = !sun.shown;
    for (const Item& item : transparent) {
        if (!sunDrawn && item.distance < sun.distance) {
            DrawSun(f, sun);
            sunDrawn = true;
        }
        f.state.DepthTest(GL_LEQUAL);
        f.state.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the layers' colours come premultiplied
        f.state.DepthWrite(false);
        f.state.Cull(item.object->kind != ObjectKind::Ring);
        DrawItem(f, item);
    }
    if (!sunDrawn) DrawSun(f, sun);
}

int TrianglesOf(const std::vector<Item>& items) {
    int triangles = 0;
    for (const Item& item : items) triangles += item.mesh->indexCount / 3;
    return triangles;
}

}  // namespace

PaintCounts PaintScene(QOpenGLExtraFunctions& gl, GlState& state, Shaders& shaders, const GpuWorld& world,
                       const Scene& scene, const Camera& camera, const PaintSettings& settings) {
    const GlState::Scope scope(state);
    const int w = std::max(settings.size.width(), 1), h = std::max(settings.size.height(), 1);
    // The frame is stretched to fill the window, so it is drawn with the
    // window's proportions: bodies stay round whatever the resolution.
    const double aspect = settings.aspect > 0 ? settings.aspect : static_cast<double>(w) / h;
    gl.glViewport(0, 0, w, h);
    gl.glClearColor(0, 0, 0, 1);
    state.DepthWrite(true);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // What can be seen, in eye space, and the depth range that holds it.
    const Mat4 view = camera.ViewMatrix();
    const Visible v = WhatShows(world, scene, camera, view, aspect, h);
    const double pixelAt1 = 2 * std::tan(Radians(std::clamp(camera.zoom, 1.0, 170.0)) / 2) / aspect / h;
    const Frame frame{gl, state, shaders, world, scene, view, v.projection, settings.haze, pixelAt1};
    DrawOpaque(frame, v.opaque);
    DrawSky(frame, h);
    DrawTransparent(frame, v.transparent, v.sun);
    if (settings.guides)
        settings.guides->Paint(gl, state, scene,
                               {view, v.projection, QSize(w, h), v.sun.shown, v.sun.centre, v.sun.radius});
    gl.glBindVertexArray(0);
    PaintCounts counts;
    counts.objectsDrawn = static_cast<int>(v.opaque.size() + v.transparent.size());
    counts.trianglesDrawn = TrianglesOf(v.opaque) + TrianglesOf(v.transparent);
    return counts;
}

void WarmUp(QOpenGLExtraFunctions& gl, GlState& state, Shaders& shaders, const GpuWorld& world, const Scene& scene) {
    const GlState::Scope scope(state);
    Camera eye;  // at the origin, looking down −z as eye space does
    eye.forward = {0, 0, -1};
    eye.levelUp = {0, 1, 0};
    const Mat4 view = eye.ViewMatrix();
    gl.glViewport(0, 0, 64, 64);
    for (const Object& o : scene.Objects()) {
        const GpuMesh* mesh = world.MeshOf(o.handle);
        if (!mesh) continue;
        // The object alone, lit, three radii ahead of the eye, in each
        // program that may draw it.
        Scene single;
        Object alone = o;
        const double r = std::max(o.RenderedRadius(), 1e-3);
        alone.position = {0, 0, -3 * r};
        const Object& placed = single.AddObject(alone);
        Light light;
        light.boundObject = placed.handle;
        single.AddLight(light);
        state.DepthTest(GL_LEQUAL);
        state.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        state.DepthWrite(!IsTransparent(o));
        state.Cull(o.kind != ObjectKind::Ring);
        const Mat4 projection = Perspective(90, 1, r, 6 * r);
        const Frame frame{gl, state, shaders, world, single, view, projection, 0.5, 2.0 / 64};
        const Item item{&placed, mesh, Multiply(view, placed.ModelMatrix()), 3 * r};
        std::vector<SurfaceKind> kinds{SurfaceKind::Globe, SurfaceKind::RingShadow};
        if (o.kind == ObjectKind::Ring) kinds = {SurfaceKind::Ring};
        if (IsLayer(o)) kinds = {SurfaceKind::Globe};
        if (world.ReliefOf(o.handle)) kinds.push_back(SurfaceKind::Relief);
        for (SurfaceKind kind : kinds) DrawItem(frame, item, kind);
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
        state.DepthTest(GL_LEQUAL);
        DrawSun({gl, state, shaders, world, scene, view, Perspective(90, 1, 1, 100), 0.5, 2.0 / 64}, sun);
    }
    // And one whole frame from far away, which draws the stars.
    eye.position = {0, 0, 1e9};
    PaintScene(gl, state, shaders, world, scene, eye, {QSize(64, 64), 0});
}

}  // namespace state3d::render
