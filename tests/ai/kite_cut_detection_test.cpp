// String fights between the player's side and an AI string: when one starts, the health
// ticks, the decision and what each outcome leaves behind.

#include <vector>

#include "ai_fixture.h"
#include "common/stored_keys.h"
#include "platform/device.h"

class CutDetectionTest : public AiTest {
protected:
    // A hovering AI kite at `rigPosition` whose string volume is in place.
    AI_FlyingKite* HoveringKite(Vector3 rigPosition = {0, 0, 0}) {
        // LinePoint2 ends up 50 above and 60 ahead of LinePoint1, a string about 78 long. The two
        // steps afterwards give the string volume time to follow the kite.
        AI_FlyingKite* kite = QuietKite(rigPosition);
        Vector3 bridle = kite->LinePoint2->localPosition();
        PlaceKite(*kite, kite->LinePoint1->position() + Vector3{0, 50, 60} - bridle);
        Steps(2);
        return kite;
    }

    // The player's string volume, parked far from every AI string.
    BoxCollider* PlayerVolume(const char* tag = "Player", Vector3 size = {0.5f, 0.5f, 0.5f}) {
        GameObject* object = GameObject::Create("PlayerString");
        object->tag = tag;
        // The object is moved away before it gets its collider, so the volume never touches a
        // string at the place where it was created.
        object->transform().SetPosition(kAway);
        auto* box = object->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        return box;
    }

    static Vector3 StringMiddle(AI_FlyingKite& kite) {
        return (kite.LinePoint1->position() + kite.LinePoint2->position()) * 0.5f;
    }

    // Moves `volume` onto the string and runs frames until the fight has started; returns
    // the game time after that frame (the fight began at most one frame earlier).
    double EnterString(AI_FlyingKite& kite, BoxCollider& volume) {
        // The loop stops at the first frame that shows a fight, or after ten. Callers add their
        // waits to the returned time, so they keep a margin larger than one frame around each
        // tick.
        volume.transform().SetPosition(StringMiddle(kite));
        for (int i = 0; i < 10 && kite.AI_Patch == 0; ++i) Headless::AdvanceFrames(1);
        EXPECT_EQ(kite.AI_Patch, 1) << "no fight started";
        return Time::timeAsDouble;
    }

    static constexpr Vector3 kAway{1000, 1000, -1000};
};

// Each tick takes 25 health, but only when that much is left: 100 falls to 75, 50 and 25, while 35
// falls to 10 and stays there. With vibration allowed the device buzzes once at the start, once
// for each of three ticks and once at the decision, five in all. A stored 1 turns it off.
TEST_F(CutDetectionTest, HealthTicksEveryHalfSecondAndTheDeviceVibratesOnlyWhenAllowed) {
    struct Case {
        int vibrate;
        float health;
        std::vector<float> ticks;
        std::vector<int> vibrations;  // after the entry, each tick, and the decision
    };
    const Case cases[] = {
        {0, 100, {75, 50, 25}, {1, 2, 3, 4, 5}},
        {1, 100, {75, 50, 25}, {0, 0, 0, 0, 0}},
        {0, 35, {10, 10, 10}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "VIBRATE " << c.vibrate << " health " << c.health);
        ResetAiWorld();
        RegisterAiKiteTemplate();
        StoredSettings::WriteInt(Keys::VIBRATE, c.vibrate);
        AI_FlyingKite* kite = HoveringKite();
        BoxCollider* player = PlayerVolume();
        Player_Camera::Health = c.health;
        double t0 = EnterString(*kite, *player);
        EXPECT_EQ(FlyingKite::KitePatch, 1);
        EXPECT_EQ(Device::vibrationCount(), c.vibrations[0]);
        RunUntil(t0 + 0.4);
        EXPECT_EQ(Player_Camera::Health, c.health);
        for (size_t tick = 0; tick < 3; ++tick) {
            // The samples fall at 0.55, 1.05 and 1.55 seconds, just after each tick, so a start up
            // to one frame early does no harm.
            RunUntil(t0 + 0.55 + 0.5 * double(tick));
            EXPECT_EQ(Player_Camera::Health, c.ticks[tick]) << "tick " << tick;
            EXPECT_EQ(Device::vibrationCount(), c.vibrations[tick + 1]);
            EXPECT_EQ(kite->AI_Patch, 1);
        }
        RunUntil(t0 + 2.05);
        EXPECT_EQ(kite->AI_Patch, 0);
        EXPECT_EQ(Device::vibrationCount(), c.vibrations[4]);
    }
}

