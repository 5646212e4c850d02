// The owners of GL objects: each object is counted once when made and once
// when deleted, however its owner is moved, so that the statistics line's
// live objects are the objects on the GPU. Needs an OpenGL context (under
// xvfb-run); skipped without one.
#include "state3d/render/gl_name.h"

#include <gtest/gtest.h>

#include "tests/engine/own_context_fixture.h"
#include "tests/support/gl_test_main.h"

#include <QGuiApplication>

#include <memory>
#include <string>
#include <utility>

namespace {

using namespace state3d::render;
using state3d::stats::GlKind;
using state3d::stats::Live;

using GlNameTest = OwnContextTest;

template <typename Name>
class EveryKind : public GlNameTest {};

template <typename Name>
struct KindOf;
// Pattern matching on GlName<Kind> recovers the kind from the owner's type. The general template
// has no body, so a type that isn't a GlName fails to compile.
template <GlKind Kind>
struct KindOf<GlName<Kind>> {
    static constexpr GlKind value = Kind;
};

struct KindNames {
    template <typename Name>
    static std::string GetName(int) {
        // Indexed by the kind's numeric value, so the order must follow GlKind's.
        constexpr const char* kNames[] = {"Texture", "Buffer", "VertexArray", "Framebuffer", "Renderbuffer"};
        return kNames[static_cast<int>(KindOf<Name>::value)];
    }
};

using Kinds = ::testing::Types<GlTexture, GlBuffer, GlVertexArray, GlFramebuffer, GlRenderbuffer>;
TYPED_TEST_SUITE(EveryKind, Kinds, KindNames);

// Counts are compared with the one taken at the start, so objects already alive don't matter.
TYPED_TEST(EveryKind, AnObjectIsCountedOnceWhateverItsOwnersMoves) {
    constexpr GlKind kind = KindOf<TypeParam>::value;
    const int before = Live(kind);
    {
        TypeParam first = TypeParam::Make(this->Gl());
        ASSERT_NE(first.Id(), 0u);
        EXPECT_EQ(Live(kind), before + 1);

        TypeParam second(std::move(first));  // handed over, not made again
        // Reading a moved-from owner is deliberate: it must be empty, or both would delete the
        // same object.
        EXPECT_FALSE(first);
        EXPECT_TRUE(second);
        EXPECT_EQ(Live(kind), before + 1);

        TypeParam third = TypeParam::Make(this->Gl());
        EXPECT_EQ(Live(kind), before + 2);
        // Two objects are alive before this line; third deletes its own and takes over second's,
        // leaving one.
        third = std::move(second);  // third's own object goes
        EXPECT_EQ(Live(kind), before + 1);
        // The reference keeps the compiler from warning about a plain self-move.
        TypeParam& same = third;
        third = std::move(same);  // onto itself: kept
        EXPECT_TRUE(third);
        EXPECT_EQ(Live(kind), before + 1);

        TypeParam none;
        none.Reset();  // nothing to delete
        EXPECT_EQ(Live(kind), before + 1);
    }
    EXPECT_EQ(Live(kind), before) << "the last owner deletes it";
}

TEST_F(GlNameTest, TheOwnerDeletesTheObjectInTheCurrentContext) {
    GLuint id = 0;
    {
        // The inner block ends the owner's life while the context is still current, so GL can be
        // asked about the id afterwards.
        const GlTexture texture = GlTexture::Make(Gl());
        id = texture.Id();
        Gl().glBindTexture(GL_TEXTURE_2D, id);  // a name becomes a texture when first bound
        Gl().glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_TRUE(Gl().glIsTexture(id));
    }
    EXPECT_FALSE(Gl().glIsTexture(id));
}

TEST_F(GlNameTest, AProgramIsCountedFromItsOwnerToItsEnd) {
    const int before = Live(GlKind::Program);
    {
        // A program arrives already made, in a unique_ptr, so the count rises when the owner takes
        // it, without compiling or linking.
        GlProgram program(std::make_unique<QOpenGLShaderProgram>());
        EXPECT_EQ(Live(GlKind::Program), before + 1);
        GlProgram moved(std::move(program));
        GlProgram other(std::make_unique<QOpenGLShaderProgram>());
        // The count goes from two to one: other's first program is deleted and the moved one
        // stays.
        other = std::move(moved);
        EXPECT_EQ(Live(GlKind::Program), before + 1);
        EXPECT_TRUE(other);
    }
    EXPECT_EQ(Live(GlKind::Program), before);
}

}  // namespace

int main(int argc, char** argv) {
    // Must run before QGuiApplication is constructed, because that is when Qt picks its platform
    // plugin.
    OffscreenWithoutADisplay();
    // Has to outlive the tests, whose surfaces and contexts need a running application object.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
