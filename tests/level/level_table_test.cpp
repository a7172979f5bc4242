// The level table and its fallback row.

#include <gtest/gtest.h>

#include "level/level_table.h"

namespace {

TEST(LevelTableTest, EveryLevelAndTheFallbackRow) {
    struct Case {
        int level;
        LevelTargets expected;  // kites to cut, time limit seconds, kites
    };
    // Level 8, for example, asks for 4 cuts in 90 s and gives 2 kites. Numbers below 1 and above
    // 15 both get the row {3, 130, 1}, so a bad stored number still gives a playable level.
    const Case cases[] = {
        {1, {1, 300, 1}},   {2, {2, 300, 1}},   {3, {3, 300, 1}},  {4, {2, 50, 1}},
        {5, {2, 40, 1}},    {6, {3, 70, 1}},    {7, {3, 60, 1}},   {8, {4, 90, 2}},
        {9, {4, 80, 2}},    {10, {5, 110, 2}},  {11, {5, 100, 2}}, {12, {6, 130, 3}},
        {13, {6, 120, 3}},  {14, {7, 150, 3}},  {15, {7, 140, 3}},
        // Stored numbers that name no level.
        {16, {3, 130, 1}},  {0, {3, 130, 1}},   {-1, {3, 130, 1}}, {1000, {3, 130, 1}},
    };
    for (const Case& c : cases) {
        const LevelTargets row = LevelTable::LevelFor(c.level);
        EXPECT_EQ(row.kitesToCut, c.expected.kitesToCut) << "level " << c.level;
        EXPECT_EQ(row.timeLimitSeconds, c.expected.timeLimitSeconds) << "level " << c.level;
        EXPECT_EQ(row.kites, c.expected.kites) << "level " << c.level;
    }
    // The loop asks for single levels; this ties the length of the table to kLevelCount, which a
    // change in the number of levels has to keep in step.
    EXPECT_EQ(LevelTable::Levels().size(), size_t(LevelTable::kLevelCount));
}

}  // namespace
