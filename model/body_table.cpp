#include "model/body_table.h"

#include "model/rounding.h"

std::array<BodyOrbit, kBodyCount> BodyOrbits{};
std::array<std::int32_t, kPlanetHandleCount> PlanetHandles{};
std::array<std::int32_t, kMoonHandleCount> MoonHandles{};
double SizeUnit = 0;
double PlaneHeight = 0;

// Triton's step factors carry the sign that makes it orbit the other way.
const std::array<BodyInfo, kBodyCount> Bodies = {{
    {"bigsun", nullptr, nullptr, kSun, 0, 0, 109.16, 1},
    {"mercury", "Mercury", "Mercury", kSun, 4.14, 4.14, 0.38, 2},
    {"venus", "Venus", "Venus", kSun, 1.61, 1.61, 0.949, 3},
    {"tellus", "tellus", "tellus", kSun, 0.99, 0.99, 1.0, 4},
    {"mars", "Mars", "Mars", kSun, 0.52, 0.52, 0.532, 6},
    {"moon", "Moon", "moon", kEarth, 13.51, 13.33, 0.27, 5},
    {"jupiter", "Jupiter", "Jupiter", kSun, 0.08, 0.08, 11.194, 7},
    {"saturn", "Saturn", "Saturn", kSun, 0.03, 0.03, 9.407, 12},
    {"uranus", "Uranus", "Uranus", kSun, 0.01, 0.01, 4.06, 16},
    {"neptune", "neptune", "neptune", kSun, 0.005, 0.005, 3.88, 17},
    {"pluto", "Pluto", "Pluto", kSun, 0.003, 0.003, 0.18, 19},
    {"iomoon", "iomoon", "iomoon", kJupiter, 2, 4, 0.14, 8},
    {"europa", "europa", "europa", kJupiter, 1.5, 3, 0.124, 9},
    {"ganymedes", "ganymedes", "ganymedes", kJupiter, 1, 2, 0.206, 10},
    {"callisto", "callisto", "callisto", kJupiter, 0.5, 1, 0.189, 11},
    {"rhea", "rhea", "rhea", kSaturn, 1.5, 3, 0.05997, 13},
    {"titan", "titan", "titan", kSaturn, 1, 2, 0.202, 14},
    {"japetus", "japetus", "japetus", kSaturn, 0.5, 1, 0.0564, 15},
    {"triton", "triton", "triton", kNeptune, -1, -2, 0.125, 18},
    {"charon", "charon", "charon", kPluto, 1, 2, 0.125, 20},
}};

BodyOrbit& OrbitOfBody(int body) { return BodyOrbits[RecordOfBody(body)]; }

std::int32_t HandleOfBody(int body) {
    if (body == kSun) return PlanetHandles[10];
    if (body <= kPluto) return PlanetHandles[body - 1];
    return MoonHandles[body - kIo];
}

std::int32_t HandleInSequence(int i) {
    return i < kPlanetHandleCount ? PlanetHandles[i] : MoonHandles[i - kPlanetHandleCount];
}

int BodyOfObjectItem(int item) {
    for (int b = 0; b < kBodyCount; ++b)
        if (Bodies[b].objectItem == item) return b;
    return -1;
}

void FillEquatorSizes() {
    for (int b = 0; b < kBodyCount; ++b) OrbitOfBody(b).EquatorSize = Bodies[b].sizeFactor * SizeUnit;
}

PlanePoint RoundedPlanePoint(int body) {
    const BodyOrbit& r = (body >= 0 && body < kBodyCount) ? OrbitOfBody(body) : BodyOrbits[kSunRecord];
    return {RoundEven(r.PosX), RoundEven(r.PosY)};
}
