// The two shipped worlds, as the world builder writes them: what the program
// looks up is there, and the sizes let every moon orbit clear of its planet
// and every camera stop where the tour can move on.
#include "engine/world_names.h"
#include "model/body_table.h"
#include "model/scales.h"
#include "model/start_values.h"
#include "state3d/motion.h"
#include "state3d/world_loader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using state3d::LoadOutcome;
using state3d::Object;
using state3d::ObjectKind;

// Holds the shipped world files against the tables and formulas of the program. The parameterised
// tests run once per world: they load it with its textures, look up objects by the body table's
// names, and compare sizes, orbits and clearances. One of them goes beyond arithmetic and lets a
// camera ride to each moon through the engine's own motion code. The last two tests stand alone:
// one sets the two worlds side by side, the other runs the world builder as a separate process and
// examines the maps it writes.
const fs::path kRun = KRETSORA_RUN_DIR;

class ShippedWorlds : public ::testing::TestWithParam<const char*> {
protected:
    static LoadOutcome Load(const char* file) {
        return state3d::LoadWorldFile((kRun / file).string(), (kRun / world::kBitmapsFolder).string());
    }
    // The reference points into the scene passed in, so the LoadOutcome must stay alive as long as
    // the object is used. An unknown name throws, which gtest reports as a failure of this test,
    // and the message says which name was missing.
    static const Object& Named(const state3d::Scene& scene, const char* name) {
        const Object* o = scene.FindObject(scene.ObjectNamed(name));
        if (!o) throw std::runtime_error(std::string("no object ") + name);
        return *o;
    }
};

TEST_P(ShippedWorlds, LoadWithoutWarningsAndHoldEveryNameTheProgramUses) {
    const LoadOutcome world = Load(GetParam());
    ASSERT_TRUE(world.ok) << (world.errors.empty() ? "" : world.errors.front());
    EXPECT_TRUE(world.warnings.empty()) << world.warnings.front();
    const state3d::Scene& s = world.scene;
    for (const BodyInfo& body : Bodies) {
        const Object& o = Named(s, body.handleName);
        EXPECT_EQ(o.kind, ObjectKind::Sphere) << body.handleName;
        EXPECT_EQ(o.opacity, 1.0) << body.handleName;
        EXPECT_DOUBLE_EQ(o.position.z, 1000000) << body.handleName;
    }
    EXPECT_TRUE(Named(s, "bigsun").emissive);
    for (const char* cloud : {world::kTellusCloud, world::kVenusCloud, world::kMarsCloud}) {
        EXPECT_LT(Named(s, cloud).opacity, 1.0) << cloud;
        EXPECT_EQ(Named(s, cloud).kind, ObjectKind::Sphere) << cloud;
    }
    EXPECT_EQ(Named(s, world::kSaturnRing).kind, ObjectKind::Ring);
    for (const char* name : world::kLightNames) {
        const state3d::Light* light = s.FindLight(s.LightNamed(name));
        ASSERT_NE(light, nullptr) << name;
        EXPECT_NEAR(light->position.x, 1024, 1) << name;
        EXPECT_NEAR(light->position.y, 768, 1) << name;
        EXPECT_NEAR(light->position.z, 1000000, 1) << name;
    }
    EXPECT_NE(s.CameraNamed(world::kCameraName), 0);
    EXPECT_GT(s.Stars().count, 0);
}

TEST_P(ShippedWorlds, SizesCompareTrulyAndTheEarthIsAtMost4450Across) {
    const LoadOutcome world = Load(GetParam());
    ASSERT_TRUE(world.ok);
    // All sizes are measured in Earth radii: a body with a sizeFactor of 0.5 must have half this
    // radius, within 0.01. The limit of 4450 is for the diameter, so the radius may be 2225 at
    // most.
    const double earth = Named(world.scene, "tellus").radius;
    EXPECT_LE(2 * earth, 4450);
    for (const BodyInfo& body : Bodies)
        EXPECT_NEAR(Named(world.scene, body.handleName).radius / earth, body.sizeFactor, 0.01) << body.handleName;
    // Each cloud layer lies just outside its planet.
    for (const auto& [cloud, planet] : {std::pair{world::kTellusCloud, "tellus"}, {world::kVenusCloud, "venus"},
                                        {world::kMarsCloud, "mars"}}) {
        // The ratio must exceed 1 or the layer would lie inside the planet and be hidden. Around a
        // planet of radius 2000 the layer has to stay below 2100.
        const double ratio = Named(world.scene, cloud).radius / Named(world.scene, planet).radius;
        EXPECT_GT(ratio, 1.0) << cloud;
        EXPECT_LT(ratio, 1.05) << cloud;
    }
}

