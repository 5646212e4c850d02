#include "state3d/render/shaders.h"

#include <string>

namespace state3d::render {

namespace {

// Lighting is worked out per vertex: a software renderer spends most of a
// frame on its pixels, and the spheres are fine enough for smooth shading.
// No light: the texture at full brightness. Lights: diffuse from each
// light's place, so the far side goes dark, but never black: the night side
// keeps a faint light (uAmbient), as earthshine and scattered light show a
// body's shape and map. A flat ring is lit on both faces and never goes
// black edge-on.
//
// The outline of a globe is softened over its last pixel. An atmosphere or
// cloud layer (uLayer) thins out towards its own outline,
// so its edge melts into the body's instead of drawing a second, grey edge
// round it; haze adds a soft glow that brightens towards the limb on the lit
// side and is never darker than what lies behind it. Colours come out
// premultiplied by their coverage, with a touch of noise that keeps smooth
// dark gradients from breaking into bands.
const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModelView;
uniform mat3 uNormalMatrix;
uniform int uLightCount;
uniform vec3 uLightPosition[4];
uniform vec3 uLightColor[4];
uniform vec3 uAmbient;
uniform bool uTwoSided;
out vec3 vLight;
out vec3 vNormal;
out vec3 vEye;
out vec2 vUv;
void main() {
    vec3 eyePosition = (uModelView * vec4(aPosition, 1.0)).xyz;
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 light = vec3(1.0);
    if (uLightCount > 0) {
        light = vec3(0.0);
        for (int i = 0; i < uLightCount; ++i) {
            float d = dot(n, normalize(uLightPosition[i] - eyePosition));
            d = uTwoSided ? 0.55 + 0.45 * abs(d) : max(d, 0.0);
            light += uLightColor[i] * d;
        }
        // The day side as the light falls; the night side faintly visible,
        // its faint light fading out fast towards the day side, whose look
        // it leaves alone.
        vec3 dark = vec3(1.0) - clamp(light, 0.0, 1.0);
        light = clamp(light + uAmbient * dark * dark, vec3(0.0), vec3(1.0));
    }
    vLight = light;
    vNormal = n;
    vEye = eyePosition;
    vUv = aUv;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

const char* kSurfaceFragment = R"(#version 330 core
in vec3 vLight;
in vec3 vNormal;
in vec3 vEye;
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uOpacity;
uniform bool uTwoSided;
uniform bool uLayer;
uniform float uGlobeRadius;
uniform vec3 uGlobeCentre;
uniform float uPixelAt1;
uniform float uHaze;
uniform vec3 uHazeColor;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    vec3 color = texel.rgb * vLight;
    float alpha = texel.a * uOpacity;
    vec3 glow = vec3(0.0);
    float facing = abs(dot(normalize(vNormal), normalize(-vEye)));
    // A globe's last pixel inside its outline is covered only as far as the
    // ray through it passes inside the true sphere, in pixels: a soft edge
    // one pixel wide instead of stair-steps, at no second drawing.
    float edge = 1.0;
    if (uGlobeRadius > 0.0) {
        vec3 ray = normalize(vEye);
        float along = dot(uGlobeCentre, ray);
        float miss = length(uGlobeCentre - along * ray);
        edge = clamp((uGlobeRadius - miss) / (uPixelAt1 * along), 0.0, 1.0);
    }
    if (uLayer) {
        alpha *= smoothstep(0.02, 0.22, facing);
        float rim = 1.0 - facing;
        glow = uHazeColor * vLight * (uHaze * rim * rim * rim * smoothstep(0.0, 0.12, facing));
    }
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    // Colours come premultiplied by what they cover; an opaque body ignores
    // its map's alpha.
    float cover = ((uLayer || uTwoSided) ? alpha : 1.0) * edge;
    fragColor = vec4(color * cover + glow * edge + vec3(noise / 255.0) * cover, cover);
}
)";

// Stars lie at infinity: only the view's rotation moves them. Each is a
// small round point, brightest in its middle and soft at its edge, added to
// the sky behind it; uPointScale grows the points with the frame, so that a
// star keeps its size on the screen whatever the render size.
const char* kStarsVertex = R"(#version 330 core
layout(location = 0) in vec3 aDirection;
layout(location = 1) in float aBrightness;
layout(location = 2) in float aSize;
layout(location = 3) in vec3 aColor;
uniform mat4 uProjectionRotation;
uniform float uPointScale;
out vec3 vColor;
void main() {
    float size = max(aSize * uPointScale, 2.0);
    // A point drawn smaller than it is wide keeps its light.
    vColor = aColor * aBrightness * min(1.6, (aSize * uPointScale + 0.5) / size * 1.6);
    gl_PointSize = size + 1.0;
    gl_Position = uProjectionRotation * vec4(aDirection, 0.0);
    gl_Position.z = gl_Position.w * 1.001;  // beyond everything; depth clamping keeps it at the far end
}
)";

