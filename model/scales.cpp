/*
 * Turns bar positions into speeds and sizes, writing the angle steps into the shared orbit records
 * and sending the object scale straight to the engine.
 */
#include "model/scales.h"

#include <array>

#include "engine/state_engine.h"
#include "engine/world_names.h"

namespace scales {

// Position 0 gives a zero step, so the orbit angles stop advancing.
double OrbitSpeedOf(int position) { return position * 0.01 * (-0.1); }

double SpinSpeedOf(int position) { return position * 0.1; }

// The member pointer picks the table column: at speed -1 the Moon gets -13.51 from startStepFactor
// but -13.33 from speedStepFactor.
void SetAngleSteps(double BodyInfo::*factor, double orbitSpeed) {
    for (int r = 0; r < kSunRecord; ++r) BodyOrbits[r].AngleStep = Bodies[BodyOfRecord(r)].*factor * orbitSpeed;
}

// The body handles must already be stored; the clouds and ring are looked up by name instead.
void ScaleBodies(int modelScale) {
    const double s = ObjectScaleOf(modelScale);
    std::array<double, 3> scale{s, s, s};
    for (int i = 0; i < kBodyCount; ++i) STATE_object_set_scale(HandleInSequence(i), scale.data());
    for (const char* name : {world::kVenusCloud, world::kTellusCloud, world::kMarsCloud, world::kSaturnRing})
        STATE_object_set_scale(STATE_object_get_object_using_name(name), scale.data());
}

}  // namespace scales
