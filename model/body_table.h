// The solar system as a fixed table of twenty bodies.
//
// Bodies are numbered 0..19 by their body index (0 Sun, 1 Mercury ... 19
// Charon). Their orbit records live in BodyOrbits in another order, with the
// Sun's record last; the Sun's position is the centre of the planets' orbits.
#pragma once

#include <array>
#include <cstdint>

// One body's orbit record: seven 64-bit floats, in this order.
struct BodyOrbit {
    double PosX = 0;         // current plane position along engine x
    double PosY = 0;         // current plane position along engine y
    double RadiusX = 0;      // orbit radius applied with the sine to x
    double RadiusY = 0;      // orbit radius applied with the cosine to y
    double Angle = 0;        // orbit angle in radians
    double AngleStep = 0;    // one motion step adds 0.01 * AngleStep to Angle
    double EquatorSize = 0;  // size factor * SizeUnit
};

inline constexpr int kBodyCount = 20;
inline constexpr int kSunRecord = 19;
inline constexpr int kPlanetHandleCount = 11;
inline constexpr int kMoonHandleCount = 9;

// Body indexes by name, for readability where a body is meant.
enum BodyIndex : int {
    kSun = 0, kMercury, kVenus, kEarth, kMars, kMoon, kJupiter, kSaturn, kUranus, kNeptune, kPluto,
    kIo, kEuropa, kGanymede, kCallisto, kRhea, kTitan, kJapetus, kTriton, kCharon
};

// Shared data of the model; zero until the scene start fills it.
extern std::array<BodyOrbit, kBodyCount> BodyOrbits;
extern std::array<std::int32_t, kPlanetHandleCount> PlanetHandles;  // mercury .. pluto, bigsun
extern std::array<std::int32_t, kMoonHandleCount> MoonHandles;      // iomoon .. charon
extern double SizeUnit;     // world units of a body with size factor 1 (the Earth), 4450
extern double PlaneHeight;  // engine z of the orbit plane, 1,000,000

// The constants of one body, in body-index order: the one table of the
// bodies' names and numbers, which the program, the world builder and the
// picture builder all read.
struct BodyInfo {
    const char* handleName;   // its object in the world, whose handle is stored
    const char* turnName;     // name under which the body is tilted (nullptr: not turned)
    const char* spinName;     // name under which the body is spun (nullptr: not spun)
    const char* pictureName;  // its picture control in the facts panel; in lower case, the picture's file name
    const char* surfaceMap;   // the map of the body-map folder its texture and picture are made from
    int centre;               // body index of the orbit centre (the Sun is its own)
    double distance;          // orbit radius per unit of distance scale, see OrbitRadius
    bool orbitClearsOwnSize;  // a moon's orbit radius adds its own size (not the Moon's)
    double startStepFactor;   // AngleStep factor used by the scene start
    double speedStepFactor;   // AngleStep factor used by the orbit-speed control
    double sizeFactor;        // EquatorSize = sizeFactor * SizeUnit
    int objectItem;           // item of the object choice RGobj
};

extern const std::array<BodyInfo, kBodyCount> Bodies;

// Record of body index b: b - 1 for 1..19, the Sun's record 19 for 0.
constexpr int RecordOfBody(int body) { return body == kSun ? kSunRecord : body - 1; }
// Body index of record r: the inverse of RecordOfBody.
constexpr int BodyOfRecord(int record) { return record == kSunRecord ? kSun : record + 1; }
// The orbit record of body index b.
BodyOrbit& OrbitOfBody(int body);
// Engine handle of body index b.
std::int32_t HandleOfBody(int body);
// Entry i (0..19) of the one sequence PlanetHandles followed by MoonHandles.
std::int32_t HandleInSequence(int i);
// Body index chosen by item 1..20 of RGobj (item 0, the tour, names no body: -1).
int BodyOfObjectItem(int item);

// Every record's EquatorSize: its body's size factor times SizeUnit.
void FillEquatorSizes();

// The radius of body b's orbit (b = 1..19) at the distance scale
// `modelScale` (2..100), given the EquatorSize of the body and of its
// centre. A planet's is its distance from the Sun in millions of km times
// the scale; a moon's adds its own size (except the Moon's) and a third of
// its planet's, so that it never orbits inside the planet whatever the scale.
double OrbitRadius(int body, double modelScale, double ownSize, double centreSize);

// A body's plane position rounded to whole numbers, where the camera aims.
// An index that names no body (which no control produces) reads as the Sun,
// the centre of the system.
struct PlanePoint {
    double x = 0, y = 0;
};
PlanePoint RoundedPlanePoint(int body);
