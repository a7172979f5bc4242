// Runs the game binary as a player would through scripts/play, headless.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/stored_keys.h"
#include "platform/store/sqlite_settings.h"
#include "platform/stored_settings.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

TEST(HeadlessPlay, KiteLaunchesToItsStringAndHangsThere) {
    fs::path data = fs::temp_directory_path() / ("kite-play-" + std::to_string(getpid()));
    fs::remove_all(data);
    // With only SDL's window-less driver the game flies headless and reports each second.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameRun run = RunGame("--fast --seconds 6 --scene FlightTest --data-dir " + data.string());
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(run.exitCode, 0);
    // A banner, then one status line a second.
    ASSERT_EQ(run.lines.size(), 7u);
    std::regex status(R"(kite at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\) string ([0-9.]+) units \((\d+) m\).*)");
    std::vector<float> strings, heights;
    for (size_t i = 1; i < run.lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(run.lines[i], m, status)) << run.lines[i];
        heights.push_back(std::stof(m[2]));
        strings.push_back(std::stof(m[4]));
    }
    EXPECT_LT(strings.front(), 19.9f);                 // still climbing after one second
    EXPECT_GT(heights.front(), 0.f);
    for (size_t i = 2; i < strings.size(); ++i) {
        EXPECT_GE(strings[i], 19.9f);                  // launched to its string...
        EXPECT_LT(strings[i], 19.9f + 0.25f);          // ...one step past at most
        EXPECT_EQ(strings[i], strings[i - 1]);         // and hanging still
        EXPECT_EQ(heights[i], heights[i - 1]);
    }

    // The settings file took the kite's write and was committed on quit.
    ASSERT_TRUE(fs::exists(data / "settings.db"));
    ASSERT_TRUE(SqliteSettings::Open(data / "settings.db"));
    EXPECT_EQ(StoredSettings::ReadInt(Keys::Selected_Control), 1);
    StoredSettings::ResetForTests();
    EXPECT_TRUE(fs::exists(data / "kite.log"));
    // A timed run goes online only where a server is named: no local server was started
    // to outlive it in this folder.
    EXPECT_FALSE(fs::exists(data / "kite-server.log"));
    fs::remove_all(data);
}

}  // namespace
