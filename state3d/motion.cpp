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
    // Pushing out of a clearance sphere lands the camera on its surface; from
    // there each frame steps in and is put back on the same spot, so a camera
    // whose track ends inside a body rests still (and follows the body as it
    // moves) instead of trembling.
    const Vec3 next = KeepClear(scene, camera.position + step);
    camera.velocity = next - camera.position;
    camera.position = next;
}

void AdvanceFrame(Scene& scene) {
    for (Object& o : scene.MutableObjects()) Spin(o);
    for (Camera& c : scene.MutableCameras()) RideTrack(scene, c);
    scene.CountFrame();
}

}  // namespace state3d
