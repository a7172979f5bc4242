// The AI kite's fixed step: the start roll, the let-out, pull and drift limits, the
// motion of each state in and out of a fight, levelling and the pause.

#include "ai_fixture.h"

namespace {

constexpr float kStepSeconds = 0.02f;

// The string's flier end of a rig at the origin, and the kite's bridle in its own axes.
Vector3 FlierEnd(AI_FlyingKite& kite) { return kite.LinePoint1->position(); }
Vector3 BridleOffset(AI_FlyingKite& kite) { return kite.LinePoint2->localPosition(); }

}  // namespace

TEST_F(AiTest, StartRollTurnsSixDegreesAStepUntilTheFirstSequenceClearsIt) {
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        ResetAiWorld();
        RegisterAiKiteTemplate();
        Random::InitState(seed);
        AI_FlyingKite* kite = SpawnRig();
        ASSERT_TRUE(kite->LFT_Thumka);
        for (int i = 0; i < 20; ++i) {
            float before = kite->transform().eulerAngles().z;
            Steps(1);
            EXPECT_NEAR(AngleGap(kite->transform().eulerAngles().z, WrapAngle360(before + 6.f)), 0.f, 1e-3f);
        }
        double clearedAt = -1;
        while (Time::timeAsDouble < 5.5) {
            Headless::AdvanceFrames(1);
            if (clearedAt < 0 && !kite->LFT_Thumka) clearedAt = Time::timeAsDouble;
        }
        // Cleared after a whole 3, 4 or 5 seconds, and nothing rolls it again before 6 s.
        ASSERT_GE(clearedAt, 3.0);
        double nearestWhole = std::round(clearedAt);
        EXPECT_NEAR(clearedAt, nearestWhole, 1.0 / 60 + 1e-6);
        EXPECT_LE(nearestWhole, 5.0);
        EXPECT_FALSE(kite->RIT_Thumka);
        EXPECT_FALSE(kite->Bool_Dhil);
        EXPECT_FALSE(kite->Bool_Khech);
        EXPECT_NEAR(AngleGap(kite->transform().eulerAngles().z, 0.f), 0.f, 1e-3f);
    }
}

TEST_F(AiTest, LetOutEndsByItselfAtTheStringLimitAndTheKiteThenHovers) {
    AI_FlyingKite* kite = QuietKite();
    kite->Val_Dhil = 50.f;  // one unit a step, so the limit is reached in seconds
    kite->BT_Dhil_Down();
    int steps = 0;
    while (kite->Bool_Dhil && steps < 1000) Steps(1), ++steps;
    ASSERT_FALSE(kite->Bool_Dhil);
    EXPECT_GE(kite->distance, 200.f);
    EXPECT_LT(kite->distance, 200.f + 50.f * kStepSeconds + 1e-3f);

    Vector3 held = kite->transform().position();
    Steps(30);
    ExpectVectorNear(kite->transform().position(), held);
}

TEST_F(AiTest, PullEndsByItselfAtSixUnits) {
    AI_FlyingKite* kite = QuietKite();
    // Upside down, pulling carries the kite back and down along the string toward the flier.
    kite->transform().SetEulerAngles({0, 0, 180});
    Vector3 bridle = kite->transform().TransformDirection(BridleOffset(*kite));
    PlaceKite(*kite, FlierEnd(*kite) + Vector3{0, 20, 20} - bridle);
    kite->BT_Khech_Down();
    int steps = 0;
    while (kite->Bool_Khech && steps < 1000) Steps(1), ++steps;
    ASSERT_FALSE(kite->Bool_Khech);
    EXPECT_LE(kite->distance, 6.f);
    EXPECT_GT(kite->distance, 6.f - std::sqrt(2.f) * kite->Val_Khech * kStepSeconds - 1e-3f);
}

