#include "state3d/render/label_painter.h"

#include "state3d/render/frame_math.h"

#include "state3d/render/shaders.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace state3d::render {

namespace {

// The labels' quads lie on whole pixels of the frame, with the atlas's
// texels one to one on them.
const char* kLabelVertex = R"(#version 330 core
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec2 aUv;
uniform vec2 uFrame;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPixel.x / uFrame.x * 2.0 - 1.0, 1.0 - aPixel.y / uFrame.y * 2.0, 0.0, 1.0);
}
)";

// Light letters over their dark outline, premultiplied.
const char* kLabelFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uAtlas;
uniform vec3 uColor;
out vec4 fragColor;
void main() {
    vec2 t = texture(uAtlas, vUv).rg;
    fragColor = vec4(uColor * t.r, max(t.r, t.g * 0.9));
}
)";

// The letters' size on the screen, whatever the frame's resolution, and
// their least size in the frame, below which they no longer read.
constexpr double kScreenPixels = 14;
constexpr int kLeastPixels = 10, kMostPixels = 48;
constexpr float kColor[3] = {0.95f, 0.95f, 0.95f};

}  // namespace

bool LabelPainter::Ready(QOpenGLExtraFunctions& gl) {
    if (program_ || failed_) return !failed_;
    QString error;
    program_ = LinkProgram(kLabelVertex, kLabelFragment, error);
    if (!program_) {
        qWarning("the labels' shaders did not build: %s", qPrintable(error));
        failed_ = true;
        return false;
    }
    uniforms_.frame = program_->uniformLocation("uFrame");
    uniforms_.atlas = program_->uniformLocation("uAtlas");
    uniforms_.color = program_->uniformLocation("uColor");
    vao_ = GlVertexArray::Make(gl);
    vertices_ = GlBuffer::Make(gl);
    gl.glBindVertexArray(vao_.Id());
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                             reinterpret_cast<const void*>(2 * sizeof(float)));
    gl.glBindVertexArray(0);
    return true;
}

void LabelPainter::MakeAtlas(QOpenGLExtraFunctions& gl, const Scene& scene, int pixelSize, double widening) {
    labelled_.clear();
    std::vector<std::string> texts;
    for (const Object& o : scene.Objects())
        if (!o.label.empty()) {
            labelled_.push_back(o.handle);
            texts.push_back(o.label);
        }
    atlas_ = MakeLabelAtlas(texts, pixelSize, widening);
    atlasChanges_ = scene.LabelsChanged();
    atlasMade_ = true;
    if (!atlasTexture_) atlasTexture_ = GlTexture::Make(gl);
    gl.glBindTexture(GL_TEXTURE_2D, atlasTexture_.Id());
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, atlas_.size.width(), atlas_.size.height(), 0, GL_RG, GL_UNSIGNED_BYTE,
                    atlas_.texels.data());
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

namespace {

constexpr int kOutlineSides = 32;

// Where a point of eye space shows, pixels from the frame's top left;
// false when it is not in front of the eye.
bool OnScreen(const LabelView& view, const Vec3& e, QPointF& at) {
    const Mat4& p = view.projection;
    const double w = p[3] * e.x + p[7] * e.y + p[11] * e.z + p[15];
    if (w <= 1e-9) return false;
    const double x = (p[0] * e.x + p[4] * e.y + p[8] * e.z + p[12]) / w;
    const double y = (p[1] * e.x + p[5] * e.y + p[9] * e.z + p[13]) / w;
    at = QPointF((x + 1) * 0.5 * view.size.width(), (1 - y) * 0.5 * view.size.height());
    return true;
}

// The outline of a ball of `radius` at `c` (eye space) on the screen: the
// circle along which the eye's rays touch it, projected, a polygon whose
// sides lie just outside it. `d.everywhere` where that circle reaches past
// the eye's side. The Sun is a disc facing the eye: its own circle.
void Outline(const LabelView& view, const Vec3& c, double radius, bool facing, ScreenDisc& d) {
    const double distance = c.Length();
    const Vec3 towards = c * (1 / distance);
    const double shrink = facing ? 1 : 1 - radius * radius / (distance * distance);
    const Vec3 middle = c * shrink;
    const double round = radius * std::sqrt(shrink) / std::cos(kPi / kOutlineSides);
    const Vec3 a = (facing ? Vec3{1, 0, 0} : towards.Cross({0, 1, 0}).Normalized(towards.Cross({1, 0, 0}).Normalized()));
    const Vec3 b = facing ? Vec3{0, 1, 0} : towards.Cross(a);
    for (int i = 0; i < kOutlineSides; ++i) {
        const double t = 2 * kPi * (i + 0.5) / kOutlineSides;
        QPointF at;
        if (!OnScreen(view, middle + a * (round * std::cos(t)) + b * (round * std::sin(t)), at)) {
            d.everywhere = true;
            return;
        }
        d.outline.push_back(at);
    }
}

}  // namespace