// The program puts each moon at the body table's orbit radius from its
// planet's centre and scales every object by ObjectScaleOf(M) (M the
// distance scale).
struct MoonOrbit {
    int moonBody, planetBody;
    const char* moon;
    const char* planet;
    static double Size(int body) { return Bodies[body].sizeFactor * start::kSizeUnit; }
    // The orbit comes from the table sizes, not from the radii in the world file, so the tests
    // compare the program's placing with what the files really contain.
    double Radius(int m) const { return OrbitRadius(moonBody, m, Size(moonBody), Size(planetBody)); }
};
// Takes the bodies from kMercury on whose centre is something other than the Sun. The name
// pointers are those of the body table and are not copied.
std::vector<MoonOrbit> Moons() {
    std::vector<MoonOrbit> moons;
    for (int b = kMercury; b < kBodyCount; ++b)
        if (const int planet = Bodies[b].centre; planet != kSun)
            moons.push_back({b, planet, Bodies[b].handleName, Bodies[planet].handleName});
    return moons;
}

TEST_P(ShippedWorlds, EveryMoonOrbitsClearOfItsPlanetAndRingAtEveryScale) {
    const LoadOutcome world = Load(GetParam());
    ASSERT_TRUE(world.ok);
    const state3d::Scene& s = world.scene;
    const double ring = Named(s, world::kSaturnRing).outerRadius;
    for (int m : {2, 10, 50, 75, 100}) {
        const double scale = scales::ObjectScaleOf(m);
        for (const MoonOrbit& o : Moons()) {
            const double orbit = o.Radius(m);
            // For Saturn the obstacle is the larger of ring and globe. The names are C strings, so
            // one side is made a std::string to compare the text and not the pointers.
            const double planet = std::string(o.planet) == "saturn" ? std::max(ring, Named(s, o.planet).radius)
                                                                     : Named(s, o.planet).radius;
            // The radii shrink or grow with the scale, but the orbit already has M worked in. With
            // radii 100 and 10 and a scale of 3, the orbit must be greater than 330.
            EXPECT_GT(orbit, (planet + Named(s, o.moon).radius) * scale) << o.moon << " at M = " << m;
        }
    }
}

// A camera riding towards a moon comes to rest on the moon's clearance
// sphere, at every distance scale, whether it comes from beyond the moon's
// orbit or along it: the planet's clearance sphere, which at a large scale
// reaches past its moons' orbits, never stops it short.
TEST_P(ShippedWorlds, TheCameraReachesEveryMoonAtEveryScale) {
    const LoadOutcome world = Load(GetParam());
    ASSERT_TRUE(world.ok);
    for (int m = 2; m <= 100; ++m) {
        const double scale = scales::ObjectScaleOf(m);
        for (const MoonOrbit& o : Moons()) {
            // Each moon gets its own copy of the scene, because the loop below rescales, disables
            // and moves objects and must not pass that on to the next moon.
            state3d::Scene s = world.scene;
            for (Object& object : s.MutableObjects()) {
                object.scale = {scale, scale, scale};
                // Everything is switched off first and only the planet and its moon are switched
                // on again below, so no other body can stop the camera.
                object.enabled = false;
            }
            Object& planet = *s.FindObject(s.ObjectNamed(o.planet));
            Object& moon = *s.FindObject(s.ObjectNamed(o.moon));
            const double orbit = o.Radius(m);
            planet.enabled = moon.enabled = true;
            planet.position = {0, 0, 1000000};
            moon.position = planet.position + state3d::Vec3{orbit, 0, 0};
            const double stop = moon.clearance * moon.RenderedRadius();
            // This lies well outside both bodies: with an orbit of 1000 and a planet clearance
            // sphere of 400 it is 2800. The first start is straight out beyond the moon, 3800 from
            // the planet's centre, and the second is off to the side, at right angles to the line
            // from planet to moon.
            const double far = 2 * (orbit + planet.clearance * planet.RenderedRadius());
            for (const state3d::Vec3& from : {state3d::Vec3{far, 0, 0}, state3d::Vec3{0, far, 0}}) {
                // The scene is used for both starts, so the track of the first run is cleared, and
                // velocity and chase state are reset below, before the second.
                s.RemoveAllTracks();
                state3d::Camera& camera = s.MutableCameras().front();
                camera.position = moon.position + from;
                camera.velocity = {};
                camera.chasing = 0;
                camera.chaseType = state3d::kChaseRideTrack;
                // The speed grows with the length of the run, so one fixed number of frames serves
                // every scale: 500 steps of far / 50 would add up to ten times the distance.
                camera.speed = {far / 50, far / 50, far / 50};
                camera.softness = camera.elasticity = 0.1;
                camera.track = s.AddTrack({0, "t", 0, {camera.position, moon.position}});
                for (int frame = 0; frame < 500; ++frame) state3d::RideTrack(s, camera);
                const double distance = (camera.position - moon.position).Length();
                EXPECT_NEAR(distance, stop, 0.01 * stop)
                    << o.moon << " at M = " << m << " from " << (from.x > 0 ? "beyond its orbit" : "along it")
                    << ": the camera stops " << distance << " from it, " << (camera.position - planet.position).Length()
                    << " from " << o.planet;
            }
        }
    }
}

