// The fixed step's motion: letting out, pulling, idling, string ends, pause and fights.

#include "flight_fixture.h"

namespace {

using FixedStepTest = FlightTest;

constexpr float kStep = 0.02f;

TEST_F(FixedStepTest, EachStateMovesAlongTheKitesOwnAxes) {
    // One step from angles (0, 0, 0) at a speed of 11.5 (one tap), or at rest for idle.
    struct Case {
        const char* name;
        int taps;  // > 0 let-out taps, < 0 pull taps
        int patch;
        float distance;
        Vector3 move;  // in world axes, which start as the kite's own
        float roll;
    };
    const float v = 11.5f;
    const Case cases[] = {
        // Up first, then the roll, so the climb is along the unrolled up axis.
        {"letting out", 1, 0, 50, {0, v * 0.05f * kStep, v * 0.4f * kStep}, 6},
        {"letting out in a fight", 1, 1, 50, {0, 0, v * 0.4f * kStep}, 0},
        {"pulling", -1, 0, 50, {0, v * kStep, -v * 0.4f * kStep}, 0},
        {"pulling in a fight", -1, 1, 50, {0, 0, -v * 0.4f * kStep}, 0},
        {"idle launch", 0, 0, 10, {0, 10 * 0.2f * kStep, 10 * kStep}, 0},
        {"idle launch in a fight", 0, 1, 10, {0, 10 * 0.2f * kStep, 10 * kStep}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFlightWorld();
        Build();
        FlyingKite::KitePatch = c.patch;
        Player_Camera::distance = c.distance;
        for (int i = 0; i < c.taps; ++i) kite->BT_TAP_Dhil();
        for (int i = 0; i < -c.taps; ++i) kite->BT_TAP_Khech();
        Steps(1);
        ExpectVectorNear(kiteTransform().position(), c.move, 1e-6f);
        EXPECT_LT(AngleGap(roll(), c.roll), 1e-3f) << roll();
        ExpectVectorNear(kite->tempPosition, c.move, 1e-6f);
    }
}

TEST_F(FixedStepTest, StringAtItsEndsStopsMotionAndTheReel) {
    struct Case {
        const char* name;
        bool letOut;
        float distance;
        bool moves;
        int indicator;
    };
    const Case cases[] = {
        {"let out at the limit", true, 200, false, 0},
        {"let out past the limit", true, 201, false, 0},
        {"let out just short of it", true, 199.9f, true, 0},
        {"pull at the shortest", false, 6, false, 1},
        {"pull below it", false, 5, false, 1},
        {"pull just above it", false, 6.1f, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFlightWorld();
        Build();
        Player_Camera::distance = c.distance;
        // The opposite of what the step must leave, so that the write is seen.
        Player_Camera::Firki_Dhil = Player_Camera::Firki_Khech = !c.moves;
        if (c.letOut) {
            kite->BT_TAP_Dhil();
        } else {
            kite->BT_TAP_Khech();
        }
        Steps(1);
        bool moved = glm::length(kiteTransform().position()) > 1e-6f;
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(c.letOut ? Player_Camera::Firki_Dhil : Player_Camera::Firki_Khech, c.moves);
        EXPECT_EQ(shownIndicator(), c.indicator);
        // The stopped reel still lets the speed fall back.
        Headless::AdvanceSeconds(0.6);
        EXPECT_EQ(FlyingKite::Val_Dhil, FlyingKite::kRestSpeed);
        EXPECT_EQ(FlyingKite::Val_Khech, FlyingKite::kRestSpeed);
    }
}

TEST_F(FixedStepTest, IdleKiteAtLaunchLengthHangsAtItsRecordedPoint) {
    Build();
    Player_Camera::distance = 10;
    Player_Camera::Firki_Dhil = Player_Camera::Firki_Khech = true;
    Steps(5);
    Vector3 recorded = kiteTransform().position();
    EXPECT_EQ(kite->tempPosition, recorded);
    EXPECT_FALSE(Player_Camera::Firki_Dhil);
    EXPECT_FALSE(Player_Camera::Firki_Khech);
    EXPECT_EQ(shownIndicator(), 2);

    for (float distance : {19.9f, 25.f}) {
        SCOPED_TRACE(distance);
        Player_Camera::distance = distance;
        kiteTransform().SetPosition(recorded + Vector3(1, -2, 3));  // pushed off its point
        body->velocity = {0, 0, 4};
        Steps(1);
        ExpectVectorNear(kiteTransform().position(), recorded + Vector3(0, 0, 4 * kStep), 1e-5f);
        body->velocity = {0, 0, 0};
        Steps(50);
        EXPECT_EQ(kiteTransform().position(), recorded);
    }
    // Just under the launch length it climbs on.
    Player_Camera::distance = 19.89f;
    Steps(1);
    ExpectVectorNear(kiteTransform().position(), recorded + Vector3(0, 2 * kStep, 10 * kStep),
                     1e-5f);
}

TEST_F(FixedStepTest, OpenDialogFreezesMotionButNotTheJoystick) {
    for (int* flag : {&Playarea::CHK_PauseALERT_OPEN, &Playarea::CHK_ALERT_OPEN}) {
        ResetFlightWorld();
        Build();
        *flag = 1;
        Player_Camera::distance = 10;
        kite->BT_TAP_Dhil();
        direction->transform().SetLocalEulerAngles({0, 0, 90});
        Input::SetButton("moveLeft", true);
        Steps(10);
        EXPECT_EQ(kiteTransform().position(), Vector3(0, 0, 0));
        EXPECT_LT(AngleGap(roll(), 90), 1e-3f);
        EXPECT_EQ(FlyingKite::TEMP_Val_Dhil, 0.f);  // the let-out step never ran
        *flag = 0;
        Input::SetButton("moveLeft", false);
        Steps(1);
        EXPECT_GT(glm::length(kiteTransform().position()), 0.f);
    }
}

TEST_F(FixedStepTest, LetOutAndPullStepsEndWithTheBoundaryTurn) {
    // The rig sees the kite far to the right: a moving step turns it back (roll 90),
    // a let-out step at the string's limit does not check.
    struct Case {
        bool letOut;
        float distance;
        float roll;
    };
    const Case cases[] = {{true, 50, 90}, {false, 50, 90}, {true, 200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.letOut ? "let out at " : "pull at ") << c.distance);
        ResetFlightWorld();
        Build();
        rig->transform().SetEulerAngles({0, 75, 0});
        Player_Camera::distance = c.distance;
        if (c.letOut) {
            kite->BT_TAP_Dhil();
        } else {
            kite->BT_TAP_Khech();
        }
        Steps(1);
        EXPECT_LT(AngleGap(roll(), c.roll), 1e-3f) << roll();
        EXPECT_EQ(kite->limit, c.roll != 0);
    }
}

}  // namespace
