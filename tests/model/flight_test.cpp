// The camera flight's arithmetic on its own, with plain values: no window,
// no engine. Where each track ends, how fast the camera rides it, when the
// tour moves on, and where the swinging gaze points.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "model/body_table.h"
#include "model/flight.h"

namespace {

using flight::Vec;

constexpr double kPlane = 1000000.0;
const double kThird = 1.0 / 3.0;

struct TrackCase {
    const char* name;
    Vec camera;
    Vec aim;
    bool locked;
    double length;  // how far short of the aim point the track ends
    Vec speed;
    Vec end;  // before its height is set
};

// With a difference of 0 counted as 1, dz is 1 wherever the camera is at
// the aim point's height.
const double kJustAbove50000 = std::sqrt(30000.0 * 30000 + 40000.0 * 40000 + 1);
const double kOnPoint = std::sqrt(3.0) / 4;      // the length when camera and aim point coincide
const double kNearPoint = std::sqrt(1.125) / 4;  // and when they are a quarter unit apart in x and y

// clang-format off
const TrackCase kTracks[] = {
    {"a quarter of the way", {0, 0, kPlane}, {30000, 40000, kPlane}, false, kJustAbove50000 / 4,
     {2500, 3125, 12500 * kThird}, {22500, 30000, kPlane - 0.25}},
    // 600000 : 480000 : 640000 has length 1,000,000 exactly.
    {"exactly a million is still a quarter", {0, 0, 0}, {600000, 480000, 640000}, false, 250000,
     {50000, 62500, 250000 * kThird}, {450000, 360000, 480000}},
    {"above a million, a million short", {0, 0, 0}, {600000, 480000, 640001}, false, 1e6,
     {200000, 250000, 1e6 * kThird},
     {600000 - 6e11 / 1000001, 480000 - 4.8e11 / 1000001, 640001 - 6.40001e11 / 1000001}},
    {"locked: on the rounded aim point", {0, 0, kPlane}, {30000.5, 40001.5, kPlane}, true, 0,
     {0, 0, 0}, {30000, 40002, kPlane}},
    {"camera on the aim point", {500, 700, kPlane}, {500, 700, kPlane}, false, kOnPoint,
     {0, 0, 0}, {500 - kOnPoint / 2, 700 - kOnPoint / 2, kPlane - kOnPoint / 2}},
    // The distance rounds to 1; the divisor is never below 2.
    {"a quarter unit off the aim point", {500, 700, kPlane}, {500.25, 700.25, kPlane}, false, kNearPoint,
     {0, 0, 0}, {500 - kNearPoint * 0.25 / 2, 700 - kNearPoint * 0.25 / 2, kPlane - kNearPoint / 2}},
};
// clang-format on

TEST(FlightTest, TheTrackEndsAQuarterShortAtASpeedThatGrowsWithTheDistance) {
    for (const TrackCase& c : kTracks) {
        SCOPED_TRACE(c.name);
        const flight::Approach approach = flight::ApproachOf(c.camera, c.aim, c.locked);
        EXPECT_NEAR(approach.length, c.length, 1e-6);
        const Vec speed = flight::TrackSpeed(approach.length);
        const Vec end = flight::ApproachPoint(c.aim, approach);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(speed[i], c.speed[i], 1e-6) << "speed " << i;
            EXPECT_NEAR(end[i], c.end[i], 1e-5) << "end " << i;
        }
    }
}

TEST(FlightTest, TheEndPointsHeightIsThePlaneAndTheHeightBarTheSunsHigher) {
    EXPECT_EQ(flight::ApproachHeight(kSun, kPlane, -10000), kPlane + 40000);
    EXPECT_EQ(flight::ApproachHeight(kSun, kPlane, 0), kPlane + 50000);
    EXPECT_EQ(flight::ApproachHeight(kIo, kPlane, -10000), kPlane - 10000);
    EXPECT_EQ(flight::ApproachHeight(kJupiter, kPlane, 10000), kPlane + 10000);
}

struct ArrivalCase {
    int margin;
    double length;
    bool arrived;
};

