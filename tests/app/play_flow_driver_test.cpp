// Playing through the automation driver as a player would: from the home scene
// through the loading screen into a level, pausing with the back key, running out of
// time, and going home from the result.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_game.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Runs the commands in one session from a fresh store; one answer per command.
std::vector<json> Play(const std::vector<std::string>& commands) {
    fs::path data = fs::temp_directory_path() / ("kite-flow-" + std::to_string(getpid()));
    fs::remove_all(data);
    std::string script;
    for (const std::string& c : commands) script += c + "\n";
    std::vector<json> answers =
        RunForAnswers("--headless --scene HomeScreen --data-dir " + data.string(), script + "quit\n");
    fs::remove_all(data);
    EXPECT_EQ(answers.size(), commands.size() + 1);
    answers.resize(commands.size() + 1);
    return answers;
}

TEST(PlayFlowThroughTheDriver, ALevelRunsOutOfTimeAndTheResultLeadsHome) {
    const std::vector<std::string> commands = {
        "frames 2",                          // the home screen's first start
        "set-int MODE_SELECT 2",             // level mode, level 4: 2 kites to cut in 50 s
        "set-int LVL_NO 4",
        "load Loading",
        "seconds 3",                         // at least 99 loading steps
        "scene",                             // 5
        "active Info_Can",
        "text Time_Target_Info",
        "text Kite_Target_Info",
        "press BT_Info_Dialog_OK",
        "press BT_Tutorial_Close",           // 10: the first play's tutorial, after the objective
        "seconds 1",
        "key back",                          // the phone's back key pauses
        "active Pause_Can",
        "text Timer_TXT",
        "seconds 5",                         // 15
        "text Timer_TXT",                    // the level clock stands while paused
        "press BT_Resume",
        "seconds 60",                        // past the 50 s and the game-over sequence
        "active LVL_Failed_Can_QuickMode",
        "text Timer_TXT",                    // 20
        "flag Playarea.LVL_Earn_Coin",
        "get-int TOTAL_COIN",
        "press Home_Button",
        "seconds 3",
        "scene",                             // 25
        "get-int CHK_HOME",
        "get-int CALL_ADS_AT_HOME",
        "active StandInOverlay/FullScreen/AdOverlay",
    };
    std::vector<json> a = Play(commands);
    for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(a[i]["ok"], true) << commands[i] << ": " << a[i].dump();
    EXPECT_EQ(a[5]["scene"], "PlayArea");
    EXPECT_EQ(a[6]["active"], true);
    EXPECT_EQ(a[7]["text"], "00:50 <size=60>min</size>");
    EXPECT_EQ(a[8]["text"], "2 <size=60>Kite Cut</size>");
    EXPECT_EQ(a[13]["active"], true);
    EXPECT_EQ(a[16]["text"], a[14]["text"]);
    EXPECT_EQ(a[19]["active"], true);
    EXPECT_EQ(a[20]["text"], "00:00");
    EXPECT_EQ(a[21]["value"], 0);    // no kite cut, no coins
    EXPECT_EQ(a[22]["value"], 500);  // the first-run coins, untouched
    EXPECT_EQ(a[25]["scene"], "HomeScreen");
    EXPECT_EQ(a[26]["value"], 0);    // the loading screen cleared it on the way home
    EXPECT_EQ(a[27]["value"], 0);    // the home screen's start took it for its interstitial...
    EXPECT_EQ(a[28]["active"], true);  // ...which is showing
}

}  // namespace

namespace {

TEST(PlayFlowThroughTheDriver, TheHomeButtonsLeadIntoClassicPlayAndOnlyUnlockedLevels) {
    const std::vector<std::string> commands = {
        "frames 2",
        "press BT_FirstTime_India",          // a new player's theme choice opens the main panel
        "press BT_HomeScreen_Play",
        "press BT_Tournament_Mode",
        "interactable BT_LEVEL_1",
        "interactable BT_LEVEL_2",           // 5: locked on a fresh store
        "press BT_LEVEL_2",                  // refused: nothing changes
        "scene",
        "press BT_LVLSelect_Back",
        "press BT_Classic_Mode",
        "seconds 3",                         // 10
        "scene",
        "text LVL_NO_TXT",
        "flag Sound_Manager.currentStatus",
    };
    std::vector<json> a = Play(commands);
    for (size_t i : {1u, 2u, 3u, 8u, 9u}) EXPECT_EQ(a[i]["ok"], true) << commands[i] << ": " << a[i].dump();
    EXPECT_EQ(a[4]["interactable"], true);
    EXPECT_EQ(a[5]["interactable"], false);
    EXPECT_EQ(a[6]["ok"], false);
    EXPECT_EQ(a[7]["scene"], "HomeScreen");
    EXPECT_EQ(a[11]["scene"], "PlayArea");
    EXPECT_EQ(a[12]["text"], "Quick Mode");
    EXPECT_EQ(a[13]["value"], 1);  // Offline
}

}  // namespace

namespace {

// The result's mode-panel button writes its return flag and goes home, where the home
// screen opens the mode-selection panel instead of the main one, and clears the flag.
TEST(PlayFlowThroughTheDriver, TheModePanelButtonOfAResultOpensTheModePanelAtHome) {
    const std::vector<std::string> commands = {
        "frames 2",
        "set-int MODE_SELECT 2",
        "set-int LVL_NO 5",                  // 40 s
        "load Loading",
        "seconds 3",
        "press BT_Info_Dialog_OK",           // 5
        "press BT_Tutorial_Close",           // shown after the objective
        "seconds 50",                        // the time runs out, the result shows
        "press BT_Home_ModeSelect",
        "seconds 3",
        "scene",                             // 10
        "active ModeSelect_Can",
        "active HomeScreen_Can",
        "get-int CHK_HOME_ModeSelect",
    };
    std::vector<json> a = Play(commands);
    for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(a[i]["ok"], true) << commands[i] << ": " << a[i].dump();
    EXPECT_EQ(a[10]["scene"], "HomeScreen");
    EXPECT_EQ(a[11]["active"], true);
    EXPECT_EQ(a[12]["active"], false);
    EXPECT_EQ(a[13]["value"], 0);
}

}  // namespace
