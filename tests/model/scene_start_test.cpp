// The scene start: start values, random angles, orbit steps and sizes, the
// camera's start, the handles, tilts and spins, and the order in which the
// saved settings meet them.
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "model/body_table.h"
#include "tests/model/model_fixture.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

using Lines = std::vector<std::string>;

// Unlike OrbitsTest, this fixture has no started form after SetUp. Each test first puts its random
// source, settings file, stale globals or missing objects in place and then calls Start() itself,
// since all of these have to be there before the form is made and its scene starts.
class SceneStartTest : public ModelTest {
protected:
    // Starts the scene of a new form, with whatever settings file is in place.
    void Start() {
        MakeForm();
        rec::Config().worldLoaded = true;
        form->CameraHandle = rec::kCamera;
        // Cleared after the form is made and just before the scene start, so the log the tests
        // search holds only what the scene start itself calls.
        rec::ClearLog();
        form->StartScene(form.get());
    }
    // The index of the first logged call that matches, or -1.
    static int IndexOf(const std::string& described) {
        // The comparison is with the whole text Describe() gives, spelling of names included. The
        // first match matters: "get_object_using_name charon" is logged when the handles are taken
        // and again when the tilts are set.
        const auto& calls = rec::Calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (Describe(calls[i]) == described) return static_cast<int>(i);
        return -1;
    }
};

// Thirteen values, each ended by CR LF. The eighth, 1005, shows up in the orbit steps that
// SavedSettingsComeAfterCameraAndHandles expects.
constexpr const char* kDefaultSettings = "0\r\n0\r\n0\r\n1\r\n1\r\n1\r\n0\r\n1005\r\n75\r\n90\r\n1\r\n20\r\n0\r\n";

// Twenty angles over 300 in record order, then the Sun's two radii over 2.
TEST_F(SceneStartTest, DrawsAnglesAndSunRadiiInOrder) {
    std::vector<int> asked;
    SetRandomSource([&](int n) {
        // The call is recorded before the answer is worked out, so asked.size() is the number of
        // the current call, counted from 1. Call 1 answers 13 and call 20 answers 260, so the
        // twenty angles all differ and a swapped order shows. Call 21 answers 21 % 2 = 1 and call
        // 22 answers 0.
        asked.push_back(n);
        return n == 2 ? static_cast<int>(asked.size()) % 2 : static_cast<int>(asked.size()) * 13 % 300;
    });
    Start();
    // Fatal on a mismatch, because the lines below index up to asked[21].
    ASSERT_EQ(asked.size(), 22u);
    EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 20), std::vector<int>(20, 300));
    EXPECT_EQ(asked[20], 2);
    EXPECT_EQ(asked[21], 2);
    // The angle is the draw plus one: record 0 gets 13 + 1 = 14, record 19 gets 260 + 1 = 261.
    // Draws of 0 to 299 thus give angles of 1 to 300.
    for (int r = 0; r < kSunRecord; ++r) EXPECT_EQ(BodyOrbits[r].Angle, (r + 1) * 13 % 300 + 1) << r;
    const BodyOrbit& sun = BodyOrbits[kSunRecord];
    // No draw is made for the Sun's angle. Its radii are the last two draws, 1 and then 0, which
    // also fixes that x is drawn before y.
    EXPECT_EQ(sun.Angle, 0);
    EXPECT_EQ(sun.RadiusX, 1);
    EXPECT_EQ(sun.RadiusY, 0);
}

TEST_F(SceneStartTest, StartAnglesAreWholeNumbersUpTo300) {
    Start();
    for (int r = 0; r < kSunRecord; ++r) {
        // The cast drops any fraction, so the comparison with it holds only for whole numbers.
        const double a = BodyOrbits[r].Angle;
        EXPECT_TRUE(a >= 1 && a <= 300 && a == static_cast<int>(a)) << r << ": " << a;
    }
    EXPECT_EQ(BodyOrbits[kSunRecord].Angle, 0);
}

