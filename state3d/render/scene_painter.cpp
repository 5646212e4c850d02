#include "state3d/render/scene_painter.h"

#include "state3d/render/frame_math.h"

#include <algorithm>
#include <vector>

namespace state3d::render {

namespace {

// The night side is not quite black, so a body's outline still shows.
constexpr float kAmbient = 0.04f;
constexpr float kHazeColor[3] = {0.8f, 0.9f, 1.0f};

struct Item {
    const Object* object;
    const GpuMesh* mesh;
    Mat4 modelView;
    double distance;
};

bool IsTransparent(const Object& o) { return o.opacity < 1.0 || o.kind == ObjectKind::Ring; }

void DrawItem(QOpenGLExtraFunctions& gl, Shaders& shaders, const GpuWorld& world, const Scene& scene,
              const Mat4& view, const Mat4& projection, const Item& item, double haze) {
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
            const Vec3 p = TransformPoint(view, light->position);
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
    program.setUniformValue(u.ambient, kAmbient);
    program.setUniformValue(u.opacity, static_cast<float>(std::clamp(o.opacity, 0.0, 1.0)));
    program.setUniformValue(u.twoSided, o.kind == ObjectKind::Ring);
    const bool atmosphere = o.kind == ObjectKind::Sphere && o.opacity < 1.0;
    program.setUniformValue(u.haze, static_cast<float>(atmosphere ? haze : 0.0));
    gl.glUniform3fv(u.hazeColor, 1, kHazeColor);

    gl.glBindTexture(GL_TEXTURE_2D, world.TextureOf(o.handle));
    gl.glBindVertexArray(item.mesh->vao);
    gl.glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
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
    const DepthRange range = fitter.Range();
    const Mat4 projection = Perspective(camera.zoom, aspect, range.nearPlane, range.farPlane);

    // Stars first, behind everything: the view's rotation only.
    Mat4 rotation = view;
    rotation[12] = rotation[13] = rotation[14] = 0;
    const Mat4f starsMatrix = ToFloat(Multiply(projection, rotation));
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_PROGRAM_POINT_SIZE);
    shaders.Stars().bind();
    gl.glUniformMatrix4fv(shaders.StarsProjection(), 1, GL_FALSE, starsMatrix.data());
    gl.glBindVertexArray(world.Stars().vao);
    gl.glDrawArrays(GL_POINTS, 0, world.Stars().indexCount);

    PaintCounts counts;
    shaders.Surface().bind();
    shaders.Surface().setUniformValue(shaders.SurfaceLocations().texture, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glEnable(GL_CULL_FACE);
    gl.glCullFace(GL_BACK);
    for (const Item& item : opaque) {
        DrawItem(gl, shaders, world, scene, view, projection, item, settings.haze);
        counts.trianglesDrawn += item.mesh->indexCount / 3;
    }

    // Layers that let the body behind them show through: far to near, read
    // the depth of the bodies but leave it alone.
    std::sort(transparent.begin(), transparent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glDepthMask(GL_FALSE);
    for (const Item& item : transparent) {
        if (item.object->kind == ObjectKind::Ring)
            gl.glDisable(GL_CULL_FACE);
        else
            gl.glEnable(GL_CULL_FACE);
        DrawItem(gl, shaders, world, scene, view, projection, item, settings.haze);
        counts.trianglesDrawn += item.mesh->indexCount / 3;
    }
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
        if (blended) {
            gl.glEnable(GL_BLEND);
            gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        gl.glDepthMask(blended ? GL_FALSE : GL_TRUE);
        if (o.kind == ObjectKind::Ring) gl.glDisable(GL_CULL_FACE); else gl.glEnable(GL_CULL_FACE);
        const Item item{&placed, mesh, Multiply(view, placed.ModelMatrix()), 3 * r};
        DrawItem(gl, shaders, world, single, view, Perspective(90, 1, r, 6 * r), item, 0.5);
        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_BLEND);
    }
    // And one whole frame from far away, which draws the stars.
    eye.position = {0, 0, 1e9};
    PaintScene(gl, shaders, world, scene, eye, {QSize(64, 64), 0});
}

}  // namespace state3d::render
