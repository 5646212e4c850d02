// The renderer's CPU side: the shapes it uploads and the matrices of a frame.
#include "state3d/render/frame_math.h"
#include "state3d/render/meshes.h"
#include "state3d/world_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace state3d::render {
namespace {

Vec3 At(const float* p) { return {p[0], p[1], p[2]}; }

TEST(SphereMesh, PolesOnLocalXWithTheNorthAtMinusX) {
    const Mesh m = MakeSphere(2.0f, 16);
    // The first row of vertices is the north pole (texture v = 0), the last the south pole.
    for (const Vertex& v : m.vertices) {
        if (v.uv[1] == 0.0f) {
            EXPECT_LT(v.position[0], -2.0f);
            EXPECT_NEAR(std::hypot(v.position[1], v.position[2]), 0.0, 1e-5);
        }
        if (v.uv[1] == 1.0f) {
            EXPECT_GT(v.position[0], 2.0f);
            EXPECT_NEAR(std::hypot(v.position[1], v.position[2]), 0.0, 1e-5);
        }
    }
}

// The world reader holds a world to its triangle limit by this count, before
// any mesh is built: it must be the count the meshes get.
TEST(Meshes, TriangleCountsAreTheOnesTheWorldLimitCounts) {
    for (int segments : {3, 4, 5, 8, 16, 63, 64, 1024}) {
        Object sphere;
        sphere.segments = segments;
        EXPECT_EQ(std::int64_t(MakeSphere(1.0f, segments).indices.size() / 3), TrianglesOf(sphere)) << segments;
        Object ring;
        ring.kind = ObjectKind::Ring;
        ring.segments = segments;
        EXPECT_EQ(std::int64_t(MakeRing(1.0f, 2.0f, segments).indices.size() / 3), TrianglesOf(ring)) << segments;
    }
}

// The renderer works a globe's pixels out on the true sphere, so its
// triangles must enclose the sphere (a pixel of the outline they cut off
// would never be drawn), and no farther out than needed.
TEST(SphereMesh, EveryTriangleFacesOutwardJustOutsideTheSphereAndNormalsAreUnitRadials) {
    for (int segments : {3, 4, 16, 63}) {
        const Mesh m = MakeSphere(5.0f, segments);
        const double reach = At(m.vertices.front().position).Length();
        for (const Vertex& v : m.vertices) {
            const Vec3 p = At(v.position), n = At(v.normal);
            EXPECT_NEAR(n.Length(), 1.0, 1e-5);
            EXPECT_NEAR(p.Length(), reach, 1e-4) << "every vertex as far out";
            EXPECT_NEAR((p * (1 / reach) - n).Length(), 0.0, 1e-5);
        }
        ASSERT_EQ(m.indices.size() % 3, 0u);
        double nearest = reach;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vec3 a = At(m.vertices[m.indices[i]].position), b = At(m.vertices[m.indices[i + 1]].position),
                       c = At(m.vertices[m.indices[i + 2]].position);
            const Vec3 face = (b - a).Cross(c - a);
            ASSERT_GT(face.Length(), 0.0) << "degenerate triangle " << i / 3 << " of " << segments;
            EXPECT_GT(face.Dot(a + b + c), 0.0) << "triangle " << i / 3 << " of " << segments << " faces inward";
            // The triangle's plane: no point of the triangle lies nearer the centre.
            nearest = std::min(nearest, face.Dot(a) / face.Length());
        }
        EXPECT_GE(nearest, 5.0 - 1e-4) << segments << ": a triangle cuts inside the sphere";
        EXPECT_LT(nearest, 5.0 + 1e-3) << segments << ": the triangles lie farther out than they need";
    }
}

TEST(SphereMesh, TriangleCountFollowsSegmentsAndTexturesWrapOnce) {
    const Mesh m = MakeSphere(1.0f, 20);  // 20 around, 10 rings: two caps of 20, 8 bands of 40
    EXPECT_EQ(m.indices.size() / 3, 2u * 20 + 8u * 40);
    float uMin = 1, uMax = 0;
    for (const Vertex& v : m.vertices) uMin = std::min(uMin, v.uv[0]), uMax = std::max(uMax, v.uv[0]);
    EXPECT_EQ(uMin, 0.0f);
    EXPECT_EQ(uMax, 1.0f);
    // Too few segments are raised to the smallest closed shape.
    EXPECT_EQ(MakeSphere(1.0f, 0).indices.size() / 3, 2u * 3);
}

TEST(RingMesh, LiesFlatWithTextureRunningFromInnerToOuterEdge) {
    const Mesh m = MakeRing(3.0f, 7.0f, 24);
    EXPECT_EQ(m.indices.size() / 3, 48u);
    for (const Vertex& v : m.vertices) {
        EXPECT_EQ(v.position[2], 0.0f);
        const double r = std::hypot(v.position[0], v.position[1]);
        if (v.uv[0] == 0.0f) EXPECT_NEAR(r, 3.0, 1e-5);
        else EXPECT_NEAR(r, 7.0, 1e-5);
        EXPECT_EQ(v.normal[2], 1.0f);
    }
}

