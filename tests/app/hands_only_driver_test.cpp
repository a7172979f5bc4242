// Whole games played with the keyboard alone, or a game controller alone, from the home
// screen to the result: the player moves the focus with Tab and the arrows (or the D-pad),
// presses with Return (or A), steers with W/A/S/D (or the left stick) and taps the string
// with the up arrow (or the right trigger). Nothing is touched, clicked or set by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "driver_player.h"

namespace {

using namespace driver_play;

enum class Hands { Keyboard, Controller };

constexpr int kMostFocusMoves = 60;
constexpr int kPanelFrames = 70;  // a panel's entrance animation
constexpr double kSteerDeadZone = 0.38;  // of the way to the string, below which an axis is not pushed

// Everything a player at a keyboard or a controller does, and nothing else.
class HandsPlayer {
public:
    HandsPlayer(int seed, Hands hands) : player_(seed), hands_(hands) {}

    Player& player() { return player_; }

    std::string Focused() {
        const json focused = player_.Do("focus")["focused"];
        if (!focused.is_string()) return "";
        const std::string path = focused.get<std::string>();
        return path.substr(path.rfind('/') + 1);
    }
    bool FocusShown() { return player_.Do("focus")["shown"] == true; }

    void PressFocused() { player_.Do(hands_ == Hands::Keyboard ? "key return" : "pad a"); }
    void Back() { player_.Do(hands_ == Hands::Keyboard ? "key back" : "pad b"); }

    // Moves the focus onto the control `name`: Tab on the keyboard, the D-pad toward it on
    // a controller. False when it cannot be reached.
    bool Reach(const std::string& name) {
        for (int i = 0; i < kMostFocusMoves; ++i) {
            const std::string at = Focused();
            if (at == name) return true;
            if (hands_ == Hands::Keyboard) {
                player_.Do("key tab");
                continue;
            }
            if (at.empty()) return false;
            ScreenPoint from, to;
            if (!ReadPoint(player_.Do("position " + FocusedPath())["screen"], from) ||
                !ReadPoint(player_.Do("position " + name)["screen"], to))
                return false;
            const double dx = to.x - from.x, dy = to.y - from.y;
            const std::string across = dx > 0 ? "right" : "left", along = dy > 0 ? "up" : "down";
            const bool wide = std::fabs(dx) > std::fabs(dy);
            player_.Do("pad " + (wide ? across : along));
            if (Focused() == at && FocusShown()) player_.Do("pad " + (wide ? along : across));
            if (Focused() == at && FocusShown()) return false;
        }
        return Focused() == name;
    }

    // Reaches `name` and presses it (the first press of a hidden focus only shows it),
    // after closing the ads over it.
    bool Choose(const std::string& name, int framesAfter = 2) {
        if (name != "Close") CloseAds();
        if (!Reach(name)) return false;
        if (!FocusShown()) PressFocused();
        PressFocused();
        player_.Do("frames " + std::to_string(framesAfter));
        return true;
    }

    // Closes the stand-in ads that take the focus when they cover the screen.
    void CloseAds() {
        for (int i = 0; i < kMostAdsAtOnce && FocusedPath().find("AdOverlay") != std::string::npos; ++i)
            Choose("Close");
    }

    // Waits out the loading screen, then closes the first play's tutorial.
    bool EnterPlay() {
        bool playing = false;
        for (int frame = 0; frame < kMostLoadingFrames && !playing; ++frame) {
            playing = player_.Scene() == SceneNames::PlayArea && player_.Shown("Playarea_Can");
            if (!playing) player_.Do("frames 1");
        }
        if (!playing) return false;
        player_.Do("seconds " + std::to_string(kLookSeconds));
        return !player_.Shown("Tutorial") || Choose("BT_Tutorial_Close");
    }

    // Steers toward the nearest AI string with W/A/S/D (or the stick), letting string
    // out now and then and closing the ads that cover the controls, until a fight starts.
    bool SteerIntoFight() {
        for (int step = 0; step < kMostSteerSteps; ++step) {
            if (player_.Flag("FlyingKite.KitePatch") == 1) {
                Steer(0, 0);
                return true;
            }
            CloseAds();
            ScreenPoint kite, target;
            if (ReadPoint(player_.Do("position Kite")["screen"], kite) && player_.NearestString(kite, target)) {
                const double dx = target.x - kite.x, dy = target.y - kite.y;
                const double length = std::max(std::hypot(dx, dy), 1e-6);
                Steer(dx / length, dy / length);
            }
            if (step % kLetOutEverySteps == 0) LetOut();
            player_.Do("frames " + std::to_string(kSteerFramesPerStep));
        }
        Steer(0, 0);
        return false;
    }

    // Plays out the fight: tapping let-out all through it wins, letting it be loses.
    Outcome Fight(bool tap) {
        const double cutsBefore = player_.Flag("Player_Camera.TotalKite_Cutting");
        for (int frame = 0; frame < kMostFightFrames; ++frame) {
            if (player_.Flag("Playarea.CHK_GameOver") == 1) return Outcome::Lost;
            if (player_.Flag("FlyingKite.KitePatch") == 0)
                return player_.Flag("Player_Camera.TotalKite_Cutting") == cutsBefore + 1 ? Outcome::Won
                                                                                        : Outcome::Undecided;
            tap ? LetOut() : void(player_.Do("frames 1"));
        }
        return Outcome::Undecided;
    }

    Outcome SteerAndFight(bool tap) { return SteerIntoFight() ? Fight(tap) : Outcome::Undecided; }

private:
    std::string FocusedPath() {
        const json focused = player_.Do("focus")["focused"];
        return focused.is_string() ? focused.get<std::string>() : "";
    }

