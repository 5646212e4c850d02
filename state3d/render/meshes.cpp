/*
 * Builds in memory the geometry that GpuWorld uploads: indexed triangle meshes for spheres and
 * flat rings, and plain lists of stars. The functions share no mutable state and make no OpenGL
 * calls. Stars come either from a seeded random generator or from catalogue entries, which
 * CatalogueStar turns one at a time into brightness, size and colour; both ways yield the same
 * Star layout, so one upload path serves them.
 */
#include "state3d/render/meshes.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace state3d::render {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// The seam's vertices are stored twice, with u = 0 and u = 1; sharing them would run the whole map
// backwards across the last column. Eight segments give 4 bands, 5 * 9 = 45 vertices and 48
// triangles.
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
            mesh.vertices.push_back({{n[0] * radius, n[1] * radius, n[2] * radius},
                                     {n[0], n[1], n[2]},
                                     {static_cast<float>(s) / segments, static_cast<float>(r) / rings}});
        }
    }
    const auto at = [segments](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    // Both triangles wind counterclockwise seen from outside, in agreement with the normals.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The first and last rings meet in a point: one triangle each.
            if (r != 0) mesh.indices.insert(mesh.indices.end(), {at(r, s), at(r + 1, s), at(r, s + 1)});
            if (r != rings - 1)
                mesh.indices.insert(mesh.indices.end(), {at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
        }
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

// Three draws a star, in a fixed order: changing their number or order changes the sky a seed
// gives. A count of zero or less gives no stars.
std::vector<Star> MakeStars(int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Star> stars;
    stars.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // Uniform over the sphere: z uniform in −1..1, the angle round z uniform.
        const double z = 2 * unit(random) - 1, a = 2 * kPi * unit(random);
        const double r = std::sqrt(std::max(0.0, 1 - z * z));
        // Most stars are faint; a few are bright.
        const double b = 0.25 + 0.75 * std::pow(unit(random), 3.0);
        // The cube passes 0.8 only for draws above about 0.90, so roughly one star in ten gets the
        // larger size.
        stars.push_back({{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)),
                          static_cast<float>(z)},
                         static_cast<float>(b),
                         b > 0.8 ? 2.6f : 1.8f,
                         {1, 1, 1}});
    }
    return stars;
}

}  // namespace state3d::render

namespace state3d::render {

Star CatalogueStar(const CatalogueEntry& e) {
    // What the eye makes of a star's light: much less than its flux. A
    // magnitude-6.5 star is the faintest that shows; magnitude 1 is at full
    // brightness, and brighter stars grow instead.
    const double flux = std::pow(10.0, -0.4 * (e.magnitude - 6.5));
    // Magnitude 6.5 has flux 1 and gives 0.13; magnitude 1 has flux 158 and gives about 0.8.
    const double seen = 0.13 * std::pow(flux, 0.36);
    const float brightness = static_cast<float>(std::clamp(seen, 0.08, 1.0));
    // Size stays at 2 until seen passes 0.3, near magnitude 4; the second logarithm adds growth
    // once brightness has reached its cap of 1.
    const float size = static_cast<float>(std::clamp(2.0 + 0.8 * std::log(std::max(seen, 0.3) / 0.3) +
                                                         1.2 * std::log(std::max(seen, 1.0)),
                                                     2.0, 7.0));
    // B-V to a colour, between a few anchor colours.
    struct Anchor {
        float index, r, g, b;
    };
    // The indices must rise strictly: the search below relies on their order, and the
    // interpolation divides by their differences.
    static constexpr Anchor kAnchors[] = {{-0.35f, 0.62f, 0.72f, 1.0f}, {0.0f, 0.80f, 0.87f, 1.0f},
                                          {0.35f, 1.0f, 0.98f, 0.95f},  {0.65f, 1.0f, 0.92f, 0.78f},
                                          {1.0f, 1.0f, 0.82f, 0.60f},   {1.5f, 1.0f, 0.70f, 0.44f},
                                          {2.2f, 1.0f, 0.58f, 0.34f}};
    const float bv = std::clamp(e.colorIndex, kAnchors[0].index, kAnchors[6].index);
    // Stopping at 5 keeps i + 1 inside the seven anchors. An index of 0.5 lands between 0.35 and
    // 0.65 with t = 0.5, so green is 0.95.
    int i = 0;
    while (i < 5 && bv > kAnchors[i + 1].index) ++i;
    const Anchor& a = kAnchors[i];
    const Anchor& b = kAnchors[i + 1];
    const float t = (bv - a.index) / (b.index - a.index);
    return {{e.direction[0], e.direction[1], e.direction[2]},
            brightness,
            size,
            {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}};
}

std::vector<Star> MakeCatalogueStars(const std::vector<CatalogueEntry>& entries) {
    std::vector<Star> stars;
    stars.reserve(entries.size());
    for (const CatalogueEntry& e : entries) stars.push_back(CatalogueStar(e));
    return stars;
}

}  // namespace state3d::render
