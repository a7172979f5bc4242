// The free-coin timers: the keeper on the "SOUND" object, the buttons they lock, the
// countdown labels, and the catch-up of time spent away from the game.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/stored_keys.h"
#include "game_reset.h"
#include "menus/counter.h"
#include "menus/enable_time_lbl.h"
#include "menus/exit_time.h"
#include "menus/free_coin_enable_disable.h"
#include "menus/sound_manager.h"
#include "platform/animation.h"
#include "platform/application.h"
#include "platform/headless/headless.h"
#include "platform/progress_dialog.h"
#include "platform/stored_settings.h"
#include "platform/time.h"

namespace {

using namespace std::chrono;
using S = StoredSettings;

// 10:00 on a day in 2024 (UTC; only differences matter).
const system_clock::time_point kTenOClock = sys_days{year{2024} / 3 / 5} + hours{10};

// Ordered by timer number: entry 0 belongs to timer 1. Left does the conversion.
const std::string* const kTimerKeys[] = {&Keys::FREECOIN_ENABLE_TIME, &Keys::FREECOIN_ENABLE_TIME_2,
                                         &Keys::FREECOIN_ENABLE_TIME_3};

// Keeps only a visible flag, which is enough to see whether pausing hid the dialog.
class RecordingProgressDialog : public ProgressDialog {
  public:
    void Show(const std::string&) override { showing = true; }
    void Hide() override { showing = false; }
    bool isShowing() const override { return showing; }
    bool showing = false;
};

class FreeCoinTest : public ::testing::Test {
  protected:
    // The clock is fixed at ten o'clock before the game starts, because the keeper may compare the
    // time with a stored leaving moment as soon as it runs.
    void SetUp() override {
        ResetAll();
        LocalClock::SetForTests(kTenOClock);
        StartGame();
    }
    void TearDown() override {
        ResetAll();
        // Removes the dialog that a test may have installed, so it does not stay in place for the
        // next one.
        ProgressDialog::Install(nullptr);
    }
    // Also gives the clock back to the system; SetUp fixes it again afterwards.
    static void ResetAll() {
        ResetGameWorld();
        Counter::ResetStatics();
        LocalClock::ClearForTests();
    }

    // The persistent "SOUND" object with its keeper, as every run of the game has it.
    void StartGame() {
        GameObject* sound = GameObject::Create("SOUND");
        sound->AddComponent<Sound_Manager>();
        counter = sound->AddComponent<Counter>();
        // One frame lets the new components start, so the timer keys are initialised before a test
        // touches them.
        Headless::AdvanceFrames(1);
    }
    // The game process ends (the store keeps its values) and starts again.
    void RestartGame() {
        // Resets the engine and the two singletons but neither the store nor the test clock, since
        // those have to outlive the process. StartGame then points counter at the new keeper.
        Engine::ResetForTests();
        Sound_Manager::ResetStatics();
        Counter::ResetStatics();
        StartGame();
    }
    static void Pause(bool paused) {
        // The pause is only queued here; the frame that follows delivers it.
        Application::QueuePause(paused);
        Headless::AdvanceFrames(1);
    }
    // Plays `seconds` of game time, with the wall clock keeping pace.
    static void Play(double seconds) {
        // Game time and the wall clock are separate: frames drive the first, and the test clock
        // moves only when told. Both are moved by the same amount, so Play(600) after ten o'clock
        // ends at 10:10 with 600 seconds counted down.
        Headless::AdvanceSeconds(seconds, 0.1);
        LocalClock::AdvanceForTests(
            duration_cast<system_clock::duration>(duration<double>(seconds)));
    }
    // Takes the timer number from 1 to 3 and reads the store, which is where the buttons and
    // labels get their time from too.
    static float Left(int timer) { return S::ReadFloat(*kTimerKeys[timer - 1]); }

