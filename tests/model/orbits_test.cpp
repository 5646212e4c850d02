// Orbital motion: radii from the scale and sizes, positions around the
// right centres, whole-number coordinates, placement order and angle wrap.
#include <cmath>

#include "model/body_table.h"
#include "tests/model/model_fixture.h"

namespace {

class OrbitsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ReadyForm();
    }
    // Every body at the Sun's position: no distances, no sizes, no Sun creep.
    void Collapse(double sunX, double sunY) {
        ModelScaleValue = 0;
        for (BodyOrbit& r : BodyOrbits) r = BodyOrbit{};
        BodyOrbits[kSunRecord].PosX = sunX;
        BodyOrbits[kSunRecord].PosY = sunY;
    }
    std::vector<double> LocationOf(const std::string& name) {
        for (const rec::Call& c : rec::Calls())
            if (c.name == "STATE_object_set_location" && rec::NameOf(static_cast<int>(c.numbers[0])) == name)
                return {c.numbers[1], c.numbers[2], c.numbers[3]};
        return {};
    }
};

TEST_F(OrbitsTest, RadiiFollowScaleAndSizes) {
    struct Case {
        int scale;
        int body;
        double radius;
    };
    const Case cases[] = {
        {75, kMercury, 4342.5}, {75, kEarth, 11220},     {75, kPluto, 442500}, {75, kMoon, 1512.1333333},
        {75, kIo, 17257.4333},  {75, kCharon, 849.8},    {2, kMercury, 115.8}, {2, kIo, 17228.2333},
        {75, kTitan, 15073.7167}, {75, kTriton, 6338.1333},
    };
    for (const Case& c : cases) {
        ModelScaleValue = c.scale;
        form->MoveBodies();
        EXPECT_NEAR(OrbitOfBody(c.body).RadiusX, c.radius, 1e-3) << "body " << c.body << " scale " << c.scale;
        EXPECT_EQ(OrbitOfBody(c.body).RadiusY, OrbitOfBody(c.body).RadiusX);
    }
}

TEST_F(OrbitsTest, SunRadiiAreKept) {
    BodyOrbits[kSunRecord].RadiusX = 1;
    BodyOrbits[kSunRecord].RadiusY = 0;
    form->MoveBodies();
    EXPECT_EQ(BodyOrbits[kSunRecord].RadiusX, 1);
    EXPECT_EQ(BodyOrbits[kSunRecord].RadiusY, 0);
}

// Planets circle the Sun where the previous call left it, moons their planet
// where this call put it; the Sun creeps by its y radius.
TEST_F(OrbitsTest, BodiesCircleTheirCentres) {
    BodyOrbit& sun = BodyOrbits[kSunRecord];
    sun.PosX = 100;
    sun.PosY = 200;
    sun.RadiusX = 1;
    sun.RadiusY = 1;
    OrbitOfBody(kEarth).Angle = 1.0;
    OrbitOfBody(kMoon).Angle = 2.0;
    OrbitOfBody(kSaturn).Angle = 0.5;
    OrbitOfBody(kTitan).Angle = 4.0;
    form->MoveBodies();

    const BodyOrbit& earth = OrbitOfBody(kEarth);
    EXPECT_DOUBLE_EQ(earth.PosX, 100 + 11220 * std::sin(1.0));
    EXPECT_DOUBLE_EQ(earth.PosY, 200 + 11220 * std::cos(1.0));
    const BodyOrbit& moon = OrbitOfBody(kMoon);
    EXPECT_DOUBLE_EQ(moon.PosX, earth.PosX + moon.RadiusX * std::sin(2.0));
    EXPECT_DOUBLE_EQ(moon.PosY, earth.PosY + moon.RadiusY * std::cos(2.0));
    const BodyOrbit& titan = OrbitOfBody(kTitan);
    EXPECT_DOUBLE_EQ(titan.PosX, OrbitOfBody(kSaturn).PosX + titan.RadiusX * std::sin(4.0));
    EXPECT_EQ(sun.PosX, 100);
    EXPECT_EQ(sun.PosY, 201);
}