TEST_P(ShippedWorlds, ClearancesFillTheViewAndLetTheTourMoveOn) {
    const LoadOutcome world = Load(GetParam());
    ASSERT_TRUE(world.ok);
    for (const BodyInfo& body : Bodies) {
        const Object& o = Named(world.scene, body.handleName);
        if (body.handleName == std::string("bigsun")) continue;  // always hidden
        // The camera must stop outside the body, and the arcsine below needs 1 / clearance to stay
        // under 1.
        ASSERT_GT(o.clearance, 1.0) << body.handleName;
        // From the clearance sphere with a 90 degree view, the body spans a
        // good part (a third or more) of the picture's width.
        const double halfAngle = std::asin(1 / o.clearance);
        // A 90 degree view reaches 45 degrees to each side, where the tangent is 1, so the tangent
        // of the half angle is the share of the width. A clearance of 2 gives 30 degrees and 0.58;
        // the limit of a third is reached near 3.16.
        EXPECT_GE(std::tan(halfAngle), 1.0 / 3) << body.handleName;
        // The tour moves on once the camera is within about 20,000 units.
        EXPECT_LT(o.clearance * o.radius * 0.5, 20000) << body.handleName << " at the largest scale";
    }
}

INSTANTIATE_TEST_SUITE_P(BothWorlds, ShippedWorlds,
                         ::testing::Values(world::kDetailedWorld, world::kLightWorld));

TEST(ShippedWorldsCompared, TheLightWorldIsCoarserWithSmallerMaps) {
    const LoadOutcome detailed = state3d::LoadWorldFile((kRun / world::kDetailedWorld).string(), "");
    const LoadOutcome light = state3d::LoadWorldFile((kRun / world::kLightWorld).string(), "");
    ASSERT_TRUE(detailed.ok && light.ok);
    const fs::path bitmaps = kRun / world::kBitmapsFolder;
    for (const Object& o : light.scene.Objects()) {
        const Object* fine = detailed.scene.FindObject(detailed.scene.ObjectNamed(o.name));
        ASSERT_NE(fine, nullptr) << o.name;
        EXPECT_LT(o.segments, fine->segments) << o.name;
        const QImage small((bitmaps / o.texture).string().c_str()), large((bitmaps / fine->texture).string().c_str());
        ASSERT_FALSE(small.isNull() || large.isNull()) << o.name;
        // The Earth and the Moon get the finest maps in both worlds.
        EXPECT_LE(small.width(), 512) << o.texture;
        EXPECT_LE(large.width(), 2048) << fine->texture;
        EXPECT_LT(small.width(), large.width()) << o.name;
        EXPECT_TRUE(o.relief.empty()) << o.name << ": the light world draws no relief";
    }
    // The detailed Moon: its sharp map, and its relief where the build had
    // the normal map (the loader warns of one that is missing).
    const Object& moon = *detailed.scene.FindObject(detailed.scene.ObjectNamed("moon"));
    EXPECT_EQ(QImage((bitmaps / moon.texture).string().c_str()).width(), 2048);
    if (!moon.relief.empty()) {
        EXPECT_EQ(QImage((bitmaps / moon.relief).string().c_str()).width(), 1024);
    }
}

TEST(WorldBuilder, WithoutPlanetMapsItMakesProceduralOnesAndStillSucceeds) {
    // A folder of this run's own: other test runs on the machine build theirs at the same time.
    char pattern[] = "/tmp/state3d-world-builder-test-XXXXXX";
    // mkdtemp writes the chosen name over the XXXXXX, so the pattern has to be a writable array
    // and holds the real path only after this call.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path out = pattern;
    const std::string command = std::string(WORLD_BUILDER) + " " + out.string() + " /nonexistent-maps 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const LoadOutcome world =
        state3d::LoadWorldFile((out / world::kDetailedWorld).string(), (out / world::kBitmapsFolder).string());
    ASSERT_TRUE(world.ok);
    EXPECT_TRUE(world.warnings.empty()) << "every texture was written";
    // Samples every seventh pixel along one row, a third of the way down, and wants more than 10
    // grey levels between darkest and lightest. A flat colour gives 0. An image that failed to
    // load has no width, so the difference stays at -255 and the check fails too.
    const auto varied = [](const QImage& map) {
        int lowest = 255, highest = 0;
        for (int x = 0; x < map.width(); x += 7) {
            const int v = qGray(map.pixel(x, map.height() / 3));
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        return highest - lowest > 10;
    };
    const QImage jupiter((out / world::kBitmapsFolder / world.scene.FindObject(world.scene.ObjectNamed("jupiter"))->texture)
                             .string()
                             .c_str());
    EXPECT_TRUE(varied(jupiter)) << "a map, not a flat colour";
    const QImage haze((out / world::kBitmapsFolder /
                       world.scene.FindObject(world.scene.ObjectNamed(world::kVenusCloud))->texture)
                          .string()
                          .c_str());
    // Without an alpha channel each pixel reads as fully opaque, 255, so the channel is checked
    // before the value.
    ASSERT_TRUE(haze.hasAlphaChannel());
    EXPECT_LT(qAlpha(haze.pixel(5, 5)), 255) << "haze lets the planet show through";
    fs::remove_all(out);
}

}  // namespace
