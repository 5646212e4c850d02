// Vertex data of the shapes the renderer draws, built on the CPU.
//
// Spheres have their poles on the local x axis, the north pole at −x: the
// world turns a body upright by 90 degrees about y, which brings −x to the
// top. Texture v runs from the north pole (0) to the south pole (1), u
// eastwards once round. Rings lie in the local x–y plane; u runs from the
// inner edge (0) to the outer edge (1).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace state3d::render {

struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

// `segments` around the poles (at least 3) and segments / 2 rings (at least 2),
// its triangles just outside the sphere of `radius` (none of it cuts inside).
Mesh MakeSphere(float radius, int segments);
// `segments` around (at least 3); the normal is +z, both faces are drawn.
Mesh MakeRing(float innerRadius, float outerRadius, int segments);

struct Star {
    float direction[3];  // unit vector
    float core;          // the peak of its core (a pixel and a half across), 0..1.4; above 1 the middle is cut off
    float halo;          // the peak of a soft halo round the brightest, 0..1; 0 for the others
    float color[3];      // 0..1 each
};

// Patches of the unit sphere (world directions, z the pole) with the map
// coordinates of an equirectangular picture: u the longitude from +x
// counter-clockwise, v from the +z pole. `lit(column, row)` tells whether
// the cell of a `columns` x `rows` grid shows anything; only those cells
// are made.
template <typename Lit>
Mesh MakeSkyPatches(int columns, int rows, Lit lit);

// A corona picture's half width in disc radii: the disc covers the middle
// 3/8 of the picture's width.
inline constexpr double kCoronaSpan = 8.0 / 3.0;

// The same seed always gives the same sky.
std::vector<Star> MakeStars(int count, std::uint32_t seed);

// Catalogue stars: the core's peak and the halo from the magnitude, the
// colour from B-V as a black body of the star's temperature shows on the
// screen (blue-white below 0, white near 0.4, orange and red above 1).
struct CatalogueEntry {
    float direction[3];
    float magnitude;
    float colorIndex;
};
std::vector<Star> MakeCatalogueStars(const std::vector<CatalogueEntry>& entries);
Star CatalogueStar(const CatalogueEntry& entry);

template <typename Lit>
Mesh MakeSkyPatches(int columns, int rows, Lit lit) {
    constexpr double kPi = 3.14159265358979323846;
    Mesh mesh;
    const auto vertex = [&](int c, int r) {
        const double u = static_cast<double>(c) / columns, v = static_cast<double>(r) / rows;
        const double lon = 2 * kPi * u, colat = kPi * v;
        const float d[3] = {static_cast<float>(std::sin(colat) * std::cos(lon)),
                            static_cast<float>(std::sin(colat) * std::sin(lon)), static_cast<float>(std::cos(colat))};
        mesh.vertices.push_back({{d[0], d[1], d[2]}, {d[0], d[1], d[2]}, {static_cast<float>(u), static_cast<float>(v)}});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (!lit(c, r)) continue;
            const std::uint32_t a = vertex(c, r), b = vertex(c + 1, r), d = vertex(c, r + 1), e = vertex(c + 1, r + 1);
            mesh.indices.insert(mesh.indices.end(), {a, d, b, b, d, e});
        }
    return mesh;
}

}  // namespace state3d::render
