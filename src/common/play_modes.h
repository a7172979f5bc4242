#pragma once
// The two themes and the two ways of play, as stored in the settings and passed
// between scenes. Stored numbers are player data: never renumber them.

namespace Theme {
// Stored as "IND_PAK_MODE_SELECT" and in every per-theme key ("KITE_3_MODE_2_BUY").
inline constexpr int India = 1;
inline constexpr int Pakistan = 2;
inline constexpr int kCount = 2;  // themes run 1..kCount

// True for a stored number that names a theme.
constexpr bool IsTheme(int stored) { return stored == India || stored == Pakistan; }
}  // namespace Theme

namespace WayOfPlay {
// Stored as "MODE_SELECT". Online matches and simulated rooms play Classic.
inline constexpr int Classic = 1;  // shown as "Quick Mode": the game ends with the first lost kite
inline constexpr int Level = 2;    // the 15 numbered levels
}  // namespace WayOfPlay
