// Pause and resume, the back key, the in-play settings and every navigation button
// with the keys it writes.

#include <functional>
#include <string>

#include "level_fixture.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/device.h"

namespace {

// Paths of the dialog's buttons are built by appending to this one. Shown is false for an unknown
// path as well as for a hidden dialog, so a renamed dialog must be renamed here too, or the checks
// that it is hidden would pass for the wrong reason.
const std::string kPause = "Dialogs_Can/Pause_Can";

TEST_F(LevelTest, PauseFreezesTheLevelClockUntilResumed) {
    LevelMode(3);
    // The volume is stored before Build, and 0.8 differs from the muted 0, so the check after the
    // resume shows that the listener gets the stored value back.
    S::WriteFloat(Keys::SOUND_VOLUME, 0.8f);
    Build();
    StartLevel();
    Seconds(1.0);
    Press("Playarea_Can/BT_Pause");
    EXPECT_TRUE(Shown(kPause));
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 1);
    EXPECT_EQ(Playarea::CHK_PauseALERT_OPEN, 1);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.f);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f) << "the game clock runs on; the flags hold the play";
    const float paused = Playarea::timeLeft;
    Seconds(3.0);
    EXPECT_FLOAT_EQ(Playarea::timeLeft, paused);

    Press(kPause + "/BT_Resume");
    EXPECT_FALSE(Shown(kPause));
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    EXPECT_EQ(Playarea::CHK_PauseALERT_OPEN, 0);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.8f);
    Seconds(1.0);
    // Time spent in the pause is not charged afterwards: one second of play takes one second off
    // the value read when the pause began. The tolerance is there because the clock moves in whole
    // frames.
    EXPECT_NEAR(Playarea::timeLeft, paused - 1.f, 0.05f);
}

// In the offline room a pause raises CHK_PauseALERT_OPEN alone. CHK_ALERT_OPEN stays 0, and the
// clock loses its second although the pause is on.
TEST_F(LevelTest, PauseInTheOfflineRoomLeavesItsClockRunning) {
    ClassicMode();
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 1);
    Build();
    area->BT_Pause();
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    EXPECT_EQ(Playarea::CHK_PauseALERT_OPEN, 1);
    const float before = Playarea::timeLeft;
    Seconds(1.0);
    EXPECT_NEAR(Playarea::timeLeft, before - 1.f, 0.05f);
}

TEST_F(LevelTest, BackKeyPausesOnlyDuringPlayAndResumesThePause) {
    LevelMode(2);
    Build();
    Seconds(0.2);
    // PressKey runs one frame with the key down and one with it up, so the calls in this test
    // count as separate presses and not as one held key.
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(kPause)) << "the objective dialog is showing";
    Press("BT_Info_Dialog_OK");
    PressKey(KeyCode::Escape);
    EXPECT_TRUE(Shown(kPause));
    EXPECT_EQ(Playarea::CHK_PauseALERT_OPEN, 1);
    PressKey(KeyCode::Escape);  // a second press takes the pause back, as RESUME does
    EXPECT_FALSE(Shown(kPause));
    EXPECT_EQ(Playarea::CHK_PauseALERT_OPEN, 0);
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    PressKey(KeyCode::Escape);
    EXPECT_TRUE(Shown(kPause)) << "and a third pauses again";
}

TEST_F(LevelTest, ResumeDuringTheCountdownSpendsNoSecondLife) {
    LevelMode(12);  // three kites
    Build();
    StartLevel();
    // Raising CHK_GameOver is how a lost kite is reported. The next frame spends one of level 12's
    // three kites, leaving two, and starts the countdown.
    Playarea::CHK_GameOver = 1;
    Frames();
    ASSERT_EQ(area->LVL_MODE_KITE_LIFE, 2);
    PressKey(KeyCode::Escape);
    ASSERT_TRUE(Shown(kPause));
    // The pause was opened on top of a running countdown. Closing it must neither count the same
    // lost kite again nor release the play early.
    Press(kPause + "/BT_Resume");
    Frames(5);
    EXPECT_EQ(area->LVL_MODE_KITE_LIFE, 2);
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 1) << "the countdown still holds the play";
    // Four game seconds cover the whole countdown, which began some frames earlier.
    GameSeconds(4.0);
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
    EXPECT_EQ(area->LVL_MODE_KITE_LIFE, 2);
}

TEST_F(LevelTest, ResumeOverAResultDoesNotPayItAgain) {
    ClassicMode();
    Build();
    Player_Camera::TotalKite_Cutting = 2;
    Playarea::CHK_GameOver = 1;
    // The result comes three seconds after the game over, so by now the two cuts have paid 2 * 10
    // = 20 coins.
    GameSeconds(3.5);
    ASSERT_EQ(S::ReadInt(Keys::TOTAL_COIN), 20);
    PressKey(KeyCode::Escape);
    Press(kPause + "/BT_Resume");
    // Longer than the wait before a result, so a payment started again by the resume would show up
    // in the total.
    GameSeconds(4.0);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 20);
}

