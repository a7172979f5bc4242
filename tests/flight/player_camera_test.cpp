// The camera rig: swipes, the string and its volume, the gauges and the buttons.

#include <cmath>
#include <memory>
#include <string>

#include "common/stored_keys.h"
#include "content/scenes/flight_test_scene.h"
#include "flight/rotation_kite.h"
#include "flight_fixture.h"
#include "platform/joystick.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace {

// Runs the camera rig in a headless world and reads back what it leaves in the line renderer, the
// trigger box, the gauges and the stored settings. Most tests call Build, change static values or
// queue touches, advance frames and compare. The rig, the kite and the play area share static
// state, so table tests reset the world before each row. Settings that the rig needs at startup
// are stored before Build, while counters, health and flags are set after it, because startup
// overwrites several of them. The last test does the same checks on a registered scene instead of
// the hand-built rig.
const std::string kMtr = "<size=40> MTR</size>";

// The raw pointers refer to objects of the current world and are not owned here. A reset makes
// them stale until the next Build fills them again, so no row may use a pointer from the row
// before.
class RigTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFlightWorld(); }
    void TearDown() override { ResetFlightWorld(); }

    // The rig at the origin with every object it uses, and a kite at `kitePosition`.
    // A flying kite carries the flight model (for the buttons and swipes); otherwise it
    // is a plain object, so that no fixed step moves it or touches the reel flags.
    void Build(Vector3 kitePosition, bool flyingKite = false) {
        GameObject* rigObject = GameObject::Create("Player_Camera");
        rig = rigObject->AddComponent<Player_Camera>();
        // The reel end is a child of the rig and stays at the origin, so the string's length is
        // simply the length of the kite's position vector.
        GameObject* start = GameObject::Create("LinePoint1", &rigObject->transform());
        start->tag = "Player";
        volume = start->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        rig->LinePoint1 = &start->transform();
        reel = GameObject::Create("Firki", &rigObject->transform());
        rig->Firki_Obj = reel;
        rig->Distance_TXT = TextObject("Distance_TXT");
        rig->SwipeUP_Speed_TXT = TextObject("SwipeUP_Speed_TXT");
        rig->SwipeDown_Speed_TXT = TextObject("SwipeDown_Speed_TXT");
        rig->Total_Cut_Value_TXT = TextObject("Total_Cut_Value_TXT");
        healthBar = GameObject::Create("HealthBar");
        rig->HealthBar_Obj = healthBar;
        healthFill = GameObject::Create("HealthFill", &healthBar->transform())->AddComponent<Image>();
        rig->HealthFillBar = healthFill;

        kiteObject = GameObject::Create("Kite");
        kiteObject->transform().SetPosition(kitePosition);
        if (flyingKite) {
            kite = kiteObject->AddComponent<FlyingKite>();
            body = kiteObject->AddComponent<Rigidbody>();
            // Without gravity the kite is not pulled away from the position given to Build while
            // frames pass.
            body->useGravity = false;
            spin = kiteObject->AddComponent<Rotation_Kite>();
        }
        // The far end of the string hangs on the kite with no offset, so tests move the string's
        // end just by moving the kite.
        end = &GameObject::Create("LinePoint2", &kiteObject->transform())->transform();
        rig->LinePoint2 = end;
        rig->LookObj = &kiteObject->transform();
        // This frame runs the rig's start, which makes the string, and its first update, so the
        // gauges are already filled when Build returns. The line can be fetched only after it.
        Headless::AdvanceFrames(1);
        line = rig->line.Get();
        ASSERT_NE(line, nullptr);
    }

    static Text* TextObject(const char* name) {
        return GameObject::CreateWith(name, std::make_unique<RectTransform>())->AddComponent<Text>();
    }
    static std::string TextOf(const Ref<Text>& text) { return text->text; }
    static void Frame() { Headless::AdvanceFrames(1); }
    // One touch of finger 0 from `from` to `to`, one frame per phase.
    static void Swipe(Vector2 from, Vector2 to) {
        Input::QueueTouch(0, TouchPhase::Began, from);
        Frame();
        Input::QueueTouch(0, TouchPhase::Ended, to);
        Frame();
    }
    // The tolerance of 1e-6 is far below one byte step of a channel (1/255, about 0.004), so a
    // colour that is off by a single byte still fails.
    static void ExpectColor(Color actual, Color expected, const std::string& why) {
        EXPECT_NEAR(actual.r, expected.r, 1e-6f) << why;
        EXPECT_NEAR(actual.g, expected.g, 1e-6f) << why;
        EXPECT_NEAR(actual.b, expected.b, 1e-6f) << why;
        EXPECT_NEAR(actual.a, expected.a, 1e-6f) << why;
    }

    Player_Camera* rig = nullptr;
    BoxCollider* volume = nullptr;
    GameObject* reel = nullptr;
    GameObject* healthBar = nullptr;
    Image* healthFill = nullptr;
    GameObject* kiteObject = nullptr;
    Transform* end = nullptr;
    // The kite, body and spin pointers are filled only by Build with flyingKite set; tests that
    // use a plain kite must not touch them.
    FlyingKite* kite = nullptr;
    Rigidbody* body = nullptr;
    Rotation_Kite* spin = nullptr;
    LineRenderer* line = nullptr;
};