// Without a settings file the scene start's own steps and values stand.
TEST_F(SceneStartTest, WithoutSettingsTheStartValuesStand) {
    // These are globals that outlive a form. They get values other than zero first, so that the
    // zeros expected below can only come from the start and not from an untouched variable.
    RestartCode = 10;
    ArrivalMargin = 70;
    ApproachCount = 5;
    TrackHandle = 302;
    TrackOffset = {1, 2, 3};
    Start();
    EXPECT_EQ(RestartCode, 0);
    EXPECT_EQ(ArrivalMargin, 0);
    EXPECT_EQ(ApproachCount, 0);
    EXPECT_EQ(TrackHandle, 0);
    EXPECT_EQ(TrackOffset, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(ModelScaleValue, 75);
    EXPECT_EQ(PlaneHeight, 1000000.0);
    EXPECT_EQ(SizeUnit, 4450.0);
    EXPECT_EQ(CameraSpeed, (std::array<double, 3>{2000, 2000, 2000}));
    EXPECT_DOUBLE_EQ(OrbitSpeed, -1);
    EXPECT_DOUBLE_EQ(SpinSpeed, 2);
    EXPECT_EQ(form->Angledist->Position(), 0);
    EXPECT_EQ(form->TrackSpeed->Position(), 1000);

    struct Step {
        int body;
        double step, size;
    };
    // The sizes are multiples of SizeUnit, 4450: the Earth is 1, Io 0.14 (623), Triton 0.125
    // (556.25) and the Sun 109.16 (485762). A negative step makes the angle fall, so Triton runs
    // the opposite way to the others that move here.
    const Step steps[] = {
        {kMercury, -4.14, 0.38 * 4450}, {kEarth, -0.99, 4450},      {kMoon, -13.51, 0.27 * 4450},
        {kJupiter, -0.08, 49813.3},     {kSaturn, -0.03, 41861.15}, {kIo, -2, 623},
        {kTriton, 1, 556.25},           {kCharon, -1, 556.25},      {kSun, 0, 485762},
    };
    for (const Step& s : steps) {
        EXPECT_NEAR(OrbitOfBody(s.body).AngleStep, s.step, 1e-12) << s.body;
        EXPECT_NEAR(OrbitOfBody(s.body).EquatorSize, s.size, 1e-6) << s.body;
    }
    // The same x and y as the camera's start, which lies 10000 above the plane height of 1000000.
    EXPECT_EQ(BodyOrbits[kSunRecord].PosX, 1024);
    EXPECT_EQ(BodyOrbits[kSunRecord].PosY, 768);

    // The Sun is the target and the light world's rules hold.
    EXPECT_EQ(TargetIndex, kSun);
    EXPECT_FALSE(TourMode);
    EXPECT_EQ(form->RGSun->ItemIndex(), 0);
    EXPECT_EQ(form->RGAtmos->ItemIndex(), 1);
    EXPECT_EQ(form->RGLight->ItemIndex(), 0);

    // The scene is live.
    EXPECT_EQ(form->windowTitle(), "1");
    EXPECT_TRUE(form->Timer2->isActive());
    EXPECT_TRUE(form->Timerfact->isActive());
    EXPECT_TRUE(SceneStarted);
    EXPECT_TRUE(form->Button4->isEnabled());
    EXPECT_TRUE(form->RGSun->isEnabled());
    EXPECT_TRUE(form->RGGFX->isEnabled());
}

TEST_F(SceneStartTest, PlacesTheCameraTakesHandlesThenTiltsAndSpins) {
    Start();
    // The camera shows as its bare number, 201, because Describe() puts names only to the handles
    // of object and light calls.
    Lines expected = {"camera_set_location 201 1024 768 1010000", "camera_rotate_y 201 23 2"};
    for (const char* name : {"mercury", "venus", "tellus", "mars", "moon", "jupiter", "saturn", "uranus", "neptune",
                             "pluto", "bigsun", "iomoon", "europa", "ganymedes", "callisto", "rhea", "titan",
                             "japetus", "triton", "charon"})
        expected.push_back(std::string("get_object_using_name ") + name);
    // The tilts look every object up again by name. The first column is the spelling the lookup is
    // called with, the second the recording engine's own name for the handle it returned, so
    // "Mercury" is followed by a rotation of "mercury".
    struct Tilt {
        const char* name;
        const char* handle;
        int degrees;
    };
    const Tilt tilts[] = {
        {"Satring", "Satring", 0}, {"Mercury", "mercury", 90}, {"Venus", "venus", 90},  {"tellus", "tellus", 67},
        {"Mars", "mars", 66},      {"Jupiter", "jupiter", 87}, {"Saturn", "saturn", 90}, {"Moon", "moon", 90},
        {"neptune", "neptune", 90}, {"Uranus", "uranus", -8},  {"Pluto", "pluto", 90},   {"rhea", "rhea", 90},
        {"callisto", "callisto", 90}, {"iomoon", "iomoon", 90}, {"ganymedes", "ganymedes", 90},
        {"europa", "europa", 90},  {"triton", "triton", 90},   {"charon", "charon", 90}, {"titan", "titan", 90},
        {"japetus", "japetus", 90},
    };
    for (const Tilt& t : tilts) {
        expected.push_back(std::string("get_object_using_name ") + t.name);
        expected.push_back(std::string("rotate_y ") + t.handle + " " + std::to_string(t.degrees) + " 1");
    }
    const Lines calls = Named({"camera_set_location", "camera_rotate_y", "object_get_object_using_name",
                               "object_rotate_y", "object_set_physics_rotation"});
    // Guards the iterator ranges below: 2 camera calls, 20 handles and 20 tilts of two calls each
    // make 62, and 23 spins of two calls make 108 in all. Further calls of these kinds may follow.
    ASSERT_GE(calls.size(), expected.size() + 2 * 23);
    EXPECT_EQ(Lines(calls.begin(), calls.begin() + expected.size()), expected);

    // Each spin is a lookup followed by its rotation, so even places hold lookups and odd ones
    // rotations: place 9 is the fifth spin, Mercury's, and place 45 the last, Charon's.
    const Lines spins(calls.begin() + expected.size(), calls.begin() + expected.size() + 2 * 23);
    EXPECT_EQ(spins[0], "get_object_using_name TellusCloud");
    EXPECT_EQ(spins[1], "set_physics_rotation TellusCloud 1 -0.1 0.1 2");
    EXPECT_EQ(spins[7], "set_physics_rotation Satring 1 0 0 2");
    EXPECT_EQ(spins[9], "set_physics_rotation mercury 1 -2 0 0");
    EXPECT_EQ(spins[45], "set_physics_rotation charon 1 -2 0 0");
    // The Sun gets neither a lookup nor a rotation in this stretch.
    for (const std::string& s : spins) EXPECT_EQ(s.find("bigsun"), std::string::npos);
}

// With the default settings the saved values take over from the start's: the
// tour from Mercury, the orbit-speed steps, the 800x600 Sun; the camera still
// starts above (1024, 768) and the handles exist before any handler uses them.
TEST_F(SceneStartTest, SavedSettingsComeAfterCameraAndHandles) {
    // Has to be written before Start(), which both makes the form and starts its scene.
    WriteSettings(kDefaultSettings);
    Start();
    EXPECT_TRUE(TourMode);
    EXPECT_EQ(TargetIndex, kMercury);
    // The start's -4.14 times 1.005 is -4.1607. Triton's 2.01 is 2 times 1.005, so its step is not
    // the start's 1 scaled up.
    EXPECT_NEAR(OrbitOfBody(kMercury).AngleStep, -4.1607, 1e-9);
    EXPECT_NEAR(OrbitOfBody(kTriton).AngleStep, 2.01, 1e-9);
    EXPECT_EQ(BodyOrbits[kSunRecord].PosX, 800);
    EXPECT_EQ(BodyOrbits[kSunRecord].PosY, 600);
    EXPECT_EQ(rec::Log("STATE_camera_set_location").front(), "STATE_camera_set_location(201,1024,768,1010000)");

    const int lastHandle = IndexOf("get_object_using_name charon");
    const int firstScale = IndexOf("set_scale mercury 0.375 0.375 0.375");
    // Without these two checks a missing handle lookup would give -1, which is less than any index
    // and would let the order check pass.
    ASSERT_GE(lastHandle, 0);
    ASSERT_GE(firstScale, 0);
    EXPECT_LT(lastHandle, firstScale);
    EXPECT_EQ(PlanetHandles[0], rec::HandleOf("mercury"));
    EXPECT_EQ(PlanetHandles[10], rec::HandleOf("bigsun"));
    EXPECT_EQ(MoonHandles[8], rec::HandleOf("charon"));
    EXPECT_TRUE(form->Timer2->isActive());
}

// A body the world lacks gets the engine's answer and the start goes on.
TEST_F(SceneStartTest, MissingBodyIsStoredUncheckedAndTheStartGoesOn) {
    rec::Config().missing = {"pluto"};
    Start();
    EXPECT_EQ(PlanetHandles[9], 0);
    // The missing body keeps its slot, holding 0, so the Sun after it stays at index 10 and does
    // not move up.
    EXPECT_EQ(PlanetHandles[10], rec::HandleOf("bigsun"));
    EXPECT_TRUE(SceneStarted);
}

// The engine learns once, after the handles are taken, what it needs to
// draw the orbits and the labels when asked: each body's orbit centre (the
// Sun for the planets and Pluto, its planet for each moon) and its Swedish
// name; the Sun circles nothing.
TEST_F(SceneStartTest, HandsTheEngineEachBodysOrbitCentreAndNameOnce) {
    Start();
    const std::pair<const char*, const char*> orbits[] = {
        {"mercury", "bigsun"},    {"venus", "bigsun"},     {"tellus", "bigsun"},  {"mars", "bigsun"},
        {"moon", "tellus"},       {"jupiter", "bigsun"},   {"saturn", "bigsun"},  {"uranus", "bigsun"},
        {"neptune", "bigsun"},    {"pluto", "bigsun"},     {"iomoon", "jupiter"}, {"europa", "jupiter"},
        {"ganymedes", "jupiter"}, {"callisto", "jupiter"}, {"rhea", "saturn"},    {"titan", "saturn"},
        {"japetus", "saturn"},    {"triton", "neptune"},   {"charon", "pluto"}};
    std::vector<std::string> centres;
    // rec::Log gives handles as numbers, unlike Named(), so the expected text is built from
    // HandleOf().
    for (const auto& [body, centre] : orbits)
        centres.push_back("STATE_object_set_orbit_centre(" + std::to_string(rec::HandleOf(body)) + "," +
                          std::to_string(rec::HandleOf(centre)) + ")");
    std::vector<std::string> logged = rec::Log("STATE_object_set_orbit_centre");
    // Both lists are sorted because the order of these calls is left free. Comparing whole lists
    // still catches a repeated call, a missing one, or a centre set for the Sun.
    std::sort(logged.begin(), logged.end());
    std::sort(centres.begin(), centres.end());
    EXPECT_EQ(logged, centres);

    const std::pair<const char*, const char*> names[] = {
        {"bigsun", "Solen"},  {"mercury", "Merkurius"},   {"venus", "Venus"},       {"tellus", "Jorden"},
        {"mars", "Mars"},     {"moon", "Månen"},          {"jupiter", "Jupiter"},   {"saturn", "Saturnus"},
        {"uranus", "Uranus"}, {"neptune", "Neptunus"},    {"pluto", "Pluto"},       {"iomoon", "Io"},
        {"europa", "Europa"}, {"ganymedes", "Ganymedes"}, {"callisto", "Callisto"}, {"rhea", "Rhea"},
        {"titan", "Titan"},   {"japetus", "Japetus"},     {"triton", "Triton"},     {"charon", "Charon"}};
    std::vector<std::string> labels;
    for (const auto& [body, name] : names)
        labels.push_back("STATE_object_set_label(" + std::to_string(rec::HandleOf(body)) + ",\"" + name + "\")");
    logged = rec::Log("STATE_object_set_label");
    std::sort(logged.begin(), logged.end());
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(logged, labels);

    const auto& calls = rec::Calls();
    const auto firstHanded = std::find_if(calls.begin(), calls.end(), [](const rec::Call& c) {
        return c.name == "STATE_object_set_label" || c.name == "STATE_object_set_orbit_centre";
    });
    // If neither kind of call were logged, the search would stop at the end and this would hold
    // anyway, so it relies on the two list comparisons above.
    EXPECT_GT(firstHanded - calls.begin(), IndexOf("get_object_using_name charon")) << "the handles come first";
    EXPECT_TRUE(rec::Log("STATE_engine_show_orbits").empty() && rec::Log("STATE_engine_show_labels").empty())
        << "orbits and labels stay off at the start";
}

}  // namespace
