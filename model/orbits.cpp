#include "model/orbits.h"

#include <cmath>

#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "model/body_table.h"
#include "model/rounding.h"

namespace {

// How a record's plane coordinates become the whole numbers the engine gets.
enum class Whole { Round, Cut, RoundXCutY };

// The orbit of one record (Mercury .. Charon, in record order). A planet's
// radius is distance x M, its distance from the Sun in millions of km; a
// moon's adds its own size (except the Moon's) and a third of its planet's,
// so that it never orbits inside the planet whatever the scale.
struct Orbit {
    double distance;  // multiplied by the distance scale M
    bool ownSize;     // the moon's own EquatorSize is added
    Whole whole;
    const char* companion;  // object that rides with the body, nullptr if none
};

constexpr Orbit kOrbits[kSunRecord] = {
    {57.9, false, Whole::Round, nullptr},                // Mercury
    {108.2, false, Whole::Round, world::kVenusCloud},    // Venus
    {149.6, false, Whole::Round, world::kTellusCloud},   // Earth
    {227.9, false, Whole::Round, world::kMarsCloud},     // Mars
    {0.384, false, Whole::Round, nullptr},               // Moon
    {778.3, false, Whole::Round, nullptr},               // Jupiter
    {1427, false, Whole::Round, world::kSaturnRing},     // Saturn
    {2869.6, false, Whole::Round, nullptr},              // Uranus
    {4496.7, false, Whole::Round, nullptr},              // Neptune
    {5900, false, Whole::Round, nullptr},                // Pluto
    {0.4, true, Whole::Round, nullptr},                  // Io
    {0.7, true, Whole::Round, nullptr},                  // Europa
    {1.2, true, Whole::Round, nullptr},                  // Ganymede
    {2, true, Whole::Round, nullptr},                    // Callisto
    {1.34, true, Whole::Round, nullptr},                 // Rhea
    {2.948, true, Whole::RoundXCutY, nullptr},           // Titan
    {8.04, true, Whole::Cut, nullptr},                   // Japetus
    {0.354, true, Whole::Cut, nullptr},                  // Triton
    {0.354, true, Whole::Cut, nullptr},                  // Charon
};

// The ring lies a little below the orbit plane, in the planet's equator.
constexpr double kRingDrop = 50;

double OrbitRadius(int record, int modelScale) {
    const Orbit& o = kOrbits[record];
    const int centre = Bodies[BodyOfRecord(record)].centre;
    const double scaled = o.distance * modelScale;
    if (centre == kSun) return scaled;
    const double own = o.ownSize ? BodyOrbits[record].EquatorSize : 0;
    return scaled + own + OrbitOfBody(centre).EquatorSize / 3;
}

void Place(std::int32_t object, const BodyOrbit& r, Whole whole, double z) {
    const double x = whole == Whole::Cut ? Cut(r.PosX) : RoundEven(r.PosX);
    const double y = whole == Whole::Round ? RoundEven(r.PosY) : Cut(r.PosY);
    STATE_object_set_location(object, x, y, z);
}

}  // namespace

namespace orbits {

void MoveBodies(int modelScale) {
    for (int r = 0; r < kSunRecord; ++r) {
        BodyOrbits[r].RadiusX = BodyOrbits[r].RadiusY = OrbitRadius(r, modelScale);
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