TEST(FlightTest, TheTourArrivesInsideTheMarginTestedOnceInEveryHundredAndOneCalls) {
    for (const ArrivalCase c :
         {ArrivalCase{4000, 4999.9, true}, ArrivalCase{4000, 5000, false}, ArrivalCase{0, 999.9, true},
          ArrivalCase{0, 1000, false}, ArrivalCase{0, 0, true}}) {  // locked: always near enough
        SCOPED_TRACE(testing::Message() << "margin " << c.margin << ", length " << c.length);
        EXPECT_EQ(flight::Arrived(c.margin, c.length), c.arrived);
    }

    // The count runs 1..101; only its 101 is tested.
    std::vector<int> tested;
    int count = 0;
    for (int call = 1; call <= 303; ++call) {
        if (flight::ArrivalTested(count)) tested.push_back(call);
        count = flight::NextApproachCount(count);
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 101);
    }
    EXPECT_EQ(tested, (std::vector<int>{102, 203}));

    EXPECT_EQ(flight::CappedMargin(4010), 4000);
    EXPECT_EQ(flight::CappedMargin(4000), 4000);
    EXPECT_EQ(flight::CappedMargin(20), 20);
}

TEST(FlightTest, TheTourGoesMercuryToTritonThenStartsOver) {
    for (int body = kMercury; body < kTriton; ++body) EXPECT_EQ(flight::NextTourBody(body), body + 1) << body;
    EXPECT_EQ(flight::NextTourBody(kTriton), kMercury);
    EXPECT_EQ(flight::NextTourBody(kCharon), kMercury);  // a tour begun at Charon
}

TEST(FlightTest, TheGazeSweepsFarForPlanetsNearForMoonsAndJumpsBetweenAPlanetAndItsMoon) {
    for (int body = 0; body < kBodyCount; ++body) {
        const bool moon = body == kMoon || body >= kIo;
        EXPECT_EQ(flight::SwingStep(body), moon ? 20 : 200) << body;
    }

    struct Pair {
        int previous, target;
        bool close;
    };
    for (const Pair p : {Pair{kEarth, kMoon, true}, Pair{kMoon, kEarth, true}, Pair{kEarth, kEarth, true},
                         Pair{kPluto, kCharon, true}, Pair{kCharon, kPluto, true}, Pair{kNeptune, kTriton, true},
                         Pair{kTriton, kNeptune, true}, Pair{kJupiter, kJupiter, false}, Pair{kJupiter, kIo, false},
                         Pair{kMars, kMoon, false}, Pair{kPluto, kTriton, false}}) {
        EXPECT_EQ(flight::IsClosePair(p.previous, p.target), p.close) << p.previous << " to " << p.target;
    }
}

struct SwingCase {
    const char* name;
    flight::PlanePoint target, previous;
    std::optional<flight::PlanePoint> aim;  // for an offset of 19800
};

const SwingCase kSwings[] = {
    {"previous below left", {50000, 60000}, {10000, 20000}, flight::PlanePoint{30200, 40200}},
    {"previous above right", {10000, 20000}, {50000, 60000}, flight::PlanePoint{29800, 39800}},
    {"previous above left", {50000, 20000}, {10000, 60000}, flight::PlanePoint{30200, 39800}},
    {"previous below right", {10000, 60000}, {50000, 20000}, flight::PlanePoint{29800, 40200}},
    {"same x", {50000, 60000}, {50000, 20000}, std::nullopt},
    {"same y", {50000, 60000}, {10000, 60000}, std::nullopt},
    {"same point", {50000, 60000}, {50000, 60000}, std::nullopt},
};

TEST(FlightTest, TheSwingingGazeAimsOffTheTargetOnThePreviousTargetsSide) {
    for (const SwingCase& c : kSwings) {
        SCOPED_TRACE(c.name);
        const std::optional<flight::PlanePoint> aim = flight::SwingAim(c.target, c.previous, 19800);
        ASSERT_EQ(aim.has_value(), c.aim.has_value());
        if (!aim) continue;
        EXPECT_EQ(aim->x, c.aim->x);
        EXPECT_EQ(aim->y, c.aim->y);
    }
    // At the end of the swing the offset is 0: the aim is the target itself.
    const auto last = flight::SwingAim({50000, 60000}, {10000, 20000}, 0);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->x, 50000);
    EXPECT_EQ(last->y, 60000);
}

}  // namespace