    Ref<Counter> counter;
};

TEST_F(FreeCoinTest, EachTimerStartsAtAnHourAndRunsDownWithGameTime) {
    counter->FreeCoin_Disable();
    counter->FreeCoin_Disable_2();
    counter->FreeCoin_Disable_3();
    for (int timer = 1; timer <= 3; ++timer) EXPECT_FLOAT_EQ(Left(timer), 3600.f);
    Play(10.0);
    // The tolerance leaves room for one 0.1 second frame more or less.
    for (int timer = 1; timer <= 3; ++timer) EXPECT_NEAR(Left(timer), 3590.f, 0.15f) << timer;

    // With the time scale at 0 the frames still run but add no game time, so the timers must hold.
    Time::timeScale = 0.f;
    Headless::AdvanceSeconds(5.0);
    for (int timer = 1; timer <= 3; ++timer)
        EXPECT_NEAR(Left(timer), 3590.f, 0.15f) << "stopped clock";
    // The scale is global, so it has to go back to 1 before the next countdown is checked.
    Time::timeScale = 1.f;

    // Half a second takes off more than the 0.4 left, so the timer has to stop at 0 and not go on
    // to -0.1.
    S::WriteFloat(Keys::FREECOIN_ENABLE_TIME_2, 0.4f);
    Headless::AdvanceSeconds(0.5);
    EXPECT_FLOAT_EQ(Left(2), 0.f) << "ends at exactly 0";
}

TEST_F(FreeCoinTest, FirstStartInitialisesTheTimerKeysOnce) {
    EXPECT_EQ(S::ReadInt(Keys::One_Time_SET), 1);
    EXPECT_EQ(S::ReadInt(Keys::FOUCUS_SSS), 0);
    // A value that initialisation would overwrite. Finding it after the restart shows that the
    // One_Time_SET mark held a second initialisation back.
    S::WriteFloat(Keys::FREECOIN_ENABLE_TIME, 1200.f);
    RestartGame();
    EXPECT_NEAR(Left(1), 1200.f, 0.1f) << "a later start keeps the running timer";
    EXPECT_NEAR(counter->timeLeft_BT_1, 1200.f, 0.1f);
}

TEST_F(FreeCoinTest, FortyMinutesAwayAtTenPastTenLeavesTenMinutes) {
    counter->FreeCoin_Disable();  // a coin video at 10:00
    Play(600.0);
    Pause(true);  // away at 10:10
    // The flag says that a leaving moment is stored and still has to be taken off.
    EXPECT_EQ(S::ReadInt(Keys::FOUCUS_SSS), 1);
    EXPECT_EQ(S::ReadString(Keys::EXIT_TIME), ExitTime::Encode(LocalClock::Now()));
    // Frames that still run while the app is away count nothing.
    Headless::AdvanceSeconds(30.0, 0.1);
    EXPECT_NEAR(Left(1), 3000.f, 1.f);

    LocalClock::AdvanceForTests(minutes{40});
    Pause(false);
    EXPECT_EQ(S::ReadInt(Keys::FOUCUS_SSS), 0);
    // Ten minutes played and forty away leave 3600 - 600 - 2400 = 600 seconds.
    EXPECT_NEAR(Left(1), 600.f, 1.f);
    EXPECT_EQ(counter->CurrentDate, LocalClock::ToLocal(LocalClock::Now()));
    EXPECT_FLOAT_EQ(Left(2), 0.f) << "timers at 0 are left alone";

    // The time away is taken off once only.
    Play(5.0);
    // Only the five seconds just played are missing. A second deduction of forty minutes would
    // have ended the timer.
    EXPECT_NEAR(Left(1), 595.f, 1.f);
}

TEST_F(FreeCoinTest, TwoHoursAwayEndsEveryTimer) {
    counter->FreeCoin_Disable();
    counter->FreeCoin_Disable_2();
    Play(1200.0);
    // Started twenty minutes after the other two, so 2400, 2400 and 3600 seconds are left. Two
    // hours is 7200 seconds, more than any of them, and the result has to stop at 0.
    counter->FreeCoin_Disable_3();
    Pause(true);
    LocalClock::AdvanceForTests(hours{2});
    Pause(false);
    for (int timer = 1; timer <= 3; ++timer) EXPECT_FLOAT_EQ(Left(timer), 0.f) << timer;
}

TEST_F(FreeCoinTest, QuittingRecordsTheMomentAndTheNextRunTakesTheTimeOff) {
    counter->FreeCoin_Disable_3();
    Play(60.0);
    Application::Quit();
    Headless::AdvanceFrames(1);
    // Without the recorded moment the rest of the test would mean nothing, so it stops here.
    ASSERT_EQ(S::ReadInt(Keys::FOUCUS_SSS), 1);

    LocalClock::AdvanceForTests(minutes{40});
    RestartGame();
    // One minute played and forty away leave 1140 seconds. This time the catch-up happens in the
    // start of a new run and not in a resume.
    EXPECT_NEAR(Left(3), 3600.f - 60.f - 2400.f, 1.f);
    EXPECT_EQ(S::ReadInt(Keys::FOUCUS_SSS), 0);
}

TEST_F(FreeCoinTest, OnlyTheFirstLeavingBeforeACatchUpIsRecorded) {
    counter->FreeCoin_Disable();
    Pause(true);
    const std::string firstExit = S::ReadString(Keys::EXIT_TIME);
    LocalClock::AdvanceForTests(minutes{10});
    Application::Quit();  // the app is killed from the background
    Headless::AdvanceFrames(1);
    // Had quitting replaced the moment, the ten minutes between the pause and the quit would be
    // lost.
    EXPECT_EQ(S::ReadString(Keys::EXIT_TIME), firstExit);
    LocalClock::AdvanceForTests(minutes{10});
    RestartGame();
    // Both ten-minute stretches count from the first leaving, so 1200 seconds come off and 2400
    // remain.
    EXPECT_NEAR(Left(1), 3600.f - 1200.f, 1.f);
}

TEST_F(FreeCoinTest, PausingHidesTheProgressDialog) {
    auto dialog = std::make_shared<RecordingProgressDialog>();
    ProgressDialog::Install(dialog);
    dialog->Show("ads loading...");
    Pause(true);
    EXPECT_FALSE(dialog->isShowing());
}

// Holds the text as a string of its own, because some cases are built by Encode at run time.
struct BadExit {
    const char* what;
    std::string text;
};

TEST_F(FreeCoinTest, UnusableLeavingMomentTakesNothingOffAndBreaksNothing) {
    const BadExit cases[] = {
        {"not a number", "yesterday"},
        {"empty", ""},
        {"absurd", "99999999999999999999"},
        {"without the local mark", "638396640000000000"},
        {"an hour in the future", ExitTime::Encode(kTenOClock + minutes{10} + hours{1})},
        {"a year in the future", ExitTime::Encode(kTenOClock + hours{24 * 365})},
    };
    for (const BadExit& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh game and a clock back at ten, so the times worked out from
        // kTenOClock fit every pass. After Play(600) it is 10:10, which makes the fifth case
        // exactly one hour ahead.
        TearDown();
        SetUp();
        counter->FreeCoin_Disable();
        counter->FreeCoin_Disable_2();
        Play(600.0);
        Pause(true);
        // Pausing has just stored the true moment. It is replaced before the resume, so the
        // catch-up meets the bad text.
        S::WriteString(Keys::EXIT_TIME, c.text);
        Pause(false);
        // The flag is cleared even when the text is unusable. If it stayed set, the next leaving
        // would count as a repeat and would not be recorded.
        EXPECT_EQ(S::ReadInt(Keys::FOUCUS_SSS), 0);
        EXPECT_NEAR(Left(1), 3000.f, 1.f);
        EXPECT_NEAR(Left(2), 3000.f, 1.f);
        EXPECT_FLOAT_EQ(Left(3), 0.f);

        // The timers go on, and the next time away is taken off as usual.
        Pause(true);
        LocalClock::AdvanceForTests(minutes{20});
        Pause(false);
        // Twenty minutes off the 3000 seconds that were left, which shows that the bad moment has
        // been replaced by a new one.
        EXPECT_NEAR(Left(1), 1800.f, 1.f);
    }
}

TEST_F(FreeCoinTest, ACopyOfTheSoundObjectDoesNotRunTheTimersTwice) {
    counter->FreeCoin_Disable();
    GameObject* copy = GameObject::Create("SOUND");
    copy->AddComponent<Sound_Manager>();
    copy->AddComponent<Counter>();
    Play(10.0);
    // Two running keepers would take off 20 seconds and leave 3580.
    EXPECT_NEAR(Left(1), 3590.f, 0.15f);
    EXPECT_EQ(Counter::instance.Get(), counter.Get());
}

// The home screen's object with the three video buttons, their displays, the wheel
// button and its badge.
class FreeCoinButtonsTest : public FreeCoinTest {
  protected:
    void SetUp() override {
        // The base class starts the game first, so the keeper and its timer keys exist before the
        // buttons look at them.
        FreeCoinTest::SetUp();
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
        GameObject* home = GameObject::Create("Main Camera");
        buttons = home->AddComponent<FreeCoin_Enable_Disable>();
        for (int i = 0; i < 3; ++i) {
            GameObject* b = GameObject::Create("BT_FreeCoin");
            // Only the first two buttons get a Tween, so the third covers a button without an
            // animation.
            if (i < 2) tweens[i] = b->AddComponent<Tween>();
            video[i] = b->AddComponent<Button>();
            display[i] = GameObject::Create("freecoinTime_obj");
            // The number at the end of the name ties the label to its timer, and the display is
            // its parent, so hiding the display hides the label.
            label[i] = GameObject::Create("FreeCoin_TIMER_TXT" + std::to_string(i + 1),
                                          &display[i]->transform())
                           ->AddComponent<Text>();
            label[i]->gameObject().AddComponent<Enable_Time_Lbl>();
        }
        buttons->BT_FreeCoin_1 = video[0].Get();
        buttons->BT_FreeCoin_2 = video[1].Get();
        buttons->BT_FreeCoin_3 = video[2].Get();
        buttons->freecoinTime_obj_1 = display[0].Get();
        buttons->freecoinTime_obj_2 = display[1].Get();
        buttons->freecoinTime_obj_3 = display[2].Get();
        buttons->Spin_BT = GameObject::Create("Spin_BT")->AddComponent<Button>();
        buttons->Spin_Notify_Obj = GameObject::Create("Spin_Notify_Obj");
        // The references are assigned by now, so the component's first frame finds all of its
        // buttons and displays.
        Headless::AdvanceFrames(1);
    }