const char* kStarsFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
    vec2 p = gl_PointCoord * 2.0 - 1.0;
    float d = dot(p, p);
    float a = exp(-2.5 * d) * (1.0 - smoothstep(0.6, 1.0, d));
    fragColor = vec4(vColor * a, 1.0);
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
// opaque and the brightest thing in the view: near white with a warm tint
// in its middle, gently darker and more yellow-orange towards its limb (the
// blue falls off most, as on the real Sun). Its edge is worked out
// analytically: a pixel is covered as far as it lies inside the disc's
// outline, over one pixel, so the limb shows no steps at any size. It writes
// depth so that what lies behind it stays hidden.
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
in vec2 vCorner;
uniform float uSpan;
uniform float uPixel;
uniform vec3 uColor;
out vec4 fragColor;
void main() {
    float s = length(vCorner) * uSpan;  // distance from the centre in disc radii
    // The share of the pixel inside the disc: 1 within, 0 half a pixel out.
    float cover = clamp((1.0 - s) / uPixel + 0.5, 0.0, 1.0);
    if (cover <= 0.0) discard;
    // The limb's colour as the pixel's covered part shows it on average:
    // limb darkening falls steeply in the last pixel, which would
    // otherwise draw a dark ring there.
    float inner = min(s, 1.0 - 0.5 * uPixel);
    float mu = sqrt(max(0.0, 1.0 - inner * inner));
    vec3 darkening = vec3(0.15, 0.36, 0.70);
    vec3 c = uColor * (vec3(1.0) - darkening * (1.0 - sqrt(mu)));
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
uniform float uPixel;
uniform vec3 uColor;
uniform sampler2D uCorona;
uniform float uCoronaSpan;
out vec4 fragColor;
void main() {
    float s = length(vCorner);  // distance from the centre in disc radii
    float cover = clamp((1.0 - s) / uPixel + 0.5, 0.0, 1.0);
    if (cover >= 1.0 || s >= uGlow) discard;
#ifdef CORONA
    // The corona picture's light, in the glow's warm colour.
    float corona = dot(texture(uCorona, 0.5 + 0.5 * vCorner / uCoronaSpan).rgb, vec3(0.3, 0.5, 0.2));
#else
    float corona = 0.0;
#endif
    float beyond = max(s - 1.0, 0.0);
    float glare = 0.28 * exp(-5.0 * beyond) + 0.21 * exp(-0.9 * beyond) + 0.28 * corona;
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

}  // namespace

GlProgram LinkProgram(const char* vertex, const char* fragment, QString& error) { return Link(vertex, fragment, error); }

bool Shaders::Build(QString& error) {
    if (Ready()) return true;
    surface_ = Link(kSurfaceVertex, kSurfaceFragment, error);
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
    auto& s = *surface_;
    surfaceUniforms_ = {s.uniformLocation("uMvp"),          s.uniformLocation("uModelView"),
                        s.uniformLocation("uNormalMatrix"), s.uniformLocation("uTexture"),
                        s.uniformLocation("uLightCount"),   s.uniformLocation("uLightPosition"),
                        s.uniformLocation("uLightColor"),   s.uniformLocation("uAmbient"),
                        s.uniformLocation("uOpacity"),      s.uniformLocation("uTwoSided"),
                        s.uniformLocation("uHaze"),         s.uniformLocation("uHazeColor"),
                        s.uniformLocation("uLayer"),
                        s.uniformLocation("uGlobeRadius"),  s.uniformLocation("uGlobeCentre"),
                        s.uniformLocation("uPixelAt1")};
    starsProjection_ = stars_->uniformLocation("uProjectionRotation");
    starsPointScale_ = stars_->uniformLocation("uPointScale");
    backdropUniforms_ = {backdrop_->uniformLocation("uProjectionRotation"), backdrop_->uniformLocation("uTexture"),
                         backdrop_->uniformLocation("uBrightness")};
    const auto sunLocations = [](QOpenGLShaderProgram& u) {
        return SunUniforms{u.uniformLocation("uProjection"), u.uniformLocation("uCentre"),
                           u.uniformLocation("uSize"),       u.uniformLocation("uSpan"),
                           u.uniformLocation("uRings"),      u.uniformLocation("uGlow"),
                           u.uniformLocation("uPixel"),      u.uniformLocation("uColor"),
                           u.uniformLocation("uCorona"),     u.uniformLocation("uCoronaSpan")};
    };
    sunUniforms_ = sunLocations(*sun_);
    for (int i = 0; i < 2; ++i) sunGlowUniforms_[i] = sunLocations(*sunGlow_[i]);
    return true;
}

void Shaders::Release() {
    backdrop_.Reset();
    surface_.Reset();
    stars_.Reset();
    sun_.Reset();
    for (GlProgram& glow : sunGlow_) glow.Reset();
}

}  // namespace state3d::render
