#pragma once
// The level table: what each of the 15 levels asks of the player. The level number is
// the stored "LVL_NO" (from 1); any other number plays the fallback row.

#include <array>

struct LevelTargets {
    int kitesToCut;        // the level's cut target (Kite_LVL_Target)
    int timeLimitSeconds;  // game seconds on the level clock (timeLeft)
    int kites;             // kites the player may fly, the first included (LVL_MODE_KITE_LIFE)
    bool operator==(const LevelTargets&) const = default;
};

namespace LevelTable {

inline constexpr int kLevelCount = 15;

// Levels 1..15 in order.
const std::array<LevelTargets, kLevelCount>& Levels();
// What a stored level number that names no level plays.
LevelTargets FallbackLevel();
// The row of level `levelNumber` (1..15), or the fallback row for any other number.
LevelTargets LevelFor(int levelNumber);

}  // namespace LevelTable
