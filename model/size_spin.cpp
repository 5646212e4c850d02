// The distance-scale, orbit-speed and spin-speed bars of the settings panel.
#include <array>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "model/body_table.h"
#include "model/rounding.h"
#include "model/turns.h"
#include "model/value_caption.h"
#include "toolkit/track_bar.h"

#include <QLabel>

namespace {
// Below this scale the Sun choice is asked to hide the large Sun object, which
// would otherwise cover the inner planets.
constexpr int kSmallScale = 20;
}  // namespace

void TKretsoraForm::ModelScaleChange(QObject* Sender) {
    ModelScaleValue = ModelScale->Position();
    ModelLabel->setText(ValueCaption(texts::kScaleTitle, ModelScale->Position()));
    if (ModelScaleValue < kSmallScale) RGSunClick(Sender);

    // One uniform scale for every object; MoveBodies scales the distances.
    const double s = ModelScaleValue * 0.005;
    std::array<double, 3> scale{s, s, s};
    for (int i = 0; i < kBodyCount; ++i) STATE_object_set_scale(HandleInSequence(i), scale.data());
    for (const char* name : {world::kVenusCloud, world::kTellusCloud, world::kMarsCloud, world::kSaturnRing})
        STATE_object_set_scale(STATE_object_get_object_using_name(name), scale.data());
}

void TKretsoraForm::TrackSpeedChange(QObject*) {
    const double o = TrackSpeed->Position() * 0.01 * (-0.1);
    OrbitSpeed = o;
    for (int r = 0; r < kSunRecord; ++r) BodyOrbits[r].AngleStep = Bodies[BodyOfRecord(r)].speedStepFactor * o;
    // The caption shows a tenth of the position (100 for 1000).
    OrbitSpeed = OrbitSpeed * 10;
    const auto n = static_cast<long long>(RoundEven(-0.1 * OrbitSpeed * 100));
    LabelSpeed->setText(ValueCaption(texts::kSpeedTitle, n));
}

void TKretsoraForm::RotateSpeedChange(QObject*) {
    SpinSpeed = RotateSpeed->Position() * 0.1;
    RotateLabel->setText(ValueCaption(texts::kSpinTitle, RotateSpeed->Position()));
    turns::SpinBodies(SpinSpeed);
}