// ---- Start ----

TEST_F(RigTest, StartMakesTheStringAndResetsTheSharedValues) {
    // The values are spoiled before Build, so the 0, 0, 3 and 100 expected below can come only
    // from the rig's startup and not from a value that was already right.
    Player_Camera::TotalKite_Cutting = 7;
    Player_Camera::Offline_AI_score = 2;
    Player_Camera::Kite_LVL_Target = 9;
    Player_Camera::Health = 20;
    Build({0, 0, 30});
    EXPECT_EQ(Player_Camera::instance.Get(), rig);
    EXPECT_EQ(&line->gameObject(), &rig->gameObject());
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_FLOAT_EQ(line->startWidth, 0.015f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.015f);
    ASSERT_NE(line->material(), nullptr);
    EXPECT_EQ(line->material()->shader, ShaderKind::UnlitSprite);
    EXPECT_EQ(Player_Camera::TotalKite_Cutting, 0);
    EXPECT_EQ(Player_Camera::Offline_AI_score, 0);
    EXPECT_EQ(Player_Camera::Kite_LVL_Target, 3);
    EXPECT_EQ(Player_Camera::Health, 100.f);

    // The shared instance must read as empty once the rig is destroyed, and not keep referring to
    // the dead object. The frame lets the destruction finish first.
    Destroy(&rig->gameObject());
    Frame();
    EXPECT_FALSE(Player_Camera::instance);
}

// Mode 1 takes the colour from the reel stored for the current theme, and mode 2 takes it from the
// level number. Both count from 1, so 0, negative numbers and 16 find no row and fall back to
// blue.
TEST_F(RigTest, StringColourComesFromTheReelOrTheLevel) {
    struct Case {
        int modeSelect, theme, reel, level;
        Color expected;
        const char* why;
    };
    const Color blue{0, 0, 1, 1};
    const Case cases[] = {
        {1, 1, 5, 0, Color::FromBytes(71, 161, 161), "classic, reel 5 of theme 1"},
        {1, 2, 15, 0, Color::FromBytes(254, 225, 151), "classic, reel 15 of theme 2"},
        {1, 1, 1, 0, Color::FromBytes(226, 26, 30), "first row"},
        {2, 1, 7, 3, Color::FromBytes(65, 166, 81), "level mode: level 3 whatever the reel"},
        {2, 2, 14, 3, Color::FromBytes(65, 166, 81), "level mode, theme 2"},
        {1, 1, 0, 0, blue, "no reel stored"},
        {1, 1, 16, 0, blue, "past the table"},
        {1, 1, -1, 0, blue, "negative"},
        {2, 1, 5, 16, blue, "level past the table"},
    };
    for (const Case& c : cases) {
        ResetFlightWorld();
        // All settings are stored before Build, because the string is made and coloured in the
        // frame that Build runs. The other theme's key is 3 - theme: 1 gives 2 and 2 gives 1.
        StoredSettings::WriteInt(Keys::MODE_SELECT, c.modeSelect);
        StoredSettings::WriteInt(Keys::IND_PAK_MODE_SELECT, c.theme);
        // The other theme's reel must not be read.
        StoredSettings::WriteInt(Keys::SelectedReelKey(3 - c.theme), 2);
        StoredSettings::WriteInt(Keys::SelectedReelKey(c.theme), c.reel);
        StoredSettings::WriteInt(Keys::LVL_NO, c.level);
        Build({0, 0, 30});
        ExpectColor(line->startColor, c.expected, c.why);
        ExpectColor(line->endColor, c.expected, c.why);
    }
}