    void LetOut() { player_.Do(hands_ == Hands::Keyboard ? "key up" : "pad rt"); }

    // Pushes the stick toward (x, y): on the keyboard the W/A/S/D held for that octant.
    void Steer(double x, double y) {
        if (hands_ == Hands::Controller) {
            char at[64];
            std::snprintf(at, sizeof at, "pad-stick %.2f %.2f", x, y);
            player_.Do(at);
            return;
        }
        const std::vector<std::string> wanted = {
            y > kSteerDeadZone ? "w" : "", x < -kSteerDeadZone ? "a" : "", y < -kSteerDeadZone ? "s" : "",
            x > kSteerDeadZone ? "d" : ""};
        for (size_t i = 0; i < wanted.size(); ++i) {
            const std::string key = std::string(1, "wasd"[i]);
            const bool want = !wanted[i].empty();
            if (want != held_[i]) player_.Do("key-hold " + key + (want ? " on" : " off"));
            held_[i] = want;
        }
    }

    Player player_;
    Hands hands_;
    bool held_[4] = {false, false, false, false};
};

// A first launch on the keyboard: the welcome, the name (typed), the theme.
void FirstLaunchByKeys(HandsPlayer& p) {
    p.player().Do("frames 30");
    ASSERT_TRUE(p.Choose("BT_Login_Guest"));
    ASSERT_EQ(p.Focused(), "PlayerNameInput");
    p.PressFocused();  // the field takes the typing
    p.player().Do("type PlayerNameInput Asha");
    p.PressFocused();  // Return finishes it
    ASSERT_TRUE(p.Choose("OnLoginButtonClicked", 30));
    ASSERT_TRUE(p.Choose("BT_FirstTime_India", 200));
    p.CloseAds();
}

// On the home screen: a keyboard player from the first launch; a controller has no
// letters to type a name with, so its player is a returning one who named themselves.
void ArriveHome(HandsPlayer& p, Hands hands) {
    if (hands == Hands::Keyboard) {
        FirstLaunchByKeys(p);
        return;
    }
    p.player().Do("frames 30");  // the first launch's settings are written
    for (const std::string& key : {Keys::FIRST_TIME_SELECT_COUNTRY, Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW})
        p.player().Do("set-int " + key + " 100");
    p.player().Do("set-string " + Keys::MAIN_Player_NAME + " Asha");
    p.player().Do("load " + SceneNames::HomeScreen);
    p.player().Do("frames 200");
    p.CloseAds();
}

struct Way {
    Hands hands;
    const char* name;
};

class HandsOnlyGame : public ::testing::TestWithParam<Way> {};

// Classic mode ends with the first lost kite: one kite cut, the next lost, the result.
TEST_P(HandsOnlyGame, AClassicGameFromTheHomeScreenToTheResult) {
    HandsPlayer p(21, GetParam().hands);
    ArriveHome(p, GetParam().hands);
    const int coinsBefore = p.player().Stored(Keys::TOTAL_COIN);
    EXPECT_EQ(p.Focused(), "BT_HomeScreen_Play");
    ASSERT_TRUE(p.Choose("BT_HomeScreen_Play", kPanelFrames));
    ASSERT_TRUE(p.Choose("BT_Classic_Mode"));
    ASSERT_TRUE(p.EnterPlay());

    ASSERT_EQ(p.SteerAndFight(true), Outcome::Won);
    EXPECT_EQ(p.player().Flag("Player_Camera.TotalKite_Cutting"), 1);
    ASSERT_EQ(p.SteerAndFight(false), Outcome::Lost);
    p.player().Do("seconds " + std::to_string(kResultDelaySeconds + 0.5));
    p.CloseAds();
    ASSERT_TRUE(p.player().Shown(kResult));
    EXPECT_EQ(p.player().Text(kResult + "/KiteCut_TXT"), "1");
    EXPECT_EQ(p.player().Stored(Keys::TOTAL_COIN), coinsBefore + kCoinsPerCut);
    EXPECT_NE(p.Focused(), "") << "the result's buttons take the focus";
    EXPECT_EQ(p.player().Quit(), 0);
}

// Level 1 asks for one cut: its objective, the cut, the level-complete dialog.
TEST_P(HandsOnlyGame, LevelOneFromTheHomeScreenToTheLevelComplete) {
    HandsPlayer p(22, GetParam().hands);
    ArriveHome(p, GetParam().hands);
    ASSERT_TRUE(p.Choose("BT_HomeScreen_Play", kPanelFrames));
    ASSERT_TRUE(p.Choose("BT_Tournament_Mode", kPanelFrames));
    ASSERT_TRUE(p.Choose("BT_LEVEL_1"));
    ASSERT_TRUE(p.EnterPlay());
    ASSERT_TRUE(p.player().Shown("Info_Can"));
    ASSERT_TRUE(p.Choose("BT_Info_Dialog_OK"));
    EXPECT_FALSE(p.player().Shown("Info_Can"));

    ASSERT_EQ(p.SteerAndFight(true), Outcome::Won);
    p.player().Do("seconds 1.5");
    p.CloseAds();
    ASSERT_TRUE(p.player().Shown(kComplete));
    EXPECT_EQ(p.player().Stored(Keys::LVL_COMPLETED), 2);
    EXPECT_EQ(p.player().Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Hands, HandsOnlyGame,
                         ::testing::Values(Way{Hands::Keyboard, "Keyboard"}, Way{Hands::Controller, "Controller"}),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace
