// The camera's flight: end point, speed and height of each new track, the
// tour's arrival rule and order, the track's life on the engine, and zoom.
#include <QLabel>
#include <cmath>

#include "camera_fixture.h"

namespace {

using Vec = std::array<double, 3>;

// The expected values rest on the distance from camera to aim point. Up to 1,000,000 the approach
// is a quarter of it, above that a fixed 1,000,000.
struct GeometryCase {
    const char* name;
    Vec camera;
    Vec aim;
    // 1 locks the flight: the speed is zero and the end is the aim point itself, with halves
    // rounded to the even number, so 30000.5 gives 30000 and 40001.5 gives 40002.
    int freeze;
    int target;
    int height;  // Angledist position
    // A fifth, a quarter and a third of the approach on x, y and z: a distance of 50000 gives an
    // approach of 12500 and speeds of 2500, 3125 and 4166.67. Rows on or beside the aim point
    // expect zero.
    Vec speed;
    // x and y lie the approach length short of the aim point, on the camera's side: 30000 - 12500
    // * 30000 / 50000 = 22500. z ignores the aim height; it is 1e6 plus the height bar, and 50000
    // more for the Sun, so -10000 gives 1e6 + 40000.
    Vec end;
};

const double kThird = 1.0 / 3.0;
// A zero difference counts as 1, so the distance is sqrt(3) and never zero. L is a quarter of
// that, and N is the distance rounded to a whole number, 1.73 to 2.
const double kOnPoint = std::sqrt(3.0) / 4 / 2;  // L / N when the camera is on the aim point
// The differences 0.25, 0.25 and a zero counted as 1 give sqrt(1.125), about 1.06. That would
// round to 1, but N is at least 2. The offset is taken from the rounded aim, 500 and not 500.25.
const double kNearPoint = std::sqrt(1.125) / 4 * 0.25 / 2;  // L * dx / N a quarter unit off, N raised to 2

// In the row above the cap the distance is about 1000000.64, which rounds to the divisor 1000001
// seen in its end point.
const GeometryCase kGeometry[] = {
    {"quarter of the way", {0, 0, 1e6}, {30000, 40000, 1e6}, 0, kJupiter, 0,
     {2500, 3125, 12500 * kThird}, {22500, 30000, 1e6}},
    {"exactly the cap is still a quarter", {0, 0, 0}, {600000, 480000, 640000}, 0, kJupiter, 0,
     {50000, 62500, 250000 * kThird}, {450000, 360000, 1e6}},
    {"above the cap a fixed million", {0, 0, 0}, {600000, 480000, 640001}, 0, kJupiter, 0,
     {200000, 250000, 1e6 * kThird}, {600000 - 6e11 / 1000001, 480000 - 4.8e11 / 1000001, 1e6}},
    {"locked ends on the rounded aim point", {0, 0, 1e6}, {30000.5, 40001.5, 1e6}, 1, kJupiter, 250,
     {0, 0, 0}, {30000, 40002, 1e6 + 250}},
    {"the Sun is viewed from higher up", {0, 0, 1e6}, {30000, 40000, 1e6}, 0, kSun, -10000,
     {2500, 3125, 12500 * kThird}, {22500, 30000, 1e6 + 40000}},
    {"other bodies from the height bar alone", {0, 0, 1e6}, {30000, 40000, 1e6}, 0, kIo, -10000,
     {2500, 3125, 12500 * kThird}, {22500, 30000, 1e6 - 10000}},
    {"camera on the aim point", {500, 700, 1e6}, {500, 700, 1e6}, 0, kMars, 0,
     {0, 0, 0}, {500 - kOnPoint, 700 - kOnPoint, 1e6}},
    {"a quarter unit off the aim point", {500, 700, 1e6}, {500.25, 700.25, 1e6}, 0, kMars, 0,
     {0, 0, 0}, {500 - kNearPoint, 700 - kNearPoint, 1e6}},
};

TEST_F(CameraTest, ApproachSetsEndPointSpeedAndHeight) {
    for (const GeometryCase& c : kGeometry) {
        SCOPED_TRACE(c.name);
        FreezeAll = c.freeze;
        TargetIndex = c.target;
        form->Angledist->SetPosition(c.height);
        rec::ClearLog();

        // ApproachTarget overwrites its second argument with the end point, so it gets a copy and
        // the table row stays intact.
        Vec target = c.aim;
        form->ApproachTarget(c.camera, target);

        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(CameraSpeed[i], c.speed[i], 1e-6) << "speed " << i;
            EXPECT_NEAR(target[i], c.end[i], 1e-5) << "end " << i;
        }
        const auto speeds = Numbers("STATE_camera_set_speed");
        ASSERT_EQ(speeds.size(), 1u);
        // Compared exactly, unlike the table values: the engine must get the very numbers kept in
        // CameraSpeed, in a single call.
        EXPECT_EQ(speeds[0], (std::vector<double>{rec::kCamera, CameraSpeed[0], CameraSpeed[1], CameraSpeed[2]}));
    }
}

