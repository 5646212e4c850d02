/*
 * Holds the model's shared state and the constant table of bodies, and translates between the
 * numberings in use: body index, orbit record, handle slot and RGobj item. The scene start sets
 * SizeUnit, has the equator sizes derived from it and stores the engine handles; after that the
 * motion, scaling and display code reads them through the lookups here. Except for
 * RoundedPlanePoint, the lookups that take a body index do not check its range, so callers must
 * pass 0..19.
 */
#include "model/body_table.h"

#include "model/rounding.h"

std::array<BodyOrbit, kBodyCount> BodyOrbits{};
std::array<std::int32_t, kPlanetHandleCount> PlanetHandles{};
std::array<std::int32_t, kMoonHandleCount> MoonHandles{};
double SizeUnit = 0;
double PlaneHeight = 0;

// Triton's step factors carry the sign that makes it orbit the other way.
// The distances are the planets' mean distances from the Sun in millions of
// km, and for the moons the per-scale part of their orbits.
// clang-format off
constinit const std::array<BodyInfo, kBodyCount> Bodies = {{
    // handle       turn         spin         picture      surface map      centre    distance own    start  speed  size     item
    {"bigsun",    nullptr,     nullptr,     "sun",       "sun.png",       kSun,     0,      false, 0,     0,     109.16,  1},
    {"mercury",   "Mercury",   "Mercury",   "mercury",   "mercury.png",   kSun,     57.9,   false, 4.14,  4.14,  0.38,    2},
    {"venus",     "Venus",     "Venus",     "Venus",     "venus.png",     kSun,     108.2,  false, 1.61,  1.61,  0.949,   3},
    {"tellus",    "tellus",    "tellus",    "tellus",    "earthmap.png",  kSun,     149.6,  false, 0.99,  0.99,  1.0,     4},
    {"mars",      "Mars",      "Mars",      "Mars",      "mars.png",      kSun,     227.9,  false, 0.52,  0.52,  0.532,   6},
    {"moon",      "Moon",      "moon",      "Moon",      "moon.png",      kEarth,   0.384,  false, 13.51, 13.33, 0.27,    5},
    {"jupiter",   "Jupiter",   "Jupiter",   "Jupiter",   "jupiter.png",   kSun,     778.3,  false, 0.08,  0.08,  11.194,  7},
    {"saturn",    "Saturn",    "Saturn",    "Saturn",    "saturn.png",    kSun,     1427,   false, 0.03,  0.03,  9.407,   12},
    {"uranus",    "Uranus",    "Uranus",    "Uranus",    "uranus.png",    kSun,     2869.6, false, 0.01,  0.01,  4.06,    16},
    {"neptune",   "neptune",   "neptune",   "Neptune",   "neptune.png",   kSun,     4496.7, false, 0.005, 0.005, 3.88,    17},
    {"pluto",     "Pluto",     "Pluto",     "Pluto",     "pluto.png",     kSun,     5900,   false, 0.003, 0.003, 0.18,    19},
    {"iomoon",    "iomoon",    "iomoon",    "io",        "io.png",        kJupiter, 0.4,    true,  2,     4,     0.14,    8},
    {"europa",    "europa",    "europa",    "europa",    "europa.png",    kJupiter, 0.7,    true,  1.5,   3,     0.124,   9},
    {"ganymedes", "ganymedes", "ganymedes", "ganymedes", "ganymede.png",  kJupiter, 1.2,    true,  1,     2,     0.206,   10},
    {"callisto",  "callisto",  "callisto",  "callisto",  "callisto.png",  kJupiter, 2,      true,  0.5,   1,     0.189,   11},
    {"rhea",      "rhea",      "rhea",      "rhea",      "rhea.png",      kSaturn,  1.34,   true,  1.5,   3,     0.05997, 13},
    {"titan",     "titan",     "titan",     "titan",     "titan.png",     kSaturn,  2.948,  true,  1,     2,     0.202,   14},
    {"japetus",   "japetus",   "japetus",   "japetus",   "iapetus.png",   kSaturn,  8.04,   true,  0.5,   1,     0.0564,  15},
    {"triton",    "triton",    "triton",    "triton",    "triton.png",    kNeptune, 0.354,  true,  -1,    -2,    0.125,   18},
    {"charon",    "charon",    "charon",    "charon",    "charon.png",    kPluto,   0.354,  true,  1,     2,     0.125,   20},
}};
// clang-format on

BodyOrbit& OrbitOfBody(int body) { return BodyOrbits[RecordOfBody(body)]; }

// The Sun is tested first because body - 1 would give slot -1 for index 0; its handle sits in the
// last planet slot instead. Pluto (10) reads PlanetHandles[9] and Io (11) reads MoonHandles[0].
std::int32_t HandleOfBody(int body) {
    if (body == kSun) return PlanetHandles[10];
    if (body <= kPluto) return PlanetHandles[body - 1];
    return MoonHandles[body - kIo];
}

// This order is neither body index nor record order: entry 0 is Mercury, 10 the Sun and 11 Io. It
// suits loops that treat all twenty objects alike.
std::int32_t HandleInSequence(int i) {
    return i < kPlanetHandleCount ? PlanetHandles[i] : MoonHandles[i - kPlanetHandleCount];
}

// Items do not follow the body indexes, so the table is searched: item 12 gives Saturn, body 7.
int BodyOfObjectItem(int item) {
    for (int b = 0; b < kBodyCount; ++b)
        if (Bodies[b].objectItem == item) return b;
    return -1;
}

// SizeUnit must be set before this runs, otherwise all sizes become 0 and the moons' orbits lose
// their clearance.
void FillEquatorSizes() {
    for (int b = 0; b < kBodyCount; ++b) OrbitOfBody(b).EquatorSize = Bodies[b].sizeFactor * SizeUnit;
}

// Io at scale 75 with SizeUnit 4450: 0.4 * 75 = 30, plus its own 623, plus Jupiter's 49813.3 / 3,
// gives about 17257.4.
double OrbitRadius(int body, double modelScale, double ownSize, double centreSize) {
    const BodyInfo& b = Bodies[body];
    const double scaled = b.distance * modelScale;
    if (b.centre == kSun) return scaled;
    const double own = b.orbitClearsOwnSize ? ownSize : 0;
    return scaled + own + centreSize / 3;
}

// OrbitOfBody does not check its index, so the range test keeps a value such as the -1 from
// BodyOfObjectItem from reading outside BodyOrbits.
PlanePoint RoundedPlanePoint(int body) {
    const BodyOrbit& r = (body >= 0 && body < kBodyCount) ? OrbitOfBody(body) : BodyOrbits[kSunRecord];
    return {RoundEven(r.PosX), RoundEven(r.PosY)};
}