TEST_F(LevelTest, SwitchesWriteTheirKeysAndIcons) {
    ClassicMode();
    Build();
    // Sound with the volume at 0 always ends on.
    S::WriteInt(Keys::SOUND, 0);
    // In these keys 0 means on and 1 means off. With the volume at 0 a press leaves the key at 0;
    // with 0.5 the same press moves it to 1, and CAR_SOUND follows SOUND both ways.
    S::WriteFloat(Keys::SOUND_VOLUME, 0.f);
    area->Sound_BT();
    EXPECT_EQ(S::ReadInt(Keys::SOUND), 0);
    EXPECT_EQ(area->Sound->sprite, area->Sound_ON);
    S::WriteFloat(Keys::SOUND_VOLUME, 0.5f);
    area->Sound_BT();
    EXPECT_EQ(S::ReadInt(Keys::SOUND), 1);
    EXPECT_EQ(S::ReadInt(Keys::CAR_SOUND), 1);
    EXPECT_EQ(area->Sound->sprite, area->Sound_OFF);
    area->Sound_BT();
    EXPECT_EQ(S::ReadInt(Keys::SOUND), 0);
    EXPECT_EQ(S::ReadInt(Keys::CAR_SOUND), 0);

    S::WriteInt(Keys::MUSIC, 0);
    S::WriteFloat(Keys::MUSIC_VOLUME, 0.f);
    area->Music_BT();
    EXPECT_EQ(S::ReadInt(Keys::MUSIC), 0) << "music at volume 0 stays on";
    S::WriteFloat(Keys::MUSIC_VOLUME, 0.4f);
    area->Music_BT();
    EXPECT_EQ(S::ReadInt(Keys::MUSIC), 1);
    EXPECT_EQ(area->Music->sprite, area->Music_OFF);

    // Vibration: turning it on vibrates once as a sample, turning it off does not.
    S::WriteInt(Keys::VIBRATE, 1);
    // The count is a running total, so it is compared with a reading taken just before. The first
    // press goes from 1 to 0, which is on, and adds one; the second goes back to 1 and adds none.
    const int before = Device::vibrationCount();
    area->Vibrate_BT();
    EXPECT_EQ(S::ReadInt(Keys::VIBRATE), 0);
    EXPECT_EQ(Device::vibrationCount(), before + 1);
    area->Vibrate_BT();
    EXPECT_EQ(S::ReadInt(Keys::VIBRATE), 1);
    EXPECT_EQ(Device::vibrationCount(), before + 1);
    EXPECT_EQ(area->Vibrate->sprite, area->Vibrate_OFF);
}

TEST_F(LevelTest, SlidersStoreTheirVolumesAndCheckSoundShowsThem) {
    ClassicMode();
    Build();
    // Setting a slider's value runs its change handler, which stores the volume. The sound slider
    // also sets the listener at once.
    area->Game_Sound_Slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(S::ReadFloat(Keys::SOUND_VOLUME), 0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f);
    area->Music_Slider->SetValue(1.f);
    EXPECT_FLOAT_EQ(S::ReadFloat(Keys::MUSIC_VOLUME), 1.f);
    area->TapSound_Slider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(S::ReadFloat(Keys::TAP_SOUND_VOLUME), 0.6f);

    // The other direction: the keys change without the controls knowing, and CheckSound_Music
    // carries them to the slider, the icon and CAR_SOUND.
    S::WriteFloat(Keys::MUSIC_VOLUME, 0.25f);
    S::WriteInt(Keys::SOUND, 1);
    area->CheckSound_Music();
    EXPECT_FLOAT_EQ(area->Music_Slider->value(), 0.25f);
    EXPECT_EQ(S::ReadInt(Keys::CAR_SOUND), 1);
    EXPECT_EQ(area->Sound->sprite, area->Sound_OFF);
}

TEST_F(LevelTest, ControlLayoutOpensFromThePauseDialog) {
    ClassicMode();
    // The scene is put together here because Build() passes no layout editor to the controller.
    // The editor starts hidden so that the last check can only pass through the button.
    GameObject* editor = GameObject::Create("Control_POS_Change_Can");
    editor->SetActive(false);
    GameObject* kiteObject = GameObject::Create("Kite");
    kiteObject->AddComponent<FlyingKite>();
    GameObject* canvasObject = GameObject::CreateWith("Playarea_Can", std::make_unique<RectTransform>());
    canvasObject->AddComponent<Canvas>();
    LevelControllerParts parts;
    parts.controlLayoutEditor = editor;
    area = BuildLevelController(canvasObject->transform(), parts);
    Frames();
    EXPECT_FALSE(editor->activeSelf());
    area->BT_Pause();
    Press(kPause + "/BT_Control_Position");
    EXPECT_TRUE(editor->activeSelf());
}

