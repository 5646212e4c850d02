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