    Ref<FreeCoin_Enable_Disable> buttons;
    Ref<Button> video[3];
    Ref<Tween> tweens[2];
    Ref<GameObject> display[3];
    Ref<Text> label[3];
};

TEST_F(FreeCoinButtonsTest, EachTimerLocksItsButtonUntilItEnds) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(video[i]->interactable);
        EXPECT_FALSE(display[i]->activeSelf());
        if (i < 2) {
            EXPECT_TRUE(tweens[i]->isPlaying());
        }

        // Writes the store directly instead of starting an hour, so the time left can be chosen.
        // The button, display and label react within one frame.
        S::WriteFloat(*kTimerKeys[i], 65.8f);
        Headless::AdvanceFrames(1);
        EXPECT_FALSE(video[i]->interactable);
        EXPECT_TRUE(display[i]->activeSelf());
        if (i < 2) {
            EXPECT_FALSE(tweens[i]->isPlaying());
        }
        EXPECT_EQ(label[i]->text, "01:05");

        S::WriteFloat(*kTimerKeys[i], 0.4f);
        Headless::AdvanceFrames(1);
        // The label drops fractions, so it already reads zero while 0.4 seconds remain. The button
        // and its display follow the timer itself and change only once it has ended.
        EXPECT_EQ(label[i]->text, "00:00");
        Headless::AdvanceSeconds(0.5);
        EXPECT_TRUE(video[i]->interactable);
        EXPECT_FALSE(display[i]->activeSelf());
        if (i < 2) {
            EXPECT_TRUE(tweens[i]->isPlaying());
        }
    }
}