// ---- Swipes ----

TEST_F(RigTest, VerticalSwipePastThirtyPixelsIsOneTap) {
    // The limit is strict: 30 pixels do nothing, 31 tap once. A tap adds 1.5 to the resting 10,
    // and 200 pixels still give 11.5 because the length of the swipe does not scale it.
    struct Case {
        float dy;  // screen pixels, up positive
        float dhil, khech;
    };
    const Case cases[] = {
        {30, 10, 10}, {31, 11.5f, 10}, {-30, 10, 10}, {-31, 10, 11.5f}, {200, 11.5f, 10}, {0, 10, 10},
    };
    for (const Case& c : cases) {
        ResetFlightWorld();
        Build({0, 0, 30}, true);
        // The 20 pixels of sideways drift are there to show that only the vertical distance
        // decides.
        Swipe({400, 300}, {420, 300 + c.dy});
        EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, c.dhil) << c.dy;
        EXPECT_FLOAT_EQ(FlyingKite::Val_Khech, c.khech) << c.dy;
        // A speed that differs from 10 means that the row expects a swipe. After a touch that was
        // too short, swipe_UP stays true.
        bool swiped = c.dhil != 10 || c.khech != 10;
        EXPECT_EQ(rig->swipe_UP, !swiped) << c.dy;  // a swipe uses the touch up
    }
}

TEST_F(RigTest, EachTouchCountsAtMostOneSwipe) {
    Build({0, 0, 30}, true);
    // A long swipe through several frames taps once, when it ends.
    Input::QueueTouch(0, TouchPhase::Began, {400, 100});
    Frame();
    for (float y : {200.f, 300.f, 400.f}) {
        Input::QueueTouch(0, TouchPhase::Moved, {400, y});
        Frame();
        EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 10.f);
    }
    Input::QueueTouch(0, TouchPhase::Ended, {400, 500});
    Frame();
    EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 11.5f);
    // Further frames without a new touch must not repeat the tap of the one that has ended.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 11.5f);
    // A second touch is a swipe of its own.
    Swipe({400, 100}, {400, 200});
    // The second tap adds to the first, 11.5 + 1.5 = 13, which also needs it to arrive before the
    // speed falls back to 10.
    EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 13.f);
}

TEST_F(RigTest, TouchThatStartsOnTheJoystickIsNoSwipe) {
    Build({0, 0, 30}, true);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::CreateWith("Canvas", std::make_unique<RectTransform>());
    canvas->AddComponent<Canvas>();
    GameObject* pad = GameObject::CreateWith("M_Joystic", std::make_unique<RectTransform>(),
                                             &canvas->transform());
    // With anchors and pivot in the lower left corner, the pad covers pixels 100 to 300 on both
    // axes. A touch at (200, 200) therefore begins on it, and one at (800, 200) is well clear of
    // it.
    auto& rect = static_cast<RectTransform&>(pad->transform());
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({200, 200});
    rect.SetAnchoredPosition({100, 100});
    pad->AddComponent<Image>();
    pad->AddComponent<Joystick>();

    // Both swipes climb 100 pixels, far past the limit of 30, so the place where the touch begins
    // is the only thing that can tell them apart.
    Swipe({200, 200}, {200, 300});  // begins on the joystick: pushes the stick up
    EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 10.f);
    Swipe({800, 200}, {800, 300});  // the same swipe beside it
    EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 11.5f);
}

// ---- The string ----

TEST_F(RigTest, StringAndVolumeRunFromTheReelToTheKite) {
    Build({3, 4, 12});  // 13 units from the reel
    ExpectVectorNear(line->GetPosition(0), {0, 0, 0});
    ExpectVectorNear(line->GetPosition(1), {3, 4, 12});
    Vector3 along = Vector3(3, 4, 12) / 13.f;
    // The box is laid out along the z axis of LinePoint1, so it covers the string only if that
    // transform points at the kite.
    ExpectVectorNear(rig->LinePoint1->forward(), along);
    ExpectVectorNear(volume->center, {0, 0, 6.f});  // d * 0.5 - 0.5
    ExpectVectorNear(volume->size, {0.07f, 0.07f, 13.f});
    EXPECT_NEAR(Player_Camera::distance, 13.f, 1e-4f);
    // The gauge shows five metres for each unit: 13 * 5 = 65.
    EXPECT_EQ(TextOf(rig->Distance_TXT), "65" + kMtr);
}

