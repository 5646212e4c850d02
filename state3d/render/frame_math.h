// The matrices of one frame, worked out in double precision on the CPU.
//
// The world's coordinates reach a million units while bodies can be a few
// units across, so every object's matrix is taken relative to the eye in
// doubles before it is handed to OpenGL as floats.
#pragma once

#include "state3d/geometry.h"

#include <array>

namespace state3d::render {

using Mat4f = std::array<float, 16>;  // column-major, as OpenGL takes it
using Mat3f = std::array<float, 9>;   // column-major

Mat4 Multiply(const Mat4& a, const Mat4& b);
Vec3 TransformPoint(const Mat4& m, const Vec3& p);
Mat4f ToFloat(const Mat4& m);
// The inverse transpose of the upper 3×3: turns normals into eye space.
Mat3f NormalMatrix(const Mat4& modelView);

// A perspective projection whose horizontal view angle is `zoomDegrees`.
Mat4 Perspective(double zoomDegrees, double aspect, double nearPlane, double farPlane);

// The depth range that holds every visible object: near just short of the
// closest surface's depth in front of the eye, far just past the farthest,
// with a bounded ratio so depth keeps its precision.
struct DepthRange {
    double nearPlane = 1, farPlane = 1000;
};
class DepthFitter {
public:
    // `eyeCentre` is an object's centre in eye space (looking down −z).
    void Add(const Vec3& eyeCentre, double radius);
    DepthRange Range() const;

private:
    double closest_ = -1, farthest_ = 0;
};

// True when a sphere in eye space can touch the view.
bool SphereInView(const Vec3& eyeCentre, double radius, double zoomDegrees, double aspect);

}  // namespace state3d::render
