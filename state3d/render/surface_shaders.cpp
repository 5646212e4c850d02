#include "state3d/render/surface_shaders.h"

#include "state3d/render/shaders.h"

#include <string>

namespace state3d::render {

namespace {

// Every pixel finds where it lies on the surface: a globe's pixel where the
// ray from the eye through it first meets the true sphere (the triangles
// only approximate it), a ring's from the point it shows in the ring's
// plane. A globe's map coordinates and a ring's radius are worked out from
// that, not interpolated from the vertices, so neither the poles (where a
// globe's triangles meet in a point) nor the seam at longitude 180 degrees
// shows. A globe's map is read at the mip level of the pixel's true
// footprint on the sphere: how far the surface direction moves from one
// pixel to the next, in the map's rows (which keep their size on the
// sphere, unlike its columns near the poles).
//
// Lighting is worked out per pixel too, so that the terminator lies where
// the light puts it. The day side keeps its map's own brightness
// (Lommel-Seeliger: seen from the light's side a body's disc is evenly
// bright, as the Moon's is), falling to nothing at the terminator; the
// night side has a faint floor (uAmbient), in a cool light, so that its
// shape still shows without washing the phase out. A flat ring is lit on
// both faces and never goes black edge-on.
//
// The outline of a globe is softened over its last pixel. An atmosphere or
// cloud layer (uLayer) thins out towards its own outline, so that its edge
// melts into the body's; haze adds a soft glow that brightens towards the
// limb on the lit side. Colours come out premultiplied by their coverage,
// with a touch of noise that keeps smooth dark gradients from banding.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModelView;
uniform mat3 uNormalMatrix;
out vec3 vLocal;
out vec3 vNormal;
out vec3 vEye;
#ifdef RING
// A ring is flat: its light is worked out at its vertices. The shadow of
// its globe is looked up per pixel in coordinates seen along the light's
// direction from the globe's centre (across it, and along it), which a
// light as far away as the Sun's changes linearly over the ring.
uniform int uLightCount;
uniform vec3 uLightPosition[4];
uniform vec3 uLightColor[4];
uniform vec3 uCasterCentre;
out vec3 vRingLight;
out vec3 vShadow;
void Ring(vec3 eye) {
    vec3 n = normalize(vNormal);
    vRingLight = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i)
        vRingLight += uLightColor[i] * (0.55 + 0.45 * abs(dot(n, normalize(uLightPosition[i] - eye))));
    vec3 l = normalize(uLightPosition[0] - uCasterCentre);
    vec3 a = normalize(cross(l, abs(l.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0)));
    vec3 toCentre = uCasterCentre - eye;
    vShadow = vec3(dot(toCentre, a), dot(toCentre, cross(l, a)), dot(toCentre, l));
}
#endif
void main() {
    vLocal = aPosition;
    vNormal = uNormalMatrix * aNormal;
    vEye = (uModelView * vec4(aPosition, 1.0)).xyz;
#ifdef RING
    Ring(vEye);
#endif
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

const char* kFragment = R"(
const float kPi = 3.14159265;
in vec3 vLocal;
in vec3 vNormal;
in vec3 vEye;
uniform sampler2D uTexture;
uniform mat3 uNormalMatrix;
uniform int uLightCount;
uniform vec3 uLightPosition[4];
uniform vec3 uLightColor[4];
uniform vec3 uAmbient;
uniform float uOpacity;
uniform float uPixelAt1;
out vec4 fragColor;

// Interleaved gradient noise, -0.5..0.5: a few multiplications, no sine.
float Noise() { return fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5; }

// The night side's faint light, fading out fast towards the day side,
// whose look it leaves alone.
vec3 WithFloor(vec3 direct) {
    vec3 dark = vec3(1.0) - clamp(direct, 0.0, 1.0);
    return clamp(direct + uAmbient * dark * dark, vec3(0.0), vec3(1.0));
}

#ifdef RING
uniform vec2 uRingRadii;
uniform float uCasterRadius;
in vec3 vRingLight;
in vec3 vShadow;

// How much of the first light the globe the ring circles keeps from this
// point of the ring: a ray towards the light that passes inside the globe.
float GlobeShadow() {
    if (uCasterRadius <= 0.0) return 0.0;
    float soft = uPixelAt1 * length(vEye);  // one pixel
    return vShadow.z > 0.0 ? 1.0 - smoothstep(uCasterRadius - soft, uCasterRadius + soft, length(vShadow.xy)) : 0.0;
}

void main() {
    float u = (length(vLocal.xy) - uRingRadii.x) / (uRingRadii.y - uRingRadii.x);
    float halfTexel = 0.5 / float(textureSize(uTexture, 0).x);
    vec4 texel = texture(uTexture, vec2(clamp(u, halfTexel, 1.0 - halfTexel), 0.5));
    // The round edges of the ring, softened over a pixel.
    float inside = clamp(min(u, 1.0 - u) / max(fwidth(u), 1e-6) + 0.5, 0.0, 1.0);
    vec3 light = uLightCount > 0 ? WithFloor(vRingLight * (1.0 - GlobeShadow())) : vec3(1.0);
    float cover = texel.a * uOpacity * inside;
    fragColor = vec4((texel.rgb * light + vec3(Noise() / 255.0)) * cover, cover);
}
#else
uniform bool uLayer;
uniform float uHaze;
uniform vec3 uHazeColor;
uniform float uGlobeRadius;  // the sphere's, eye units
uniform vec3 uGlobeCentre;   // eye space
uniform bool uSoftEdge;      // a solid globe's outline is softened

// The map's texel and the surface's direction (the object's own) at this pixel.
vec4 MapAt(sampler2D map, vec2 uv, float footprint) {
    return textureLod(map, uv, log2(max(footprint * float(textureSize(map, 0).y) / kPi, 1e-4)));
}

#ifdef RELIEF
uniform sampler2D uRelief;
// The surface's normal (eye space) as the relief map tilts it: the map's
// red towards the east, its green towards the south (down the picture).
vec3 ReliefNormal(vec3 dir, vec2 uv, float footprint) {
    vec3 east = vec3(0.0, dir.z, -dir.y) / max(length(dir.yz), 1e-6);
    vec3 north = cross(dir, east);
    vec3 t = MapAt(uRelief, uv, footprint).xyz * 2.0 - 1.0;
    return normalize(uNormalMatrix * (t.x * east - t.y * north + t.z * dir));
}
#endif

#ifdef RING_SHADOW
uniform sampler2D uRingMap;
uniform vec3 uShadowCentre;   // the ring's centre, eye space
uniform vec3 uShadowNormal;   // its axis, unit
uniform vec2 uShadowRadii;    // inner, outer, eye units
uniform float uShadowOpacity;

// The share of the first light that the ring lets through to this point.
float RingShade(vec3 at) {
    vec3 l = normalize(uLightPosition[0] - at);
    float facing = dot(l, uShadowNormal);
    float t = dot(uShadowCentre - at, uShadowNormal) / (abs(facing) > 1e-6 ? facing : 1e-6);
    float u = (length(at + t * l - uShadowCentre) - uShadowRadii.x) / (uShadowRadii.y - uShadowRadii.x);
    float lod = log2(max(fwidth(u) * float(textureSize(uRingMap, 0).x), 1e-4));
    // A ring seen by the light edge-on has no thickness to cast a shadow with.
    float a = textureLod(uRingMap, vec2(clamp(u, 0.0, 1.0), 0.5), lod).a * uShadowOpacity *
              smoothstep(0.002, 0.01, abs(facing));
    return (t > 0.0 && u >= 0.0 && u <= 1.0) ? 1.0 - a : 1.0;
}
#endif

void main() {
    // The point of the true sphere the pixel shows, where its ray from the
    // eye first meets it (the triangles only approximate it), from the
    // centre in eye space, and the same direction in the globe's own axes.
    vec3 ray = normalize(vEye);
    float along = dot(uGlobeCentre, ray);
    vec3 off = along * ray - uGlobeCentre;
    float miss = length(off);
    vec3 n = normalize(off - sqrt(max(uGlobeRadius * uGlobeRadius - miss * miss, 0.0)) * ray);
    vec3 dir = normalize(n * uNormalMatrix);
    // East is a right-handed turn about the north pole (-x): from z to y.
    vec2 uv = vec2(atan(dir.y, dir.z) * (0.5 / kPi), atan(length(dir.yz), -dir.x) / kPi);
    float footprint = max(length(dFdx(dir)), length(dFdy(dir)));
    vec4 texel = MapAt(uTexture, uv, footprint);
    float facing = abs(dot(n, -ray));
    vec3 light = vec3(1.0);
    if (uLightCount > 0) {
#ifdef RELIEF
        vec3 lit = ReliefNormal(dir, uv, footprint);
#else
        vec3 lit = n;
#endif
        vec3 direct = vec3(0.0);
        vec3 at = uGlobeCentre + uGlobeRadius * n;
        for (int i = 0; i < uLightCount; ++i) {
            float mu0 = dot(lit, normalize(uLightPosition[i] - at));
            direct += uLightColor[i] * (mu0 > 0.0 ? min(1.0, 2.0 * mu0 / (mu0 + facing)) : 0.0);
        }
#ifdef RING_SHADOW
        direct *= RingShade(at);
#endif
        light = WithFloor(direct);
    }
    vec3 color = texel.rgb * light;
    float alpha = texel.a * uOpacity;
    vec3 glow = vec3(0.0);
    // A solid globe's last pixel inside its outline is covered only as far
    // as the ray through it passes inside the true sphere: a soft edge one
    // pixel wide instead of stair-steps, at no second drawing. The pixel is
    // measured across the outline, from how far the ray moves from one
    // pixel to the next both ways: a frame's pixels may be wider than high
    // (800 x 600 shown on a 16:9 screen), and an edge softened over a
    // pixel's height only shows steps where it runs up and down. Across a
    // slanting edge a square pixel reaches farther than a round one; the
    // mean of the two hides the steps and keeps the edge sharp.
    // The triangles enclose the sphere: what they cover outside it is not
    // drawn, not even into the depth buffer (the sky behind shows there).
    float across = 0.5 * (fwidth(miss) + length(vec2(dFdx(miss), dFdy(miss))));
    float edge = uSoftEdge ? clamp((uGlobeRadius - miss) / max(across, 1e-6 * along), 0.0, 1.0) : 1.0;
    if (edge <= 0.0) discard;
    if (uLayer) {
        alpha *= smoothstep(0.02, 0.22, facing);
        float rim = 1.0 - facing;
        glow = uHazeColor * light * (uHaze * rim * rim * rim * smoothstep(0.0, 0.12, facing));
    }
    // Colours come premultiplied by what they cover; an opaque body ignores
    // its map's alpha.
    float cover = (uLayer ? alpha : 1.0) * edge;
    fragColor = vec4((color + vec3(Noise() / 255.0)) * cover + glow * edge, cover);
}
#endif
)";

const char* const kDefines[kSurfaceKinds] = {"", "#define RELIEF\n", "#define RING_SHADOW\n", "#define RING\n"};

GlProgram Link(const std::string& defines, QString& error) {
    const std::string head = "#version 330 core\n" + defines;
    return LinkProgram((head + kVertex).c_str(), (head + kFragment).c_str(), error);
}

SurfaceUniforms Locate(QOpenGLShaderProgram& p) {
    const auto at = [&p](const char* name) { return p.uniformLocation(name); };
    SurfaceUniforms u;
    u.mvp = at("uMvp");
    u.modelView = at("uModelView");
    u.normalMatrix = at("uNormalMatrix");
    u.lightCount = at("uLightCount");
    u.lightPosition = at("uLightPosition");
    u.lightColor = at("uLightColor");
    u.ambient = at("uAmbient");
    u.opacity = at("uOpacity");
    u.layer = at("uLayer");
    u.haze = at("uHaze");
    u.hazeColor = at("uHazeColor");
    u.globeRadius = at("uGlobeRadius");
    u.globeCentre = at("uGlobeCentre");
    u.softEdge = at("uSoftEdge");
    u.pixelAt1 = at("uPixelAt1");
    u.ringRadii = at("uRingRadii");
    u.casterCentre = at("uCasterCentre");
    u.casterRadius = at("uCasterRadius");
    u.shadowCentre = at("uShadowCentre");
    u.shadowNormal = at("uShadowNormal");
    u.shadowRadii = at("uShadowRadii");
    u.shadowOpacity = at("uShadowOpacity");
    // The maps' units never change.
    p.bind();
    p.setUniformValue(at("uTexture"), kMapUnit);
    p.setUniformValue(at("uRelief"), kReliefUnit);
    p.setUniformValue(at("uRingMap"), kRingMapUnit);
    p.release();
    return u;
}

}  // namespace

bool SurfacePrograms::Build(QString& error) {
    if (Ready()) return true;
    for (int k = 0; k < kSurfaceKinds; ++k) {
        programs_[k] = Link(kDefines[k], error);
        if (!programs_[k]) {
            Release();
            return false;
        }
        uniforms_[k] = Locate(*programs_[k]);
    }
    return true;
}

void SurfacePrograms::Release() {
    for (GlProgram& p : programs_) p.Reset();
}

bool SurfacePrograms::Ready() const {
    for (const GlProgram& p : programs_)
        if (!p) return false;
    return true;
}

}  // namespace state3d::render
