#include "model/flight.h"

#include <cmath>

#include "model/body_table.h"
#include "model/rounding.h"

namespace flight {
namespace {

constexpr double kMaxApproach = 1000000.0;  // the longest stretch one track covers
constexpr double kSunHeight = 50000.0;      // the Sun is viewed from higher up
constexpr int kArrivalBase = 1000;          // near enough, before any margin
constexpr int kMarginLimit = 4000;          // the arrival margin stops growing here
constexpr int kTestEvery = 100;             // arrival is tested on one call in 101
constexpr int kLastTourBody = kTriton;      // the tour runs Mercury .. Triton

// A difference of zero becomes 1 so that the distance is never 0.
double NonZero(double d) { return d == 0 ? 1.0 : d; }

bool BothIn(int a, int b, int first, int second) { return (a == first || a == second) && (b == first || b == second); }

}  // namespace

Approach ApproachOf(const Vec& camera, const Vec& aim, bool locked) {
    const double cap = locked ? 0.0 : kMaxApproach;
    Approach a;
    for (int i = 0; i < 3; ++i) a.difference[i] = NonZero(aim[i] - camera[i]);
    const auto& [dx, dy, dz] = a.difference;
    a.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    a.length = a.distance > cap ? cap : a.distance * 0.25;
    return a;
}

Vec TrackSpeed(double approachLength) {
    const double rounded = RoundEven(approachLength);
    return {rounded * 0.2, rounded * 0.25, rounded / 3};
}

Vec ApproachPoint(const Vec& aim, const Approach& approach) {
    // Held as a double: a rounded distance can exceed any 32-bit count.
    double divisor = RoundEven(approach.distance);
    if (divisor < 2) divisor = 2;
    Vec end{};
    for (int i = 0; i < 3; ++i) end[i] = RoundEven(aim[i]) - approach.length * approach.difference[i] / divisor;
    return end;
}

double ApproachHeight(int target, double planeHeight, int heightBar) {
    const double height = heightBar;
    return target != kSun ? planeHeight + height : planeHeight + kSunHeight + height;
}

bool ArrivalTested(int approachCount) { return approachCount > kTestEvery; }

bool Arrived(int arrivalMargin, double approachLength) { return arrivalMargin + kArrivalBase > approachLength; }

int NextTourBody(int body) { return body + 1 > kLastTourBody ? kMercury : body + 1; }

int CappedMargin(int arrivalMargin) { return arrivalMargin > kMarginLimit ? kMarginLimit : arrivalMargin; }

int NextApproachCount(int approachCount) { return (approachCount > kTestEvery ? 0 : approachCount) + 1; }

int SwingStep(int target) { return target >= kIo || target == kMoon ? 20 : 200; }

bool IsClosePair(int previous, int target) {
    return BothIn(previous, target, kEarth, kMoon) || BothIn(previous, target, kPluto, kCharon) ||
           BothIn(previous, target, kNeptune, kTriton);
}

// t the target, p the previous target, d the offset.
std::optional<PlanePoint> SwingAim(PlanePoint t, PlanePoint p, double d) {
    if (t.x > p.x && t.y > p.y) return PlanePoint{t.x - d, t.y - d};
    if (t.x < p.x && t.y < p.y) return PlanePoint{t.x + d, t.y + d};
    if (t.x > p.x && t.y < p.y) return PlanePoint{t.x - d, t.y + d};
    if (t.x < p.x && t.y > p.y) return PlanePoint{t.x + d, t.y - d};
    return std::nullopt;
}

}  // namespace flight
