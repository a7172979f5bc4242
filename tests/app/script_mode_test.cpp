// Driver commands played in the window game, as the screenshots of every screen are taken.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "run_game.h"

namespace {

namespace fs = std::filesystem;

TEST(ScriptMode, PlaysDriverCommandsInTheWindowAndSavesWhatIsDrawn) {
    fs::path data = fs::temp_directory_path() / ("kite-script-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    fs::path picture = data / "play.png";
    // SDL's window-less driver: a real GL frame with no display. The GL driver and fontconfig
    // keep allocations until exit, so a sanitizer build checks the game here for errors only.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    std::string savedSanitizer = sanitizer ? sanitizer : "";
    if (sanitizer) setenv("ASAN_OPTIONS", (savedSanitizer + ":detect_leaks=0").c_str(), 1);
    GameRun run = RunGame("--scene PlayArea --seed 7 --data-dir " + data.string() + " --script -",
                          "frames 60\nscene\nbogus\nscreenshot " + picture.string() + "\nquit\n");
    if (sanitizer) setenv("ASAN_OPTIONS", savedSanitizer.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[0], R"({"frame":61,"ok":true})");  // the first scene's frame, then 60
    EXPECT_EQ(run.lines[1], R"({"ok":true,"scene":"PlayArea"})");
    EXPECT_NE(run.lines[2].find(R"("ok":false)"), std::string::npos);
    EXPECT_NE(run.lines[3].find(R"("ok":true)"), std::string::npos);

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(picture.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << picture;
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    // Drawn, not blank: the top row is sky, which is blue above red, and the picture has many colours.
    const unsigned char* sky = pixels + (width / 2) * 4;
    EXPECT_GT(sky[2], sky[0]) << "top centre pixel is not sky";
    int distinct = 0;
    for (int y = 0; y < height; y += 40)
        for (int x = 0; x < width; x += 40) {
            const unsigned char* p = pixels + (y * width + x) * 4;
            distinct += p[0] != sky[0] || p[1] != sky[1] || p[2] != sky[2];
        }
    EXPECT_GT(distinct, 50);
    stbi_image_free(pixels);
    fs::remove_all(data);
}

}  // namespace
