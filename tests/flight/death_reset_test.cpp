// The death rule and fall, and Reset_Kite.

#include "flight_fixture.h"

namespace {

using DeathTest = FlightTest;
using Status = Sound_Manager::Status;

// With a sound manager present, the rows make the kite fall when the status is Offline and health
// is 0 or less, or when CHK_GameOver is 1 under either status. Without one, even both conditions
// together leave it flying.
TEST_F(DeathTest, DeathRuleNeedsTheSoundManagerAndReadsThePlayStatus) {
    struct Case {
        const char* name;
        bool soundManager;
        Status status;
        float health;
        int gameOver;
        bool falls;
    };
    const Case cases[] = {
        {"offline, health 0", true, Status::Offline, 0, 0, true},
        {"offline, health below 0", true, Status::Offline, -25, 0, true},
        {"offline, health left", true, Status::Offline, 1, 0, false},
        {"online status ignores the offline health", true, Status::online, 0, 0, false},
        {"game over, online status", true, Status::online, 100, 1, true},
        {"game over, offline status", true, Status::Offline, 100, 1, true},
        {"no sound manager", false, Status::Offline, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFlightWorld();
        Build();
        if (c.soundManager) AddSoundManager();
        Sound_Manager::currentStatus = c.status;
        Player_Camera::Health = c.health;
        Playarea::CHK_GameOver = c.gameOver;
        // At 19.9 or more an idle kite holds its recorded point. A shorter string would launch it
        // 0.2 out and 0.04 up in the step, and the rows that must not fall would fail.
        Player_Camera::distance = 19.9f;  // a live kite hangs still
        Vector3 before = kiteTransform().position();
        Steps(1);
        Vector3 after = kiteTransform().position();
        // Build turns gravity off, so a true value here can only have been set during the step.
        EXPECT_EQ(body->useGravity, c.falls);
        if (c.falls) {
            // Forward by Val_Dhil x 3 x dt (0.6), gravity pulling it down, rolled -6.
            EXPECT_NEAR(after.z - before.z, 0.6f, 1e-5f);
            EXPECT_LT(after.y, before.y);
            // The roll of -6 reads back as 354, because the angle is compared on the 0 to 360
            // circle.
            EXPECT_LT(AngleGap(roll(), 354), 1e-3f) << roll();
        } else {
            EXPECT_EQ(after, before);
            EXPECT_LT(AngleGap(roll(), 0), 1e-3f);
        }
    }
}

// The state is one in which ordinary flight would either freeze (open pause dialog) or let out
// string (length 50 after a tap), so movement here has to come from the death fall.
TEST_F(DeathTest, DeathFallSpinsEveryStepAndOutlastsDialogsAndInputs) {
    Build();
    AddSoundManager();
    Sound_Manager::currentStatus = Status::Offline;
    Player_Camera::Health = 0;
    Playarea::CHK_PauseALERT_OPEN = 1;
    Player_Camera::distance = 50;
    kite->BT_TAP_Dhil();  // a faster let-out speed makes it fall further forward
    Steps(5);
    EXPECT_LT(AngleGap(roll(), 360 - 5 * 6), 1e-3f) << roll();
    // One tap lifts the speed from 10 to 11.5, and five steps give 5 x 11.5 x 3 x 0.02 = 3.45. The
    // roll turns about the forward axis, so it does not bend the path away from Z.
    EXPECT_NEAR(kiteTransform().position().z, 5 * 11.5f * 3 * 0.02f, 1e-4f);
    EXPECT_EQ(FlyingKite::TEMP_Val_Dhil, 0.f);  // no let-out step ran
    EXPECT_FALSE(Player_Camera::Firki_Dhil);
}

// Everything the reset should clear is first given a value that differs from its cleared one, so
// each check sees a real write. KitePatch 1 must make the call leave the checked state alone.
TEST_F(DeathTest, ResetBringsTheKiteBackUnlessInAStringFight) {
    for (int patch : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "KitePatch " << patch);
        ResetFlightWorld();
        Build();
        Player_Camera::distance = 50;
        kite->BT_TAP_Dhil();
        kite->Apply_Thumka(30);
        kite->BT_LeftThumka();
        kite->BT_Up_Thumka();
        Steps(3);
        FlyingKite::KitePatch = patch;
        body->useGravity = true;
        body->velocity = {1, -2, 3};
        kiteTransform().SetPosition({4, 5, 6});
        kiteTransform().SetEulerAngles({0, 10, 200});
        // Taken after the steps and the manual move, because the reset must keep this recorded
        // point even though it moves the kite to the origin.
        Vector3 tempPosition = kite->tempPosition;
        float dhil = FlyingKite::Val_Dhil, peak = FlyingKite::TEMP_Val_Dhil;

        kite->Reset_Kite();

        if (patch == 1) {
            EXPECT_EQ(kiteTransform().position(), Vector3(4, 5, 6));
            EXPECT_EQ(Player_Camera::distance, 50.f);
            EXPECT_EQ(FlyingKite::Val_Dhil, dhil);
            EXPECT_EQ(FlyingKite::TEMP_Val_Dhil, peak);
            EXPECT_TRUE(body->useGravity);
            EXPECT_TRUE(kite->Thumka);
            EXPECT_TRUE(kite->LFT_Thumka);
            continue;
        }
        EXPECT_EQ(kiteTransform().position(), Vector3(0, 0, 0));
        ExpectVectorNear(kiteTransform().eulerAngles(), {0, 0, 0}, 1e-4f);
        EXPECT_EQ(Player_Camera::distance, 0.f);
        EXPECT_EQ(FlyingKite::Val_Dhil, FlyingKite::kRestSpeed);
        EXPECT_EQ(FlyingKite::Val_Khech, FlyingKite::kRestSpeed);
        EXPECT_EQ(FlyingKite::TEMP_Val_Dhil, 0.f);
        EXPECT_EQ(FlyingKite::TEMP_Val_Khech, 0.f);
        EXPECT_FALSE(body->useGravity);
        EXPECT_EQ(body->velocity, Vector3(0, 0, 0));
        EXPECT_FALSE(body->isKinematic());
        EXPECT_FALSE(kite->Thumka);
        EXPECT_FALSE(kite->LFT_Thumka);
        EXPECT_FALSE(kite->RIT_Thumka);
        EXPECT_TRUE(kite->Up_Thumka);  // the up/down latches are not the reset's
        EXPECT_EQ(kite->tempPosition, tempPosition);
        EXPECT_EQ(Player_Camera::Health, 100.f);
    }
}

}  // namespace
