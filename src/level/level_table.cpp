/*
 * Keeps the level rows as compile-time constants and picks one by its stored number, falling back
 * to a spare row.
 */
#include "level/level_table.h"

#include <cstddef>

namespace {

constexpr std::array<LevelTargets, LevelTable::kLevelCount> kLevels{{
    // kites to cut, time limit seconds, kites
    {1, 300, 1},
    {2, 300, 1},
    {3, 300, 1},
    {2, 50, 1},
    {2, 40, 1},
    {3, 70, 1},
    {3, 60, 1},
    {4, 90, 2},
    {4, 80, 2},
    {5, 110, 2},
    {5, 100, 2},
    {6, 130, 3},
    {6, 120, 3},
    {7, 150, 3},
    {7, 140, 3},
}};

constexpr LevelTargets kFallbackLevel{3, 130, 1};

}  // namespace

namespace LevelTable {

const std::array<LevelTargets, kLevelCount>& Levels() {
    return kLevels;
}

LevelTargets FallbackLevel() {
    return kFallbackLevel;
}

LevelTargets LevelFor(int levelNumber) {
    if (levelNumber < 1 || levelNumber > kLevelCount) return kFallbackLevel;
    // Level 1 reads index 0 and level 15 index 14; without the check above, 0 would wrap to a huge
    // index.
    return kLevels[std::size_t(levelNumber - 1)];
}

}  // namespace LevelTable