// Every shown object in front of the eye as a disc on the screen, with its
// label's box if it has one; the Sun's disc as drawn.
std::vector<ScreenDisc> LabelPainter::Discs(const Scene& scene, const LabelView& view) const {
    std::vector<ScreenDisc> discs;
    for (const Object& o : scene.Objects()) {
        const bool sun = o.handle == view.sunObject && view.sunShown;
        if (!o.enabled && !sun) continue;
        const Vec3 c = sun ? view.sunCentre : TransformPoint(view.view, o.position);
        const double radius = sun ? view.sunRadius : o.RenderedRadius();
        if (-c.z + radius <= 0) continue;  // wholly behind the eye
        ScreenDisc d;
        if (c.Length() <= radius)
            d.everywhere = true;  // round the eye
        else
            Outline(view, c, radius, sun, d);
        const auto found = std::find(labelled_.begin(), labelled_.end(), o.handle);
        d.label = found != labelled_.end() && -c.z > 0 ? static_cast<int>(found - labelled_.begin()) : -1;
        d.object = o.handle;
        discs.push_back(d);
    }
    return discs;
}

void LabelPainter::Paint(QOpenGLExtraFunctions& gl, GlState& state, const Scene& scene, const LabelView& view) {
    placed_.clear();
    if (!Ready(gl)) return;
    const int pixels = std::clamp(static_cast<int>(std::lround(kScreenPixels / std::max(view.screenScale, 1e-3))),
                                  kLeastPixels, kMostPixels);
    const double widening = std::clamp(view.widening, 0.25, 4.0);
    if (!atlasMade_ || atlasChanges_ != scene.LabelsChanged() || atlas_.pixelSize != pixels ||
        std::abs(atlas_.widening - widening) > 0.01)
        MakeAtlas(gl, scene, pixels, widening);
    if (labelled_.empty()) return;

    const std::vector<ScreenDisc> discs = Discs(scene, view);
    const int gap = std::max(2, pixels / 5);
    quads_.clear();
    const double aw = atlas_.size.width(), ah = atlas_.size.height();
    for (const PlacedLabel& p : PlaceLabels(discs, atlas_.boxes, view.size, gap)) {
        const QRect& from = atlas_.boxes[discs[p.disc].label];
        const QRect& to = p.box;
        const float x0 = float(to.left()), y0 = float(to.top()), x1 = x0 + to.width(), y1 = y0 + to.height();
        const float u0 = float(from.left() / aw), v0 = float(from.top() / ah);
        const float u1 = float((from.left() + from.width()) / aw), v1 = float((from.top() + from.height()) / ah);
        for (const float v :
             {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1, x0, y0, u0, v0, x1, y1, u1, v1, x0, y1, u0, v1})
            quads_.push_back(v);
        placed_.emplace_back(discs[p.disc].object, to);
    }
    if (quads_.empty()) return;

    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads_.size() * sizeof(float)), quads_.data(),
                    GL_STREAM_DRAW);
    const GlState::Scope scope(state);
    state.Use(*program_);
    program_->setUniformValue(uniforms_.frame, float(view.size.width()), float(view.size.height()));
    program_->setUniformValue(uniforms_.atlas, 0);
    gl.glUniform3fv(uniforms_.color, 1, kColor);
    // Over everything: a label is read, not seen in depth.
    state.NoDepthTest();
    state.Cull(false);
    state.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, atlasTexture_.Id());
    gl.glBindVertexArray(vao_.Id());
    gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads_.size() / 4));
    gl.glBindVertexArray(0);
}

void LabelPainter::Forget() {
    atlasMade_ = false;
    labelled_.clear();
    placed_.clear();
}

void LabelPainter::Release() {
    program_.Reset();
    vao_.Reset();
    vertices_.Reset();
    atlasTexture_.Reset();
    failed_ = false;
    Forget();
}

}  // namespace state3d::render
