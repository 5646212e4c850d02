// Target selection, the visit-all tour, the lock and the gaze swing.
//
// The handlers only change shared state and controls; the animation tick's
// next pass flies the camera (flight.cpp) and turns it (AimStep) accordingly.
// Where the swinging gaze points is worked out in the model core
// (model/flight.h).
#include <QString>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "engine/state_engine.h"
#include "model/body_table.h"
#include "model/flight.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

constexpr int kTourItem = 0;  // "Besök alla" names no body
constexpr int kSunItem = 1;   // "SOLEN (fakta)"

}  // namespace

void TKretsoraForm::RGobjClick(QObject*) {
    // Every change of selection starts a new swing from the old target.
    AimCountdown = flight::kSwingPasses;
    PreviousTarget = TargetIndex;

    const int item = RGobj->ItemIndex();
    if (item == kTourItem) {
        // The tour carries on from the current body; the Sun is not on it.
        TourMode = true;
        if (TargetIndex == kSun) TargetIndex = kMercury;
    } else if (item == kSunItem) {
        TourMode = false;
        RGSun->SetItemIndex(0);  // the Sun's facts come with the Sun shown
        TargetIndex = kSun;
    } else if (const int body = BodyOfObjectItem(item); body >= 0) {
        TourMode = false;
        TargetIndex = body;
    }
    // No item selected (-1): nothing to go to, the target stays.
}

void TKretsoraForm::FreezebuttonClick(QObject*) {
    Bankbar->SetPosition(0);
    const bool tourSelected = RGobj->ItemIndex() == kTourItem;
    if (FreezeAll == 1) {
        Freezebutton->setText(QString::fromUtf8(texts::kFreezeOff));
        FreezeAll = 0;
        Panelfreeze->hide();
        if (tourSelected) TourMode = true;
    } else {
        Freezebutton->setText(QString::fromUtf8(texts::kFreezeOn));
        FreezeAll = 1;
        Panelfreeze->show();
        if (tourSelected) TourMode = false;  // the tour pauses on its current body
    }
}

// Called by the tick once per pass while a world is loaded, with the rounded
// plane positions of the target (xt, yt) and of the previous target (xp, yp).
void TKretsoraForm::AimStep(double xt, double yt, double xp, double yp) {
    if (AimCountdown > 0) --AimCountdown;
    if (AimCountdown <= 0) {
        STATE_camera_point_at(CameraHandle, xt, yt, PlaneHeight);
        return;
    }
    if (flight::IsClosePair(PreviousTarget, TargetIndex)) AimCountdown = 0;
    const double d = AimCountdown * flight::SwingStep(TargetIndex);

    // The aim point lies d off the target on the previous target's side. On a
    // shared coordinate there is no side to come from: the engine keeps the
    // camera's orientation for this pass.
    if (const auto aim = flight::SwingAim({xt, yt}, {xp, yp}, d))
        STATE_camera_point_at(CameraHandle, aim->x, aim->y, PlaneHeight);
}
