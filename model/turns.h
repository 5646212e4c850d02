// The axial tilts and spins that the scene start and the spin-speed control
// give the bodies through the engine.
#pragma once

namespace turns {

// Tilts every body (the ring too, by 0) by 90 degrees less its axial tilt.
void TiltBodies();

// Gives the clouds, the ring and every body but the Sun a lasting spin at the
// given speed; the clouds also drift at a fixed rate over their planet.
void SpinBodies(double spinSpeed);

}  // namespace turns
