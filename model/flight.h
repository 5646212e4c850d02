// The camera flight's arithmetic: where each pass's track ends and how fast
// the camera rides it, when the tour moves on, and where the gaze points
// while it swings from the old target to a new one.
//
// Plain values in, plain values out: no engine, no controls. The handlers in
// camera/ (ApproachTarget, AimStep) read the controls and the unit's
// variables, call these and hand the results to the engine.
#pragma once

#include <array>
#include <optional>

namespace flight {

using Vec = std::array<double, 3>;  // x, y, z in the engine's order

// ---- The track of a pass ----------------------------------------------------

// The stretch from the camera towards the aim point on one pass.
struct Approach {
    Vec difference{};     // aim point less camera; a difference of 0 counts as 1
    double distance = 0;  // the difference's length, never 0
    double length = 0;    // how far short of the aim point the track ends
};

// A quarter of the distance, but never more than 1,000,000: the track ends
// three quarters of the way to the aim point, or 1,000,000 short of it from
// farther away. While everything is locked the length is 0 and the track
// ends on the aim point itself.
Approach ApproachOf(const Vec& camera, const Vec& aim, bool locked);

// The camera's speed along the track, from the rounded approach length:
// 0.2, 0.25 and 1/3 of it, so the camera slows down as it closes in.
Vec TrackSpeed(double approachLength);

// The track's end point: the aim point rounded to whole numbers, pulled
// back towards the camera by the approach length. Its height is set
// afterwards by ApproachHeight.
Vec ApproachPoint(const Vec& aim, const Approach& approach);

// The height of the end point: the orbit plane and the height bar; the Sun
// is viewed from 50,000 higher.
double ApproachHeight(int target, double planeHeight, int heightBar);

// ---- The tour ----------------------------------------------------------------

// Arrival is tested on one call in 101: once the count of calls is above 100.
bool ArrivalTested(int approachCount);

// Near enough to move on: the approach length is below the arrival margin
// (which grows while the camera is under way) plus 1000.
bool Arrived(int arrivalMargin, double approachLength);

// The body the tour goes to next: Mercury to Triton in order, then Mercury
// again (a tour begun at Charon also goes on to Mercury).
int NextTourBody(int body);

// The arrival margin stops growing at 4000.
int CappedMargin(int arrivalMargin);

// The count of calls runs 1..101 and starts over.
int NextApproachCount(int approachCount);

// ---- The gaze swing ------------------------------------------------------------

// A change of selection swings the gaze over this many passes.
inline constexpr int kSwingPasses = 100;

// Units the aim point moves a pass: 200 towards the Sun and the planets, 20
// towards a moon, whose neighbourhood is ten times smaller.
int SwingStep(int target);

// A planet and its own moon (or a body and itself) lie close enough in the
// view that the gaze jumps instead of sweeping.
bool IsClosePair(int previous, int target);

struct PlanePoint {
    double x = 0, y = 0;
};

// The aim point `offset` units off the target along each axis, on the side
// of the previous target. None when the two share a coordinate: there is no
// side to come from.
std::optional<PlanePoint> SwingAim(PlanePoint target, PlanePoint previous, double offset);

}  // namespace flight