// The two player speeds are compared with the AI's strength, and stringUnits is written to
// Player_Camera::distance before the fight.
struct DecisionCase {
    const char* name;
    float dhil, khech, strength, stringUnits;
    bool playerWins;
};

class CutDecisionTest : public CutDetectionTest, public testing::WithParamInterface<DecisionCase> {};

// The player wins when the larger of the two speeds is at least the AI's strength and the string
// is shorter than 300. Nothing may be decided at 1.95 seconds, and everything must be settled by
// 2.05.
TEST_P(CutDecisionTest, TheFasterHandWinsAtTwoSeconds) {
    const DecisionCase& c = GetParam();
    AI_FlyingKite* kite = HoveringKite();
    BoxCollider* player = PlayerVolume();
    kite->AI_DhilKhech_Speed = c.strength;
    FlyingKite::Val_Dhil = c.dhil;
    FlyingKite::Val_Khech = c.khech;
    Player_Camera::distance = c.stringUnits;
    // Starting from 4 separates adding one to the count from setting it to 1.
    Player_Camera::TotalKite_Cutting = 4;
    double t0 = EnterString(*kite, *player);
    RunUntil(t0 + 1.95);
    EXPECT_FALSE(kite->KiteCut);
    EXPECT_EQ(Playarea::CHK_GameOver, 0);
    RunUntil(t0 + 2.05);

    EXPECT_EQ(kite->AI_Patch, 0);
    // A win refills the health that the ticks had brought down to 25 and clears KitePatch. A loss
    // empties the health and leaves KitePatch at 1, so code that reads the flag after a game over
    // still sees a fight.
    if (c.playerWins) {
        EXPECT_TRUE(kite->KiteCut);
        EXPECT_EQ(Player_Camera::TotalKite_Cutting, 5);
        EXPECT_EQ(FlyingKite::KitePatch, 0);
        EXPECT_EQ(Player_Camera::Health, 100.f);
        EXPECT_EQ(Playarea::CHK_GameOver, 0);
    } else {
        EXPECT_FALSE(kite->KiteCut);
        EXPECT_EQ(Player_Camera::TotalKite_Cutting, 4);
        EXPECT_EQ(Playarea::CHK_GameOver, 1);
        EXPECT_EQ(Player_Camera::Health, 0.f);
        EXPECT_EQ(FlyingKite::KitePatch, 1);
    }
}

// The cases sit on the edges of the rule: 17.5 beats 17 but not 18, a tie at 19 wins with either
// hand, and 31 against 29 wins at 299.9 but loses at 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutDecisionTest,
    testing::Values(DecisionCase{"LetOutAboveStrength", 17.5f, 10, 17, 50, true},
                    DecisionCase{"LetOutBelowStrength", 17.5f, 10, 18, 50, false},
                    DecisionCase{"LetOutEqualToStrength", 19, 10, 19, 50, true},
                    DecisionCase{"PullEqualToStrength", 10, 19, 19, 50, true},
                    DecisionCase{"RestSpeedsAgainstLevelOne", 10, 10, 11, 50, false},
                    DecisionCase{"StringJustUnderThreeHundred", 31, 10, 29, 299.9f, true},
                    DecisionCase{"StringOfThreeHundred", 31, 10, 29, 300, false}),
    [](const testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

// Six taps bring the speed to at least 19 by the decision and five do not. They come 1.7 seconds
// into the fight, so the speed has to be read when the fight is decided, not when it starts.
TEST_F(CutDetectionTest, QuickTapsUpToTheDecisionBeatAnEqualStrength) {
    struct Case {
        int taps;
        bool playerWins;
    };
    for (const Case& c : {Case{6, true}, Case{5, false}}) {
        SCOPED_TRACE(c.taps);
        ResetAiWorld();
        RegisterAiKiteTemplate();
        // The taps need a real component to be called on, whereas the other fights here just set
        // the static speeds.
        auto* playerKite = GameObject::Create("PlayerKite")->AddComponent<FlyingKite>();
        AI_FlyingKite* kite = HoveringKite();
        BoxCollider* player = PlayerVolume();
        kite->AI_DhilKhech_Speed = 19.f;
        double t0 = EnterString(*kite, *player);
        RunUntil(t0 + 1.7);
        for (int i = 0; i < c.taps; ++i) playerKite->BT_TAP_Dhil();
        RunUntil(t0 + 2.05);
        EXPECT_EQ(kite->KiteCut, c.playerWins);
        EXPECT_EQ(Playarea::CHK_GameOver, c.playerWins ? 0 : 1);
    }
}

// A fight needs both the Player tag and no open dialog. Each refused case breaks just one of these
// conditions.
TEST_F(CutDetectionTest, OnlyThePlayersSideStartsAFightAndNotWhileADialogShows) {
    struct Case {
        const char* tag;
        int alertOpen;
        bool fights;
    };
    const Case cases[] = {{"Player", 0, true}, {"Untagged", 0, false}, {"Ground", 0, false}, {"Player", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " alert " << c.alertOpen);
        ResetAiWorld();
        RegisterAiKiteTemplate();
        AI_FlyingKite* kite = HoveringKite();
        BoxCollider* player = PlayerVolume(c.tag);
        Playarea::CHK_ALERT_OPEN = c.alertOpen;
        // The volume is moved directly because EnterString reports a failure when no fight starts,
        // which is the expected result in three of the cases.
        player->transform().SetPosition(StringMiddle(*kite));
        Steps(3);
        EXPECT_EQ(kite->AI_Patch, c.fights ? 1 : 0);
        EXPECT_EQ(FlyingKite::KitePatch, c.fights ? 1 : 0);
        EXPECT_EQ(Device::vibrationCount(), c.fights ? 1 : 0);
    }
}

// An open dialog blocks only the start of a fight. One that is already running must still reach
// its decision and cut the kite.
TEST_F(CutDetectionTest, AFightUnderWayEndsNormallyWhenADialogOpens) {
    AI_FlyingKite* kite = HoveringKite();
    BoxCollider* player = PlayerVolume();
    FlyingKite::Val_Dhil = 30.f;
    double t0 = EnterString(*kite, *player);
    RunUntil(t0 + 1.0);
    Playarea::CHK_ALERT_OPEN = 1;
    RunUntil(t0 + 2.05);
    EXPECT_TRUE(kite->KiteCut);
    EXPECT_EQ(kite->AI_Patch, 0);
}

// The volume leaves and comes back while the first fight is running. A second fight would add its
// own ticks and vibrations, so 25 health at 1.55 seconds and five vibrations in total rule it out.
TEST_F(CutDetectionTest, EnteringAgainDuringAFightStartsNoSecondFight) {
    AI_FlyingKite* kite = HoveringKite();
    BoxCollider* player = PlayerVolume();
    double t0 = EnterString(*kite, *player);
    RunUntil(t0 + 0.7);
    player->transform().SetPosition(kAway);
    RunUntil(t0 + 0.8);
    player->transform().SetPosition(StringMiddle(*kite));
    RunUntil(t0 + 0.9);
    RunUntil(t0 + 1.55);
    EXPECT_EQ(Player_Camera::Health, 25.f);
    // A second fight begun at the return, about 0.8 seconds in, would be decided near 2.8, so
    // waiting until 3.0 would reveal it.
    RunUntil(t0 + 3.0);
    EXPECT_EQ(Device::vibrationCount(), 5);
    EXPECT_EQ(kite->AI_Patch, 0);
    EXPECT_EQ(Playarea::CHK_GameOver, 1);
}

// Both fights draw on one health value, so each round of ticks takes 50: 100, 50, 0. The third
// round finds less than 25 left and changes nothing. Each win still counts separately.
TEST_F(CutDetectionTest, TwoFightsAtOnceBothTakeTheSharedHealthAndBothAreDecided) {
    AI_FlyingKite* left = HoveringKite({0, 0, 0});
    AI_FlyingKite* right = HoveringKite({10, 0, 0});
    // One volume of the player's side lying across both strings.
    BoxCollider* player = PlayerVolume("Player", {40, 40, 40});
    FlyingKite::Val_Dhil = 30.f;
    player->transform().SetPosition((StringMiddle(*left) + StringMiddle(*right)) * 0.5f);
    // A single step has to start both fights, because they share one t0 and their ticks must fall
    // together.
    Steps(1);
    ASSERT_EQ(left->AI_Patch, 1);
    ASSERT_EQ(right->AI_Patch, 1);
    double t0 = Time::timeAsDouble;
    RunUntil(t0 + 0.55);
    EXPECT_EQ(Player_Camera::Health, 50.f);
    RunUntil(t0 + 1.05);
    EXPECT_EQ(Player_Camera::Health, 0.f);
    RunUntil(t0 + 1.55);
    EXPECT_EQ(Player_Camera::Health, 0.f);
    RunUntil(t0 + 2.05);
    EXPECT_TRUE(left->KiteCut);
    EXPECT_TRUE(right->KiteCut);
    EXPECT_EQ(Player_Camera::TotalKite_Cutting, 2);
    EXPECT_EQ(Player_Camera::Health, 100.f);
    EXPECT_EQ(FlyingKite::KitePatch, 0);
}

// The spark is shown from the start of the fight until its decision. In the simulated room it
// stays hidden, yet the fight is still fought and won.
TEST_F(CutDetectionTest, TheSparkShowsDuringAFightExceptInTheSimulatedRoom) {
    for (int room : {0, 1}) {
        SCOPED_TRACE(room);
        ResetAiWorld();
        RegisterAiKiteTemplate();
        StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, room);
        GameObject* rigObject = GameObject::Create("Player_Camera");
        auto* rig = rigObject->AddComponent<Player_Camera>();
        GameObject* spark = GameObject::Create("SparkParticle", &rigObject->transform());
        // The spark begins hidden, so finding it active later shows that the fight switched it on.
        spark->SetActive(false);
        rig->SparkParticle = spark;
        AI_FlyingKite* kite = HoveringKite();
        BoxCollider* player = PlayerVolume();
        FlyingKite::Val_Dhil = 30.f;
        double t0 = EnterString(*kite, *player);
        EXPECT_EQ(spark->activeSelf(), room == 0);
        RunUntil(t0 + 1.8);
        EXPECT_EQ(spark->activeSelf(), room == 0);
        RunUntil(t0 + 2.05);
        EXPECT_FALSE(spark->activeSelf());
        EXPECT_TRUE(kite->KiteCut);
    }
}

