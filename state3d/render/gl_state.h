// The switches of OpenGL's fixed state that the painters change (blending,
// the depth test and its writes, culling of back faces, depth clamping, the
// point size taken from the program) and the program in use, set through one
// object that knows what its context has now. A call that would change
// nothing is not made, and a Scope puts back on leaving what it found, so
// that no draw depends on what an earlier one happened to leave behind.
//
// It must be the only one to change these in its context; it starts from
// OpenGL's initial state, which a new context has (Forget() when something
// else may have changed them).
#pragma once

#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>

#include <cstdint>

namespace state3d::render {

// The calls GlState makes: to OpenGL in the renderer, recorded in a test.
class GlStateCalls {
public:
    virtual void Switch(GLenum capability, bool on) = 0;  // glEnable / glDisable
    virtual void BlendFunc(GLenum source, GLenum destination) = 0;
    virtual void DepthFunc(GLenum test) = 0;
    virtual void DepthMask(bool write) = 0;
    virtual void UseProgram(GLuint program) = 0;

protected:
    ~GlStateCalls() = default;
};

class OpenGlStateCalls final : public GlStateCalls {
public:
    explicit OpenGlStateCalls(QOpenGLExtraFunctions& gl) : gl_(gl) {}
    void Switch(GLenum capability, bool on) override { on ? gl_.glEnable(capability) : gl_.glDisable(capability); }
    void BlendFunc(GLenum source, GLenum destination) override { gl_.glBlendFunc(source, destination); }
    void DepthFunc(GLenum test) override { gl_.glDepthFunc(test); }
    void DepthMask(bool write) override { gl_.glDepthMask(write ? GL_TRUE : GL_FALSE); }
    void UseProgram(GLuint program) override { gl_.glUseProgram(program); }

private:
    QOpenGLExtraFunctions& gl_;
};

class GlState {
public:
    explicit GlState(GlStateCalls& calls) : calls_(calls) {}
    GlState(const GlState&) = delete;
    GlState& operator=(const GlState&) = delete;

    // Blending on, with this function; off.
    void Blend(GLenum source, GLenum destination) {
        Switch(kBlend, true);
        SetBlendFunc({source, destination});
    }
    void NoBlend() { Switch(kBlend, false); }
    // The depth test on, with this comparison; off.
    void DepthTest(GLenum test) {
        Switch(kDepthTest, true);
        SetDepthFunc(test);
    }
    void NoDepthTest() { Switch(kDepthTest, false); }
    void DepthWrite(bool on) {
        if (Changes(values_.depthWrite, on, kDepthWriteKnown)) calls_.DepthMask(on);
    }
    // Back faces culled, or drawn.
    void Cull(bool on) { Switch(kCull, on); }
    void DepthClamp(bool on) { Switch(kDepthClamp, on); }
    void ProgramPointSize(bool on) { Switch(kPointSize, on); }
    void Use(const QOpenGLShaderProgram& program) { UseProgram(program.programId()); }
    void UseProgram(GLuint program) {
        if (Changes(values_.program, program, kProgramKnown)) calls_.UseProgram(program);
    }

    // Something else may have changed them: each is set the next time it is
    // asked for, whatever it was.
    void Forget() { known_ = 0; }

    // Puts back on leaving what the state was when it was made; what was not
    // known then stays as it is.
    class Scope;

private:
    // The switches, in the order of their bits in known_.
    enum Switchable { kBlend, kDepthTest, kCull, kDepthClamp, kPointSize, kSwitches };
    static constexpr GLenum kCapability[kSwitches] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_DEPTH_CLAMP,
                                                      GL_PROGRAM_POINT_SIZE};
    static constexpr std::uint32_t kBlendFuncKnown = 1u << kSwitches, kDepthFuncKnown = kBlendFuncKnown << 1,
                                   kDepthWriteKnown = kBlendFuncKnown << 2, kProgramKnown = kBlendFuncKnown << 3,
                                   kAllKnown = (kProgramKnown << 1) - 1;

    struct BlendFunc {
        GLenum source = GL_ONE, destination = GL_ZERO;
        bool operator==(const BlendFunc&) const = default;
    };
    // OpenGL's initial state: every switch off, depth writes on, no program.
    struct Values {
        bool on[kSwitches] = {};
        BlendFunc blendFunc;
        GLenum depthFunc = GL_LESS;
        bool depthWrite = true;
        GLuint program = 0;
    };

    // True when `wanted` is not known to be the value already: it is then.
    template <typename T>
    bool Changes(T& now, const T& wanted, std::uint32_t bit) {
        if ((known_ & bit) != 0 && now == wanted) return false;
        now = wanted;
        known_ |= bit;
        return true;
    }
    void Switch(Switchable which, bool on) {
        if (Changes(values_.on[which], on, 1u << which)) calls_.Switch(kCapability[which], on);
    }
    void SetBlendFunc(BlendFunc f) {
        if (Changes(values_.blendFunc, f, kBlendFuncKnown)) calls_.BlendFunc(f.source, f.destination);
    }
    void SetDepthFunc(GLenum test) {
        if (Changes(values_.depthFunc, test, kDepthFuncKnown)) calls_.DepthFunc(test);
    }
    void Restore(const Values& v, std::uint32_t known) {
        for (int which = 0; which < kSwitches; ++which)
            if (known & (1u << which)) Switch(static_cast<Switchable>(which), v.on[which]);
        if (known & kBlendFuncKnown) SetBlendFunc(v.blendFunc);
        if (known & kDepthFuncKnown) SetDepthFunc(v.depthFunc);
        if (known & kDepthWriteKnown) DepthWrite(v.depthWrite);
        if (known & kProgramKnown) UseProgram(v.program);
    }

    GlStateCalls& calls_;
    Values values_;
    std::uint32_t known_ = kAllKnown;
};

class GlState::Scope {
public:
    explicit Scope(GlState& state) : state_(state), values_(state.values_), known_(state.known_) {}
    ~Scope() { state_.Restore(values_, known_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    GlState& state_;
    const Values values_;
    const std::uint32_t known_;
};

}  // namespace state3d::render
