// The painters' GL state: a call that would change nothing is not made, a
// scope puts back on leaving what it found, and after Forget() nothing is
// taken for granted. First against a record of the calls, then on a real
// context (under xvfb-run; skipped without one), where what the context
// reports is what the state says.
#include "state3d/render/gl_state.h"

#include <gtest/gtest.h>

#include "tests/engine/own_context_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using state3d::render::GlState;
using state3d::render::GlStateCalls;
using state3d::render::OpenGlStateCalls;
using Calls = std::vector<std::string>;

std::string Name(GLenum value) {
    switch (value) {
        case GL_BLEND: return "blend";
        case GL_DEPTH_TEST: return "depth test";
        case GL_CULL_FACE: return "cull";
        case GL_DEPTH_CLAMP: return "depth clamp";
        case GL_PROGRAM_POINT_SIZE: return "point size";
        case GL_ONE: return "one";
        case GL_ZERO: return "zero";
        case GL_ONE_MINUS_SRC_ALPHA: return "1-alpha";
        case GL_LESS: return "less";
        case GL_LEQUAL: return "lequal";
        default: return std::to_string(value);
    }
}

class Recorded final : public GlStateCalls {
public:
    void Switch(GLenum capability, bool on) override { calls.push_back(Name(capability) + (on ? " on" : " off")); }
    void BlendFunc(GLenum source, GLenum destination) override {
        calls.push_back("blend " + Name(source) + " " + Name(destination));
    }
    void DepthFunc(GLenum test) override { calls.push_back("depth " + Name(test)); }
    void DepthMask(bool write) override { calls.push_back(write ? "depth writes" : "no depth writes"); }
    void UseProgram(GLuint program) override { calls.push_back("program " + std::to_string(program)); }
    // The calls since the last time asked.
    Calls Take() { return std::exchange(calls, {}); }
    Calls calls;
};

class GlStateTest : public ::testing::Test {
protected:
    Recorded gl_;
    GlState state_{gl_};
};

TEST_F(GlStateTest, ACallThatWouldChangeNothingIsNotMade) {
    // A new context's state: nothing to do.
    state_.NoBlend();
    state_.NoDepthTest();
    state_.DepthWrite(true);
    state_.Cull(false);
    state_.DepthClamp(false);
    state_.ProgramPointSize(false);
    state_.UseProgram(0);
    EXPECT_EQ(gl_.Take(), Calls{});

    state_.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    state_.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    state_.DepthTest(GL_LEQUAL);
    state_.DepthTest(GL_LEQUAL);
    state_.UseProgram(7);
    state_.UseProgram(7);
    EXPECT_EQ(gl_.Take(), (Calls{"blend on", "blend one 1-alpha", "depth test on", "depth lequal", "program 7"}));

    // Switched off and on again, the function is still the one set.
    state_.NoBlend();
    state_.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    state_.Blend(GL_ONE, GL_ONE);
    EXPECT_EQ(gl_.Take(), (Calls{"blend off", "blend on", "blend one one"}));
}

TEST_F(GlStateTest, AScopePutsBackOnLeavingWhatItFoundAndOnlyThat) {
    state_.DepthTest(GL_LEQUAL);
    state_.UseProgram(3);
    gl_.Take();
    {
        const GlState::Scope outer(state_);
        state_.NoDepthTest();
        state_.DepthWrite(false);
        state_.Cull(true);
        {
            const GlState::Scope inner(state_);
            state_.Blend(GL_ONE, GL_ONE);
            state_.UseProgram(4);
            state_.Cull(true);  // as it was: nothing to put back
            gl_.Take();
        }
        EXPECT_EQ(gl_.Take(), (Calls{"blend off", "blend one zero", "program 3"}));
        // Changed and changed back inside: nothing to put back.
        {
            const GlState::Scope inner(state_);
            state_.DepthClamp(true);
            state_.DepthClamp(false);
            gl_.Take();
        }
        EXPECT_EQ(gl_.Take(), Calls{});
    }
    EXPECT_EQ(gl_.Take(), (Calls{"depth test on", "cull off", "depth writes"}));
}

TEST_F(GlStateTest, AfterForgetEachIsSetOnceAndAScopeLeavesWhatItDidNotKnow) {
    state_.Blend(GL_ONE, GL_ONE);
    gl_.Take();
    state_.Forget();
    {
        const GlState::Scope scope(state_);
        state_.Blend(GL_ONE, GL_ONE);  // the context may have anything: set again
        state_.Blend(GL_ONE, GL_ONE);
        state_.DepthWrite(false);
        EXPECT_EQ(gl_.Take(), (Calls{"blend on", "blend one one", "no depth writes"}));
    }
    // What it found was not known: there is nothing to put back.
    EXPECT_EQ(gl_.Take(), Calls{});
    state_.DepthWrite(false);
    state_.Cull(false);  // still not known since Forget()
    EXPECT_EQ(gl_.Take(), Calls{"cull off"});
}

// On a real context the switches land where OpenGL keeps them.
class GlStateOnAContext : public OwnContextTest {
protected:
    GLint Integer(GLenum name) {
        GLint value = -1;
        Gl().glGetIntegerv(name, &value);
        return value;
    }
    bool On(GLenum capability) { return Gl().glIsEnabled(capability) == GL_TRUE; }
};

TEST_F(GlStateOnAContext, TheContextHasWhatTheStateSetsAndGetsItsOwnBackAfterAScope) {
    OpenGlStateCalls calls(Gl());
    GlState state(calls);
    QOpenGLShaderProgram program;
    ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                                "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n"));
    ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                                "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"));
    ASSERT_TRUE(program.link());
    {
        const GlState::Scope scope(state);
        state.Blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        state.DepthTest(GL_LEQUAL);
        state.DepthWrite(false);
        state.Cull(true);
        state.DepthClamp(true);
        state.ProgramPointSize(true);
        state.Use(program);
        EXPECT_TRUE(On(GL_BLEND));
        EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_ONE);
        EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_TRUE(On(GL_DEPTH_TEST));
        EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
        EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
        EXPECT_TRUE(On(GL_CULL_FACE));
        EXPECT_TRUE(On(GL_DEPTH_CLAMP));
        EXPECT_TRUE(On(GL_PROGRAM_POINT_SIZE));
        EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), static_cast<GLint>(program.programId()));
    }
    // OpenGL's initial state again.
    EXPECT_FALSE(On(GL_BLEND));
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ZERO);
    EXPECT_FALSE(On(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_FALSE(On(GL_CULL_FACE));
    EXPECT_FALSE(On(GL_DEPTH_CLAMP));
    EXPECT_FALSE(On(GL_PROGRAM_POINT_SIZE));
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
}

}  // namespace