TEST_F(RigTest, RigLooksAtTheKiteAndTheKiteFacesAwayKeepingItsRoll) {
    Build({0, 0, 30});
    // The kite gets a roll of 30 degrees and is then moved off the axis, so the rig has to turn
    // it. Pitch and yaw are replaced by the new direction, while the roll must survive.
    kiteObject->transform().SetEulerAngles({0, 0, 30});
    kiteObject->transform().SetPosition({20, 20, 20});
    Frame();
    Vector3 along = glm::normalize(Vector3(20, 20, 20));
    ExpectVectorNear(rig->transform().forward(), along);
    ExpectVectorNear(kiteObject->transform().forward(), along);
    EXPECT_LT(AngleGap(kiteObject->transform().eulerAngles().z, 30), 1e-3f);
}

// Health at or below zero and the game-over flag each count as a lost kite on their own, so every
// row sets just one of them.
TEST_F(RigTest, LostKiteCollapsesTheStringAndFreezesTheDistanceText) {
    struct Case {
        float health;
        int gameOver;
        const char* why;
    };
    const Case cases[] = {{0, 0, "health run out"}, {-25, 0, "health below zero"}, {50, 1, "game over"}};
    for (const Case& c : cases) {
        ResetFlightWorld();
        Build({0, 0, 100});
        ASSERT_EQ(TextOf(rig->Distance_TXT), "500" + kMtr);
        // Health is set after Build because the rig's startup puts it back to 100.
        Player_Camera::Health = c.health;
        Playarea::CHK_GameOver = c.gameOver;
        // The kite moves to about 150.33 units, which a running gauge would show as 752. The text
        // can stay at 500 only if it is frozen.
        kiteObject->transform().SetPosition({0, 10, 150});
        Frame();
        // Both ends of the line lie on the kite, so the string has no length left to draw.
        ExpectVectorNear(line->GetPosition(0), {0, 10, 150});
        ExpectVectorNear(line->GetPosition(1), {0, 10, 150});
        EXPECT_EQ(volume->center, Vector3(0, 0, 0)) << c.why;
        EXPECT_EQ(volume->size, Vector3(0, 0, 0)) << c.why;
        // Still measured, but the gauge keeps its last value.
        EXPECT_NEAR(Player_Camera::distance, glm::length(Vector3(0, 10, 150)), 1e-3f) << c.why;
        EXPECT_EQ(TextOf(rig->Distance_TXT), "500" + kMtr) << c.why;
    }
}

// The text is the distance times five, rounded and capped at 1000: 200 units reach the cap exactly
// and 201 would otherwise read 1005. The static distance itself is not capped.
TEST_F(RigTest, DistanceGaugeShowsMetresUpToAThousand) {
    struct Case {
        float units;
        std::string text;
    };
    const Case cases[] = {
        {201, "1000" + kMtr},  // one step past the limit
        {200, "1000" + kMtr},
        {400, "1000" + kMtr},
        {20, "100" + kMtr},
        {4.5f, "23" + kMtr},  // 22.5 rounds up
        {100, "500" + kMtr},
    };
    for (const Case& c : cases) {
        ResetFlightWorld();
        Build({0, 0, c.units});
        EXPECT_EQ(TextOf(rig->Distance_TXT), c.text) << c.units;
        EXPECT_NEAR(Player_Camera::distance, c.units, 1e-4f);
    }
    // Past the limit the gauge reads 1000 even once the kite is lost; below it, it freezes.
    Playarea::CHK_GameOver = 1;
    // The last row left 500 in the gauge, so a reading of 1000 proves that the capped text is
    // still written after the game is over.
    kiteObject->transform().SetPosition({0, 0, 300});
    Frame();
    EXPECT_EQ(TextOf(rig->Distance_TXT), "1000" + kMtr);
    // At 150 units a live gauge would read 750; the old 1000 has to stay while the measured
    // distance moves on.
    kiteObject->transform().SetPosition({0, 0, 150});
    Frame();
    EXPECT_EQ(TextOf(rig->Distance_TXT), "1000" + kMtr);
    EXPECT_NEAR(Player_Camera::distance, 150.f, 1e-4f);
}

