// Driver commands played in the window game, as the screenshots of every screen are taken,
// and what those pictures must show.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "run_game.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A fresh data folder of the test's own, removed afterwards.
class ScriptMode : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = fs::temp_directory_path() / ("kite-script-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data_);
        fs::create_directories(data_);
    }
    void TearDown() override { if (!HasFailure()) fs::remove_all(data_); }

    // Runs `kite ARGUMENTS --script -` in SDL's window-less driver (a real GL frame with no
    // display). The GL driver and fontconfig keep allocations until exit, so a sanitizer
    // build checks the game here for errors only.
    GameRun RunScript(const std::string& arguments, const std::string& commands) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        std::string savedSanitizer = sanitizer ? sanitizer : "";
        if (sanitizer) setenv("ASAN_OPTIONS", (savedSanitizer + ":detect_leaks=0").c_str(), 1);
        GameRun run = RunGame(arguments + " --data-dir " + data_.string() + " --script -", commands);
        if (sanitizer) setenv("ASAN_OPTIONS", savedSanitizer.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        return run;
    }

    std::string In(const std::string& file) const { return (data_ / file).string(); }

    fs::path data_;
};

// An RGBA picture read back from a PNG; top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (!pixels) return false;
        rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
        stbi_image_free(pixels);
        return true;
    }
    // Pixel at screen point (x, y) with y up from the bottom, as the driver reports places.
    const unsigned char* At(int x, int y) const { return &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; }
    static int Difference(const unsigned char* a, const unsigned char* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }
};

// The share of sample points of the rectangle (centre, size) where two pictures differ clearly.
double ShareChanged(const Picture& before, const Picture& after, const json& centre, const json& size) {
    int samples = 0, changed = 0;
    for (float fx = -0.45f; fx <= 0.45f; fx += 0.05f)
        for (float fy = -0.45f; fy <= 0.45f; fy += 0.05f) {
            int x = int(centre[0].get<float>() + fx * size[0].get<float>());
            int y = int(centre[1].get<float>() + fy * size[1].get<float>());
            ++samples;
            changed += Picture::Difference(before.At(x, y), after.At(x, y)) > 30;
        }
    return double(changed) / samples;
}

// The largest colour difference between any two pixels of the rectangle: text drawn on a face
// shows as a strong contrast, a blank face as none.
int Contrast(const Picture& picture, const json& centre, const json& size) {
    int x0 = int(centre[0].get<float>() - size[0].get<float>() / 2), x1 = int(x0 + size[0].get<float>());
    int y0 = int(centre[1].get<float>() - size[1].get<float>() / 2), y1 = int(y0 + size[1].get<float>());
    const unsigned char* first = picture.At(x0 + 1, y0 + 1);
    int most = 0;
    for (int y = y0 + 1; y < y1 - 1; ++y)
        for (int x = x0 + 1; x < x1 - 1; ++x) most = std::max(most, Picture::Difference(first, picture.At(x, y)));
    return most;
}

TEST_F(ScriptMode, PlaysDriverCommandsInTheWindowAndSavesWhatIsDrawn) {
    GameRun run = RunScript("--scene PlayArea --seed 7",
                            "frames 60\nscene\nbogus\nscreenshot " + In("play.png") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[0], R"({"frame":61,"ok":true})");  // the first scene's frame, then 60
    EXPECT_EQ(run.lines[1], R"({"ok":true,"scene":"PlayArea"})");
    EXPECT_NE(run.lines[2].find(R"("ok":false)"), std::string::npos);
    EXPECT_NE(run.lines[3].find(R"("ok":true)"), std::string::npos);

    Picture picture;
    ASSERT_TRUE(picture.Load(In("play.png")));
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
    // Drawn, not blank: the top row is sky, which is blue above red, and the picture has many colours.
    const unsigned char* sky = picture.At(picture.width / 2, picture.height - 1);
    EXPECT_GT(sky[2], sky[0]) << "top centre pixel is not sky";
    int distinct = 0;
    for (int y = 0; y < picture.height; y += 40)
        for (int x = 0; x < picture.width; x += 40) distinct += Picture::Difference(picture.At(x, y), sky) > 0;
    EXPECT_GT(distinct, 50);
}

// A level run out of time: the game-over result drawn over the play scene, its buttons and
// texts readable, the sky still above.
TEST_F(ScriptMode, TheResultOfALostLevelIsDrawnOverThePlayScene) {
    // Interstitials and the banner get no fill (an empty placement id), so that only the second
    // network's full-screen ad is left to close, as a player would.
    {
        std::ofstream ads(In("ads.cfg"));
        ads << "Interstitialid =\nBannerid =\n";
        for (int i = 1; i <= 6; ++i) ads << "ADMOB_Int_ID_" << i << " =\n";
    }
    const std::string closeAd = "press StandInOverlay/FullScreen/AdOverlay/Close\nframes 2\n";
    const std::string commands =
        "frames 2\n"  // the home screen's first start writes the first-run keys
        "set-int MODE_SELECT 2\nset-int LVL_COMPLETED 5\nset-int LVL_NO 5\n"  // 40 seconds to cut 2
        "load Loading\nseconds 3\n"
        "press BT_Info_Dialog_OK\npress BT_Tutorial_Close\nseconds 1\n" +
        closeAd + "screenshot " + In("play.png") + "\n" +
        "seconds 48\n" + closeAd + closeAd +
        "active LVL_Failed_Can_QuickMode\n"
        "position LVL_Failed_Can_QuickMode\n"
        "position LVL_Failed_Can_QuickMode/Home_Button\n"
        "position LVL_Failed_Can_QuickMode/KiteCut_TXT\n"
        "text LVL_Failed_Can_QuickMode/KiteCut_TXT\n"
        "screenshot " + In("result.png") + "\nquit\n";
    GameRun run = RunScript("--scene HomeScreen --seed 3", commands);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.lines.size(), 7u);
    std::vector<json> a;
    for (const std::string& line : run.lines) a.push_back(json::parse(line));
    const size_t last = a.size() - 1;  // quit; before it the screenshot, the text and the places
    json shot = a[last - 1], text = a[last - 2], cutLabel = a[last - 3], home = a[last - 4], dialog = a[last - 5];
    ASSERT_EQ(a[last - 6]["active"], true) << "no game-over result after the time ran out";
    ASSERT_EQ(shot["ok"], true);
    EXPECT_EQ(text["text"], "0/2");

    Picture play, result;
    ASSERT_TRUE(play.Load(In("play.png")));
    ASSERT_TRUE(result.Load(In("result.png")));
    // The dialog covers what was there; its home button is a face of its own with a caption;
    // the cut count is drawn.
    EXPECT_GT(ShareChanged(play, result, dialog["screen"], dialog["size"]), 0.5);
    EXPECT_GT(Contrast(result, home["screen"], home["size"]), 200) << "the home button's caption is not drawn";
    EXPECT_GT(Contrast(result, cutLabel["screen"], cutLabel["size"]), 200) << "the cut count is not drawn";
    // The result camera looks at the sky.
    const unsigned char* sky = result.At(result.width / 2, result.height - 1);
    EXPECT_GT(sky[2], sky[0]);
}

}  // namespace
