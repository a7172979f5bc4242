#pragma once
// A player at the controls of one game process, for the tests that play whole games
// through the automation driver. The player steers with the on-screen joystick toward
// the AI string nearest the kite on the screen, lets string out while steering, taps
// let-out fast to win a string fight and lets go to lose one, and closes the ads that
// cover the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "driver_session.h"

namespace driver_play {

using json = nlohmann::json;

constexpr int kClassicMode = 1;
constexpr int kLevelMode = 2;
constexpr int kCoinsPerCut = 10;
constexpr int kSteerFramesPerStep = 3;
constexpr int kLetOutEverySteps = 3;
constexpr int kMostSteerSteps = 900;        // about a minute of game time
constexpr int kMostFightFrames = 600;       // a fight is decided after 2 s
constexpr int kMostLoadingFrames = 600;
constexpr int kMostAdsAtOnce = 4;
constexpr double kLookSeconds = 0.5;
constexpr size_t kLogLinesOnFailure = 20;
constexpr float kStickReach = 0.4f;         // of the joystick's size, from its centre
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kResultDelaySeconds = 3.0;  // the lost game's result dialog, after the loss
constexpr double kRespawnSeconds = 4.0;

inline const std::string kAdOverlay = "StandInOverlay/FullScreen/AdOverlay";
inline const std::string kResult = "LVL_Failed_Can_QuickMode";
inline const std::string kComplete = "LVL_Complete_Can";

enum class Outcome { Won, Lost, Undecided };

// How a failed expectation shows an outcome.
inline void PrintTo(Outcome o, std::ostream* out) {
    *out << (o == Outcome::Won ? "won" : o == Outcome::Lost ? "lost" : "undecided (no fight, or no decision)");
}

struct ScreenPoint {
    double x = 0, y = 0;
};

inline bool ReadPoint(const json& value, ScreenPoint& point) {
    if (!value.is_array() || value.size() != 2) return false;
    point = {value[0].get<double>(), value[1].get<double>()};
    return true;
}

// A player at the controls of one game process.
class Player {
public:
    explicit Player(int seed) : game_({"--seed", std::to_string(seed)}) {}
    // With `extra` arguments after the seed (a server, an account service).
    Player(int seed, std::vector<std::string> extra) : game_(WithSeed(seed, std::move(extra))) {}

    // A failed test shows the end of the game's log, which says what the game did.
    ~Player() {
        if (!::testing::Test::HasFailure()) return;
        std::ifstream log(game_.logFile());
        std::deque<std::string> last;
        for (std::string line; std::getline(log, line);) {
            last.push_back(line);
            if (last.size() > kLogLinesOnFailure) last.pop_front();
        }
        for (const std::string& line : last) std::printf("  game log: %s\n", line.c_str());
    }

    // A command that must be accepted.
    json Do(const std::string& command) {
        json answer = game_.Send(command);
        EXPECT_EQ(answer["ok"], true) << command << ": " << answer.dump();
        return answer;
    }
    int Stored(const std::string& key) { return Do("get-int " + key)["value"].get<int>(); }
    double Flag(const std::string& name) { return Do("flag " + name)["value"].get<double>(); }
    std::string Text(const std::string& path) { return Do("text " + path)["text"].get<std::string>(); }
    std::string Scene() { return Do("scene")["scene"].get<std::string>(); }
    double Now() { return Flag("Time.time"); }
    bool Shown(const std::string& path) {
        json answer = game_.Send("active " + path);
        return answer["ok"] == true && answer["active"] == true;
    }
    bool Pressable(const std::string& path) { return Do("interactable " + path)["interactable"] == true; }

    // From the loading screen into a play scene in `mode` (and `level`), as the home
    // screen's buttons send a player: the choice is stored, then the loading screen runs.
    bool EnterPlay(int mode, int level = 0) {
        Do("frames 2");
        Do("set-int " + Keys::MODE_SELECT + " " + std::to_string(mode));
        if (level > 0) Do("set-int " + Keys::LVL_NO + " " + std::to_string(level));
        Do("load " + SceneNames::Loading);
        return WaitForPlayScene();
    }

    // Frames until the play scene `scene` has started, after the loading screen.
    bool WaitForPlayScene(const std::string& scene = SceneNames::PlayArea) {
        for (int frame = 0; frame < kMostLoadingFrames; ++frame) {
            if (Scene() == scene && Shown("Playarea_Can")) {
                // A moment to take in the screen: the level's numbers are up by then.
                Do("seconds " + std::to_string(kLookSeconds));
                return true;
            }
            Do("frames 1");
        }
        return false;
    }

    // Closes the first-play tutorial and, in level mode, starts the level.
    void StartPlaying() {
        if (Shown("Tutorial")) Do("press BT_Tutorial_Close");
        if (Shown("Info_Can")) Do("press BT_Info_Dialog_OK");
    }

    // Closes a full-screen ad when one covers the screen; true when one did.
    bool CloseAd() {
        if (!Shown(kAdOverlay)) return false;
        Do("press " + kAdOverlay + "/Close");
        return true;
    }
    // Closes every ad on the screen (one may show over another).
    void CloseAds() {
        for (int i = 0; i < kMostAdsAtOnce && CloseAd(); ++i) {
        }
    }
    // Takes the level reward when its dialog shows over the level-complete dialog.
    void CollectReward() {
        if (Shown("Reward_Collect_Can")) Do("press BT_Reward_Collect");
    }

    // Holds the joystick toward the AI string nearest the kite on the screen, letting
    // string out now and then, until the strings cross and a fight starts. The rig
    // always looks at the kite, so pushing the kite across the screen toward a string
    // that is nearer than the kite lays the player's string over it.
    bool SteerIntoFight() {
        json stick = Do("position M_Joystic");
        ScreenPoint centre, size;
        if (!ReadPoint(stick["screen"], centre) || !ReadPoint(stick["size"], size)) return false;
        const double reach = std::min(size.x, size.y) * kStickReach;
        bool held = false;
        for (int step = 0; step < kMostSteerSteps; ++step) {
            if (Flag("FlyingKite.KitePatch") == 1) {
                if (held) Do("touch up");
                return true;
            }
            if (CloseAd() && held) {
                Do("touch up");
                held = false;
            }
            ScreenPoint kite, target;
            if (ReadPoint(Do("position Kite")["screen"], kite) && NearestString(kite, target)) {
                double dx = target.x - kite.x, dy = target.y - kite.y;
                double length = std::hypot(dx, dy);
                if (length < 1e-6) dx = 0, dy = 1, length = 1;
                char at[64];
                std::snprintf(at, sizeof at, "%.1f %.1f", centre.x + reach * dx / length,
                              centre.y + reach * dy / length);
                Do(std::string(held ? "touch move " : "touch down ") + at);
                held = true;
            }
            if (step % kLetOutEverySteps == 0) Do("press Playarea_Can/BT_Dhil");
            Do("frames " + std::to_string(kSteerFramesPerStep));
        }
        if (held) Do("touch up");
        return false;
    }

    // Plays out the fight under way: tapping let-out all through it keeps the speed at
    // its top, which no AI strength reaches; not tapping leaves it at rest, below any.
    Outcome Fight(bool tap) {
        const double cutsBefore = Flag("Player_Camera.TotalKite_Cutting");
        for (int frame = 0; frame < kMostFightFrames; ++frame) {
            if (Flag("Playarea.CHK_GameOver") == 1) return Outcome::Lost;
            if (Flag("FlyingKite.KitePatch") == 0)
                return Flag("Player_Camera.TotalKite_Cutting") == cutsBefore + 1 ? Outcome::Won : Outcome::Undecided;
            if (tap) Do("press Playarea_Can/BT_Dhil");
            Do("frames 1");
        }
        return Outcome::Undecided;
    }

    // A steered fight played out to the wanted end.
    Outcome SteerAndFight(bool tap) {
        if (!SteerIntoFight()) return Outcome::Undecided;
        return Fight(tap);
    }

    int Quit() { return game_.Quit(); }
    DriverSession& game() { return game_; }

    // The middle of the on-screen AI string nearest to `kite`, skipping cut kites.
    bool NearestString(ScreenPoint kite, ScreenPoint& nearest) {
        bool found = false;
        double best = 0;
        const json answer = Do("ai-kites");
        for (const json& k : answer["kites"]) {
            ScreenPoint from, to;
            if (k["cut"] == true || !ReadPoint(k.value("fromScreen", json()), from) ||
                !ReadPoint(k.value("toScreen", json()), to))
                continue;
            ScreenPoint middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
            double d = std::hypot(middle.x - kite.x, middle.y - kite.y);
            if (!found || d < best) {
                found = true;
                best = d;
                nearest = middle;
            }
        }
        return found;
    }

private:
    static std::vector<std::string> WithSeed(int seed, std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"--seed", std::to_string(seed)});
        return extra;
    }
    DriverSession game_;
};

}  // namespace driver_play
