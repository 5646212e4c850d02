#include "state3d/render/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace state3d::render {

namespace {
constexpr double kPi = 3.14159265358979323846;

// How far the nearest of the triangles' planes lies from the centre of a
// unit sphere whose vertices lie on it: triangles between points of a
// sphere cut inside it.
double NearestPlane(const Mesh& unit) {
    double nearest = 1;
    for (size_t i = 0; i + 2 < unit.indices.size(); i += 3) {
        const float* a = unit.vertices[unit.indices[i]].position;
        const float* b = unit.vertices[unit.indices[i + 1]].position;
        const float* c = unit.vertices[unit.indices[i + 2]].position;
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0) nearest = std::min(nearest, std::abs(n[0] * a[0] + n[1] * a[1] + n[2] * a[2]) / length);
    }
    return nearest;
}

}  // namespace

Mesh MakeSphere(float radius, int segments) {
    segments = std::max(segments, 3);
    const int rings = std::max(segments / 2, 2);
    Mesh mesh;
    mesh.vertices.reserve(static_cast<size_t>((rings + 1) * (segments + 1)));
    for (int r = 0; r <= rings; ++r) {
        const double theta = kPi * r / rings;  // 0 at the north pole (−x)
        for (int s = 0; s <= segments; ++s) {
            // East is a right-handed turn about the north axis −x: from z to y.
            const double phi = 2 * kPi * s / segments;
            const float n[3] = {static_cast<float>(-std::cos(theta)),
                                static_cast<float>(std::sin(theta) * std::sin(phi)),
                                static_cast<float>(std::sin(theta) * std::cos(phi))};
            mesh.vertices.push_back({{n[0], n[1], n[2]},
                                     {n[0], n[1], n[2]},
                                     {static_cast<float>(s) / segments, static_cast<float>(r) / rings}});
        }
    }
    const auto at = [segments](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The first and last rings meet in a point: one triangle each.
            if (r != 0) mesh.indices.insert(mesh.indices.end(), {at(r, s), at(r + 1, s), at(r, s + 1)});
            if (r != rings - 1)
                mesh.indices.insert(mesh.indices.end(), {at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
        }
    // The triangles enclose the sphere rather than cut inside it: the
    // renderer works each pixel out on the true sphere, and the pixels of
    // its outline, softened over the last pixel inside it, must all be drawn.
    const float scale = static_cast<float>(radius / NearestPlane(mesh));
    for (Vertex& v : mesh.vertices)
        for (float& p : v.position) p *= scale;
    return mesh;
}

// A flat ring in the plane z = 0, its normals towards +z. The texture's u runs from the inner edge
// to the outer, v once round; the last pair of vertices repeats the first with v = 1.
Mesh MakeRing(float innerRadius, float outerRadius, int segments) {
    segments = std::max(segments, 3);
    Mesh mesh;
    for (int s = 0; s <= segments; ++s) {
        const double phi = 2 * kPi * s / segments;
        const float c = static_cast<float>(std::cos(phi)), sn = static_cast<float>(std::sin(phi));
        const float v = static_cast<float>(s) / segments;
        mesh.vertices.push_back({{innerRadius * c, innerRadius * sn, 0}, {0, 0, 1}, {0, v}});
        mesh.vertices.push_back({{outerRadius * c, outerRadius * sn, 0}, {0, 0, 1}, {1, v}});
    }
    for (int s = 0; s < segments; ++s) {
        // Inner vertices are even, outer ones odd: segment 0 gives 0, 1, 3 and 0, 3, 2,
        // counterclockwise seen from +z.
        const auto i = static_cast<std::uint32_t>(2 * s);
        mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
    }
    return mesh;
}

std::vector<Star> MakeStars(int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Star> stars;
    stars.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // Uniform over the sphere: z uniform in −1..1, the angle round z uniform.
        const double z = 2 * unit(random) - 1, a = 2 * kPi * unit(random);
        const double r = std::sqrt(std::max(0.0, 1 - z * z));
        // Most stars are faint; a few are bright, and the very brightest
        // have a halo.
        const double b = 0.12 + 0.88 * std::pow(unit(random), 4.0);
        stars.push_back(
            {{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), static_cast<float>(z)},
             static_cast<float>(b),
             b > 0.9 ? 0.08f : 0.0f,
             {1, 1, 1}});
    }
    return stars;
}

}  // namespace state3d::render

