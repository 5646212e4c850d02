#include "model/orbits.h"

#include <cmath>

#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "model/body_table.h"
#include "model/rounding.h"

namespace {

// How a record's plane coordinates become the whole numbers the engine gets.
enum class Whole { Round, Cut, RoundXCutY };

// How one record (Mercury .. Charon, in record order) is placed; its
// orbit's radius comes from the body table (OrbitRadius).
struct Orbit {
    Whole whole;
    const char* companion;  // object that rides with the body, nullptr if none
};

constexpr Orbit kOrbits[kSunRecord] = {
    {Whole::Round, nullptr},              // Mercury
    {Whole::Round, world::kVenusCloud},   // Venus
    {Whole::Round, world::kTellusCloud},  // Earth
    {Whole::Round, world::kMarsCloud},    // Mars
    {Whole::Round, nullptr},              // Moon
    {Whole::Round, nullptr},              // Jupiter
    {Whole::Round, world::kSaturnRing},   // Saturn
    {Whole::Round, nullptr},              // Uranus
    {Whole::Round, nullptr},              // Neptune
    {Whole::Round, nullptr},              // Pluto
    {Whole::Round, nullptr},              // Io
    {Whole::Round, nullptr},              // Europa
    {Whole::Round, nullptr},              // Ganymede
    {Whole::Round, nullptr},              // Callisto
    {Whole::Round, nullptr},              // Rhea
    {Whole::RoundXCutY, nullptr},         // Titan
    {Whole::Cut, nullptr},                // Japetus
    {Whole::Cut, nullptr},                // Triton
    {Whole::Cut, nullptr},                // Charon
};

// The ring lies a little below the orbit plane, in the planet's equator.
constexpr double kRingDrop = 50;

void Place(std::int32_t object, const BodyOrbit& r, Whole whole, double z) {
    const double x = whole == Whole::Cut ? Cut(r.PosX) : RoundEven(r.PosX);
    const double y = whole == Whole::Round ? RoundEven(r.PosY) : Cut(r.PosY);
    STATE_object_set_location(object, x, y, z);
}

}  // namespace

namespace orbits {

void MoveBodies(int modelScale) {
    for (int r = 0; r < kSunRecord; ++r) {
        const int body = BodyOfRecord(r);
        const double radius =
            OrbitRadius(body, modelScale, BodyOrbits[r].EquatorSize, OrbitOfBody(Bodies[body].centre).EquatorSize);
        BodyOrbits[r].RadiusX = BodyOrbits[r].RadiusY = radius;
    }

    // Record order puts every moon after its planet, so a moon circles the
    // planet's new position; the planets circle the Sun's previous one, and
    // the Sun circles its own.
    for (int r = 0; r < kBodyCount; ++r) {
        BodyOrbit& body = BodyOrbits[r];
        const BodyOrbit& centre = OrbitOfBody(Bodies[BodyOfRecord(r)].centre);
        body.PosX = centre.PosX + body.RadiusX * std::sin(body.Angle);
        body.PosY = centre.PosY + body.RadiusY * std::cos(body.Angle);
        body.Angle = body.Angle + 0.01 * body.AngleStep;
        if (body.Angle > 360) body.Angle = 0;
    }

    Place(HandleOfBody(kSun), BodyOrbits[kSunRecord], Whole::Round, PlaneHeight);
    for (int r = 0; r < kSunRecord; ++r) {
        const Orbit& o = kOrbits[r];
        Place(HandleOfBody(BodyOfRecord(r)), BodyOrbits[r], o.whole, PlaneHeight);
        if (o.companion) {
            const bool ring = o.companion == world::kSaturnRing;
            Place(STATE_object_get_object_using_name(o.companion), BodyOrbits[r], o.whole,
                  ring ? PlaneHeight - kRingDrop : PlaneHeight);
        }
    }

    // The large Sun object would swallow the inner planets; it stays hidden.
    STATE_object_disable(HandleOfBody(kSun));
}

}  // namespace orbits
