// The distance-scale, orbit-speed and spin-speed bars of the settings panel:
// each reads its bar, shows the value and hands it to the model
// (model/scales.h, model/turns.h).
#include <QLabel>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "model/rounding.h"
#include "model/scales.h"
#include "model/turns.h"
#include "model/value_caption.h"
#include "toolkit/track_bar.h"

void TKretsoraForm::ModelScaleChange(QObject* Sender) {
    ModelScaleValue = ModelScale->Position();
    ModelLabel->setText(ValueCaption(texts::kScaleTitle, ModelScale->Position()));
    if (ModelScaleValue < scales::kSmallScale) RGSunClick(Sender);
    scales::ScaleBodies(ModelScaleValue);
}

void TKretsoraForm::TrackSpeedChange(QObject*) {
    const double o = scales::OrbitSpeedOf(TrackSpeed->Position());
    OrbitSpeed = o;
    scales::SetAngleSteps(&BodyInfo::speedStepFactor, o);
    // The caption shows a tenth of the position (100 for 1000).
    OrbitSpeed = OrbitSpeed * 10;
    const auto n = static_cast<long long>(RoundEven(-0.1 * OrbitSpeed * 100));
    LabelSpeed->setText(ValueCaption(texts::kSpeedTitle, n));
}

void TKretsoraForm::RotateSpeedChange(QObject*) {
    SpinSpeed = scales::SpinSpeedOf(RotateSpeed->Position());
    RotateLabel->setText(ValueCaption(texts::kSpinTitle, RotateSpeed->Position()));
    turns::SpinBodies(SpinSpeed);
}
