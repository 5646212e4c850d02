// Camera flight: a fresh two-point track towards the target on every pass,
// a speed that grows with the remaining distance, the tour step, and zoom.
//
// The camera is never placed directly. Each pass lays a track from where the
// camera is to a point about three quarters of the way to the target, so the
// camera closes in smoothly and keeps following the target as it orbits.
#include <QLabel>
#include <cmath>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "engine/state_engine.h"
#include "model/body_table.h"
#include "model/rounding.h"
#include "model/value_caption.h"
#include "toolkit/track_bar.h"

namespace {

constexpr double kMaxApproach = 1000000.0;  // the longest stretch one track covers
constexpr double kSunHeight = 50000.0;      // the Sun is viewed from higher up
constexpr int kMarginLimit = 4000;          // the tour's arrival slack stops growing here
constexpr int kArrivalBase = 1000;          // near enough, before any slack
constexpr int kTestEvery = 100;             // the tour tests arrival on one call in 101
constexpr int kLastTourBody = kTriton;      // the tour runs Mercury .. Triton

// A difference of zero becomes 1 so that the distance is never 0.
double NonZero(double d) { return d == 0 ? 1.0 : d; }

}  // namespace

void TKretsoraForm::BuildCameraTrack(std::int32_t camera, std::array<double, 3>& target) {
    std::array<double, 6> points{};
    TrackHandle = 0;

    TrackOffset = {0, 0, 0};
    STATE_camera_set_track_offset(camera, TrackOffset.data());

    std::array<double, 3> location{};
    STATE_camera_get_location(camera, &location[0], &location[1], &location[2]);
    target[2] = location[2];  // from here on the target differs only in the plane

    ApproachTarget(location, target);

    points = {location[0], location[1], location[2], target[0], target[1], target[2]};
    STATE_track_delete_all();  // also the track the camera was riding
    TrackHandle = STATE_track_create("New_track", 0, points.data(), 2);
    // While everything is locked the track is laid but the camera stays put.
    if (FreezeAll == 0) STATE_camera_set_track(camera, TrackHandle);
}

void TKretsoraForm::ApproachTarget(const std::array<double, 3>& cameraLocation, std::array<double, 3>& target) {
    const double cap = FreezeAll == 0 ? kMaxApproach : 0.0;

    const double dx = NonZero(target[0] - cameraLocation[0]);
    const double dy = NonZero(target[1] - cameraLocation[1]);
    const double dz = NonZero(target[2] - cameraLocation[2]);
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double approach = distance > cap ? cap : distance * 0.25;

    // Tour step: the longer the camera has been under way (the larger the
    // margin), the farther from the body the tour may move on.
    if (ArrivalMargin + kArrivalBase > approach && TourMode && ApproachCount > kTestEvery) {
        ArrivalMargin = 0;
        ++TargetIndex;
        if (TargetIndex > kLastTourBody) TargetIndex = kMercury;
    }

    const double rounded = RoundEven(approach);
    CameraSpeed = {rounded * 0.2, rounded * 0.25, rounded / 3};
    STATE_camera_set_speed(CameraHandle, CameraSpeed.data());

    for (double& v : target) v = RoundEven(v);

    // Held as a double: a rounded distance can exceed any 32-bit count.
    double divisor = RoundEven(distance);
    if (divisor < 2) divisor = 2;
    target[0] -= approach * dx / divisor;
    target[1] -= approach * dy / divisor;
    target[2] -= approach * dz / divisor;

    const double height = Angledist->Position();
    target[2] = TargetIndex != kSun ? PlaneHeight + height : PlaneHeight + kSunHeight + height;

    if (ArrivalMargin > kMarginLimit) ArrivalMargin = kMarginLimit;
    if (ApproachCount > kTestEvery) ApproachCount = 0;
    ++ApproachCount;
}

void TKretsoraForm::ZoomScaleChange(QObject*) {
    const int zoom = ZoomScale->Position();
    STATE_camera_set_zoom(CameraHandle, zoom);
    ZoomLabel->setText(ValueCaption(texts::kZoomTitle, zoom));
}
