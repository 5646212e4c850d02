#include "state3d/render/frame_math.h"

#include <algorithm>
#include <cmath>

namespace state3d::render {

Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    return r;
}

// Takes w as 1 and does not divide by the resulting w, so it suits affine matrices, not a
// projection.
Vec3 TransformPoint(const Mat4& m, const Vec3& p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Mat4f ToFloat(const Mat4& m) {
    Mat4f f{};
    for (int i = 0; i < 16; ++i) f[i] = static_cast<float>(m[i]);
    return f;
}

Mat3f NormalMatrix(const Mat4& m) {
    // a(r, c) of the upper 3×3; the inverse transpose is the cofactor matrix
    // divided by the determinant.
    const auto a = [&m](int r, int c) { return m[c * 4 + r]; };
    double cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cyclic indices build the cofactor's sign in: for r = 0, c = 1 the columns are 2 and
            // 0, which already gives the negated minor.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    const double det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    // A singular matrix yields all-zero normals instead of infinities.
    const double inv = std::abs(det) > 1e-300 ? 1.0 / det : 0.0;
    Mat3f n{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) n[c * 3 + r] = static_cast<float>(cof[r][c] * inv);
    return n;
}

Mat4 Perspective(double zoomDegrees, double aspect, double nearPlane, double farPlane) {
    const double tanX = std::tan(Radians(std::clamp(zoomDegrees, 1.0, 170.0)) / 2);
    const double tanY = tanX / aspect;
    Mat4 p{};
    p[0] = 1 / tanX;
    p[5] = 1 / tanY;
    p[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    p[11] = -1;
    p[14] = -2 * farPlane * nearPlane / (farPlane - nearPlane);
    return p;
}

void DepthFitter::Add(const Vec3& eyeCentre, double radius) {
    const double distance = eyeCentre.Length();
    // The near plane is a plane, not a sphere round the eye: what counts is
    // how far in front of the eye the globe begins, which off the view's
    // middle is less than how far away it is.
    const double surface = std::max(-eyeCentre.z - radius, 0.0);
    if (closest_ < 0 || surface < closest_) closest_ = surface;
    farthest_ = std::max(farthest_, distance + radius);
}

DepthRange DepthFitter::Range() const {
    if (closest_ < 0) return {};
    // A 24-bit depth buffer resolves about 1 / 20,000 of the range well.
    constexpr double kMaxRatio = 20000, kSmallest = 0.01;
    const double farPlane = std::max(farthest_ * 1.01, 1.0);
    // The ratio can outweigh closeness: with surfaces from 10 to 1,000,000, far is 1,010,000 and
    // near 50.5, not 8.
    const double nearPlane = std::max({closest_ * 0.8, farPlane / kMaxRatio, kSmallest});
    return {std::min(nearPlane, farPlane * 0.5), farPlane};
}

bool SphereInView(const Vec3& c, double radius, double zoomDegrees, double aspect) {
    if (-c.z + radius <= 0) return false;  // wholly behind the eye
    const double tanX = std::tan(Radians(std::clamp(zoomDegrees, 1.0, 170.0)) / 2);
    const double tanY = tanX / aspect;
    // Distance of the centre from each side plane through the eye.
    const auto outside = [&](double coord, double t) {
        const double len = std::sqrt(1 + t * t);
        // Taking the absolute value folds both opposite planes into one test. With t = 1, depth 10
        // and coordinate 12, the centre lies 1.41 outside, so radius 2 still touches.
        return (std::abs(coord) - t * -c.z) / len > radius;
    };
    return !outside(c.x, tanX) && !outside(c.y, tanY);
}

}  // namespace state3d::render
