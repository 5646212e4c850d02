// Engine time: what happens to a scene in one rendered frame.
#pragma once

#include "state3d/scene.h"

namespace state3d {

// One step of engine time: every object turns by its spin, every camera
// that rides a track moves along it, and the frame is counted.
void AdvanceFrame(Scene& scene);

// One frame of a riding camera. It heads for its track's last point plus the
// track offset. Along each world axis the step is the remaining way capped by
// the speed component; softness carries that share of the last frame's step
// into this one (a smooth start and turn), and elasticity leaves that share
// of the remaining way for later frames (a smooth arrival). The step never
// passes the end point nor turns away from it, and the camera stays out of
// the clearance sphere of every enabled object; a sphere that reaches into
// the clearance sphere of the body the ride leads to yields to it (shrinks,
// down to a little above its own surface), so that a moon close to its
// planet can be reached at every distance scale. The ride happens in the
// frame of the body the track leads to (see ChasedObject): the body's move
// since the last frame carries the camera along, while the track stays
// where it was laid.
void RideTrack(const Scene& scene, Camera& camera);

// The body a track ending at `end` leads most straight to, for a camera at
// `camera`: of the enabled objects with a clearance sphere whose centre the
// track brings nearer, the one for which the end's distance from the centre
// is the smallest share of the camera's; 0 for none.
Handle ChasedObject(const Scene& scene, const Vec3& camera, const Vec3& end);

// `point` moved out of every enabled object's clearance sphere, onto its
// surface along the line from the object's centre. `pushedBy`, when given,
// is set to the last object that moved it (left alone when none did). The
// spheres yield to the `chased` body's (see RideTrack), when there is one.
Vec3 KeepClear(const Scene& scene, Vec3 point, Handle* pushedBy = nullptr, Handle chased = 0);

// Where a move from `from` to `to` ends: cut short where it first enters an
// enabled object's clearance sphere, then kept clear of every sphere.
// `stoppedBy`, when given, is set to the object that stopped it, or 0.
Vec3 ClearMove(const Scene& scene, const Vec3& from, const Vec3& to, Handle* stoppedBy = nullptr,
               Handle chased = 0);

}  // namespace state3d
