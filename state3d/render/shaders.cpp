#include "state3d/render/shaders.h"

#include <string>

namespace state3d::render {

namespace {

// Stars lie at infinity: only the view's rotation moves them. Each is a
// point of light added to the sky behind it: a core a pixel and a half
// across at half its peak (a narrow bell, centred where the star really
// lies, so that it moves smoothly between pixels), whose peak follows the
// magnitude, and round the brightest few a soft halo. The core keeps its
// size in frame pixels; the halo, wider, grows with the frame (uPointScale)
// so that it keeps its size on the screen.
const char* kStarsVertex = R"(#version 330 core
layout(location = 0) in vec3 aDirection;
layout(location = 1) in float aCore;  // the core's peak, 0..1
layout(location = 2) in float aHalo;  // the halo's peak, 0..1; 0 for all but the brightest
layout(location = 3) in vec3 aColor;
uniform mat4 uProjectionRotation;
uniform float uPointScale;
out vec3 vColor;
out float vCore;
out float vHalo;
out float vHaloWidth;  // the halo's bell, in pixels (its standard deviation)
out float vSize;
void main() {
    vColor = aColor;
    vCore = aCore;
    vHalo = aHalo;
    vHaloWidth = 2.5 * uPointScale;
    // Room for the core's bell, or the halo's to three widths out.
    vSize = aHalo > 0.0 ? 2.0 * ceil(3.0 * vHaloWidth) + 1.0 : 4.0;
    gl_PointSize = vSize;
    gl_Position = uProjectionRotation * vec4(aDirection, 0.0);
    gl_Position.z = gl_Position.w * 1.001;  // beyond everything; depth clamping keeps it at the far end
}
)";

const char* kStarsFragment = R"(#version 330 core
in vec3 vColor;
in float vCore;
in float vHalo;
in float vHaloWidth;
in float vSize;
out vec4 fragColor;
void main() {
    // Pixels from the star's centre, which need not be a pixel's centre.
    vec2 d = (gl_PointCoord - 0.5) * vSize;
    float r2 = dot(d, d);
    // The core's bell: 0.6 pixels wide, 1.4 across at half its peak.
    float light = vCore * exp(-r2 / 0.72) + vHalo * exp(-r2 / (2.0 * vHaloWidth * vHaloWidth));
    // Where a bright core is cut off it keeps its colour rather than turning white.
    fragColor = vec4(vColor * min(light, 1.0), 1.0);
}
)";

// The sky's backdrop (the Milky Way): a picture on patches of a sphere at
// infinity, faint, under the stars; the patches cover only where the
// picture shows something, so that black sky costs nothing.
const char* kBackdropVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uProjectionRotation;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uProjectionRotation * vec4(aPosition, 0.0);
    gl_Position.z = gl_Position.w * 1.001;
}
)";

const char* kBackdropFragment = R"(#version 330 core
const float kSkyFloor = 0.03;
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uBrightness;
out vec4 fragColor;
// The picture's faint overall glow is taken off, so that empty sky stays black.
void main() { fragColor = vec4(max(texture(uTexture, vUv).rgb - vec3(kSkyFloor), vec3(0.0)) * uBrightness, 1.0); }
)";

// The Sun, facing the camera, in two parts. The disc (on a square just
// larger than itself; uSpan is the square's half size in disc radii) is
// opaque and the brightest thing in the view: its map (uFace, the followed
// object's, turned as that object is by uFaceTurn, eye to its own axes),
// spots and mottling, at the map's own brightness in the Sun's colour,
// gently darker and more orange towards its limb (the blue falls off most,
// as on the real Sun); without a map (uHasFace off) the plain colour. Its
// edge is worked out analytically: a pixel is covered as far as it lies
// inside the disc's outline, over one pixel, so the limb is crisp and shows
// no steps at any size. It writes depth so that what lies behind it stays
// hidden.
const char* kSunVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uProjection;
uniform vec3 uCentre;
uniform float uSize;
out vec2 vCorner;
void main() {
    vCorner = aCorner;
    gl_Position = uProjection * vec4(uCentre + vec3(aCorner * uSize, 0.0), 1.0);
}
)";

const char* kSunFragment = R"(#version 330 core
const float kPi = 3.14159265;
in vec2 vCorner;
uniform float uSpan;
uniform float uPixel;
uniform vec3 uColor;
uniform sampler2D uFace;
uniform bool uHasFace;
uniform mat3 uFaceTurn;
out vec4 fragColor;
void main() {
    vec2 p = vCorner * uSpan;  // in disc radii
    float s = length(p);
    // The share of the pixel inside the disc: 1 within, 0 half a pixel out,
    // the pixel measured across the outline as a globe's (surface_shaders.cpp).
    float across = 0.5 * (fwidth(s) + length(vec2(dFdx(s), dFdy(s))));
    float cover = clamp((1.0 - s) / max(across, 1e-6) + 0.5, 0.0, 1.0);
    if (cover <= 0.0) discard;
    // The limb's colour as the pixel's covered part shows it on average:
    // limb darkening falls steeply in the last pixel, which would
    // otherwise draw a dark ring there.
    float inner = min(s, 1.0 - 0.5 * uPixel);
    float mu = sqrt(max(0.0, 1.0 - inner * inner));
    vec3 darkening = vec3(0.12, 0.30, 0.60);
    vec3 c = uColor * (vec3(1.0) - darkening * (1.0 - sqrt(mu)));
    if (uHasFace) {
        // The point of the Sun's sphere the pixel shows, in its own axes,
        // and its map there at the mip level of the pixel's footprint.
        vec3 dir = normalize(uFaceTurn * vec3(p * (inner / max(s, 1e-6)), mu));
        vec2 uv = vec2(atan(dir.y, dir.z) * (0.5 / kPi), atan(length(dir.yz), -dir.x) / kPi);
        float footprint = max(length(dFdx(dir)), length(dFdy(dir)));
        float lod = log2(max(footprint * float(textureSize(uFace, 0).y) / kPi, 1e-4));
        c *= textureLod(uFace, uv, lod).rgb;
    }
    fragColor = vec4(c * cover, cover);
}
)";

