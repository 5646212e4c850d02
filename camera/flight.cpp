// Camera flight: a fresh two-point track towards the target on every pass,
// a speed that grows with the remaining distance, the tour step, and zoom.
//
// The camera is never placed directly. Each pass lays a track from where the
// camera is to a point about three quarters of the way to the target, so the
// camera closes in smoothly and keeps following the target as it orbits.
// The arithmetic of it lives in the model core (model/flight.h); these
// handlers read the controls, keep the unit's state and talk to the engine.
#include <QLabel>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "engine/state_engine.h"
#include "model/body_table.h"
#include "model/flight.h"
#include "model/value_caption.h"
#include "toolkit/track_bar.h"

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
    const flight::Approach approach = flight::ApproachOf(cameraLocation, target, FreezeAll != 0);

    // Tour step: the longer the camera has been under way (the larger the
    // margin), the farther from the body the tour may move on.
    if (TourMode && flight::ArrivalTested(ApproachCount) && flight::Arrived(ArrivalMargin, approach.length)) {
        ArrivalMargin = 0;
        TargetIndex = flight::NextTourBody(TargetIndex);
    }

    CameraSpeed = flight::TrackSpeed(approach.length);
    STATE_camera_set_speed(CameraHandle, CameraSpeed.data());

    target = flight::ApproachPoint(target, approach);
    target[2] = flight::ApproachHeight(TargetIndex, PlaneHeight, Angledist->Position());

    ArrivalMargin = flight::CappedMargin(ArrivalMargin);
    ApproachCount = flight::NextApproachCount(ApproachCount);
}

void TKretsoraForm::ZoomScaleChange(QObject*) {
    const int zoom = ZoomScale->Position();
    STATE_camera_set_zoom(CameraHandle, zoom);
    ZoomLabel->setText(ValueCaption(texts::kZoomTitle, zoom));
}
