#include "model/turns.h"

#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "model/body_table.h"

namespace turns {
namespace {

// The bodies in the order they are tilted, each by 90 degrees less its
// axial tilt, under its turn name (the ring is tilted first, by 0).
struct Tilt {
    int body;
    double degrees;
};

constexpr Tilt kTilts[] = {
    {kMercury, 90}, {kVenus, 90},    {kEarth, 90 - 23}, {kMars, 90 - 24},   {kJupiter, 90 - 3},
    {kSaturn, 90},  {kMoon, 90},     {kNeptune, 90},    {kUranus, 90 - 98}, {kPluto, 90},
    {kRhea, 90},    {kCallisto, 90}, {kIo, 90},         {kGanymede, 90},    {kEuropa, 90},
    {kTriton, 90},  {kCharon, 90},   {kTitan, 90},      {kJapetus, 90},
};

constexpr const char* kClouds[] = {world::kTellusCloud, world::kVenusCloud, world::kMarsCloud};

// Every body but the Sun, in the order they are spun, under its spin name.
constexpr int kSpinningBodies[] = {
    kMercury, kVenus,  kEarth,    kMars,     kJupiter, kSaturn, kNeptune, kPluto,  kUranus, kMoon,
    kIo,      kEuropa, kGanymede, kCallisto, kRhea,    kTitan,  kJapetus, kTriton, kCharon,
};

std::int32_t Object(const char* name) { return STATE_object_get_object_using_name(name); }

void Spin(const char* name, double a, double b, double c) {
    STATE_object_set_physics_rotation(Object(name), 1, a, b, c);
}

}  // namespace

void TiltBodies() {
    STATE_object_rotate_y(Object(world::kSaturnRing), 0, 1);
    for (const Tilt& t : kTilts) STATE_object_rotate_y(Object(Bodies[t.body].turnName), t.degrees, 1);
}

void SpinBodies(double spinSpeed) {
    for (const char* cloud : kClouds) Spin(cloud, -0.1, 0.1, spinSpeed);
    Spin(world::kSaturnRing, 0, 0, spinSpeed);
    for (const int body : kSpinningBodies) Spin(Bodies[body].spinName, -spinSpeed, 0, 0);
}

}  // namespace turns