// Each navigation button: the keys it writes and where it leads.
TEST_F(LevelTest, NavigationButtonsWriteTheirKeysAndLoadTheirScene) {
    struct Case {
        const char* name;
        int mode, level, rateClick, rateAlert, gameOver;
        std::function<void(Playarea&)> press;
        std::string scene;  // "" when no scene is loaded
        std::vector<std::pair<std::string, int>> keys;
    };
    // BT_Next moves on while the level is below 15: from 14 it stores 15 and loads, from 15 it
    // keeps the number and goes to the home screen. A RATE_ALERT_OPEN of 3 with RATE_CLICK 0 opens
    // the prompt instead, sets the counter back to 0 and leaves the level alone; with RATE_CLICK 1
    // the counter stays at 3 and the next level loads.
    const std::vector<Case> cases = {
        {"next level", 2, 3, 0, 0, 0, &Playarea::BT_Next, "Loading", {{Keys::LVL_NO, 4}}},
        {"next after 14", 2, 14, 0, 0, 0, &Playarea::BT_Next, "Loading", {{Keys::LVL_NO, 15}}},
        {"next after 15", 2, 15, 0, 0, 0, &Playarea::BT_Next, "HomeScreen", {{Keys::LVL_NO, 15}}},
        {"next in classic", 1, 3, 0, 0, 0, &Playarea::BT_Next, "HomeScreen", {{Keys::LVL_NO, 3}}},
        {"next opens the rate prompt", 2, 3, 0, 3, 0, &Playarea::BT_Next, "",
         {{Keys::LVL_NO, 3}, {Keys::RATE_ALERT_OPEN, 0}}},
        {"next once rated", 2, 3, 1, 3, 0, &Playarea::BT_Next, "Loading",
         {{Keys::LVL_NO, 4}, {Keys::RATE_ALERT_OPEN, 3}}},
        {"restart", 2, 3, 0, 0, 0, &Playarea::BT_Restart, "Loading", {{Keys::LVL_NO, 3}}},
        {"home saves the scores", 1, 1, 0, 0, 0, &Playarea::BT_Home, "Loading",
         {{Keys::CHK_HOME, 1}, {Keys::CALL_ADS_AT_HOME, 1}, {Keys::Mode_1_HighScore, 4}}},
        {"home after a game over", 1, 1, 0, 0, 1, &Playarea::BT_Home, "Loading",
         {{Keys::CHK_HOME, 1}, {Keys::CALL_ADS_AT_HOME, 1}, {Keys::Mode_1_HighScore, 0}}},
        {"level list", 2, 3, 0, 0, 0, &Playarea::BT_Home_LevelSelect_Screen, "Loading",
         {{Keys::CHK_HOME, 1}, {Keys::CHK_HOME_LVL_SELECT_OPEN, 1}, {Keys::CALL_ADS_AT_HOME, 0}}},
        {"mode panel", 1, 1, 0, 0, 0, &Playarea::BT_Home_ModeSelect, "",
         {{Keys::CHK_HOME_ModeSelect, 1}, {Keys::CHK_HOME, 0}}},
        {"search again", 1, 1, 0, 0, 0, &Playarea::BT_Home_PlayerSearching, "",
         {{Keys::CHK_HOME_PlayerSearching, 1}, {Keys::CHK_HOME, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row needs its own fresh world, but the framework calls these two once per test, so the
        // loop calls them itself, in this order.
        TearDown();
        SetUp();
        S::WriteInt(Keys::MODE_SELECT, c.mode);
        S::WriteInt(Keys::LVL_NO, c.level);
        S::WriteInt(Keys::FirstTime_Tutorial_Open, 100);
        S::WriteInt(Keys::RATE_CLICK, c.rateClick);
        S::WriteInt(Keys::RATE_ALERT_OPEN, c.rateAlert);
        Build();
        Player_Camera::TotalKite_Cutting = 4;
        // No frame runs between this flag and the press, so the button meets the game over before
        // the controller's frame checks can act on it.
        Playarea::CHK_GameOver = c.gameOver;
        c.press(*area);
        Frames();
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
        // An integer key that was never written reads as 0, so an expected 0 also covers a key the
        // button must leave alone.
        for (const auto& [key, value] : c.keys) EXPECT_EQ(S::ReadInt(key), value) << key;
        if (c.rateAlert > 2 && c.rateClick == 0) {
            EXPECT_TRUE(Shown("Dialogs_Can/RateUS_Can"));
        }
    }
}

}  // namespace

namespace {

// Quitting raises a request that can be read back; the process goes on, so the test can check it.
TEST_F(LevelTest, QuitClosesTheApp) {
    ClassicMode();
    Build();
    area->Quit();
    Frames();
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
