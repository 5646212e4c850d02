#include "state3d/render/orbit_painter.h"

#include "state3d/render/shaders.h"

#include <QDebug>

namespace state3d::render {

namespace {

// The line's middle is `uHalfWidth` pixels to each side; its edge fades out
// over the pixel beyond, so it shows no steps at any slope.
const char* kOrbitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aAcross;
out float vAcross;
void main() {
    vAcross = aAcross;
    gl_Position = vec4(aPosition, 1.0);
}
)";

const char* kOrbitFragment = R"(#version 330 core
in float vAcross;
uniform float uHalfWidth;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    float cover = clamp(uHalfWidth + 0.5 - abs(vAcross), 0.0, 1.0);
    if (cover <= 0.0) discard;
    fragColor = uColor * cover;
}
)";

// A thin line, dim and bluish, well below the brightness of any lit body:
// it shows the way, never the bodies' light. Premultiplied.
constexpr float kHalfWidth = 0.6f;
constexpr float kColor[4] = {0.30f * 0.55f, 0.40f * 0.55f, 0.58f * 0.55f, 0.55f};

}  // namespace

bool OrbitPainter::Ready(QOpenGLExtraFunctions& gl) {
    if (program_ || failed_) return !failed_;
    QString error;
    program_ = LinkProgram(kOrbitVertex, kOrbitFragment, error);
    if (!program_) {
        qWarning("the orbits' shaders did not build: %s", qPrintable(error));
        failed_ = true;
        return false;
    }
    uniforms_.halfWidth = program_->uniformLocation("uHalfWidth");
    uniforms_.color = program_->uniformLocation("uColor");
    vao_ = GlVertexArray::Make(gl);
    vertices_ = GlBuffer::Make(gl);
    gl.glBindVertexArray(vao_.Id());
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OrbitVertex), nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(OrbitVertex),
                             reinterpret_cast<const void*>(offsetof(OrbitVertex, across)));
    gl.glBindVertexArray(0);
    return true;
}

void OrbitPainter::Paint(QOpenGLExtraFunctions& gl, GlState& state, const Scene& scene, const OrbitView& view) {
    BuildOrbitStrips(scene, view, kHalfWidth, strips_);
    if (strips_.vertices.empty() || !Ready(gl)) return;
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(strips_.vertices.size() * sizeof(OrbitVertex)),
                    strips_.vertices.data(), GL_STREAM_DRAW);
    const GlState::Scope scope(state);
    state.Use(*program_);
    program_->setUniformValue(uniforms_.halfWidth, kHalfWidth);
    gl.glUniform4fv(uniforms_.color, 1, kColor);
    // Behind a globe the line is hidden; it leaves the depth alone.
    state.DepthTest(GL_LEQUAL);
    state.DepthWrite(false);
    state.Cull(false);
    state.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glBindVertexArray(vao_.Id());
    for (size_t i = 0; i < strips_.starts.size(); ++i)
        gl.glDrawArrays(GL_TRIANGLE_STRIP, strips_.starts[i], strips_.counts[i]);
    gl.glBindVertexArray(0);
}

void OrbitPainter::Release() {
    program_.Reset();
    vao_.Reset();
    vertices_.Reset();
    failed_ = false;
}

}  // namespace state3d::render