// The corona and glare, added where the disc leaves the pixel uncovered, so
// both parts meet without a seam: a faint glow, well below the limb's
// brightness, falling off smoothly away from it, with the corona picture's
// streamers (its middle dark where the disc goes) and faded out by uGlow
// disc radii. They lie on rings round the disc (aRing picks the ring's
// radius in disc radii from uRings): the glow itself is round, and a
// software renderer pays for every pixel of its mesh. The inner band, as
// far as the picture has any light, is drawn with the picture; the outer
// band, out to where the glow no longer reaches one level of brightness,
// without it, which spares most of the glow's pixels the lookup.
const char* kSunGlowVertex = R"(#version 330 core
layout(location = 0) in vec3 aRing;
uniform mat4 uProjection;
uniform vec3 uCentre;
uniform float uSize;
uniform vec3 uRings;
out vec2 vCorner;
void main() {
    float r = aRing.z < 0.5 ? uRings.x : (aRing.z < 1.5 ? uRings.y : uRings.z);
    vCorner = aRing.xy * r;
    gl_Position = uProjection * vec4(uCentre + vec3(vCorner * uSize, 0.0), 1.0);
}
)";

const char* kSunGlowFragment = R"(
in vec2 vCorner;
uniform float uGlow;
uniform vec3 uColor;
uniform sampler2D uCorona;
uniform float uCoronaSpan;
out vec4 fragColor;
void main() {
    float s = length(vCorner);  // distance from the centre in disc radii
    float across = 0.5 * (fwidth(s) + length(vec2(dFdx(s), dFdy(s))));  // as the disc's
    float cover = clamp((1.0 - s) / max(across, 1e-6) + 0.5, 0.0, 1.0);
    if (cover >= 1.0 || s >= uGlow) discard;
#ifdef CORONA
    // The corona picture's light, in the glow's warm colour.
    float corona = dot(texture(uCorona, 0.5 + 0.5 * vCorner / uCoronaSpan).rgb, vec3(0.3, 0.5, 0.2));
#else
    float corona = 0.0;
#endif
    float beyond = max(s - 1.0, 0.0);
    float glare = 0.14 * exp(-6.0 * beyond) + 0.21 * exp(-0.9 * beyond) + 0.28 * corona;
    float fade = 1.0 - smoothstep(0.5 * uGlow, uGlow, s);
    fragColor = vec4(uColor * vec3(1.0, 0.86, 0.62) * (glare * fade * (1.0 - cover)), 0.0);
}
)";

GlProgram Link(const char* vertex, const char* fragment, QString& error) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex) ||
        !program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) || !program->link()) {
        error = program->log();
        return {};
    }
    return GlProgram(std::move(program));
}

// Each program's uniforms by name, once it is linked.
StarsUniforms LocateStars(QOpenGLShaderProgram& p) {
    StarsUniforms u;
    u.projectionRotation = p.uniformLocation("uProjectionRotation");
    u.pointScale = p.uniformLocation("uPointScale");
    return u;
}

BackdropUniforms LocateBackdrop(QOpenGLShaderProgram& p) {
    BackdropUniforms u;
    u.projectionRotation = p.uniformLocation("uProjectionRotation");
    u.texture = p.uniformLocation("uTexture");
    u.brightness = p.uniformLocation("uBrightness");
    return u;
}

SunUniforms LocateSun(QOpenGLShaderProgram& p) {
    const auto at = [&p](const char* name) { return p.uniformLocation(name); };
    SunUniforms u;
    u.projection = at("uProjection");
    u.centre = at("uCentre");
    u.size = at("uSize");
    u.span = at("uSpan");
    u.rings = at("uRings");
    u.glow = at("uGlow");
    u.pixel = at("uPixel");
    u.color = at("uColor");
    u.corona = at("uCorona");
    u.coronaSpan = at("uCoronaSpan");
    u.face = at("uFace");
    u.hasFace = at("uHasFace");
    u.faceTurn = at("uFaceTurn");
    return u;
}

}  // namespace

GlProgram LinkProgram(const char* vertex, const char* fragment, QString& error) { return Link(vertex, fragment, error); }

bool Shaders::Build(QString& error) {
    if (Ready()) return true;
    if (!surfaces_.Build(error)) return false;
    stars_ = Link(kStarsVertex, kStarsFragment, error);
    sun_ = Link(kSunVertex, kSunFragment, error);
    sunGlow_[0] = Link(kSunGlowVertex, (std::string("#version 330 core\n") + kSunGlowFragment).c_str(), error);
    sunGlow_[1] =
        Link(kSunGlowVertex, (std::string("#version 330 core\n#define CORONA\n") + kSunGlowFragment).c_str(), error);
    backdrop_ = Link(kBackdropVertex, kBackdropFragment, error);
    if (!Ready()) {
        Release();
        return false;
    }
    starsUniforms_ = LocateStars(*stars_);
    backdropUniforms_ = LocateBackdrop(*backdrop_);
    sunUniforms_ = LocateSun(*sun_);
    for (int i = 0; i < 2; ++i) sunGlowUniforms_[i] = LocateSun(*sunGlow_[i]);
    return true;
}

void Shaders::Release() {
    backdrop_.Reset();
    surfaces_.Release();
    stars_.Reset();
    sun_.Reset();
    for (GlProgram& glow : sunGlow_) glow.Reset();
}

}  // namespace state3d::render