// ---- Reel and gauges ----

TEST_F(RigTest, ReelTurnsTenDegreesAFrameOnlyWhileStringRuns) {
    // Letting out turns the reel by -10 degrees and pulling in by +10. With both flags set letting
    // out wins, and either a finished game or a shown result stops the reel.
    struct Case {
        bool dhil, khech;
        int gameOver, showResult;
        float degreesPerFrame;
    };
    const Case cases[] = {
        {true, false, 0, 0, -10}, {false, true, 0, 0, 10}, {true, true, 0, 0, -10},
        {false, false, 0, 0, 0},  {true, false, 1, 0, 0},  {false, true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        ResetFlightWorld();
        Build({0, 0, 30});
        Player_Camera::Firki_Dhil = c.dhil;
        Player_Camera::Firki_Khech = c.khech;
        Playarea::CHK_GameOver = c.gameOver;
        Playarea::CHK_ShowResult = c.showResult;
        Quaternion before = reel->transform().localRotation();
        // Three frames add up to 30 degrees, which tells a steady turn from one that happens only
        // once.
        Headless::AdvanceFrames(3);
        // The turn is multiplied on the right, so it is about the reel's own x axis.
        Quaternion expected = before * Euler(3 * c.degreesPerFrame, 0, 0);
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with 1.
        EXPECT_NEAR(std::fabs(glm::dot(reel->transform().localRotation(), expected)), 1.f, 1e-5f)
            << c.dhil << c.khech << c.gameOver << c.showResult;
    }
}

TEST_F(RigTest, HealthBarShowsOnlyDuringAStringFight) {
    Build({0, 0, 30});
    EXPECT_FALSE(healthBar->activeSelf());
    // KitePatch alone shows or hides the bar. The fill is health divided by 100, so 50 gives 0.5
    // and 25 gives 0.25.
    FlyingKite::KitePatch = 1;
    Player_Camera::Health = 50;
    Frame();
    EXPECT_TRUE(healthBar->activeSelf());
    EXPECT_FLOAT_EQ(healthFill->fillAmount(), 0.5f);
    Player_Camera::Health = 25;
    Frame();
    EXPECT_FLOAT_EQ(healthFill->fillAmount(), 0.25f);
    FlyingKite::KitePatch = 0;
    Frame();
    EXPECT_FALSE(healthBar->activeSelf());
}

TEST_F(RigTest, SpeedGaugesShowTheRoundedBurstPeaks) {
    Build({0, 0, 30});
    EXPECT_EQ(TextOf(rig->SwipeUP_Speed_TXT), "0");
    // The gauges read the peaks (TEMP_Val_*) and not the speeds. The kite is a plain object here,
    // so no flight step overwrites the values set by hand.
    FlyingKite::TEMP_Val_Dhil = 13.f;
    FlyingKite::TEMP_Val_Khech = 14.5f;
    Frame();
    EXPECT_EQ(TextOf(rig->SwipeUP_Speed_TXT), "13");
    // A half rounds up: 14.5 must read 15, where rounding to the nearest even number would give
    // 14.
    EXPECT_EQ(TextOf(rig->SwipeDown_Speed_TXT), "15");
    FlyingKite::TEMP_Val_Dhil = 29.4f;
    Frame();
    EXPECT_EQ(TextOf(rig->SwipeUP_Speed_TXT), "29");
}

TEST_F(RigTest, CutGaugeShowsTheTargetOnlyOutsideClassicMode) {
    struct Case {
        int modeSelect;
        std::string text;
    };
    // Only mode 1 leaves out the target; a stored 0 is treated like level mode.
    const Case cases[] = {{1, "3"}, {2, "3/5"}, {0, "3/5"}};
    for (const Case& c : cases) {
        ResetFlightWorld();
        StoredSettings::WriteInt(Keys::MODE_SELECT, c.modeSelect);
        Build({0, 0, 30});
        // Count and target are set after Build, since startup would turn them back into 0 and 3.
        Player_Camera::TotalKite_Cutting = 3;
        Player_Camera::Kite_LVL_Target = 5;
        Frame();
        EXPECT_EQ(TextOf(rig->Total_Cut_Value_TXT), c.text) << c.modeSelect;
    }
}

// ---- Buttons ----

TEST_F(RigTest, ButtonsReachTheKite) {
    Build({0, 0, 30}, true);
    rig->BT_DHIL_Button();
    EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 11.5f);
    // Pulling cancels the earlier let-out, so one speed drops to 10 in the same call that raises
    // the other.
    rig->BT_KHECH_Button();
    EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 10.f);
    EXPECT_FLOAT_EQ(FlyingKite::Val_Khech, 11.5f);
    rig->BT_RESET_Button();
    EXPECT_EQ(kiteObject->transform().position(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(FlyingKite::Val_Khech, 10.f);

    rig->EVE_Rotate_Left();
    EXPECT_TRUE(spin->LFT_Click);
    // The body is kinematic for as long as a rotate button is held, and the matching STOP call
    // must give it back to the physics.
    EXPECT_TRUE(body->isKinematic());
    rig->EVE_Rotate_Left_STOP();
    EXPECT_FALSE(spin->LFT_Click);
    EXPECT_FALSE(body->isKinematic());
    rig->EVE_Rotate_Right();
    EXPECT_TRUE(spin->RIT_Click);
    rig->EVE_Rotate_Right_STOP();
    EXPECT_FALSE(spin->RIT_Click);
}

// Registers a play scene that builds nothing and only counts how often it is loaded, so the
// buttons' reloads can be observed.
class DeveloperButtonTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        // Registered after the base setup has reset the world. A test that resets the world again
        // must register the scene again, as the table test does.
        SceneManager::Register("PlayArea", [this] { ++playAreaLoads; });
    }
    int playAreaLoads = 0;
};

