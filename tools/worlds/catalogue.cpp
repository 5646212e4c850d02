#include "tools/worlds/catalogue.h"

#include "engine/world_names.h"
#include "model/body_table.h"
#include "model/start_values.h"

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
BodySpec Spec(int body, Palette palette, double clearance, bool large) {
    return {::Bodies[body].handleName, body, ::Bodies[body].surfaceMap, palette, clearance, large};
}

const std::vector<BodySpec> kBodies = {
    Spec(kSun, {QColor(255, 190, 60), QColor(255, 250, 200), false}, 0, true),
    Spec(kMercury, {QColor(90, 85, 80), QColor(170, 160, 150), false}, 2.5, true),
    Spec(kVenus, {QColor(180, 140, 80), QColor(240, 220, 160), true}, 2.5, true),
    Spec(kEarth, {QColor(20, 50, 140), QColor(60, 130, 60), false}, 2.5, true),
    Spec(kMars, {QColor(130, 50, 25), QColor(210, 120, 70), false}, 2.5, true),
    Spec(kMoon, {QColor(90, 90, 90), QColor(190, 190, 185), false}, 2.5, false),
    Spec(kJupiter, {QColor(150, 100, 60), QColor(235, 215, 180), true}, 2.5, true),
    Spec(kSaturn, {QColor(170, 140, 90), QColor(235, 215, 160), true}, 3.0, true),
    Spec(kUranus, {QColor(120, 190, 200), QColor(175, 225, 230), true}, 2.5, true),
    Spec(kNeptune, {QColor(40, 70, 170), QColor(100, 140, 220), true}, 2.5, true),
    Spec(kPluto, {QColor(110, 90, 70), QColor(220, 200, 175), false}, 2.5, false),
    Spec(kIo, {QColor(180, 160, 60), QColor(240, 230, 140), false}, 2.5, false),
    Spec(kEuropa, {QColor(150, 120, 90), QColor(230, 220, 200), false}, 2.5, false),
    Spec(kGanymede, {QColor(90, 80, 70), QColor(180, 170, 160), false}, 2.5, false),
    Spec(kCallisto, {QColor(60, 55, 50), QColor(150, 140, 125), false}, 2.5, false),
    Spec(kRhea, {QColor(120, 120, 115), QColor(210, 210, 205), false}, 2.5, false),
    Spec(kTitan, {QColor(170, 120, 50), QColor(220, 170, 90), true}, 2.5, false),
    Spec(kJapetus, {QColor(40, 30, 25), QColor(220, 215, 205), false}, 2.5, false),
    Spec(kTriton, {QColor(150, 130, 120), QColor(225, 210, 200), false}, 2.5, false),
    Spec(kCharon, {QColor(100, 95, 90), QColor(190, 185, 180), false}, 2.5, false),
};

const std::vector<CloudSpec> kClouds = {
    {world::kTellusCloud, kEarth, "earth-clouds.png", QColor(255, 255, 255), 0.9},
    {world::kVenusCloud, kVenus, nullptr, QColor(250, 235, 190), 0.5},
    {world::kMarsCloud, kMars, nullptr, QColor(235, 190, 160), 0.35},
};

}  // namespace

const std::vector<BodySpec>& Bodies() { return kBodies; }
const std::vector<CloudSpec>& Clouds() { return kClouds; }

double SphereRadius(int body) { return ::Bodies[body].sizeFactor * kUnitRadius; }

Place StartPlace(int body) {
    if (body == kSun) return {start::kSunX, start::kSunY, start::kPlaneHeight};
    const int centre = ::Bodies[body].centre;
    const Place c = StartPlace(centre);
    const auto size = [](int b) { return ::Bodies[b].sizeFactor * start::kSizeUnit; };
    const double radius = OrbitRadius(body, start::kModelScale, size(body), size(centre));
    const double angle = body * 1.7;  // spread the bodies round their centres
    return {std::round(c.x + radius * std::sin(angle)), std::round(c.y + radius * std::cos(angle)),
            start::kPlaneHeight};
}

}  // namespace worlds