TEST(StarField, TheSameSeedGivesTheSameSkyOfUnitDirections) {
    const auto a = MakeStars(500, 42), b = MakeStars(500, 42), c = MakeStars(500, 43);
    ASSERT_EQ(a.size(), 500u);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Star)), 0);
    EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(Star)), 0);
    double upper = 0;
    for (const Star& s : a) {
        EXPECT_NEAR(At(s.direction).Length(), 1.0, 1e-5);
        EXPECT_GT(s.core, 0.0f);
        EXPECT_LE(s.core, 1.0f);
        upper += s.direction[2] > 0;
    }
    EXPECT_NEAR(upper / 500, 0.5, 0.1);  // spread over the whole sky
    EXPECT_TRUE(MakeStars(-3, 1).empty());
}

TEST(FrameMath, HorizontalZoomMapsTheViewEdgesToTheClipEdges) {
    // 90 degrees across: a point 10 ahead and 10 to the right is on the right edge.
    const Mat4 p = Perspective(90, 2.0, 1, 100);
    const Vec3 right = TransformPoint(p, {10, 0, -10});
    EXPECT_NEAR(right.x / 10, 1.0, 1e-9);  // w = 10 for a point 10 ahead
    const Vec3 top = TransformPoint(p, {0, 5, -10});  // aspect 2: half the angle's tangent upwards
    EXPECT_NEAR(top.y / 10, 1.0, 1e-9);
    // Near and far planes land on the depth range's ends.
    EXPECT_NEAR(TransformPoint(p, {0, 0, -1}).z / 1, -1.0, 1e-9);
    EXPECT_NEAR(TransformPoint(p, {0, 0, -100}).z / 100, 1.0, 1e-9);
}

TEST(FrameMath, NormalMatrixUndoesNonUniformScale) {
    Mat4 m{};
    m[0] = 2;  // x stretched twice
    m[5] = 1;
    m[10] = 1;
    m[15] = 1;
    m[12] = 1e6;  // translation plays no part
    const Mat3f n = NormalMatrix(m);
    EXPECT_FLOAT_EQ(n[0], 0.5f);
    EXPECT_FLOAT_EQ(n[4], 1.0f);
    EXPECT_FLOAT_EQ(n[8], 1.0f);
    EXPECT_FLOAT_EQ(n[1], 0.0f);
}

TEST(FrameMath, DepthRangeHoldsEveryObjectWithBoundedRatio) {
    struct Case {
        const char* what;
        std::vector<std::pair<Vec3, double>> objects;
        double nearAtMost, nearAtLeast, farAtLeast;
    };
    const Case cases[] = {
        {"one body ahead", {{{0, 0, -100}, 10}}, 90, 0.01, 110},
        {"near moon and far planet", {{{0, 0, -50}, 1}, {{0, 0, -400000}, 5000}}, 49, 405000 / 20000.0, 405000},
        {"eye inside a ring's bounds", {{{0, 0, -10}, 50}}, 3, 0.01, 60},
        // Off the view's middle a globe begins nearer the eye's plane than
        // its distance says: 7000 in front, though 9422 from the eye.
        {"a globe off the view's middle", {{{-8000, 0, -12000}, 5000}}, 7000, 0.01, 19422},
        {"a globe reaching past the eye's side", {{{-15000, 0, -12200}, 14552}}, 1.8, 0.01, 33886},
    };
    for (const Case& c : cases) {
        DepthFitter fitter;
        for (const auto& [centre, radius] : c.objects) fitter.Add(centre, radius);
        const DepthRange r = fitter.Range();
        EXPECT_LE(r.nearPlane, c.nearAtMost) << c.what;
        EXPECT_GE(r.nearPlane, c.nearAtLeast) << c.what;
        EXPECT_GE(r.farPlane, c.farAtLeast) << c.what;
        EXPECT_LE(r.farPlane / r.nearPlane, 20000.0 + 1e-6) << c.what;
    }
}

TEST(FrameMath, SpheresOutsideTheViewAreLeftOut) {
    struct Case {
        Vec3 centre;
        double radius;
        bool seen;
    };
    const Case cases[] = {
        {{0, 0, -100}, 1, true},     // straight ahead
        {{0, 0, 100}, 1, false},     // behind
        {{0, 0, 100}, 150, true},    // behind, but the eye is inside it
        {{300, 0, -100}, 1, false},  // far off to the right at 90 degrees
        {{101, 0, -100}, 2, true},   // just past the right edge, but reaching in
        {{0, 60, -100}, 5, false},   // above the top edge (aspect 2)
    };
    for (const Case& c : cases)
        EXPECT_EQ(SphereInView(c.centre, c.radius, 90, 2.0), c.seen)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
}

}  // namespace
}  // namespace state3d::render
