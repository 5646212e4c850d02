// The animation tick: every 100 ms up to three passes, each of which shows
// the target, aims the camera, lays its track, moves the bodies and renders.
// A pass reads the controls and hands their values to the model (the body
// table, what is shown, the orbits) and to the camera's steps.
#include <QLabel>
#include <exception>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "engine/state_engine.h"
#include "model/body_table.h"
#include "model/display.h"
#include "model/orbits.h"
#include "model/value_caption.h"
#include "toolkit/platform.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

constexpr int kPassesPerTick = 3;
constexpr int kMarginPerPass = 10;  // the tour's arrival slack grows on every pass

bool WorldLoaded() { return STATE_engine_is_engine_empty() == 0; }

}  // namespace

void TKretsoraForm::MoveBodies() { orbits::MoveBodies(ModelScaleValue); }

// A failure before the camera steps ends the tick. It must not leave the
// timer event (Qt cannot carry an exception through its event loop); it is
// reported once, since the same failure would come back every 100 ms.
void TKretsoraForm::Timer2Timer(QObject*) {
    QString reason;
    try {
        for (int pass = kPassesPerTick; pass > 0; --pass)
            if (!RunPass()) return;
        return;
    } catch (const std::exception& error) {
        reason = QString::fromLocal8Bit(error.what());
    } catch (...) {
    }
    if (TickFailureReported) return;
    TickFailureReported = true;
    const QString text = QString::fromUtf8(texts::kTickFailed);
    Platform().ShowMessage(reason.isEmpty() ? text : text + "\r\n" + reason);
}

bool TKretsoraForm::RunPass() {
    const auto [xt, yt] = RoundedPlanePoint(TargetIndex);
    const auto [xp, yp] = RoundedPlanePoint(PreviousTarget);
    std::array<double, 3> trackTarget{xt, yt, PlaneHeight};
    ArrivalMargin += kMarginPerPass;

    const bool loaded = WorldLoaded();
    if (loaded) {
        Labeldist->setText(ValueCaption(texts::kHeightTitle, Angledist->Position()));
        LabelBank->setText(ValueCaption(texts::kBankTitle, Bankbar->Position()));

        const int target = TargetIndex;
        HideOtherPictures(target);
        display::LightsOff();
        display::ShowAllObjects(RGObjectsVisible->ItemIndex() != 1);
        if (display::HasTargetBlock(target)) {
            const display::Scene scene{RGAtmos->ItemIndex() == 0, LightingOn == 1};
            display::SwitchTargetOn(target, scene);
            ShowFacts(target);
            display::LightTarget(target, scene);
        }
    }

    // A failure from here on costs the 3D card for the rest of this pass and
    // nothing else: the next pass that renders switches it on again.
    try {
        if (loaded) AimStep(xt, yt, xp, yp);
        if (FreezeAll == 1) {
            STATE_camera_set_chase_type(CameraHandle, 1);
            STATE_camera_set_bank(CameraHandle, Bankbar->Position());
        } else {
            STATE_camera_set_chase_type(CameraHandle, 135);
        }
        BuildCameraTrack(CameraHandle, trackTarget);
        if (WorldLoaded()) {
            if (FreezeAll == 0) MoveBodies();
            if (STATE_engine_render(STATE_window(winId()), CameraHandle) != 0) return false;
        }
        if (RG3D->ItemIndex() == 0) STATE_3D_card_use(1);
    } catch (const std::exception&) {
        STATE_3D_card_use(0);
    } catch (...) {
        STATE_3D_card_use(0);
    }
    return true;
}