// Leaving and entering again would normally start a new fight, but a cut kite must ignore it. The
// vibration count is compared with its value after the first fight, so one extra start would show.
TEST_F(CutDetectionTest, ACutKitesStringCannotBeFoughtAgain) {
    AI_FlyingKite* kite = HoveringKite();
    BoxCollider* player = PlayerVolume();
    FlyingKite::Val_Dhil = 30.f;
    double t0 = EnterString(*kite, *player);
    RunUntil(t0 + 2.05);
    ASSERT_TRUE(kite->KiteCut);
    int vibrations = Device::vibrationCount();
    player->transform().SetPosition(kAway);
    Steps(2);
    player->transform().SetPosition(StringMiddle(*kite));
    Steps(3);
    EXPECT_EQ(kite->AI_Patch, 0);
    EXPECT_EQ(Device::vibrationCount(), vibrations);
}

TEST_F(CutDetectionTest, TheDetectorRemovesItselfOnceItsKiteIsGone) {
    AI_FlyingKite* kite = HoveringKite();
    // The Ref tests false once its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> detectorObject = &Detector(*kite).gameObject();
    // Ten frames with the kite alive show that the detector does not remove itself too early.
    Headless::AdvanceFrames(10);
    ASSERT_TRUE(detectorObject);
    Destroy(&kite->gameObject());
    Headless::AdvanceFrames(2);
    EXPECT_FALSE(detectorObject);
}
