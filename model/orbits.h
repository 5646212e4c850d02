// Orbital motion: every pass puts each body on its circle around its centre,
// advances its orbit angle and places it, with what rides with it, in the
// engine.
#pragma once

namespace orbits {

// One orbital step of every body at the distance scale `modelScale` (2..100,
// the distance-scale bar): the radii for that scale, the new positions, the
// next angles, and the engine objects placed at the positions as whole
// numbers. The large Sun object stays hidden.
void MoveBodies(int modelScale);

}  // namespace orbits