TEST_F(DeveloperButtonTest, KiteAndReelStepAndReloadThePlayScene) {
    struct Case {
        bool reel;
        int stored, expected;
    };
    // Kites run from 1 to 15 and reels from 1 to 11. The last one wraps to 1, and so does a stored
    // number past the end, such as kite 40 or reel 15.
    const Case cases[] = {
        {false, 0, 1}, {false, 1, 2}, {false, 14, 15}, {false, 15, 1}, {false, 40, 1},
        {true, 0, 1},  {true, 10, 11}, {true, 11, 1},  {true, 15, 1},
    };
    for (const Case& c : cases) {
        ResetFlightWorld();
        SceneManager::Register("PlayArea", [this] { ++playAreaLoads; });
        Build({0, 0, 30});
        const std::string& key = c.reel ? Keys::Selected_Reel : Keys::Selected_Kite;
        // Stored after Build with no frame in between, so the button has to read the setting at
        // the moment it is pressed.
        StoredSettings::WriteInt(key, c.stored);
        // The counter is a member of the test and keeps growing over the rows, so each row
        // compares it with its own starting value.
        int loadsBefore = playAreaLoads;
        if (c.reel) {
            rig->BT_Reel_Inc();
        } else {
            rig->BT_Kite_Inc();
        }
        EXPECT_EQ(StoredSettings::ReadInt(key), c.expected) << c.reel << " " << c.stored;
        // The new number is stored at once, but the scene load is checked only after a frame has
        // run.
        Frame();
        EXPECT_EQ(playAreaLoads, loadsBefore + 1);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "PlayArea");
    }
}

TEST_F(DeveloperButtonTest, RestartReloadsThePlayScene) {
    Build({0, 0, 30});
    rig->BT_Restart();
    Frame();
    EXPECT_EQ(playAreaLoads, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "PlayArea");
}

