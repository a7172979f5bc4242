/*
 * Checks what the back key does on the home screen and how stored return flags reopen panels at
 * the start. The first fixture wires a BACK_PRESSED to bare panels, sends Escape through the input
 * queue, and reads the outcome as a string of shown panels plus a count of click sounds. The
 * second fills a ReturnFlagPanels with panels and two recording callbacks, writes the flags, then
 * calls RunReturnFlags once for each case. The fields must be wired before a test advances frames
 * or runs the flags.
 */
#include <array>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "game_reset.h"
#include "menus/back_pressed.h"
#include "menus/return_flags.h"
#include "menus/sound_fixture.h"
#include "platform/input.h"

namespace {

class HomeNavigationTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        StartedManager();
        main = GameObject::Create("HomeScreen_Can");
        exitPanel = GameObject::Create("Exit_Can");
        exitPanel->SetActive(false);
        back = GameObject::Create("BACK_PRESSED")->AddComponent<BACK_PRESSED>();
        back->HomeScreen_Can = main;
        back->Exit_Can = exitPanel;
        for (int i = 0; i < BACK_PRESSED::kDialogCount; ++i) {
            dialogs[size_t(i)] = GameObject::Create("Dialog_" + std::to_string(i + 1));
            dialogs[size_t(i)]->SetActive(false);
            back->All_Dialog_Obj[size_t(i)] = dialogs[size_t(i)];
        }
    }

    // Gives the key-down and the key-up a frame each, so two calls in a row count as two separate
    // presses and not as one held key.
    static void PressBack() {
        Input::QueueKeyDown(KeyCode::Escape);
        Headless::AdvanceFrames(1);
        Input::QueueKeyUp(KeyCode::Escape);
        Headless::AdvanceFrames(1);
    }

    // Which of the exit panel and the dialogs are shown, as "E" and the dialog numbers.
    std::string Shown() const {
        // Dialog numbers start at 1 while the array starts at 0: the exit panel with dialogs[2]
        // and dialogs[6] open reads "E37", and an empty string means nothing is open.
        std::string shown = exitPanel->activeSelf() ? "E" : "";
        for (size_t i = 0; i < dialogs.size(); ++i)
            if (dialogs[i]->activeSelf()) shown += std::to_string(i + 1);
        return shown;
    }

    GameObject* main = nullptr;
    GameObject* exitPanel = nullptr;
    BACK_PRESSED* back = nullptr;
    std::array<GameObject*, BACK_PRESSED::kDialogCount> dialogs{};
};

// Starting from "37", the four presses give "7", "", "E" and "": the lowest-numbered open dialog
// goes first, and the exit panel opens once no dialog is left.
TEST_F(HomeNavigationTest, BackClosesOneDialogThenOpensAndClosesTheExitPanel) {
    dialogs[2]->SetActive(true);
    dialogs[6]->SetActive(true);
    const std::vector<std::string> expected{"7", "", "E", ""};
    for (size_t press = 0; press < expected.size(); ++press) {
        // The recorded plays add up over the test, so the count is taken before each press and
        // compared with one more.
        const size_t clicks = Plays("BT_Sound").size();
        PressBack();
        EXPECT_EQ(Shown(), expected[press]) << "after press " << press + 1;
        EXPECT_EQ(Plays("BT_Sound").size(), clicks + 1) << "press " << press + 1 << " clicks";
        EXPECT_TRUE(main->activeSelf());
    }
}

TEST_F(HomeNavigationTest, BackDoesNothingWhenTheMainPanelIsHiddenAndNoDialogIsOpen) {
    main->SetActive(false);
    PressBack();
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(Plays("BT_Sound").empty());
    // A dialog over another panel still closes.
    dialogs[0]->SetActive(true);
    PressBack();
    EXPECT_EQ(Shown(), "");
    // The count is still 1 because the first press, with nothing to act on, made no sound.
    EXPECT_EQ(Plays("BT_Sound").size(), 1u);
}

TEST_F(HomeNavigationTest, HoldingBackActsOnceAndOtherKeysNotAtAll) {
    Input::QueueKeyDown(KeyCode::Escape);
    Headless::AdvanceFrames(5);
    EXPECT_EQ(Shown(), "E");
    Input::QueueKeyUp(KeyCode::Escape);
    Input::QueueKeyDown(KeyCode::Return);
    Headless::AdvanceFrames(2);
    EXPECT_EQ(Shown(), "E");
}

class ReturnFlagsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetGameWorld();
        // The table test calls SetUp again for each case on the same fixture, so calls left from
        // the case before must go.
        calls.clear();
        main = GameObject::Create("HomeScreen_Can");
        modes = GameObject::Create("ModeSelect_Can");
        players = GameObject::Create("PlayerList_Can");
        levels = GameObject::Create("LevelSelect_Can");
        modes->SetActive(false);
        players->SetActive(false);
        levels->SetActive(false);
        panels.HomeScreen_Can = main;
        panels.ModeSelect_Can = modes;
        panels.PlayerList_Can = players;
        // Records the call and opens nothing, so a shown player list must have been opened by
        // RunReturnFlags itself.
        panels.BT_M_Mode_Online = [this] { calls.push_back("online"); };
        // As the home screen's level-mode button: the mode panel closes, the level panel opens.
        panels.BT_Tournament_Mode = [this] {
            calls.push_back("tournament");
            modes->SetActive(false);
            levels->SetActive(true);
        };
    }

    GameObject *main = nullptr, *modes = nullptr, *players = nullptr, *levels = nullptr;
    ReturnFlagPanels panels;
    std::vector<std::string> calls;
};

TEST_F(ReturnFlagsTest, EachFlagOpensItsPanelOnTopOfTheLastAndIsCleared) {
    struct Case {
        int modeSelect, playerSearching, levelSelect;
        bool main, modes, players, levels;
        std::vector<std::string> calls;
    };
    // The last case shows the order: the mode panel opens, the online call is recorded and the
    // player list opens, then the tournament callback closes the mode panel and opens the level
    // panel.
    const Case cases[] = {
        {0, 0, 0, true, false, false, false, {}},
        {1, 0, 0, false, true, false, false, {}},
        {0, 1, 0, false, false, true, false, {"online"}},
        {0, 0, 1, false, false, false, true, {"tournament"}},
        {1, 0, 1, false, false, false, true, {"tournament"}},  // ends on the level panel
        {1, 1, 1, false, false, true, true, {"online", "tournament"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modeSelect) + std::to_string(c.playerSearching) + std::to_string(c.levelSelect));
        SetUp();
        StoredSettings::WriteInt(Keys::CHK_HOME_ModeSelect, c.modeSelect);
        StoredSettings::WriteInt(Keys::CHK_HOME_PlayerSearching, c.playerSearching);
        StoredSettings::WriteInt(Keys::CHK_HOME_LVL_SELECT_OPEN, c.levelSelect);
        RunReturnFlags(panels);
        EXPECT_EQ(main->activeSelf(), c.main);
        EXPECT_EQ(modes->activeSelf(), c.modes);
        EXPECT_EQ(players->activeSelf(), c.players);
        EXPECT_EQ(levels->activeSelf(), c.levels);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(StoredSettings::ReadInt(Keys::CHK_HOME_ModeSelect), 0);
        EXPECT_EQ(StoredSettings::ReadInt(Keys::CHK_HOME_PlayerSearching), 0);
        EXPECT_EQ(StoredSettings::ReadInt(Keys::CHK_HOME_LVL_SELECT_OPEN), 0);
    }
}

}  // namespace