// Differences chosen so that the distance is 4 * approach with all three
// components nonzero (a 0.6 : 0.48 : 0.64 direction has length 1).
Vec AimForApproach(double approach) {
    // Holds for approaches up to 250000, where the distance reaches the cap of 1,000,000; beyond
    // it the approach is no longer a quarter.
    const double d = 4 * approach;
    return {0.6 * d, 0.48 * d, 0.64 * d};
}

struct StepCase {
    const char* name;
    // Slack added to a base of 1000 when arrival is tested: at 4000 an approach of 4999.9 arrives
    // and 5000 does not. A step to the next body sets it back to 0.
    int margin;
    double approach;
    int freeze;
    bool tour;
    // Calls since the last arrival test. A call that finds 101 starts the count again and leaves
    // 1, whether or not the tour steps or is even on; one that finds 100 only counts on to 101.
    int count;
    int target;
    int targetAfter;
    int marginAfter;
    int countAfter;
};

const StepCase kSteps[] = {
    {"just inside the widest margin", 4000, 4999.9, 0, true, 101, kMoon, kJupiter, 0, 1},
    {"the margin is a strict bound", 4000, 5000, 0, true, 101, kMoon, kMoon, 4000, 1},
    {"arrival is tested only after 100 calls", 4000, 100, 0, true, 100, kMoon, kMoon, 4000, 101},
    {"no step outside the tour", 4000, 100, 0, false, 101, kMoon, kMoon, 4000, 1},
    {"Triton is followed by Mercury", 0, 100, 0, true, 101, kTriton, kMercury, 0, 1},
    {"Charon is left for Mercury", 0, 100, 0, true, 101, kCharon, kMercury, 0, 1},
    {"the margin stops growing at 4000", 4010, 250000, 0, true, 7, kSaturn, kSaturn, 4000, 8},
    {"a locked tour arrives however far", 0, 250000, 1, true, 101, kSaturn, kUranus, 0, 1},
};

TEST_F(CameraTest, TourStepsOnArrivalOnceInEveryHundredAndOneCalls) {
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.name);
        // Each call changes these globals, so every row sets all of them and does not depend on
        // the row before.
        ArrivalMargin = c.margin;
        FreezeAll = c.freeze;
        TourMode = c.tour;
        ApproachCount = c.count;
        TargetIndex = c.target;

        Vec target = AimForApproach(c.approach);
        form->ApproachTarget({0, 0, 0}, target);

        EXPECT_EQ(TargetIndex, c.targetAfter);
        EXPECT_EQ(ArrivalMargin, c.marginAfter);
        EXPECT_EQ(ApproachCount, c.countAfter);
    }
}

TEST_F(CameraTest, TourVisitsMercuryToTritonInOrderAndStartsOver) {
    // The camera stands on the target that is passed in below, so each arrival test succeeds and
    // only the call count sets the pace.
    rec::Config().cameraLocation = {5000, 6000, 1e6};  // already at every target
    TourMode = true;
    TargetIndex = kMercury;

    std::vector<int> visited{TargetIndex};
    std::vector<int> stepCalls;
    // One step on call 102 and 18 more at intervals of 101 make 19 steps: 17 to reach Triton, one
    // back to Mercury and one on to Venus.
    for (int call = 1; call <= 102 + 101 * 18; ++call) {
        // Made afresh for each call, because BuildCameraTrack writes the end point into it.
        Vec target{5000, 6000, 1e6};
        form->BuildCameraTrack(rec::kCamera, target);
        if (TargetIndex != visited.back()) {
            visited.push_back(TargetIndex);
            stepCalls.push_back(call);
        }
    }

    std::vector<int> expected;
    for (int b = kMercury; b <= kTriton; ++b) expected.push_back(b);
    expected.push_back(kMercury);
    expected.push_back(kVenus);
    EXPECT_EQ(visited, expected);
    ASSERT_FALSE(stepCalls.empty());
    EXPECT_EQ(stepCalls.front(), 102);  // the first test comes on the 102nd call
    // A test leaves the count at 1, so 100 further calls bring it to 101 and the next one tests
    // again.
    for (size_t i = 1; i < stepCalls.size(); ++i) EXPECT_EQ(stepCalls[i] - stepCalls[i - 1], 101);
}