TEST_F(AiTest, DriftRisesAndAdvancesUntilSeventyThenHovers) {
    AI_FlyingKite* kite = QuietKite();
    kite->Val_Dhil = 10.f;
    kite->Val_Khech = 10.f;
    int steps = 0;
    while (kite->distance < 70.f && steps < 2000) {
        Vector3 before = kite->transform().position();
        Steps(1), ++steps;
        if (kite->distance < 70.f) ExpectVectorNear(kite->transform().position() - before, {0, 0.1f, 0.2f});
    }
    ASSERT_GE(kite->distance, 70.f);
    EXPECT_LT(kite->distance, 70.f + 0.25f);

    // Hovering: held in place, and a roll flag set now is cleared before it turns the kite.
    Vector3 held = kite->transform().position();
    kite->LFT_Thumka = true;
    Steps(20);
    ExpectVectorNear(kite->transform().position(), held);
    EXPECT_FALSE(kite->LFT_Thumka);
    EXPECT_NEAR(AngleGap(kite->transform().eulerAngles().z, 0.f), 0.f, 1e-3f);
}

// One step of each state with speeds of 10 (0.2 units a step) and the roll flag on.
TEST_F(AiTest, EachStateMovesTheKiteInItsOwnAxesAndAFightFreezesAllButTheDrift) {
    enum class State { LettingOut, Drifting, Pulling };
    struct Case {
        const char* name;
        State state;
        int patch;
        float stringUnits;
        Vector3 delta;  // kite axes = world here
        float rollDegrees;
    };
    const Case cases[] = {
        {"letting out", State::LettingOut, 0, 50, {0, 0, 0.2f}, 6},
        {"letting out in a fight", State::LettingOut, 1, 50, {0, 0, 0}, 0},
        {"drifting", State::Drifting, 0, 50, {0, 0.1f, 0.2f}, 6},
        {"drifting in a fight", State::Drifting, 1, 50, {0, 0, 0.2f}, 0},
        {"pulling", State::Pulling, 0, 50, {0, 0.2f, -0.2f}, 6},
        {"pulling beyond half the limit", State::Pulling, 0, 150, {0, 0.2f, -0.4f}, 6},
        {"pulling just beyond half the limit", State::Pulling, 0, 100.5f, {0, 0.2f, -0.4f}, 6},
        {"pulling just within half the limit", State::Pulling, 0, 99.5f, {0, 0.2f, -0.2f}, 6},
        {"pulling in a fight", State::Pulling, 1, 150, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAiWorld();
        RegisterAiKiteTemplate();
        AI_FlyingKite* kite = QuietKite();
        kite->Val_Dhil = 10.f;
        kite->Val_Khech = 10.f;
        // Straight out along +Z from the flier's end, high enough not to be levelled.
        PlaceKite(*kite, FlierEnd(*kite) + Vector3{0, 0, c.stringUnits} - BridleOffset(*kite));
        kite->Bool_Dhil = c.state == State::LettingOut;
        kite->Bool_Khech = c.state == State::Pulling;
        kite->AI_Patch = c.patch;
        kite->LFT_Thumka = true;
        Vector3 before = kite->transform().position();
        Steps(1);
        ExpectVectorNear(kite->transform().position() - before, c.delta);
        EXPECT_NEAR(AngleGap(kite->transform().eulerAngles().z, c.rollDegrees), 0.f, 1e-3f);
        EXPECT_EQ(kite->tempPosition, kite->transform().position());
    }
}

TEST_F(AiTest, RightRollTurnsTheOtherWay) {
    AI_FlyingKite* kite = QuietKite();
    kite->BT_RightThumka();
    Steps(1);
    EXPECT_NEAR(AngleGap(kite->transform().eulerAngles().z, 354.f), 0.f, 1e-3f);
    kite->BT_Sthir();
    Steps(1);
    EXPECT_NEAR(AngleGap(kite->transform().eulerAngles().z, 354.f), 0.f, 1e-3f);
}

TEST_F(AiTest, APulledKiteNearHeightZeroIsStoppedAndLevelled) {
    struct Case {
        float heightAfterStep;
        bool levelled;
    };
    const Case cases[] = {{0.99f, true}, {0.f, true}, {-0.99f, true}, {1.01f, false}, {-1.01f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heightAfterStep);
        ResetAiWorld();
        RegisterAiKiteTemplate();
        AI_FlyingKite* kite = QuietKite();
        kite->Val_Khech = 10.f;
        // Upside down and turned: the pull step takes the kite 0.2 straight down.
        kite->transform().SetEulerAngles({0, 30, 180});
        PlaceKite(*kite, {0.25f, c.heightAfterStep + 0.2f, 30.f});
        kite->BT_Khech_Down();
        Body(*kite).velocity = {1, 0, 3};  // not upward, so only the pull changes the height
        Steps(1);
        ASSERT_NEAR(kite->transform().position().y, c.heightAfterStep, 1e-4f);
        Vector3 angles = kite->transform().eulerAngles();
        if (c.levelled) {
            EXPECT_NEAR(AngleGap(angles.y, 0.f), 0.f, 1e-3f);
            EXPECT_NEAR(AngleGap(angles.z, 0.f), 0.f, 1e-3f);
            EXPECT_EQ(Body(*kite).velocity, Vector3(0, 0, 0));
        } else {
            EXPECT_NEAR(AngleGap(angles.y, 30.f), 0.f, 1e-3f);
            EXPECT_NEAR(AngleGap(angles.z, 180.f), 0.f, 1e-3f);
            EXPECT_EQ(Body(*kite).velocity, Vector3(1, 0, 3));
        }
    }
}

TEST_F(AiTest, ThePauseFreezesTheKiteAndItsString) {
    AI_FlyingKite* kite = QuietKite();
    kite->BT_Dhil_Down();
    kite->LFT_Thumka = true;
    Steps(10);
    Playarea::CHK_PauseALERT_OPEN = 1;
    Vector3 position = kite->transform().position();
    Quaternion rotation = kite->transform().rotation();
    Vector3 stringEnd = kite->line->GetPosition(1);
    Vector3 volumeSize = Volume(*kite).size;
    float length = kite->distance;
    Steps(25);
    EXPECT_EQ(kite->transform().position(), position);
    EXPECT_EQ(kite->transform().rotation(), rotation);
    EXPECT_EQ(kite->line->GetPosition(1), stringEnd);
    EXPECT_EQ(Volume(*kite).size, volumeSize);
    EXPECT_EQ(kite->distance, length);
    EXPECT_TRUE(kite->Bool_Dhil);

    Playarea::CHK_PauseALERT_OPEN = 0;
    Steps(1);
    EXPECT_GT(kite->transform().position().z, position.z);
}

TEST_F(AiTest, TheStringRunsFromTheFlierToTheKiteWithItsVolumeAlongIt) {
    AI_FlyingKite* kite = QuietKite();
    // Far enough out to hover, so the kite holds still between the steps.
    PlaceKite(*kite, FlierEnd(*kite) + Vector3{0, 50, 60} - BridleOffset(*kite));
    Steps(2);  // the volume follows the length measured a step before
    ExpectVectorNear(kite->line->GetPosition(0), FlierEnd(*kite));
    ExpectVectorNear(kite->line->GetPosition(1), kite->LinePoint2->position(), 1e-3f);
    BoxCollider& volume = Volume(*kite);
    EXPECT_TRUE(volume.isTrigger);
    EXPECT_NEAR(volume.size.z, kite->distance, 1e-4f);
    EXPECT_FLOAT_EQ(volume.size.x, 0.1f);
    EXPECT_FLOAT_EQ(volume.size.y, 0.1f);
    EXPECT_NEAR(volume.center.z, volume.size.z * 0.5f - 0.5f, 1e-4f);
    // LinePoint1 faces the kite, so the volume lies along the string.
    Vector3 towardKite = glm::normalize(kite->LinePoint2->position() - FlierEnd(*kite));
    EXPECT_GT(glm::dot(kite->LinePoint1->forward(), towardKite), 0.999f);
}

TEST_F(AiTest, ResetPutsTheKiteAtTheOriginLevelAndStill) {
    AI_FlyingKite* kite = QuietKite({5, 5, 5});
    kite->transform().SetEulerAngles({10, 20, 30});
    kite->LFT_Thumka = true;
    Body(*kite).velocity = {0, 4, 0};
    kite->Reset_Kite();
    ExpectVectorNear(kite->transform().position(), {0, 0, 0});
    ExpectVectorNear(kite->transform().eulerAngles(), {0, 0, 0}, 1e-3f);
    EXPECT_FALSE(kite->LFT_Thumka);
    EXPECT_FALSE(Body(*kite).isKinematic());
    EXPECT_EQ(Body(*kite).velocity, Vector3(0, 0, 0));
}
