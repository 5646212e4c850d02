// The world model: handles, names, and the matrices the renderer draws with.
#include <gtest/gtest.h>

#include <set>

#include "state3d/world_loader.h"
#include "tests/engine/core_fixture.h"

using namespace state3d;

namespace {

Scene Small() {
    LoadOutcome out = ParseWorld(kSmallWorld, "small.wld", "");
    EXPECT_TRUE(out.ok);
    return std::move(out.scene);
}

TEST(Scene, HandlesAreNonzeroDistinctAndOfOneKindEach) {
    Scene s = Small();
    std::set<Handle> seen;
    for (const Object& o : s.Objects()) seen.insert(o.handle);
    for (const Light& l : s.Lights()) seen.insert(l.handle);
    for (const Camera& c : s.Cameras()) seen.insert(c.handle);
    const Handle t1 = s.AddTrack({});
    s.RemoveAllTracks();
    const Handle t2 = s.AddTrack({});
    seen.insert(t1);
    seen.insert(t2);
    EXPECT_EQ(seen.size(), 4 + 2 + 1 + 2u);  // a deleted track's handle is never reused
    EXPECT_EQ(seen.count(0), 0u);

    // A handle finds only its own kind.
    const Handle obj = s.ObjectNamed("Tellus"), light = s.LightNamed("NewLight1"), cam = s.CameraNamed("camera");
    EXPECT_EQ(s.FindLight(obj), nullptr);
    EXPECT_EQ(s.FindCamera(light), nullptr);
    EXPECT_EQ(s.FindObject(cam), nullptr);
    EXPECT_EQ(s.FindObject(t2), nullptr);
    EXPECT_EQ(s.FindTrack(t1), nullptr);
    EXPECT_NE(s.FindTrack(t2), nullptr);
    for (Handle h : {0, -1, 1, obj + 100, INT32_MAX, INT32_MIN}) EXPECT_EQ(s.FindObject(h), nullptr) << h;
}

TEST(Scene, NamesAreFoundWhateverTheLetterCase) {
    const Scene s = Small();
    const Handle tellus = s.ObjectNamed("Tellus");
    ASSERT_NE(tellus, 0);
    for (const char* n : {"tellus", "TELLUS", "tElLuS"}) EXPECT_EQ(s.ObjectNamed(n), tellus) << n;
    EXPECT_EQ(s.LightNamed("newlight1"), s.LightNamed("NewLight1"));
    EXPECT_EQ(s.CameraNamed("CAMERA"), s.Cameras().front().handle);
    for (const char* n : {"", "tellu", "tellus ", "newlight1"}) EXPECT_EQ(s.ObjectNamed(n), 0) << n;
}

TEST(Scene, ModelMatrixPlacesTurnsAndScales) {
    Object o;
    o.radius = 2;
    o.position = {10, 20, 30};
    o.scale = {3, 3, 3};
    o.orientation = Mat3::Rotation({0, 1, 0}, 90);  // stands the poles (local x) upright
    const Mat4 m = o.ModelMatrix();
    // The pole at local (radius, 0, 0) lands straight below the centre.
    const double px = m[0] * 2 + m[12], py = m[1] * 2 + m[13], pz = m[2] * 2 + m[14];
    EXPECT_NEAR(px, 10, 1e-9);
    EXPECT_NEAR(py, 20, 1e-9);
    EXPECT_NEAR(pz, 30 - 6, 1e-9);
    EXPECT_EQ(m[15], 1);
    EXPECT_DOUBLE_EQ(o.RenderedRadius(), 6);
}

TEST(Scene, CameraViewKeepsZUpAndBanksAboutTheViewDirection) {
    Camera c;
    c.position = {0, 0, 0};
    c.LookAt({0, 10, 5});
    EXPECT_NEAR(c.forward.Dot(c.Up()), 0, 1e-12);
    EXPECT_GT(c.Up().z, 0.8);
    EXPECT_NEAR(c.Right().x, 1, 1e-12);  // looking along +y with z up, right is +x

    c.bank = 90;
    const Vec3 up = c.Up();
    EXPECT_NEAR(up.x, 1, 1e-12);  // the picture's top leans right
    c.LookAt({0, 20, 5});
    EXPECT_NEAR(c.Up().x, 1, 1e-12) << "pointing keeps the bank";

    // Straight down keeps the last level up instead of failing.
    c.bank = 0;
    c.LookAt({0, 0, -10});
    EXPECT_NEAR(c.forward.z, -1, 1e-12);
    EXPECT_NEAR(c.levelUp.Length(), 1, 1e-12);
    EXPECT_NEAR(c.levelUp.Dot(c.forward), 0, 1e-12);

    // The view matrix takes the eye to the origin and the target onto −z.
    Camera v;
    v.position = {5, 5, 5};
    v.LookAt({5, 15, 5});
    const Mat4 m = v.ViewMatrix();
    auto apply = [&](Vec3 p) {
        return Vec3{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    };
    const Vec3 eye = apply({5, 5, 5}), target = apply({5, 15, 5});
    EXPECT_NEAR(eye.Length(), 0, 1e-12);
    EXPECT_NEAR(target.z, -10, 1e-12);
    EXPECT_NEAR(target.x, 0, 1e-12);
}

TEST(Scene, TurningAboutVerticalKeepsPitch) {
    Camera c;
    c.LookAt({10, 0, 10});
    c.TurnAboutVertical(90);
    EXPECT_NEAR(c.forward.x, 0, 1e-12);
    EXPECT_NEAR(c.forward.y, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(c.forward.z, std::sqrt(0.5), 1e-12);
}

}  // namespace