TEST_F(CameraTest, EachPassReplacesTheTrackAndAttachesItUnlessLocked) {
    rec::Config().cameraLocation = {100, 200, 1010000};
    // Nonzero on purpose, so that the zeros expected below can only come from the pass itself.
    TrackOffset = {7, 8, 9};
    TargetIndex = kJupiter;

    Vec target{30100, 40200, 5};  // its height is the camera's from the start
    form->BuildCameraTrack(rec::kCamera, target);

    std::vector<std::string> names;
    for (const rec::Call& c : rec::Calls()) names.push_back(c.name);
    // The order matters as well as the set of calls: the old tracks are deleted before the new one
    // is created, and the new one is attached last.
    EXPECT_EQ(names, (std::vector<std::string>{"STATE_camera_set_track_offset", "STATE_camera_get_location",
                                               "STATE_camera_set_speed", "STATE_track_delete_all",
                                               "STATE_track_create", "STATE_camera_set_track"}));
    EXPECT_EQ(TrackOffset, (Vec{0, 0, 0}));
    EXPECT_EQ(rec::Calls()[0].numbers, (std::vector<double>{rec::kCamera, 0, 0, 0}));
    const rec::Call& create = rec::Calls()[4];
    EXPECT_EQ(create.text, "New_track");
    ASSERT_EQ(create.numbers.size(), 8u);  // type, six coordinates, point count
    EXPECT_EQ(create.numbers[0], 0);
    EXPECT_EQ(create.numbers[7], 2);
    // The start is the camera's location and the end a quarter of the way on. With differences of
    // 30000 and 40000 the approach is 12500, so x ends at 30100 - 7500 = 22600 and y at 40200 -
    // 10000 = 30200.
    const double expectedPoints[6] = {100, 200, 1010000, 22600, 30200, 1e6};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(create.numbers[1 + i], expectedPoints[i], 1e-3) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(target[i], create.numbers[4 + i]) << "end point returned " << i;
    EXPECT_EQ(TrackHandle, rec::kFirstTrack);
    EXPECT_EQ(rec::Log("STATE_camera_set_track"), (std::vector<std::string>{"STATE_camera_set_track(201,301)"}));

    FreezeAll = 1;
    rec::ClearLog();
    // Set again because the first pass replaced it with its end point.
    target = {30100, 40200, 1e6};
    form->BuildCameraTrack(rec::kCamera, target);
    // A locked pass still lays a new track and keeps its handle, but the camera is not put on it
    // and its speed is set to zero.
    EXPECT_EQ(rec::Log("STATE_track_create").size(), 1u);
    EXPECT_EQ(TrackHandle, rec::kFirstTrack + 1);
    EXPECT_TRUE(rec::Log("STATE_camera_set_track").empty());
    EXPECT_EQ(rec::Log("STATE_camera_set_speed"), (std::vector<std::string>{"STATE_camera_set_speed(201,[0,0,0])"}));
}

TEST_F(CameraTest, ZoomGoesToTheEngineAndTheCaption) {
    struct Case {
        int position;
        int shown;
    };
    // The last two rows lie outside the range of 2 to 150 and must be shown and sent as its
    // nearest limit.
    for (const Case c : {Case{90, 90}, Case{2, 2}, Case{150, 150}, Case{400, 150}, Case{-5, 2}}) {
        SCOPED_TRACE(c.position);
        rec::ClearLog();
        form->ZoomScale->SetPosition(c.position);
        form->ZoomScaleChange(form->ZoomScale);
        // The whole log must be this one call, so moving the bar by itself must send nothing to
        // the engine.
        EXPECT_EQ(rec::Log(), (std::vector<std::string>{"STATE_camera_set_zoom(201," + std::to_string(c.shown) + ")"}));
        EXPECT_EQ(form->ZoomLabel->text(), QString("MIN---Zooma in/ut (%1)---MAX").arg(c.shown));
    }
}

}  // namespace
