// Small vector and rotation types of the engine's world model.
//
// World units throughout; x and y are horizontal, z is up. Angles given to
// the engine are degrees. A Mat3 is a rotation whose columns are an object's
// local x, y and z axes expressed in world coordinates.
#pragma once

#include <array>
#include <cmath>

namespace state3d {

struct Vec3 {
    double x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double Length() const { return std::sqrt(Dot(*this)); }
    // The unit vector along this one, or `fallback` for a (near) zero vector.
    Vec3 Normalized(const Vec3& fallback = {1, 0, 0}) const {
        const double len = Length();
        return len > 1e-12 ? *this * (1.0 / len) : fallback;
    }
};

inline constexpr double kPi = 3.14159265358979323846;
inline double Radians(double degrees) { return degrees * (kPi / 180.0); }

struct Mat3 {
    // m[row][col]; starts as the identity.
    std::array<std::array<double, 3>, 3> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

    Vec3 Column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    void SetColumn(int c, const Vec3& v) {
        m[0][c] = v.x;
        m[1][c] = v.y;
        m[2][c] = v.z;
    }
    Vec3 operator*(const Vec3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Mat3 operator*(const Mat3& o) const {
        Mat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }

    // A right-handed turn of `degrees` about the unit axis `a` (Rodrigues).
    static Mat3 Rotation(const Vec3& a, double degrees) {
        const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees)), t = 1 - c;
        Mat3 r;
        r.m = {{{t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y},
                {t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x},
                {t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c}}};
        return r;
    }

    // Many small turns in a row let rounding creep in; this makes the columns
    // unit length and mutually perpendicular again (x kept, then y, then z).
    void Orthonormalize() {
        const Vec3 x = Column(0).Normalized({1, 0, 0});
        Vec3 z = x.Cross(Column(1));
        if (z.Length() < 1e-12)  // y had collapsed onto x: any perpendicular will do
            z = x.Cross(std::abs(x.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0});
        z = z.Normalized();
        const Vec3 y = z.Cross(x);
        SetColumn(0, x);
        SetColumn(1, y);
        SetColumn(2, z);
    }
};

// A 4×4 matrix in OpenGL's column-major order: element (row r, column c) is
// at index c * 4 + r.
using Mat4 = std::array<double, 16>;

}  // namespace state3d
