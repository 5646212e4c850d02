// An OpenGL object's name, owned: made when asked for, deleted when its
// owner goes, and counted in the engine's statistics both times, so that the
// statistics line's live objects are the objects on the GPU and a leak shows
// there. Move-only: one owner per object, as std::unique_ptr.
//
// A name belongs to the context it was made in (textures and buffers also
// to the contexts sharing with it), so it must go while such a context is
// current, as the renderer's objects go before its context does. Without
// any current context a name cannot be deleted: it is then only forgotten,
// not counted as freed.
#pragma once

#include "state3d/stats.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>

#include <memory>
#include <utility>

namespace state3d::render {

template <stats::GlKind Kind>
class GlName {
    static_assert(Kind != stats::GlKind::Program && Kind != stats::GlKind::Count,
                  "shader programs are Qt's QOpenGLShaderProgram, not names");

public:
    GlName() = default;  // no object
    ~GlName() { Reset(); }
    GlName(GlName&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    // A new object of this kind in the context `gl` belongs to, which is current.
    static GlName Make(QOpenGLExtraFunctions& gl) {
        GLuint id = 0;
        if constexpr (Kind == stats::GlKind::Texture) gl.glGenTextures(1, &id);
        if constexpr (Kind == stats::GlKind::Buffer) gl.glGenBuffers(1, &id);
        if constexpr (Kind == stats::GlKind::VertexArray) gl.glGenVertexArrays(1, &id);
        if constexpr (Kind == stats::GlKind::Framebuffer) gl.glGenFramebuffers(1, &id);
        if constexpr (Kind == stats::GlKind::Renderbuffer) gl.glGenRenderbuffers(1, &id);
        GlName name;
        name.id_ = id;
        if (id != 0) stats::Made(Kind);
        return name;
    }

    GLuint Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

    // Deletes the object now, in the current context; then no object.
    void Reset() {
        if (id_ == 0) return;
        if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
            QOpenGLExtraFunctions& gl = *context->extraFunctions();
            if constexpr (Kind == stats::GlKind::Texture) gl.glDeleteTextures(1, &id_);
            if constexpr (Kind == stats::GlKind::Buffer) gl.glDeleteBuffers(1, &id_);
            if constexpr (Kind == stats::GlKind::VertexArray) gl.glDeleteVertexArrays(1, &id_);
            if constexpr (Kind == stats::GlKind::Framebuffer) gl.glDeleteFramebuffers(1, &id_);
            if constexpr (Kind == stats::GlKind::Renderbuffer) gl.glDeleteRenderbuffers(1, &id_);
            stats::Freed(Kind);
        }
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

using GlTexture = GlName<stats::GlKind::Texture>;
using GlBuffer = GlName<stats::GlKind::Buffer>;
using GlVertexArray = GlName<stats::GlKind::VertexArray>;
using GlFramebuffer = GlName<stats::GlKind::Framebuffer>;
using GlRenderbuffer = GlName<stats::GlKind::Renderbuffer>;

// A linked shader program: Qt's wrapper, which deletes it, counted here as
// the names are.
class GlProgram {
public:
    GlProgram() = default;  // no program
    explicit GlProgram(std::unique_ptr<QOpenGLShaderProgram> program) : program_(std::move(program)) {
        if (program_) stats::Made(stats::GlKind::Program);
    }
    ~GlProgram() { Reset(); }
    GlProgram(GlProgram&& other) noexcept = default;
    GlProgram& operator=(GlProgram&& other) noexcept {
        if (this != &other) {
            Reset();
            program_ = std::move(other.program_);
        }
        return *this;
    }

    QOpenGLShaderProgram& operator*() const { return *program_; }
    QOpenGLShaderProgram* operator->() const { return program_.get(); }
    explicit operator bool() const { return program_ != nullptr; }

    void Reset() {
        if (!program_) return;
        program_.reset();
        stats::Freed(stats::GlKind::Program);
    }

private:
    std::unique_ptr<QOpenGLShaderProgram> program_;
};

}  // namespace state3d::render
