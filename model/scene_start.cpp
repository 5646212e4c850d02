// The scene start: once the world is loaded, give the shared state its start
// values, fill the body table, place the camera, take the body handles, tilt
// and spin the bodies, apply the saved settings and start the animation.
#include <QTimer>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "engine/state_engine.h"
#include "model/body_table.h"
#include "model/scales.h"
#include "model/start_values.h"
#include "model/turns.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

constexpr double kCameraSpeed = 2000.0;
constexpr double kCameraTurn = 23.0;

// Random start angles 1..300 for every record; the Sun's is then 0. The Sun's
// radii are 0 or 1 each, so the system stands still or creeps along y.
void DrawAngles() {
    for (BodyOrbit& r : BodyOrbits) r.Angle = Random(300) + 1;
    BodyOrbit& sun = BodyOrbits[kSunRecord];
    sun.Angle = 0;
    sun.PosX = start::kSunX;
    sun.PosY = start::kSunY;
    sun.RadiusX = Random(2);
    sun.RadiusY = Random(2);
}

void TakeHandles() {
    for (int i = 0; i < kPlanetHandleCount - 1; ++i)
        PlanetHandles[i] = STATE_object_get_object_using_name(Bodies[kMercury + i].handleName);
    PlanetHandles[kPlanetHandleCount - 1] = STATE_object_get_object_using_name(Bodies[kSun].handleName);
    for (int i = 0; i < kMoonHandleCount; ++i)
        MoonHandles[i] = STATE_object_get_object_using_name(Bodies[kIo + i].handleName);
}

// The engine draws each body's orbit about its centre and its name beside
// it when asked to (keys O and L); it learns both once, here.
void DescribeBodies() {
    for (int b = 0; b < kBodyCount; ++b) {
        if (b != kSun) STATE_object_set_orbit_centre(HandleOfBody(b), HandleOfBody(Bodies[b].centre));
        STATE_object_set_label(HandleOfBody(b), texts::kBodyLabels[b]);
    }
}

}  // namespace

void TKretsoraForm::StartScene(QObject* Sender) {
    Timerfact->start();
    RestartCode = 0;
    ApproachCount = 0;
    Angledist->SetPosition(0);
    TrackSpeed->SetPosition(1000);

    TargetIndex = 1;
    PreviousTarget = 1;
    ModelScaleValue = start::kModelScale;
    TrackHandle = 0;
    TrackOffset = {0, 0, 0};
    ArrivalMargin = 0;
    TourMode = true;
    RGobj->SetItemIndex(TargetIndex);

    PlaneHeight = start::kPlaneHeight;
    OrbitSpeed = scales::OrbitSpeedOf(TrackSpeed->Position());
    SpinSpeed = scales::SpinSpeedOf(RotateSpeed->Position());
    setWindowTitle(QString::fromUtf8(texts::kSceneCaption));
    SizeUnit = start::kSizeUnit;
    CameraSpeed = {kCameraSpeed, kCameraSpeed, kCameraSpeed};

    DrawAngles();
    scales::SetAngleSteps(&BodyInfo::startStepFactor, OrbitSpeed);
    FillEquatorSizes();
    RestartCode = 0;

    // The camera is placed before the settings may move the Sun, so it always
    // starts above (1024, 768).
    const BodyOrbit& centre = BodyOrbits[kSunRecord];
    STATE_camera_set_location(CameraHandle, centre.PosX, centre.PosY, PlaneHeight + start::kCameraAltitude);
    STATE_camera_rotate_y(CameraHandle, kCameraTurn, 2);

    // The handles come before the settings, whose handlers scale and spin them.
    TakeHandles();
    DescribeBodies();
    turns::TiltBodies();
    turns::SpinBodies(SpinSpeed);

    ApplySettingsAtStart(Sender);
    ApplyWorldRules();
    RGSun->setEnabled(true);
    RGGFX->setEnabled(true);

    // No tick may run before the table and handles are complete.
    Timer2->start();
    SceneStarted = true;
    Button4->setEnabled(true);
}
