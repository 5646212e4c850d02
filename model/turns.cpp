#include "model/turns.h"

#include "engine/state_engine.h"
#include "engine/world_names.h"

namespace turns {
namespace {

struct Tilt {
    const char* name;
    double degrees;
};

// Names as the world knows them; several differ in letter case from the
// handle names, which the engine's look-up does not mind.
constexpr Tilt kTilts[] = {
    {world::kSaturnRing, 0}, {"Mercury", 90}, {"Venus", 90},   {"tellus", 90 - 23}, {"Mars", 90 - 24},
    {"Jupiter", 90 - 3},     {"Saturn", 90},  {"Moon", 90},    {"neptune", 90},     {"Uranus", 90 - 98},
    {"Pluto", 90},           {"rhea", 90},    {"callisto", 90}, {"iomoon", 90},     {"ganymedes", 90},
    {"europa", 90},          {"triton", 90},  {"charon", 90},  {"titan", 90},       {"japetus", 90},
};

constexpr const char* kClouds[] = {world::kTellusCloud, world::kVenusCloud, world::kMarsCloud};

constexpr const char* kSpinningBodies[] = {
    "Mercury", "Venus", "tellus",    "Mars",     "Jupiter", "Saturn", "neptune", "Pluto",  "Uranus", "moon",
    "iomoon",  "europa", "ganymedes", "callisto", "rhea",    "titan",  "japetus", "triton", "charon",
};

void Spin(const char* name, double a, double b, double c) {
    STATE_object_set_physics_rotation(STATE_object_get_object_using_name(name), 1, a, b, c);
}

}  // namespace

void TiltBodies() {
    for (const Tilt& t : kTilts) STATE_object_rotate_y(STATE_object_get_object_using_name(t.name), t.degrees, 1);
}

void SpinBodies(double spinSpeed) {
    for (const char* cloud : kClouds) Spin(cloud, -0.1, 0.1, spinSpeed);
    Spin(world::kSaturnRing, 0, 0, spinSpeed);
    for (const char* body : kSpinningBodies) Spin(body, -spinSpeed, 0, 0);
}

}  // namespace turns
