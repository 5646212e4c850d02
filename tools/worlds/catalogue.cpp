#include "tools/worlds/catalogue.h"

#include "model/body_table.h"

#include <cmath>

namespace worlds {

namespace {

// Clearances: at the default scale and a 90 degree view a body seen from
// 2.5 radii spans about half the picture. Saturn keeps room for its ring.
// Jupiter, the largest, stays below 20,000 units even at the largest scale
// (2.5 x 11.194 x 1300 x 0.5 = 18,190), as the program's tour needs. At a
// large distance scale a planet's clearance reaches past its moons' orbits
// (the moons' distances hardly grow with the scale, the sizes do); the
// engine then lets it yield to the moon the camera rides to.
const std::vector<BodySpec> kBodies = {
    {"bigsun", kSun, "sun.png", {QColor(255, 190, 60), QColor(255, 250, 200), false}, 0, true},
    {"mercury", kMercury, "mercury.png", {QColor(90, 85, 80), QColor(170, 160, 150), false}, 2.5, true},
    {"venus", kVenus, "venus.png", {QColor(180, 140, 80), QColor(240, 220, 160), true}, 2.5, true},
    {"tellus", kEarth, "earthmap.png", {QColor(20, 50, 140), QColor(60, 130, 60), false}, 2.5, true},
    {"mars", kMars, "mars.png", {QColor(130, 50, 25), QColor(210, 120, 70), false}, 2.5, true},
    {"moon", kMoon, "moon.png", {QColor(90, 90, 90), QColor(190, 190, 185), false}, 2.5, false},
    {"jupiter", kJupiter, "jupiter.png", {QColor(150, 100, 60), QColor(235, 215, 180), true}, 2.5, true},
    {"saturn", kSaturn, "saturn.png", {QColor(170, 140, 90), QColor(235, 215, 160), true}, 3.0, true},
    {"uranus", kUranus, "uranus.png", {QColor(120, 190, 200), QColor(175, 225, 230), true}, 2.5, true},
    {"neptune", kNeptune, "neptune.png", {QColor(40, 70, 170), QColor(100, 140, 220), true}, 2.5, true},
    {"pluto", kPluto, "pluto.png", {QColor(110, 90, 70), QColor(220, 200, 175), false}, 2.5, false},
    {"iomoon", kIo, "io.png", {QColor(180, 160, 60), QColor(240, 230, 140), false}, 2.5, false},
    {"europa", kEuropa, "europa.png", {QColor(150, 120, 90), QColor(230, 220, 200), false}, 2.5, false},
    {"ganymedes", kGanymede, "ganymede.png", {QColor(90, 80, 70), QColor(180, 170, 160), false}, 2.5, false},
    {"callisto", kCallisto, "callisto.png", {QColor(60, 55, 50), QColor(150, 140, 125), false}, 2.5, false},
    {"rhea", kRhea, "rhea.png", {QColor(120, 120, 115), QColor(210, 210, 205), false}, 2.5, false},
    {"titan", kTitan, "titan.png", {QColor(170, 120, 50), QColor(220, 170, 90), true}, 2.5, false},
    {"japetus", kJapetus, "iapetus.png", {QColor(40, 30, 25), QColor(220, 215, 205), false}, 2.5, false},
    {"triton", kTriton, "triton.png", {QColor(150, 130, 120), QColor(225, 210, 200), false}, 2.5, false},
    {"charon", kCharon, "charon.png", {QColor(100, 95, 90), QColor(190, 185, 180), false}, 2.5, false},
};

const std::vector<CloudSpec> kClouds = {
    {"TellusCloud", kEarth, "earth-clouds.png", QColor(255, 255, 255), 0.9},
    {"VenusCloud", kVenus, nullptr, QColor(250, 235, 190), 0.5},
    {"MarsCloud", kMars, nullptr, QColor(235, 190, 160), 0.35},
};

// Mean distances from the Sun in millions of km; the program multiplies
// them by the distance scale.
double SunDistance(int body) {
    switch (body) {
        case kMercury: return 57.9;
        case kVenus: return 108.2;
        case kEarth: return 149.6;
        case kMars: return 227.9;
        case kJupiter: return 778.3;
        case kSaturn: return 1427;
        case kUranus: return 2869.6;
        case kNeptune: return 4496.7;
        case kPluto: return 5900;
        default: return 0;
    }
}

// The program's per-scale term of each moon's orbit radius.
double MoonDistance(int body) {
    switch (body) {
        case kMoon: return 0.384;
        case kIo: return 0.4;
        case kEuropa: return 0.7;
        case kGanymede: return 1.2;
        case kCallisto: return 2;
        case kRhea: return 1.34;
        case kTitan: return 2.948;
        case kJapetus: return 8.04;
        case kTriton: case kCharon: return 0.354;
        default: return 0;
    }
}

constexpr double kDefaultScale = 75;
constexpr double kSizeUnit = 4450;

}  // namespace

const std::vector<BodySpec>& Bodies() { return kBodies; }
const std::vector<CloudSpec>& Clouds() { return kClouds; }

double SphereRadius(int body) { return ::Bodies[body].sizeFactor * kUnitRadius; }

Place StartPlace(int body) {
    if (body == kSun) return {kSunX, kSunY, kPlaneHeight};
    const int centre = ::Bodies[body].centre;
    const Place c = StartPlace(centre);
    double radius = SunDistance(body) * kDefaultScale;
    if (centre != kSun) {
        // The Moon's orbit has no term for its own size; the other moons' do.
        const double own = body == kMoon ? 0 : ::Bodies[body].sizeFactor * kSizeUnit;
        radius = MoonDistance(body) * kDefaultScale + own + ::Bodies[centre].sizeFactor * kSizeUnit / 3;
    }
    const double angle = body * 1.7;  // spread the bodies round their centres
    return {std::round(c.x + radius * std::sin(angle)), std::round(c.y + radius * std::cos(angle)),
            kPlaneHeight};
}

}  // namespace worlds
