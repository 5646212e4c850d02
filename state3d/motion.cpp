#include "state3d/motion.h"

#include <algorithm>
#include <cmath>

namespace state3d {
namespace {

// One axis of a ride: how far to move this frame.
double AxisStep(double remaining, double speed, double lastStep, double softness, double elasticity) {
    const double cap = std::abs(speed);
    const double wanted = std::clamp(remaining, -cap, cap);
    double step = softness * lastStep + (1 - softness) * wanted;
    step = std::clamp(step, -cap, cap);
    // Towards the end only, and never past the share elasticity leaves over.
    const double most = remaining * (1 - elasticity);
    step = remaining >= 0 ? std::clamp(step, 0.0, most) : std::clamp(step, most, 0.0);
    // What is left is rounding dust: arrive.
    if (std::abs(remaining - step) <= 1e-9 * std::max(1.0, std::abs(remaining)) && std::abs(step) <= cap)
        step = remaining;
    return step;
}

void Spin(Object& o) {
    if (o.spin.x == 0 && o.spin.y == 0 && o.spin.z == 0) return;
    // Turns about the object's own axes multiply from the right.
    o.orientation = o.orientation * Mat3::Rotation({1, 0, 0}, o.spin.x) * Mat3::Rotation({0, 1, 0}, o.spin.y) *
                    Mat3::Rotation({0, 0, 1}, o.spin.z);
    o.orientation.Orthonormalize();
}

bool IsObstacle(const Object& o) { return o.enabled && o.clearance > 0; }
double FullKeep(const Object& o) { return o.clearance * o.RenderedRadius(); }

// However far an obstacle yields, the camera stays this far out from its
// centre (a share of its rendered radius): above any cloud layer.
constexpr double kSurfaceMargin = 1.1;

// How far a riding camera stays from an obstacle's centre. An obstacle
// yields to the body the ride leads to: where its clearance sphere would
// reach into that body's, it shrinks to leave that body's sphere free (but
// never to below kSurfaceMargin), so that a moon deep inside its planet's
// clearance sphere, as at a large distance scale, can still be reached.
double Keep(const Object& o, const Object* chased) {
    const double keep = FullKeep(o);
    if (chased == nullptr || chased == &o) return keep;
    const double room = (o.position - chased->position).Length() - FullKeep(*chased);
    return std::clamp(room, std::min(keep, kSurfaceMargin * o.RenderedRadius()), keep);
}

const Object* Chased(const Scene& scene, Handle chased) {
    const Object* o = scene.FindObject(chased);
    return o != nullptr && IsObstacle(*o) ? o : nullptr;
}

}  // namespace

Vec3 KeepClear(const Scene& scene, Vec3 point, Handle* pushedBy, Handle chased) {
    const Object* lead = Chased(scene, chased);
    // Clearance spheres may overlap; a few rounds settle a point pushed from
    // one into another.
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (const Object& o : scene.Objects()) {
            if (!IsObstacle(o)) continue;
            const Vec3 out = point - o.position;
            const double keep = Keep(o, lead);
            if (out.Length() >= keep) continue;
            // A point at the very centre leaves upwards.
            point = o.position + out.Normalized({0, 0, 1}) * keep;
            moved = true;
            if (pushedBy != nullptr) *pushedBy = o.handle;
        }
        if (!moved) break;
    }
    return point;
}

Vec3 ClearMove(const Scene& scene, const Vec3& from, const Vec3& to, Handle* stoppedBy, Handle chased) {
    const Object* lead = Chased(scene, chased);
    // A fast step could jump into a body or right through it: stop where the
    // step first meets a clearance sphere that it starts outside of.
    const Vec3 d = to - from;
    const double a = d.Dot(d);
    double first = 1;
    Handle hit = 0;
    for (const Object& o : scene.Objects()) {
        if (!IsObstacle(o) || a == 0) continue;
        const Vec3 f = from - o.position;
        const double keep = Keep(o, lead);
        const double c = f.Dot(f) - keep * keep;
        if (c < 0) continue;  // starts inside: KeepClear below puts it out
        const double b = 2 * f.Dot(d), disc = b * b - 4 * a * c;
        if (disc < 0) continue;
        const double t = (-b - std::sqrt(disc)) / (2 * a);
        if (t >= 0 && t < first) first = t, hit = o.handle;
    }
    // A body that moved onto the camera pushes it out.
    const Vec3 end = KeepClear(scene, from + d * first, &hit, chased);
    if (stoppedBy != nullptr) *stoppedBy = hit;
    return end;
}