TEST_F(DeveloperButtonTest, WithoutAKiteTheRigAndItsButtonsDoNothing) {
    Build({0, 0, 30}, true);
    Destroy(kiteObject);
    Frame();
    ASSERT_FALSE(rig->LookObj);
    // Each value is chosen so that a rig still at work would show it: zero health would collapse
    // the string, KitePatch would show the health bar, Firki_Dhil would turn the reel, and the
    // peak and the count would appear as 13 and 4/3.
    Player_Camera::distance = 42;
    Quaternion heading = rig->transform().rotation();
    std::string distanceText = TextOf(rig->Distance_TXT);
    FlyingKite::TEMP_Val_Dhil = 13;
    Player_Camera::Firki_Dhil = true;
    FlyingKite::KitePatch = 1;
    Player_Camera::TotalKite_Cutting = 4;
    Player_Camera::Health = 0;
    Quaternion reelTurn = reel->transform().localRotation();
    Vector3 lineEnd = line->GetPosition(1);

    // An upward swipe of 200 pixels, which would tap if there were a kite. The rig must not even
    // take up the touch, so swipe_UP stays false.
    Input::QueueTouch(0, TouchPhase::Began, {400, 100});
    Frame();
    Input::QueueTouch(0, TouchPhase::Ended, {400, 300});
    Frame();
    StoredSettings::WriteInt(Keys::Selected_Kite, 3);
    StoredSettings::WriteInt(Keys::Selected_Reel, 3);
    rig->BT_DHIL_Button();
    rig->BT_KHECH_Button();
    rig->BT_RESET_Button();
    // No value is checked for this call; it only has to return although the kite is gone.
    rig->EVE_Rotate_Left();
    rig->BT_Kite_Inc();
    rig->BT_Reel_Inc();
    rig->BT_Restart();
    Frame();

    ASSERT_EQ(playAreaLoads, 0);  // the rig is still there to look at
    EXPECT_EQ(Player_Camera::distance, 42.f);
    EXPECT_EQ(rig->transform().rotation(), heading);
    EXPECT_EQ(TextOf(rig->Distance_TXT), distanceText);
    EXPECT_EQ(TextOf(rig->SwipeUP_Speed_TXT), "0");
    EXPECT_EQ(TextOf(rig->Total_Cut_Value_TXT), "0/3");
    EXPECT_FALSE(healthBar->activeSelf());
    EXPECT_EQ(reel->transform().localRotation(), reelTurn);
    EXPECT_EQ(line->GetPosition(1), lineEnd);
    EXPECT_NE(volume->size, Vector3(0, 0, 0));
    EXPECT_FALSE(rig->swipe_UP);
    EXPECT_EQ(FlyingKite::Val_Dhil, 10.f);
    EXPECT_EQ(StoredSettings::ReadInt(Keys::Selected_Kite), 3);
    EXPECT_EQ(StoredSettings::ReadInt(Keys::Selected_Reel), 3);
    EXPECT_EQ(playAreaLoads, 0);
}

// ---- The flight test scene ----

TEST_F(RigTest, FlightTestSceneFliesWithTheRealRig) {
    RegisterFlightTestScene();
    SceneManager::LoadScene(kFlightTestScene);
    // Four seconds of flight let the scene's rig and kite work together before anything is
    // measured.
    Headless::AdvanceSeconds(4.0);
    Player_Camera* sceneRig = Player_Camera::instance.Get();
    ASSERT_NE(sceneRig, nullptr);
    Transform& start = *sceneRig->LinePoint1;
    Transform& kiteEnd = *sceneRig->LinePoint2;
    EXPECT_TRUE(start.gameObject().CompareTag("Player"));
    auto* stringVolume = start.GetComponent<BoxCollider>();
    ASSERT_NE(stringVolume, nullptr);
    EXPECT_TRUE(stringVolume->isTrigger);
    // The length is worked out afresh from the two ends and must match the static distance, the
    // box and the text, which shows that all of them were updated for the same kite position.
    float d = Distance(start.position(), kiteEnd.position());
    EXPECT_NEAR(Player_Camera::distance, d, 1e-4f);
    EXPECT_NEAR(stringVolume->size.z, d, 1e-4f);
    ExpectVectorNear(sceneRig->line->GetPosition(1), kiteEnd.position());
    EXPECT_EQ(sceneRig->Distance_TXT->text, std::to_string(std::lround(d * 5)) + kMtr);
    EXPECT_EQ(sceneRig->Total_Cut_Value_TXT->text, "0/3");
    ASSERT_TRUE(sceneRig->HealthBar_Obj);
    EXPECT_FALSE(sceneRig->HealthBar_Obj->activeSelf());
    Transform& sceneKite = *sceneRig->LookObj;
    ExpectVectorNear(sceneKite.forward(),
                     glm::normalize(sceneKite.position() - sceneRig->transform().position()));
    EXPECT_NE(DescribeKite(), "no kite");

    // A swipe up lets string out.
    Input::QueueTouch(0, TouchPhase::Began, {640, 200});
    Frame();
    Input::QueueTouch(0, TouchPhase::Ended, {640, 400});
    Frame();
    EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 11.5f);
}

}  // namespace
