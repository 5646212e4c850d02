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

}  // namespace

Vec3 KeepClear(const Scene& scene, Vec3 point) {
    // Clearance spheres may overlap; a few rounds settle a point pushed from
    // one into another.
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (const Object& o : scene.Objects()) {
            if (!o.enabled || o.clearance <= 0) continue;
            const double keep = o.clearance * o.RenderedRadius();
            const Vec3 out = point - o.position;
            if (out.Length() >= keep) continue;
            // A point at the very centre leaves upwards.
            point = o.position + out.Normalized({0, 0, 1}) * keep;
            moved = true;
        }
        if (!moved) break;
    }
    return point;
}

Vec3 ClearMove(const Scene& scene, const Vec3& from, const Vec3& to) {
    // A fast step could jump into a body or right through it: stop where the
    // step first meets a clearance sphere that it starts outside of.
    const Vec3 d = to - from;
    const double a = d.Dot(d);
    double first = 1;
    for (const Object& o : scene.Objects()) {
        if (!o.enabled || o.clearance <= 0 || a == 0) continue;
        const double keep = o.clearance * o.RenderedRadius();
        const Vec3 f = from - o.position;
        const double c = f.Dot(f) - keep * keep;
        if (c < 0) continue;  // starts inside: KeepClear below puts it out
        const double b = 2 * f.Dot(d), disc = b * b - 4 * a * c;
        if (disc < 0) continue;
        const double t = (-b - std::sqrt(disc)) / (2 * a);
        if (t >= 0 && t < first) first = t;
    }
    // A body that moved onto the camera pushes it out.
    return KeepClear(scene, from + d * first);
}

void RideTrack(const Scene& scene, Camera& camera) {
    const Track* track = scene.FindTrack(camera.track);
    if (camera.chaseType != kChaseRideTrack || track == nullptr || track->points.empty()) {
        camera.velocity = {};
        return;
    }
    const Vec3 end = track->points.back() + camera.trackOffset;
    const Vec3 left = end - camera.position;
    const Vec3 step{AxisStep(left.x, camera.speed.x, camera.velocity.x, camera.softness, camera.elasticity),
                    AxisStep(left.y, camera.speed.y, camera.velocity.y, camera.softness, camera.elasticity),
                    AxisStep(left.z, camera.speed.z, camera.velocity.z, camera.softness, camera.elasticity)};
    // A camera whose track ends inside a body stops on the body's clearance
    // sphere and rests there, steady, instead of trembling in and out; when
    // the body moves onto it, it is pushed along.
    const Vec3 next = ClearMove(scene, camera.position, camera.position + step);
    camera.velocity = next - camera.position;
    camera.position = next;
}

void AdvanceFrame(Scene& scene) {
    for (Object& o : scene.MutableObjects()) Spin(o);
    for (Camera& c : scene.MutableCameras()) RideTrack(scene, c);
    scene.CountFrame();
}

}  // namespace state3d
