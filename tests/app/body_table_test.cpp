#include <gtest/gtest.h>

#include "model/body_table.h"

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
