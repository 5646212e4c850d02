// The flat C interface over a small world, with a renderer that draws nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/state_engine.h"
#include "state3d/engine.h"
#include "state3d/diagnostics.h"
#include "tests/engine/core_fixture.h"

using state3d::FakeRenderer;

namespace {

// Each test drives the engine through the flat C calls and handles, then checks the effect in one
// of two places: the scene behind World(), or the counters and last arguments the fake renderer
// keeps. Files go through the base fixture's Write, Read and Exists. What the renderer is to
// answer must be set before the engine call that asks for it.
class Api : public EngineTest {
protected:
    // The textures hold a single letter, which is enough because nothing here decodes them. They
    // must exist all the same: a missing texture puts a warning in error.log, and a clean load is
    // expected to write no log.
    void LoadSmall() {
        Write("small.wld", kSmallWorld);
        for (const char* t : {"sun.png", "tellus.png", "clouds.png", "ring.png"}) Write(std::string("Bitmaps/") + t, "x");
        ASSERT_EQ(STATE_engine_load_world("small.wld", "", "Bitmaps", 0), 0);
    }
    std::int32_t Obj(const char* n) { return STATE_object_get_object_using_name(n); }
    std::int32_t Light(const char* n) { return STATE_light_get_using_name(n); }
    std::int32_t Cam() { return STATE_camera_get_using_name("camera"); }
    // Dereferences the engine's world pointer, so call it only once a load has succeeded. A later
    // load replaces the world, so do not keep references into it across one.
    state3d::Scene& World() { return *state3d::Engine::Instance().World(); }
    FakeRenderer& renderer = FakeRenderer::Get();
};

TEST_F(Api, EmptyUntilAWorldLoadsAndPreparedOnLoad) {
    EXPECT_NE(STATE_engine_is_engine_empty(), 0);
    // Without a world the result must be non-zero, though the same call with a world and a willing
    // renderer gives 0.
    EXPECT_NE(STATE_engine_render(0, 0), 0) << "nothing to draw";
    LoadSmall();
    EXPECT_EQ(STATE_engine_is_engine_empty(), 0);
    EXPECT_EQ(renderer.prepares, 1);
    EXPECT_EQ(renderer.preparedFolder, "Bitmaps");
    EXPECT_EQ(renderer.preparedObjects, 4u);
    EXPECT_FALSE(Exists("error.log")) << "a clean load writes no log";

    // A second load replaces the world: the renderer lets the old one go first.
    LoadSmall();
    // Two loads give two prepares but one release, since the first load had no earlier world to
    // let go.
    EXPECT_EQ(renderer.releases, 1);
    EXPECT_EQ(renderer.prepares, 2);
}

TEST_F(Api, FailedLoadKeepsTheWorldAndLogsWhy) {
    LoadSmall();
    const std::int32_t tellus = Obj("tellus");
    // Moves the object away from where the file puts it, so that a world quietly read again would
    // show up as a lost change.
    STATE_object_set_location(tellus, 1, 2, 3);
    // The second line is valid and the third is not. Object X has therefore been read before the
    // load fails, which shows that a world is taken whole or not at all.
    Write("broken.wld", "state3d-world 1\nobject X sphere radius 1 segments 8 texture x.png\nplanet Y\n");

    EXPECT_NE(STATE_engine_load_world("broken.wld", "", "Bitmaps", 0), 0);
    EXPECT_NE(Read("error.log").find("broken.wld:3: unknown keyword 'planet'"), std::string::npos) << Read("error.log");
    EXPECT_EQ(Obj("X"), 0) << "nothing of the broken world loaded";
    ASSERT_EQ(STATE_engine_is_engine_empty(), 0) << "the old world is gone";
    EXPECT_EQ(World().FindObject(tellus)->position.z, 3) << "the old world stays as it was";
    // The renderer must not let the old world go before the new one is accepted, or a failed load
    // would leave it nothing to draw.
    EXPECT_EQ(renderer.releases, 0);

    EXPECT_NE(STATE_engine_load_world("absent.wld", "", "Bitmaps", 0), 0);
    EXPECT_NE(Read("error.log").find("absent.wld"), std::string::npos);
    EXPECT_NE(STATE_engine_load_world(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_NE(Read("error.log").find("no world file"), std::string::npos);
}

TEST_F(Api, AnUnwritableLogDoesNotChangeTheResult) {
    // A folder by that name makes opening the log fail in both loads below: the one with an error
    // must still give non-zero, and the one with only a warning must still give 0.
    std::filesystem::create_directory("error.log");  // cannot be opened as a file
    Write("bad.wld", "state3d-world 1\nplanet X\n");
    EXPECT_NE(STATE_engine_load_world("bad.wld", "", "Bitmaps", 0), 0);
    Write("warn.wld",
          "state3d-world 1\nobject A sphere radius 1 segments 8 texture missing.png\ncamera camera at 0 0 0\n");
    EXPECT_EQ(STATE_engine_load_world("warn.wld", "", "Bitmaps", 0), 0);
}

TEST_F(Api, FirstLoadThatFailsLeavesTheEngineEmpty) {
    Write("bad.wld", "state3d-world 1\nlight L at 0 0\n");
    EXPECT_NE(STATE_engine_load_world("bad.wld", "", "Bitmaps", 0), 0);
    EXPECT_NE(STATE_engine_is_engine_empty(), 0);
    EXPECT_EQ(renderer.prepares, 0);
    EXPECT_NE(Read("error.log").find("bad.wld:2:"), std::string::npos);
}

TEST_F(Api, WarningsOfLoaderAndRendererReachTheLog) {
    Write("w.wld",
          "state3d-world 1\nobject A sphere radius 1 segments 8 texture missing.png\ncamera camera at 0 0 0\n");
    // The fake hands this text back when it prepares the world. Both it and the loader's own
    // warning must end up in the one log, and neither turns the load into a failure.
    renderer.prepareLog = "texture 'odd.png' cannot be decoded\n";
    ASSERT_EQ(STATE_engine_load_world("w.wld", "", "Bitmaps", 0), 0);
    const std::string log = Read("error.log");
    EXPECT_NE(log.find("w.wld:2: texture 'missing.png'"), std::string::npos) << log;
    EXPECT_NE(log.find("odd.png"), std::string::npos) << log;
}

TEST_F(Api, WorldFolderHoldsTheFile) {
    // The load is given the bare file name and finds it through the folder argument. The textures
    // LoadSmall writes are not made here, and the result is still 0, as missing ones only warn.
    Write("worlds/small.wld", kSmallWorld);
    EXPECT_EQ(STATE_engine_load_world("small.wld", "worlds", "Bitmaps", 0), 0);
}

TEST_F(Api, RenderAdvancesTimeEvenWhenTheFrameIsNotDrawn) {
    LoadSmall();
    const std::int32_t tellus = Obj("Tellus");
    // Ten degrees a frame about z. After one frame the local x axis has a y part of sin 10°, about
    // 0.174, which the last check looks for.
    STATE_object_set_physics_rotation(tellus, 1, 0, 0, 10);
    // The renderer declines the frame, and its outcome must come back as the matching C constant
    // while the scene has still moved on.
    renderer.renderResult = state3d::RenderOutcome::NotOurWindow;
    EXPECT_EQ(STATE_engine_render(42, Cam()), STATE_RENDER_NOT_OUR_WINDOW);
    EXPECT_EQ(renderer.renders, 1);
    EXPECT_EQ(renderer.frameAtLastRender, 1u) << "the step comes before the draw";
    EXPECT_EQ(renderer.lastCamera, Cam());
    EXPECT_NEAR(World().FindObject(tellus)->orientation.Column(0).y, std::sin(state3d::Radians(10)), 1e-12);
}

TEST_F(Api, HeadlessRenderStepsWithoutTheRenderer) {
    // Set before the load, so that preparing is skipped as well as drawing. The switch takes no
    // handle and outlasts the load, so it has to be turned off again below.
    STATE3D_testing_set_headless(1);
    LoadSmall();
    EXPECT_EQ(renderer.prepares, 0);
    EXPECT_EQ(STATE_3D_card_check_hardware_support(), 0);
    EXPECT_EQ(STATE_3D_card_use(1), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(STATE_engine_render(0, Cam()), 0);
    EXPECT_EQ(renderer.renders, 0);
    // The frame count comes from the scene, so three steps were taken although the renderer saw
    // none of them.
    EXPECT_EQ(World().Frame(), 3u);
    STATE3D_testing_set_headless(0);
    STATE_engine_render(0, Cam());
    EXPECT_EQ(renderer.renders, 1);
}

TEST_F(Api, CardAndPictureSettingsGoToTheRenderer) {
    renderer.hardware = 1;
    // A result other than 0 shows that the renderer's own answer is handed back, while cardOn
    // shows that the request reached it too.
    renderer.useCardResult = -1;
    EXPECT_EQ(STATE_3D_card_check_hardware_support(), 1);
    EXPECT_EQ(STATE_3D_card_use(1), -1);
    EXPECT_TRUE(renderer.cardOn);
    STATE_engine_set_resolution(800, 600, 16);
    STATE_engine_set_picture_quality(480000);
    STATE_engine_set_atmospheric_effect_intensity(0.01);
    EXPECT_EQ(renderer.width, 800);
    EXPECT_EQ(renderer.height, 600);
    EXPECT_EQ(renderer.pixels, 480000);
    EXPECT_EQ(renderer.haze, 0.01);
}

TEST_F(Api, LookUpIgnoresLetterCase) {
    LoadSmall();
    EXPECT_NE(Obj("Tellus"), 0);
    EXPECT_EQ(Obj("tellus"), Obj("TELLUS"));
    EXPECT_EQ(Light("newlight2"), Light("NewLight2"));
    EXPECT_EQ(STATE_camera_get_using_name("Camera"), Cam());
    // Zero is the answer for a name not found and for a null name. Names are looked up within one
    // kind, so the camera's name finds no object.
    EXPECT_EQ(Obj("pluto"), 0);
    EXPECT_EQ(Obj(nullptr), 0);
    EXPECT_EQ(Obj("camera"), 0) << "a camera is not an object";
}

TEST_F(Api, ZeroAndUnknownHandlesAreHarmless) {
    double v[3] = {1, 2, 3};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Every operation that takes a handle, with each bad handle, before and
    // after a world has loaded.
    const std::function<void(std::int32_t)> calls[] = {
        [&](std::int32_t h) { STATE_camera_set_location(h, 1, 2, 3); },
        [&](std::int32_t h) { STATE_camera_point_at(h, 1, 2, 3); },
        [&](std::int32_t h) {
            // Starting from 7 shows that the outputs are written: left alone they would add up to
            // 21. The call after this one passes null for all three, which must be accepted.
            double x = 7, y = 7, z = 7;
            STATE_camera_get_location(h, &x, &y, &z);
            EXPECT_EQ(x + y + z, 0) << "an unknown camera reads as the origin";
            STATE_camera_get_location(h, nullptr, nullptr, nullptr);
        },
        [&](std::int32_t h) { STATE_camera_rotate_y(h, 10, 2); },
        [&](std::int32_t h) { EXPECT_EQ(STATE_camera_set_zoom(h, 50), 0); },
        [&](std::int32_t h) { EXPECT_EQ(STATE_camera_set_bank(h, 5), 0); },
        [&](std::int32_t h) { STATE_camera_set_chase_type(h, 135); },
        [&](std::int32_t h) { STATE_camera_set_chase_softness(h, 0.1); },
        [&](std::int32_t h) { STATE_camera_set_elasticity(h, 0.1); },
        [&](std::int32_t h) { STATE_camera_set_track(h, h); },
        [&](std::int32_t h) { STATE_camera_set_track_offset(h, v); },
        [&](std::int32_t h) { STATE_camera_set_speed(h, v); },
        [&](std::int32_t h) { STATE_object_set_location(h, 1, 2, 3); },
        [&](std::int32_t h) { STATE_object_rotate_y(h, 10, 1); },
        [&](std::int32_t h) { STATE_object_set_physics_rotation(h, 1, 1, 2, 3); },
        [&](std::int32_t h) { STATE_object_set_scale(h, v); },
        [&](std::int32_t h) { STATE_object_enable(h); },
        [&](std::int32_t h) { STATE_object_disable(h); },
        [&](std::int32_t h) { STATE_object_remove_light(h); },
        [&](std::int32_t h) { STATE_light_disable(h, 1); },
        [&](std::int32_t h) { STATE_light_set_entity_to_light(h, h); },
        [&](std::int32_t h) { STATE_engine_render(0, h); },
    };
    // Before a load only handle 0 is tried; the wider list follows once there is a world.
    for (const auto& call : calls) call(0);
    EXPECT_EQ(STATE_track_create("t", 0, v, 1), 0) << "no world, no track";
    STATE_track_delete_all();

    LoadSmall();
    // A copy, not a reference: the calls below act on the engine's scene, and a reference would
    // compare that scene with itself.
    state3d::Scene before = World();
    // Covers zero, negatives, both ends of the range and a value past a real handle. As 1 is in
    // the list, the test relies on no object or camera of the small world having that handle.
    const std::int32_t unknown[] = {0, -1, 1, 12345, INT32_MAX, INT32_MIN, Obj("Tellus") + 1000};
    for (std::int32_t h : unknown)
        for (const auto& call : calls) call(h);
    for (std::size_t i = 0; i < before.Objects().size(); ++i) {
        const state3d::Object &a = before.Objects()[i], &b = World().Objects()[i];
        EXPECT_EQ(a.position.x, b.position.x);
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.spin.x, b.spin.x);
    }
    EXPECT_EQ(World().Cameras()[0].position.y, -500);

    // Null vectors and numbers that are not finite change nothing either.
    const std::int32_t tellus = Obj("Tellus"), cam = Cam();
    STATE_object_set_scale(tellus, nullptr);
    STATE_object_set_location(tellus, nan, 0, 0);
    // Only the middle number is bad. One such number must reject the whole vector, so scale.y
    // stays 1.
    double bad[3] = {1, nan, 1};
    STATE_object_set_scale(tellus, bad);
    STATE_camera_set_speed(cam, nullptr);
    STATE_camera_set_location(cam, 0, std::numeric_limits<double>::infinity(), 0);
    // The setter returns the zoom in force, so a refused value gives back the world's 60, whereas
    // an unknown camera gives 0.
    EXPECT_EQ(STATE_camera_set_zoom(cam, nan), 60);
    EXPECT_EQ(World().FindObject(tellus)->scale.y, 1);
    EXPECT_EQ(World().FindObject(tellus)->position.x, 1000);
    EXPECT_EQ(World().FindCamera(cam)->position.y, -500);
    // A track needs a points array, at least one point and finite numbers; each of these three
    // calls breaks one of those rules and gets 0.
    EXPECT_EQ(STATE_track_create("t", 0, nullptr, 2), 0);
    EXPECT_EQ(STATE_track_create("t", 0, v, 0), 0);
    EXPECT_EQ(STATE_track_create("t", 0, bad, 1), 0);
}

TEST_F(Api, ALightShinesOnTheOneObjectBoundToIt) {
    LoadSmall();
    const std::int32_t l1 = Light("NewLight1"), l2 = Light("NewLight2");
    const std::int32_t tellus = Obj("Tellus"), cloud = Obj("TellusCloud");
    // Asks the scene again at each call, so every count reflects the bindings and switches as they
    // are at that moment.
    auto litBy = [&](std::int32_t obj) { return World().LightsOn(obj).size(); };

    EXPECT_EQ(litBy(tellus), 0u) << "unlit at the start";
    STATE_light_set_entity_to_light(l1, tellus);
    STATE_light_set_entity_to_light(l2, tellus);
    EXPECT_EQ(litBy(tellus), 2u);

    STATE_light_set_entity_to_light(l1, cloud);  // rebinding moves it
    EXPECT_EQ(litBy(tellus), 1u);
    EXPECT_EQ(litBy(cloud), 1u);

    // The second argument is 1 for off and 0 for on. Switching off keeps the binding: the light
    // returns to the cloud below without being bound again.
    STATE_light_disable(l1, 1);
    EXPECT_EQ(litBy(cloud), 0u) << "a switched-off light shines on nothing";
    STATE_light_disable(l1, 0);
    EXPECT_EQ(litBy(cloud), 1u);

    // Object 0 unbinds the light.
    STATE_light_set_entity_to_light(l1, 0);
    EXPECT_EQ(litBy(cloud), 0u);

    // Puts l1 back beside l2, which was never moved, so that the removal has two lights to clear.
    STATE_light_set_entity_to_light(l1, tellus);
    STATE_object_remove_light(tellus);
    EXPECT_EQ(litBy(tellus), 0u) << "every light let go of it";
    EXPECT_EQ(World().FindLight(l2)->boundObject, 0);
}

TEST_F(Api, ObjectsPlaceTiltSpinScaleAndHide) {
    LoadSmall();
    const std::int32_t tellus = Obj("tellus");
    const state3d::Object& o = *World().FindObject(tellus);
    STATE_object_set_location(tellus, 5, 6, 1000000);
    EXPECT_EQ(o.position.z, 1000000);

    // A turn of 90 − tilt about y leans the poles (local x) tilt degrees off upright.
    STATE_object_rotate_y(tellus, 90 - 23.5, 1);
    // The turn is 66.5 degrees, which takes local x to a z of −sin 66.5°, about −0.917. The arc
    // cosine of 0.917 is the 23.5 degrees of tilt.
    EXPECT_NEAR(std::acos(-o.orientation.Column(0).z) * 180 / state3d::kPi, 23.5, 1e-9);
    // Copied by value, as the orientation it is compared with goes on changing.
    const state3d::Vec3 pole = o.orientation.Column(0);
    // Minus two degrees a frame about local x, so ten frames turn the object by 20 degrees while
    // that axis stays put.
    STATE_object_set_physics_rotation(tellus, 1, -2, 0, 0);
    for (int i = 0; i < 10; ++i) STATE_engine_render(0, Cam());
    EXPECT_NEAR((o.orientation.Column(0) - pole).Length(), 0, 1e-12) << "spinning about the poles keeps them";
    STATE_object_set_physics_rotation(tellus, 0, 5, 5, 5);
    EXPECT_EQ(o.spin.x, 0) << "flag 0 stops the spin";
    // A further turn is about the object's own y axis, which it leaves in place.
    const state3d::Vec3 localY = o.orientation.Column(1);
    STATE_object_rotate_y(tellus, 15, 1);
    EXPECT_NEAR((o.orientation.Column(1) - localY).Length(), 0, 1e-12);
    // Fifteen degrees moves the tip of the unit-length pole by 2 sin 7.5°, about 0.26, so 0.2 is
    // passed only if the turn really happened.
    EXPECT_GT((o.orientation.Column(0) - pole).Length(), 0.2);

    double s[3] = {0.5, 0.5, 0.5};
    STATE_object_set_scale(tellus, s);
    EXPECT_DOUBLE_EQ(o.RenderedRadius(), 5);
    STATE_object_disable(tellus);
    EXPECT_FALSE(o.enabled);
    STATE_object_enable(tellus);
    EXPECT_TRUE(o.enabled);
}

// What the orbits and labels are drawn from: an object's orbit centre,
// which must be another object, and its label, cut at 64 bytes on a whole
// character; the renderer only learns that a label changed when one did.
TEST_F(Api, ObjectsKeepTheirOrbitCentreAndLabel) {
    LoadSmall();
    const std::int32_t tellus = Obj("tellus"), sun = Obj("Sun");
    const state3d::Object& o = *World().FindObject(tellus);
    STATE_object_set_orbit_centre(tellus, sun);
    EXPECT_EQ(o.orbitCentre, sun);
    STATE_object_set_orbit_centre(tellus, 9999);
    EXPECT_EQ(o.orbitCentre, sun) << "an unknown centre changes nothing";
    STATE_object_set_orbit_centre(tellus, tellus);
    EXPECT_EQ(o.orbitCentre, 0) << "circling itself is no orbit";

    // A running count, so only the difference matters. Of the three calls below just the first
    // changes anything: the second repeats the label and the null is ignored.
    const std::uint64_t before = World().LabelsChanged();
    STATE_object_set_label(tellus, "Jorden");
    STATE_object_set_label(tellus, "Jorden");
    STATE_object_set_label(tellus, nullptr);
    EXPECT_EQ(o.label, "Jorden");
    EXPECT_EQ(World().LabelsChanged(), before + 1);
    // The letters and the two-byte å make 65 bytes. A cut at 64 would keep half of the å, so the
    // label must end before it, at 63.
    const std::string long_name = std::string(63, 'a') + "å" + "bbb";  // å's two bytes straddle the limit
    STATE_object_set_label(tellus, long_name.c_str());
    EXPECT_EQ(o.label, std::string(63, 'a'));
    // An empty text clears the label, unlike null, which leaves it as it was.
    STATE_object_set_label(tellus, "");
    EXPECT_TRUE(o.label.empty());
    STATE_engine_show_orbits(1);
    STATE_engine_show_labels(1);
    EXPECT_TRUE(renderer.orbits && renderer.labels);
}

TEST_F(Api, CameraPlacesTurnsZoomsAndBanks) {
    LoadSmall();
    const std::int32_t cam = Cam();
    STATE_camera_set_location(cam, 1024, 768, 1010000);
    double x = 0, y = 0, z = 0;
    STATE_camera_get_location(cam, &x, &y, &z);
    EXPECT_EQ(x, 1024);
    EXPECT_EQ(y, 768);
    EXPECT_EQ(z, 1010000);

    // The target lies 10000 further along y than the camera, so the view starts out along +y.
    STATE_camera_point_at(cam, 1024, 10768, 1010000);
    STATE_camera_rotate_y(cam, 90, 2);
    const state3d::Camera& c = *World().FindCamera(cam);
    EXPECT_NEAR(c.forward.x, -1, 1e-12) << "looking along +y, a quarter turn left looks along −x";

    struct Zoom {
        double asked, inForce;
    };
    // The zoom is held between 2 and 150 and the setter returns what it settled on: 0 and −5 give
    // 2, and 1000 gives 150.
    for (const Zoom zoom : {Zoom{90, 90}, Zoom{2, 2}, Zoom{150, 150}, Zoom{0, 2}, Zoom{-5, 2}, Zoom{1000, 150}})
        EXPECT_EQ(STATE_camera_set_zoom(cam, zoom.asked), zoom.inForce) << zoom.asked;
    EXPECT_EQ(STATE_camera_set_bank(cam, -30), -30);
    // Whole turns are taken off the bank, so 370 becomes 10, while −30 keeps its sign.
    EXPECT_EQ(STATE_camera_set_bank(cam, 370), 10);
}

TEST_F(Api, CameraRidesTheLatestTrackUntilTracksAreDeleted) {
    LoadSmall();
    const std::int32_t cam = Cam();
    STATE_camera_set_location(cam, 0, 0, 0);
    // Two points of three numbers each: a straight track of length 100 along x. At speed 10 one
    // frame brings the camera to x = 10, far from the end.
    double points[6] = {0, 0, 0, 100, 0, 0};
    const std::int32_t track = STATE_track_create("New_track", 0, points, 2);
    ASSERT_NE(track, 0);
    double speed[3] = {10, 10, 10};
    STATE_camera_set_speed(cam, speed);
    STATE_camera_set_track(cam, track);
    STATE_camera_set_chase_type(cam, 135);
    STATE_engine_render(0, cam);
    double x, y, z;
    STATE_camera_get_location(cam, &x, &y, &z);
    EXPECT_EQ(x, 10);

    STATE_camera_set_chase_type(cam, 1);
    STATE_engine_render(0, cam);
    STATE_camera_get_location(cam, &x, &y, &z);
    EXPECT_EQ(x, 10) << "chase type 1 holds";

    // Following is switched back on first, so that the camera staying at 10 can only come from the
    // deleted tracks and not from chase type 1.
    STATE_camera_set_chase_type(cam, 135);
    STATE_track_delete_all();
    STATE_engine_render(0, cam);
    STATE_camera_get_location(cam, &x, &y, &z);
    EXPECT_EQ(x, 10) << "deleting the tracks detaches the camera";
    // Were the old handle still accepted, the next frame would carry the camera on from x = 10.
    STATE_camera_set_track(cam, track);  // a deleted track cannot be attached again
    STATE_engine_render(0, cam);
    STATE_camera_get_location(cam, &x, &y, &z);
    EXPECT_EQ(x, 10);
}

}  // namespace
