// What the distance-scale, orbit-speed and spin-speed bars mean for the
// bodies, as plain values: the bars' handlers and the scene start read the
// bars and hand their positions here.
#pragma once

#include "model/body_table.h"

namespace scales {

// Below this distance scale the large Sun object would cover the inner
// planets: the Sun choice is asked to hide it.
inline constexpr int kSmallScale = 20;

// The orbit speed factor of an orbit-speed bar position (0..4000): the
// default 1000 gives -1, the sign that turns the bodies the right way.
double OrbitSpeedOf(int position);

// The spin speed of a spin-speed bar position (0..100): the default 20 gives 2.
double SpinSpeedOf(int position);

// Every record's AngleStep but the Sun's: the body's step factor (the scene
// start's or the orbit-speed bar's) times the orbit speed.
void SetAngleSteps(double BodyInfo::*factor, double orbitSpeed);

// The engine scale of every object at a distance scale: 0.375 at the
// default 75. The orbital motion scales the distances.
constexpr double ObjectScaleOf(int modelScale) { return modelScale * 0.005; }

// That one uniform scale for every body, the clouds and the ring.
void ScaleBodies(int modelScale);

}  // namespace scales