namespace state3d::render {

namespace {

// The colour of a star of colour index `bv` as the screen shows it: that of
// a black body at the star's temperature (worked out from B-V), found on
// the Planckian locus in the CIE 1931 chromaticities, in sRGB with its
// brightest channel at 1, and paler still by a third, as the eye sees a
// point of light: white near B-V 0.4, a pale blue below 0, a pale orange
// from 1 on.
std::array<float, 3> StarColor(double bv) {
    constexpr double kPaler = 2.0 / 3;  // the share of the black body's saturation kept
    bv = std::clamp(bv, -0.4, 2.0);
    const double t = std::clamp(4600 * (1 / (0.92 * bv + 1.7) + 1 / (0.92 * bv + 0.62)), 1667.0, 25000.0);
    const double t2 = t * t, t3 = t2 * t;
    const double x = t < 4000 ? -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910
                              : -3.0258469e9 / t3 + 2.1070379e6 / t2 + 0.2226347e3 / t + 0.240390;
    const double x2 = x * x, x3 = x2 * x;
    const double y = t < 2222   ? -1.1063814 * x3 - 1.34811020 * x2 + 2.18555832 * x - 0.20219683
                     : t < 4000 ? -0.9549476 * x3 - 1.37418593 * x2 + 2.09137015 * x - 0.16748867
                                : 3.0817580 * x3 - 5.87338670 * x2 + 3.75112997 * x - 0.37001483;
    // From the chromaticity (x, y) at brightness 1 to linear sRGB.
    const double cx = x / y, cz = (1 - x - y) / y;
    const double linear[3] = {3.2406 * cx - 1.5372 - 0.4986 * cz, -0.9689 * cx + 1.8758 + 0.0415 * cz,
                              0.0557 * cx - 0.2040 + 1.0570 * cz};
    const double top = std::max({linear[0], linear[1], linear[2]});
    std::array<float, 3> rgb{};
    for (int c = 0; c < 3; ++c) {
        const double v = std::max(linear[c], 0.0) / top;
        const double shown = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        rgb[c] = static_cast<float>(1 - kPaler * (1 - shown));
    }
    return rgb;
}

}  // namespace

Star CatalogueStar(const CatalogueEntry& e) {
    // What the eye makes of a star's light: much less than its flux, about
    // its square root (a tenth of the magnitude's step). A magnitude-7 star,
    // the faintest of the detailed world, is just seen; from magnitude 2.2
    // on the core's middle is at full brightness, and it goes on growing to
    // 1.4 times that, so that its neighbours stay bright wherever the star
    // falls between pixels. The brightest few (above magnitude 1.5) get a
    // soft halo that grows with them, faint enough that the core stays as
    // narrow.
    constexpr double kFaintest = 7, kFaintestCore = 0.11;
    const double core = std::clamp(kFaintestCore * std::pow(10.0, 0.2 * (kFaintest - e.magnitude)), 0.03, 1.4);
    const double halo = e.magnitude < 1.5 ? 0.1 * std::clamp((1.5 - e.magnitude) / 3, 0.15, 1.0) : 0.0;
    const std::array<float, 3> color = StarColor(e.colorIndex);
    return {{e.direction[0], e.direction[1], e.direction[2]},
            static_cast<float>(core),
            static_cast<float>(halo),
            {color[0], color[1], color[2]}};
}

std::vector<Star> MakeCatalogueStars(const std::vector<CatalogueEntry>& entries) {
    std::vector<Star> stars;
    stars.reserve(entries.size());
    for (const CatalogueEntry& e : entries) stars.push_back(CatalogueStar(e));
    return stars;
}

}  // namespace state3d::render
