#include <gtest/gtest.h>

#include "model/body_table.h"

#include <string>

TEST(BodyTable, MapsBodyIndexToRecordAndHandle) {
    for (int i = 0; i < kPlanetHandleCount; ++i) PlanetHandles[i] = 100 + i;
    for (int i = 0; i < kMoonHandleCount; ++i) MoonHandles[i] = 200 + i;
    EXPECT_EQ(RecordOfBody(kSun), 19);
    EXPECT_EQ(HandleOfBody(kSun), 110);  // "bigsun", the last planet handle
    EXPECT_EQ(RecordOfBody(kCharon), 18);
    EXPECT_EQ(HandleOfBody(kCharon), 208);
    EXPECT_EQ(HandleOfBody(kPluto), 109);
    EXPECT_EQ(HandleOfBody(kIo), 200);
    for (int i = 0; i < kBodyCount; ++i) EXPECT_EQ(RecordOfBody(BodyOfRecord(i)), i);
    EXPECT_EQ(HandleInSequence(10), 110);
    EXPECT_EQ(HandleInSequence(11), 200);
}

TEST(BodyTable, ObjectItemsMapToBodies) {
    const int expected[21] = {-1, 0, 1, 2, 3, 5, 4, 6, 11, 12, 13, 14, 7, 15, 16, 17, 8, 9, 18, 10, 19};
    for (int item = 0; item <= 20; ++item) EXPECT_EQ(BodyOfObjectItem(item), expected[item]) << item;
}

// The factors give the sizes and orbit steps the scene start and the
// orbit-speed control work with.
TEST(BodyTable, FactorsGiveTheKnownSizesAndSteps) {
    const double sizeUnit = 4450.0;
    const struct {
        int body;
        double size;
    } sizes[] = {{kEarth, 4450}, {kJupiter, 49813.3}, {kSaturn, 41861.15}, {kIo, 623}, {kCharon, 556.25}, {kSun, 485762}};
    for (const auto& s : sizes) EXPECT_NEAR(Bodies[s.body].sizeFactor * sizeUnit, s.size, 1e-6) << s.body;

    const double startO = -1, barO = -0.001 * 1005;
    const struct {
        int body;
        double atStart, afterBar;
    } steps[] = {{kMercury, -4.14, -4.1607}, {kMoon, -13.51, -13.39665}, {kTriton, 1, 2.01}, {kSun, 0, 0}};
    for (const auto& s : steps) {
        EXPECT_NEAR(Bodies[s.body].startStepFactor * startO, s.atStart, 1e-9) << s.body;
        EXPECT_NEAR(Bodies[s.body].speedStepFactor * barO, s.afterBar, 1e-9) << s.body;
    }
}

TEST(BodyTable, MoonsCircleTheirPlanetsAndTheSunIsNotTurned) {
    const int centres[kBodyCount] = {kSun, kSun, kSun, kSun, kSun, kEarth, kSun, kSun, kSun, kSun, kSun,
                                     kJupiter, kJupiter, kJupiter, kJupiter, kSaturn, kSaturn, kSaturn, kNeptune, kPluto};
    for (int b = 0; b < kBodyCount; ++b) EXPECT_EQ(Bodies[b].centre, centres[b]) << b;
    EXPECT_EQ(Bodies[kSun].turnName, nullptr);
    EXPECT_STREQ(Bodies[kMoon].turnName, "Moon");  // tilted under one case,
    EXPECT_STREQ(Bodies[kMoon].spinName, "moon");  // spun under the other
}

// The names under which the program, the worlds and the facts panel know
// each body, as the worlds and the pictures are built with them.
TEST(BodyTable, NamesOfEveryBody) {
    const struct {
        const char *handle, *turn, *spin, *picture;
    } names[kBodyCount] = {
        {"bigsun", nullptr, nullptr, "sun"},
        {"mercury", "Mercury", "Mercury", "mercury"},
        {"venus", "Venus", "Venus", "Venus"},
        {"tellus", "tellus", "tellus", "tellus"},
        {"mars", "Mars", "Mars", "Mars"},
        {"moon", "Moon", "moon", "Moon"},
        {"jupiter", "Jupiter", "Jupiter", "Jupiter"},
        {"saturn", "Saturn", "Saturn", "Saturn"},
        {"uranus", "Uranus", "Uranus", "Uranus"},
        {"neptune", "neptune", "neptune", "Neptune"},
        {"pluto", "Pluto", "Pluto", "Pluto"},
        {"iomoon", "iomoon", "iomoon", "io"},
        {"europa", "europa", "europa", "europa"},
        {"ganymedes", "ganymedes", "ganymedes", "ganymedes"},
        {"callisto", "callisto", "callisto", "callisto"},
        {"rhea", "rhea", "rhea", "rhea"},
        {"titan", "titan", "titan", "titan"},
        {"japetus", "japetus", "japetus", "japetus"},
        {"triton", "triton", "triton", "triton"},
        {"charon", "charon", "charon", "charon"},
    };
    const auto same = [](const char* a, const char* b) { return a == b || (a && b && std::string(a) == b); };
    for (int b = 0; b < kBodyCount; ++b) {
        EXPECT_STREQ(Bodies[b].handleName, names[b].handle) << b;
        EXPECT_TRUE(same(Bodies[b].turnName, names[b].turn)) << b;
        EXPECT_TRUE(same(Bodies[b].spinName, names[b].spin)) << b;
        EXPECT_STREQ(Bodies[b].pictureName, names[b].picture) << b;
        EXPECT_NE(Bodies[b].surfaceMap, nullptr) << b;
    }
}

// Every orbit at the default distance scale, with the sizes the scene start
// gives: the planets at their distances, the moons clear of their planets.
TEST(BodyTable, OrbitRadiiAtTheDefaultScale) {
    const double radii[kBodyCount] = {
        0,      4342.5,     8115,       11220,      17092.5,    1512.1333,  58372.5,    107025,     215220,    337252.5,
        442500, 17257.4333, 17208.7333, 17611.1333, 17595.4833, 14321.0832, 15073.7167, 14807.6967, 6338.1333, 849.8};
    const auto size = [](int b) { return Bodies[b].sizeFactor * 4450.0; };
    for (int b = kMercury; b < kBodyCount; ++b)
        EXPECT_NEAR(OrbitRadius(b, 75, size(b), size(Bodies[b].centre)), radii[b], 1e-3) << b;
    // The Moon's orbit has no term for its own size; the other moons' have.
    EXPECT_NEAR(OrbitRadius(kMoon, 75, 1e6, size(kEarth)), radii[kMoon], 1e-3);
    EXPECT_NEAR(OrbitRadius(kIo, 2, size(kIo), size(kJupiter)), 17228.2333, 1e-3);
}
