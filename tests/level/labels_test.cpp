// The labels that show the level's numbers, the clock text, and the mode's displays.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/stored_keys.h"
#include "flight/player_camera.h"
#include "level/level_table.h"
#include "level/lvl_mode_check.h"
#include "level/playarea.h"
#include "level/text_update_lbl.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/stored_settings.h"
#include "platform/ui_graphic.h"

namespace {

// Clears the world before and after a test, so leftovers from another suite in the same process
// cannot reach the labels either. Of the game classes it resets just Player_Camera and Playarea,
// whose statics these tests write; a test that writes another class's statics has to add that
// reset.
class LabelsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Kept apart from SetUp so that a test can call it between its cases, as the mode check does.
    static void Reset() {
        Engine::ResetForTests();
        StoredSettings::ResetForTests();
        Player_Camera::ResetStatics();
        Playarea::ResetStatics();
    }
};

TEST_F(LabelsTest, ClockShowsTwoDigitMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are dropped, not rounded: 299.5 s is 4 * 60 + 59 and shows 04:59. Negative time
    // shows as zero, and minutes may take a third digit, as 6000 s gives 100:00.
    const Case cases[] = {
        {300.f, "05:00"}, {299.5f, "04:59"}, {150.f, "02:30"}, {130.f, "02:10"}, {59.99f, "00:59"},
        {61.f, "01:01"},  {0.4f, "00:00"},   {0.f, "00:00"},   {-3.f, "00:00"},  {6000.f, "100:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
    // 1e30 is far beyond what an int can hold, so the text has to be capped before the seconds
    // become whole numbers.
    EXPECT_EQ(ClockText(1e30f), "999:59");
    const ClockParts parts = SplitClock(130.f);
    EXPECT_EQ(parts.minutes, 2);
    EXPECT_EQ(parts.seconds, 10);
}

TEST_F(LabelsTest, EveryLabelShowsItsText) {
    StoredSettings::WriteInt(Keys::TOTAL_COIN, 1250);
    StoredSettings::WriteInt(Keys::LVL_NO, 8);
    StoredSettings::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
    StoredSettings::WriteInt(Keys::Mode_1_HighScore, 17);
    StoredSettings::WriteString(Keys::User_Name, "Asha");
    StoredSettings::WriteInt(Keys::TOTAL_SPIN, 3);
    // Mode 2 gives the level number and the "2/4" form of the cut count; mode 1 would give "Quick
    // Mode" and a bare count.
    StoredSettings::WriteInt(Keys::MODE_SELECT, 2);
    Player_Camera::TotalKite_Cutting = 2;
    Player_Camera::Kite_LVL_Target = 4;
    // The two clocks hold different times, so a label that read the wrong one would fail: 75.9 s
    // shows as 01:15 and 90 s as 01:30.
    Playarea::timeCount = 75.9f;
    Playarea::timeLeft = 90.f;
    Playarea::LVL_Earn_Coin = 40;

    struct Case {
        const char* name;
        std::string text;
    };
    // No camera view is set in this test, so CAM_VIEW_TXT shows the number 0 it has after the
    // reset.
    const Case cases[] = {
        {"TotalCoin_TXT", "1250"},
        {"LVL_NO_TXT", "LEVEL - 8"},
        {"ModeName_TXT", "INDIA"},
        {"CAM_VIEW_TXT", "CAM - 0"},
        {"TotalTime_TXT", "01:15 <size=60>min</size>"},
        {"KiteCut_TXT", "2/4"},
        {"EarnCoin_TXT", "40"},
        {"Kite_Target_Info", "4 <size=60>Kite Cut</size>"},
        {"Time_Target_Info", "01:30 <size=60>min</size>"},
        {"HighScore_TXT", "17"},
        {"UserName_TXT", "Asha"},
        {"TOTAL_SPIN_TXT", "FREE SPIN - 3"},
        {"TOTAL_SPIN_NOTIFY_TXT", "3"},
    };
    for (const Case& c : cases) {
        // An empty optional means the name is no label. The ASSERT has to come before the
        // dereference below.
        std::optional<std::string> text = LabelText(c.name);
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(*text, c.text) << c.name;
    }
    // Names match exactly, so a change of case or a trailing space is enough to miss. A miss gives
    // no value, unlike a known label with nothing to show, which gives an empty string.
    for (const char* other : {"Timer_TXT", "", "lvl_no_txt", "TotalCoin_TXT "})
        EXPECT_FALSE(LabelText(other)) << other;
}

TEST_F(LabelsTest, ClassicModeShowsQuickModeAndTheCutCountWithoutTarget) {
    StoredSettings::WriteInt(Keys::MODE_SELECT, 1);
    StoredSettings::WriteInt(Keys::LVL_NO, 8);
    StoredSettings::WriteInt(Keys::IND_PAK_MODE_SELECT, 2);
    Player_Camera::TotalKite_Cutting = 6;
    EXPECT_EQ(LabelText("LVL_NO_TXT"), "Quick Mode");
    EXPECT_EQ(LabelText("KiteCut_TXT"), "6");
    EXPECT_EQ(LabelText("ModeName_TXT"), "PAKISTAN");
    // Missing values read as nothing or 0.
    EXPECT_EQ(LabelText("UserName_TXT"), "");
    EXPECT_EQ(LabelText("TOTAL_SPIN_TXT"), "FREE SPIN - 0");
}

// The objective dialog once a level's row is applied (as the level controller will).
TEST_F(LabelsTest, ObjectiveDialogShowsTheLevelsTargetAndTime) {
    struct Case {
        int level;
        const char* target;
        const char* time;
    };
    const Case cases[] = {
        {14, "7 <size=60>Kite Cut</size>", "02:30 <size=60>min</size>"},
        {1, "1 <size=60>Kite Cut</size>", "05:00 <size=60>min</size>"},
        {16, "3 <size=60>Kite Cut</size>", "02:10 <size=60>min</size>"},
        {0, "3 <size=60>Kite Cut</size>", "02:10 <size=60>min</size>"},
    };
    StoredSettings::WriteInt(Keys::MODE_SELECT, 2);
    for (const Case& c : cases) {
        const LevelTargets row = LevelTable::LevelFor(c.level);
        // The row is copied by hand because no controller runs here. For level 14 that is 7 cuts
        // and 150 s, shown as 02:30.
        Player_Camera::Kite_LVL_Target = row.kitesToCut;
        Playarea::timeLeft = float(row.timeLimitSeconds);
        StoredSettings::WriteInt(Keys::LVL_NO, c.level);
        EXPECT_EQ(LabelText("Kite_Target_Info"), c.target) << c.level;
        EXPECT_EQ(LabelText("Time_Target_Info"), c.time) << c.level;
        // The level label shows the stored number even when the table falls back: 16 reads "LEVEL
        // - 16" beside the fallback's 3 cuts and 130 s.
        EXPECT_EQ(LabelText("LVL_NO_TXT"), "LEVEL - " + std::to_string(c.level));
    }
}

TEST_F(LabelsTest, LabelRefreshesEveryFrameAndOtherNamesKeepTheirText) {
    GameObject* coins = GameObject::Create("TotalCoin_TXT");
    Text* coinText = coins->AddComponent<Text>();
    coins->AddComponent<TEXT_Update_LBL>();
    GameObject* other = GameObject::Create("Title");
    Text* otherText = other->AddComponent<Text>();
    otherText->text = "KITE";
    other->AddComponent<TEXT_Update_LBL>();
    GameObject::Create("KiteCut_TXT")->AddComponent<TEXT_Update_LBL>();  // no Text: skipped

    StoredSettings::WriteInt(Keys::TOTAL_COIN, 500);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(coinText->text, "500");
    // A second write after the first frame shows that the label reads the store again each frame
    // and not just at its start.
    StoredSettings::WriteInt(Keys::TOTAL_COIN, 510);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(coinText->text, "510");
    EXPECT_EQ(otherText->text, "KITE");
}

TEST_F(LabelsTest, ModeCheckShowsHighScoreInClassicAndTimeOtherwise) {
    struct Case {
        int modeSelect;
        bool highscore, time;
    };
    // Mode 0 is what a store without the key reads as, and it counts as not classic.
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{0, false, true}}) {
        // The fixture's SetUp runs once for the whole test, so the cases clear the world
        // themselves.
        Reset();
        StoredSettings::WriteInt(Keys::MODE_SELECT, c.modeSelect);
        GameObject* highscore = GameObject::Create("Highscore");
        GameObject* time = GameObject::Create("Time");
        // Both displays start in the opposite of the expected state, so the check has to switch
        // one on and the other off to pass.
        highscore->SetActive(!c.highscore);
        time->SetActive(!c.time);
        auto* check = GameObject::Create("Check")->AddComponent<LVL_ModeCheck>();
        check->Highscore_Obj = highscore;
        check->Time_Obj = time;
        Headless::AdvanceFrames(1);
        EXPECT_EQ(highscore->activeSelf(), c.highscore) << c.modeSelect;
        EXPECT_EQ(time->activeSelf(), c.time) << c.modeSelect;
    }
    // Missing displays are skipped.
    Reset();
    // Neither display is assigned here; the case passes when the frame runs through without
    // touching them.
    GameObject::Create("Check")->AddComponent<LVL_ModeCheck>();
    Headless::AdvanceFrames(1);
}

}  // namespace
