// Engine time: spins, camera rides and the clearance stop, frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "state3d/motion.h"

using namespace state3d;

namespace {

// A scene with one camera; the tests add what they need.
struct Rig {
    Scene scene;
    Camera* cam;
    Rig() { cam = &scene.AddCamera(Camera{}); }  // cameras are never added later, so the pointer holds

    void Ride(Vec3 end, Vec3 speed) {
        scene.RemoveAllTracks();
        Track t;
        t.points = {cam->position, end};
        cam->track = scene.AddTrack(t);
        cam->chaseType = kChaseRideTrack;
        cam->speed = speed;
    }
};

TEST(Motion, SpinTurnsAboutTheObjectsOwnAxesOncePerFrame) {
    Scene scene;
    scene.AddObject(Object{});
    scene.AddObject(Object{});
    Object& body = scene.MutableObjects()[0];
    body.orientation = Mat3::Rotation({0, 1, 0}, 90);  // poles upright: local x is world −z
    body.spin = {-10, 0, 0};                          // about the poles
    Object& ring = scene.MutableObjects()[1];
    ring.kind = ObjectKind::Ring;
    ring.spin = {0, 0, 5};

    for (int i = 0; i < 9; ++i) AdvanceFrame(scene);

    EXPECT_EQ(scene.Frame(), 9u);
    const Vec3 pole = body.orientation.Column(0), y = body.orientation.Column(1);
    EXPECT_NEAR(pole.z, -1, 1e-12) << "the poles stay put";
    // Local y started along world y; −90 degrees about a pole axis of −z
    // turns it a quarter round, to world −x.
    EXPECT_NEAR(y.x, -1, 1e-12);
    EXPECT_NEAR(y.y, 0, 1e-12);
    // The ring turned 45 degrees in its own plane.
    EXPECT_NEAR(ring.orientation.Column(0).x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(ring.orientation.Column(2).z, 1, 1e-12);
}

TEST(Motion, LongSpinStaysARotation) {
    Scene scene;
    Object& o = scene.AddObject(Object{});
    o.spin = {3.7, 1.1, -2.3};
    for (int i = 0; i < 100000; ++i) AdvanceFrame(scene);
    const Mat3 r = o.orientation;
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(r.Column(a).Length(), 1, 1e-12);
        EXPECT_NEAR(r.Column(a).Dot(r.Column((a + 1) % 3)), 0, 1e-12);
    }
}

TEST(Motion, RideStepsAreCappedPerAxisAndNeverPassTheEnd) {
    Rig rig;
    rig.Ride({100, -25, 3}, {10, 10, 10});
    for (int frame = 1; frame <= 12; ++frame) {
        const Vec3 before = rig.cam->position;
        AdvanceFrame(rig.scene);
        const Vec3 p = rig.cam->position;
        EXPECT_LE(std::abs(p.x - before.x), 10 + 1e-12);
        EXPECT_LE(std::abs(p.y - before.y), 10 + 1e-12);
        EXPECT_GE(100 - p.x, 0);
        EXPECT_LE(-25 - p.y, 0);
        EXPECT_LE(p.z, 3);
    }
    EXPECT_EQ(rig.cam->position.x, 100);
    EXPECT_EQ(rig.cam->position.y, -25);
    EXPECT_EQ(rig.cam->position.z, 3);
}

TEST(Motion, SofteningStartsGentlyAndElasticityArrivesGently) {
    struct Case {
        double softness, elasticity, speed;
        double firstStep;  // along x, towards an end 100 away
    };
    const Case cases[] = {
        {0, 0, 10, 10},          // plain: the speed
        {0.5, 0, 10, 5},         // softness: half the speed, the rest carried from standstill
        {0, 0.1, 1000, 90},      // elasticity: leaves a tenth of the way
        {0.1, 0.1, 1000, 90},    // both: the smaller wins
        {0, 0, 0, 0},            // no speed, no motion
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.cam->softness = c.softness;
        rig.cam->elasticity = c.elasticity;
        rig.Ride({100, 0, 0}, {c.speed, c.speed, c.speed});
        AdvanceFrame(rig.scene);
        EXPECT_NEAR(rig.cam->position.x, c.firstStep, 1e-9) << c.softness << " " << c.elasticity;
    }
}

TEST(Motion, OnlyARidingCameraWithATrackMoves) {
    struct Case {
        const char* what;
        int chase;
        bool keepTrack;
        Vec3 offset;
        Vec3 expected;
    };
    const Case cases[] = {
        {"rides", kChaseRideTrack, true, {}, {10, 0, 0}},
        {"offset added", kChaseRideTrack, true, {0, 0, 5}, {10, 0, 5}},
        {"holds", kChaseHold, true, {}, {0, 0, 0}},
        {"unknown chase type holds", 7, true, {}, {0, 0, 0}},
        {"tracks deleted", kChaseRideTrack, false, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.Ride({10, 0, 0}, {50, 50, 50});
        rig.cam->chaseType = c.chase;
        rig.cam->trackOffset = c.offset;
        if (!c.keepTrack) rig.scene.RemoveAllTracks();
        AdvanceFrame(rig.scene);
        EXPECT_NEAR((rig.cam->position - c.expected).Length(), 0, 1e-12) << c.what;
    }
}

// The program's flight: on every frame a fresh track from the camera to three
// quarters of the way to the aim, at a speed that grows with the distance.
void FlyOneFrame(Rig& rig, Vec3 aim) {
    const Vec3 c = rig.cam->position;
    const Vec3 end = c + (aim - c) * 0.75;
    const double quarter = std::round((aim - c).Length() * 0.25);
    rig.Ride(end, {quarter * 0.2, quarter * 0.25, quarter / 3});
    AdvanceFrame(rig.scene);
}

TEST(Motion, SuccessiveTracksConvergeOnAFixedPointWithoutOvershoot) {
    Rig rig;
    rig.cam->softness = 0.1;
    rig.cam->elasticity = 0.1;
    rig.cam->position = {-40000, 90000, 1010000};
    const Vec3 aim{30000, 40000, 1000000};
    double last = (aim - rig.cam->position).Length();
    for (int frame = 0; frame < 600; ++frame) {
        FlyOneFrame(rig, aim);
        const Vec3 p = rig.cam->position, left = aim - p;
        // Never past the aim on any axis, never farther than before.
        EXPECT_LE(p.x, aim.x);
        EXPECT_GE(p.y, aim.y);
        EXPECT_GE(p.z, aim.z);
        ASSERT_LE(left.Length(), last + 1e-9) << "frame " << frame;
        last = left.Length();
    }
    EXPECT_LT(last, 10);  // from 86,000 away
}

TEST(Motion, ClearanceStopsTheRideOnTheBodysSphere) {
    Rig rig;
    Object& body = rig.scene.AddObject(Object{});
    body.radius = 100;
    body.scale = {2, 2, 2};
    body.clearance = 3;  // keep 600 from the centre
    body.position = {5000, 0, 0};
    rig.cam->softness = 0.1;
    rig.cam->elasticity = 0.1;
    for (int frame = 0; frame < 400; ++frame) {
        FlyOneFrame(rig, body.position);
        ASSERT_GE((rig.cam->position - body.position).Length(), 600 - 1e-6) << "frame " << frame;
    }
    EXPECT_NEAR((rig.cam->position - body.position).Length(), 600, 1e-6);

    // Resting on the sphere: it stays there.
    const Vec3 rest = rig.cam->position;
    for (int frame = 0; frame < 50; ++frame) FlyOneFrame(rig, body.position);
    EXPECT_NEAR((rig.cam->position - rest).Length(), 0, 1e-6);

    // A disabled body is no obstacle.
    body.enabled = false;
    for (int frame = 0; frame < 400; ++frame) FlyOneFrame(rig, body.position);
    EXPECT_LT((rig.cam->position - body.position).Length(), 100);
}

TEST(Motion, CameraFollowsAMovingBodySmoothly) {
    Rig rig;
    Object& body = rig.scene.AddObject(Object{});
    body.radius = 50;
    body.clearance = 4;  // keep 200
    body.position = {3000, 0, 0};
    rig.cam->softness = 0.1;
    rig.cam->elasticity = 0.1;
    for (int frame = 0; frame < 300; ++frame) FlyOneFrame(rig, body.position);

    // The body now circles slowly (3 units a frame). The camera, pressed
    // against its clearance sphere, is towed along: it keeps its distance,
    // moves on with the body every frame, and its step changes gently (a
    // trembling camera would change its step by about a whole step).
    const double orbit = 3000, stepAngle = 0.001, bodyStep = orbit * stepAngle;
    Vec3 lastStep;
    double worstChange = 0;
    for (int frame = 0; frame < 500; ++frame) {
        const double a = stepAngle * (frame + 1);
        const Vec3 heading{-std::sin(a), std::cos(a), 0};
        body.position = Vec3{std::cos(a), std::sin(a), 0} * orbit;
        const Vec3 before = rig.cam->position;
        FlyOneFrame(rig, body.position);
        ASSERT_NEAR((rig.cam->position - body.position).Length(), 200, 1e-6) << "frame " << frame;
        const Vec3 step = rig.cam->position - before;
        ASSERT_GT(step.Dot(heading), 0) << "frame " << frame;
        ASSERT_LT(step.Length(), 1.5 * bodyStep) << "frame " << frame;
        if (frame > 0) worstChange = std::max(worstChange, (step - lastStep).Length());
        lastStep = step;
    }
    EXPECT_LT(worstChange, 0.2 * bodyStep);
}

// As the program flies: the track is laid towards where the body is, then
// the body moves on, then the frame is rendered.
void ChaseOneFrame(Rig& rig, Object& body, Vec3 bodyStep) {
    const Vec3 c = rig.cam->position, aim = body.position;
    const double quarter = std::round((aim - c).Length() * 0.25);
    rig.Ride(c + (aim - c) * 0.75, {quarter * 0.2, quarter * 0.25, quarter / 3});
    body.position = body.position + bodyStep;
    AdvanceFrame(rig.scene);
}

TEST(Motion, TheRideKeepsUpWithABodyFasterThanItsOwnSpeed) {
    Rig rig;
    rig.scene.AddObject(Object{});
    rig.scene.AddObject(Object{});
    Object& fast = rig.scene.MutableObjects()[0];
    fast.radius = 25;
    fast.clearance = 4;  // keep 100
    fast.position = {4000, 3000, 0};
    Object& other = rig.scene.MutableObjects()[1];  // a body the camera passes on its way
    other.radius = 10;
    other.clearance = 2;
    other.position = {1500, 1100, 0};
    rig.cam->softness = 0.1;
    rig.cam->elasticity = 0.1;
    // 60 units a frame: near the body the ride alone (5% of the distance a
    // frame) could never catch it.
    const Vec3 pace{0, 60, 0};
    int arrived = -1;
    for (int frame = 0; frame < 400 && arrived < 0; ++frame) {
        ChaseOneFrame(rig, fast, pace);
        if ((rig.cam->position - fast.position).Length() <= 102) arrived = frame;
    }
    ASSERT_GE(arrived, 0) << "never reached";
    EXPECT_EQ(rig.cam->chasing, fast.handle);
    for (int frame = 0; frame < 200; ++frame) {
        ChaseOneFrame(rig, fast, pace);
        const double d = (rig.cam->position - fast.position).Length();
        ASSERT_GE(d, 100 - 1e-6) << "frame " << frame;
        ASSERT_LE(d, 110) << "frame " << frame;
    }
}

TEST(Motion, ANewTargetIsChasedWithoutAJump) {
    Rig rig;
    rig.scene.AddObject(Object{});
    rig.scene.AddObject(Object{});
    Object& a = rig.scene.MutableObjects()[0];
    Object& b = rig.scene.MutableObjects()[1];
    a.radius = b.radius = 10;
    a.clearance = b.clearance = 3;
    a.position = {1000, 0, 0};
    b.position = {-20000, 5000, 0};
    for (int frame = 0; frame < 200; ++frame) ChaseOneFrame(rig, a, {0, 40, 0});
    ASSERT_EQ(rig.cam->chasing, a.handle);
    // Now fly to b, which stands still: the camera leaves a's frame at once.
    double largest = 0;
    for (int frame = 0; frame < 10; ++frame) {
        const Vec3 before = rig.cam->position;
        ChaseOneFrame(rig, b, {});
        largest = std::max(largest, (rig.cam->position - before).Length());
    }
    EXPECT_EQ(rig.cam->chasing, b.handle);
    const double fullSpeed = std::hypot(0.2, 0.25, 1.0 / 3) * 21000 * 0.25;
    EXPECT_LT(largest, fullSpeed);
}

TEST(Motion, ABodyCrossingTheTrackForAMomentDoesNotTakeTheChase) {
    Rig rig;
    rig.scene.AddObject(Object{});
    rig.scene.AddObject(Object{});
    Object& target = rig.scene.MutableObjects()[0];
    Object& crosser = rig.scene.MutableObjects()[1];
    target.radius = crosser.radius = 10;
    target.clearance = crosser.clearance = 2;
    target.position = {50000, 0, 0};
    crosser.position = {0, 1e6, 0};  // far off at first
    for (int frame = 0; frame < 10; ++frame) ChaseOneFrame(rig, target, {});
    ASSERT_EQ(rig.cam->chasing, target.handle);
    // Mid-flight, another body sweeps up through the track's end.
    const Vec3 c = rig.cam->position;
    crosser.position = c + (target.position - c) * 0.75 + Vec3{0, 0, -1000};
    for (int frame = 0; frame < 10; ++frame) {
        ChaseOneFrame(rig, target, {});
        crosser.position = crosser.position + Vec3{0, 0, 200};
        EXPECT_EQ(rig.cam->chasing, target.handle) << "frame " << frame;
    }
    EXPECT_EQ(rig.cam->position.z, 0) << "the crossing body carried the camera off";
}

TEST(Motion, AFastStepStopsAtTheSphereInsteadOfJumpingIntoIt) {
    Rig rig;
    Object& body = rig.scene.AddObject(Object{});
    body.radius = 10;
    body.clearance = 2;  // keep 20
    body.position = {1000, 0, 0};
    rig.cam->position = {900, 0, 0};
    rig.Ride({1200, 0, 0}, {100, 100, 100});  // one step would land on the centre, two beyond
    for (int frame = 0; frame < 3; ++frame) AdvanceFrame(rig.scene);
    EXPECT_NEAR(rig.cam->position.x, 980, 1e-9);
    EXPECT_EQ(rig.cam->position.z, 0);
}

// A planet's clearance sphere that reaches past its moon yields to the
// moon the ride leads to, down to a little above the planet's surface;
// riding to the planet itself, the camera keeps the whole clearance.
TEST(Motion, APlanetsClearanceYieldsToTheMoonTheRideLeadsTo) {
    struct Case {
        const char* what;
        double moonAt;    // the moon's distance from the planet's centre (planet keep 30, radius 10)
        double moonKeep;  // twice the moon's radius
        bool toMoon;      // the ride leads to the moon, else to the planet
        double stopFrom;  // where the camera must stop: its distance from the planet's centre
    };
    const Case cases[] = {
        {"moon inside the planet's sphere", 25, 2, true, 27},     // on the moon's sphere
        {"moon outside the planet's sphere", 50, 2, true, 52},    // nothing to yield
        {"moon just above the surface", 10.2, 0.5, true, 11},     // the planet keeps 1.1 radii
        {"ride to the planet past its moon", 25, 2, false, 30},   // the whole clearance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        Object& planet = rig.scene.AddObject(Object{});
        planet.radius = 10;
        planet.clearance = 3;
        Object& moon = rig.scene.AddObject(Object{});
        moon.radius = c.moonKeep / 2;
        moon.clearance = 2;
        moon.position = {c.moonAt, 0, 0};
        rig.cam->position = {200, 0, 0};
        rig.Ride(c.toMoon ? moon.position : planet.position, {5, 5, 5});
        for (int frame = 0; frame < 200; ++frame) AdvanceFrame(rig.scene);
        EXPECT_NEAR(rig.cam->position.x, c.stopFrom, 1e-6);
        EXPECT_NEAR(rig.cam->position.y, 0, 1e-6);
    }
}

TEST(Motion, KeepClearLeavesOutsidePointsAloneAndLiftsTheCentre) {
    Scene scene;
    Object& o = scene.AddObject(Object{});
    o.radius = 10;
    o.clearance = 1;
    const Vec3 outside{20, 0, 0};
    EXPECT_EQ(KeepClear(scene, outside).x, 20);
    const Vec3 lifted = KeepClear(scene, {0, 0, 0});
    EXPECT_NEAR(lifted.z, 10, 1e-12);
    const Vec3 pushed = KeepClear(scene, {0, 5, 0});
    EXPECT_NEAR(pushed.y, 10, 1e-12);
}

}  // namespace