TEST_F(OrbitsTest, AnglesAdvanceAndWrapAbove360) {
    struct Case {
        double angle, step, after;
    };
    const Case cases[] = {
        {1.0, -0.99, 1.0 - 0.0099},  // the Earth at the default speed
        {359.5, 50, 360},            // exactly 360 stays
        {359.5, 51, 0},              // beyond 360 starts again
        {-700, -1, -700.01},         // no lower bound
        {3, 0, 3},
    };
    for (const Case& c : cases) {
        OrbitOfBody(kTriton).Angle = c.angle;
        OrbitOfBody(kTriton).AngleStep = c.step;
        form->MoveBodies();
        EXPECT_NEAR(OrbitOfBody(kTriton).Angle, c.after, 1e-9) << c.angle << " + " << c.step;
    }
}

// The coordinates are made whole per body: most rounded (ties to even),
// Titan's y and the outer moons' both cut toward zero.
TEST_F(OrbitsTest, CoordinatesAreRoundedOrCut) {
    struct Case {
        double x, y;            // where every body stands
        double rx, ry, cx, cy;  // rounded and cut
    };
    const Case cases[] = {
        {2.5, -2.5, 2, -2, 2, -2},
        {3.5, 3.5, 4, 4, 3, 3},
        {-3.5, 1.7, -4, 2, -3, 1},
    };
    for (const Case& c : cases) {
        Collapse(c.x, c.y);
        rec::ClearLog();
        form->MoveBodies();
        for (const char* name : {"bigsun", "mercury", "moon", "VenusCloud", "Satring", "rhea"}) {
            const auto at = LocationOf(name);
            ASSERT_EQ(at.size(), 3u) << name;
            EXPECT_EQ(at[0], c.rx) << name;
            EXPECT_EQ(at[1], c.ry) << name;
        }
        EXPECT_EQ(LocationOf("titan"), (std::vector<double>{c.rx, c.cy, 1000000}));
        for (const char* name : {"japetus", "triton", "charon"})
            EXPECT_EQ(LocationOf(name), (std::vector<double>{c.cx, c.cy, 1000000})) << name;
    }
}

TEST_F(OrbitsTest, PlacesEverythingInOrderAndHidesTheBigSun) {
    form->MoveBodies();
    const std::vector<std::string> expected = {
        "bigsun", "mercury", "venus", "VenusCloud", "tellus", "TellusCloud", "mars", "MarsCloud",
        "moon", "jupiter", "saturn", "Satring", "uranus", "neptune", "pluto", "iomoon", "europa",
        "ganymedes", "callisto", "rhea", "titan", "japetus", "triton", "charon"};
    std::vector<std::string> placed;
    for (const rec::Call& c : rec::Calls())
        if (c.name == "STATE_object_set_location") placed.push_back(rec::NameOf(static_cast<int>(c.numbers[0])));
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(Named({"object_get_object_using_name"}),
              (std::vector<std::string>{"get_object_using_name VenusCloud", "get_object_using_name TellusCloud",
                                        "get_object_using_name MarsCloud", "get_object_using_name Satring"}));
    ASSERT_FALSE(rec::Calls().empty());
    EXPECT_EQ(Describe(rec::Calls().back()), "disable bigsun");
    EXPECT_EQ(rec::Calls().size(), 24u + 4u + 1u);

    // The ring rides with Saturn, 50 below the plane; clouds at their planet.
    const auto saturn = LocationOf("saturn");
    EXPECT_EQ(LocationOf("Satring"), (std::vector<double>{saturn[0], saturn[1], 999950}));
    EXPECT_EQ(LocationOf("TellusCloud"), LocationOf("tellus"));
}

// A missing companion gets the engine's answer (0) and the calls go on.
TEST_F(OrbitsTest, MissingCompanionDoesNotStopThePlacement) {
    rec::Config().missing = {"satring"};
    form->MoveBodies();
    EXPECT_EQ(rec::Log("STATE_object_set_location").size(), 24u);
    EXPECT_EQ(Describe(rec::Calls().back()), "disable bigsun");
}

}  // namespace
