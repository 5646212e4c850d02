// What the two worlds hold: every body, cloud layer and the ring, with the
// geometry and texture each world gives it.
#pragma once

#include <QColor>
#include <QString>

#include <vector>

namespace worlds {

// Sphere radius, in world units, of a body whose size factor is 1 (the
// Earth). The program later scales every object by s = 0.01 .. 0.5, and the
// moons orbit at radii fixed by the program; this value keeps every moon
// (and Saturn's ring) clear of its planet even at the largest scale.
inline constexpr double kUnitRadius = 1300.0;

// The Sun's disc as the engine draws it, at scale 1 (the program scales it
// with the large Sun object, 0.375 at the default scale).
inline constexpr double kSunLookRadius = 3150.0;

// Saturn's ring as multiples of Saturn's radius.
inline constexpr double kRingInner = 1.24;
inline constexpr double kRingOuter = 2.2;
// Cloud layers sit just above their planet's surface.
inline constexpr double kCloudLift = 1.015;

enum class Detail { Light, Detailed };

// How a texture is made when its source map is missing.
struct Palette {
    QColor low;
    QColor high;
    bool banded;  // gas giants: latitude bands; rocky bodies: blotches
};

// A body as the worlds hold it; its names, size and orbit come from the
// program's body table.
struct BodySpec {
    const char* name;        // handle name in the world
    int body;                // body index 0..19
    const char* sourceMap;   // file in the planet-map folder
    Palette palette;
    double clearance;        // multiple of the rendered radius; 0: none
    bool large;              // planets get finer meshes than moons
};

struct CloudSpec {
    const char* name;
    int planet;              // body index of the planet it covers
    const char* sourceMap;   // nullptr: a procedural haze
    QColor haze;
    double opacity;
};

const std::vector<BodySpec>& Bodies();
const std::vector<CloudSpec>& Clouds();

// The body's sphere radius in the world file (before the program's scale).
double SphereRadius(int body);

// Where the body stands in the world file: on its orbit at the default
// distance scale, so that a viewer of the raw file sees a plausible system.
// The Sun, the lights and the camera start where the program puts them.
struct Place {
    double x, y, z;
};
Place StartPlace(int body);

}  // namespace worlds