// How directly a track from `camera` to `end` leads to the object: the end's
// distance from its centre over the camera's. Below 1 the track brings the
// camera nearer; the smaller, the more straight at the object.
double Lead(const Object& o, const Vec3& camera, const Vec3& end) {
    return (end - o.position).Length() / std::max(1e-9, (camera - o.position).Length());
}

Handle ChasedObject(const Scene& scene, const Vec3& camera, const Vec3& end) {
    Handle best = 0;
    double bestLead = 1;
    for (const Object& o : scene.Objects()) {
        if (!IsObstacle(o)) continue;
        const double lead = Lead(o, camera, end);
        if (lead < bestLead) best = o.handle, bestLead = lead;
    }
    return best;
}

namespace {

// Another body takes the chase over only once it has led the track for this
// many frames in a row, so a moon that crosses the track of its neighbour
// for a moment does not carry the camera off; a body that the track no
// longer leads to at all is let go at once.
constexpr int kTakeOverFrames = 10;

Handle ChooseChase(const Scene& scene, Camera& camera, const Vec3& end) {
    const Handle best = ChasedObject(scene, camera.position, end);
    const Object* current = scene.FindObject(camera.chasing);
    const bool stillLeads = current != nullptr && IsObstacle(*current) && Lead(*current, camera.position, end) < 1;
    if (best == camera.chasing || !stillLeads) {
        camera.challenger = 0;
        camera.challengerFrames = 0;
        return best;
    }
    if (best != camera.challenger) camera.challenger = best, camera.challengerFrames = 0;
    if (++camera.challengerFrames < kTakeOverFrames) return camera.chasing;
    camera.challenger = 0;
    camera.challengerFrames = 0;
    return best;
}

}  // namespace

void RideTrack(const Scene& scene, Camera& camera) {
    const Track* track = scene.FindTrack(camera.track);
    if (camera.chaseType != kChaseRideTrack || track == nullptr || track->points.empty()) {
        camera.velocity = {};
        camera.chasing = 0;
        return;
    }
    const Vec3 end = track->points.back() + camera.trackOffset;

    // The chase: the camera rides in the frame of the body its track leads
    // to. The body's move since the last frame carries the camera along
    // (the track stays where it was laid), so the camera keeps up with a
    // body faster than its own ride and rests still against one it reached.
    const Handle chased = ChooseChase(scene, camera, end);
    const Object* body = scene.FindObject(chased);
    if (body != nullptr && chased == camera.chasing) camera.position = camera.position + (body->position - camera.chasedAt);
    camera.chasing = chased;
    if (body != nullptr) camera.chasedAt = body->position;

    const Vec3 left = end - camera.position;
    const Vec3 step{AxisStep(left.x, camera.speed.x, camera.velocity.x, camera.softness, camera.elasticity),
                    AxisStep(left.y, camera.speed.y, camera.velocity.y, camera.softness, camera.elasticity),
                    AxisStep(left.z, camera.speed.z, camera.velocity.z, camera.softness, camera.elasticity)};
    // A camera whose track ends inside a body stops on the body's clearance
    // sphere and rests there, steady, until its track leads away.
    const Vec3 next = ClearMove(scene, camera.position, camera.position + step, nullptr, camera.chasing);
    camera.velocity = next - camera.position;
    camera.position = next;
}

void AdvanceFrame(Scene& scene) {
    for (Object& o : scene.MutableObjects()) Spin(o);
    for (Camera& c : scene.MutableCameras()) RideTrack(scene, c);
    scene.CountFrame();
}

}  // namespace state3d