TEST_F(FreeCoinButtonsTest, WheelButtonNeedsOneListUnfinishedAndTheBadgeBoth) {
    struct Case {
        int kites, reels, spins;
        bool wheelPressable, badge;
    };
    // Fifteen means a finished list. The wheel can be pressed while either list is unfinished,
    // even with no spins; the badge needs both lists unfinished and at least one spin. So 14 and
    // 14 with one spin gives both, while 15 and 3 gives only the wheel.
    const Case cases[] = {
        {15, 3, 1, true, false},  // kites all owned: pressable, no badge even with a turn
        {3, 15, 2, true, false},   {14, 14, 1, true, true},
        {5, 5, 0, true, false},  // nothing to spin with
        {15, 15, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kites) + " kites, " + std::to_string(c.reels) + " reels");
        for (int n = 1; n <= Keys::kItemsPerMode; ++n) {
            // Marks the first items as owned and the rest as not owned, which also clears what the
            // previous case left behind.
            S::WriteInt(Keys::KiteBuyKey(n, 1), n <= c.kites);
            S::WriteInt(Keys::ReelBuyKey(n, 1), n <= c.reels);
            S::WriteInt(Keys::KiteBuyKey(n, 2), 0);  // the other theme does not count
            S::WriteInt(Keys::ReelBuyKey(n, 2), 0);
        }
        S::WriteInt(Keys::TOTAL_SPIN, c.spins);
        // The counts are taken on request, so this has to come after the ownership keys and the
        // spin total are written.
        buttons->Check_All_Kite_Reel_Purchased_OR_NOT();
        Headless::AdvanceFrames(1);
        EXPECT_EQ(buttons->TEMP_Kite, c.kites);
        EXPECT_EQ(buttons->TEMP_Reel, c.reels);
        EXPECT_EQ(buttons->Spin_BT->interactable, c.wheelPressable);
        EXPECT_EQ(buttons->Spin_Notify_Obj->activeSelf(), c.badge);
    }
}

TEST_F(FreeCoinButtonsTest, LabelShowsWholeMinutesAndSecondsOfItsOwnTimer) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are cut, not rounded: 65.8 gives 01:05 and 59.99 gives 00:59. A full hour stays in
    // minutes as 60:00, and zero or less gives an empty text.
    const Case cases[] = {{65.8f, "01:05"}, {3600.f, "60:00"}, {59.99f, "00:59"},
                          {0.4f, "00:00"},  {0.f, ""},         {-3.f, ""}};
    for (const Case& c : cases) EXPECT_EQ(Enable_Time_Lbl::Format(c.seconds), c.text) << c.seconds;

    S::WriteFloat(Keys::FREECOIN_ENABLE_TIME_2, 600.f);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(label[0]->text, "");
    EXPECT_EQ(label[1]->text, "09:59");  // the countdown ran first this frame
    EXPECT_EQ(label[2]->text, "");

    // Under another name the label keeps its last value.
    label[1]->gameObject().name = "SomethingElse";
    S::WriteFloat(Keys::FREECOIN_ENABLE_TIME_2, 0.f);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(label[1]->text, "09:59");
}

}  // namespace
