// The joystick tug, the tug buttons with their latches, and the steady button.

#include "flight_fixture.h"

namespace {

using TugTest = FlightTest;

// Checks the joystick tug, which turns the kite and then carries it for half a second, and the
// buttons, which turn it at once and hold a latch against repeats. Each test builds a kite, sets
// the static distance by hand and then drives the kite through input states or direct calls. Fixed
// steps of 0.02 s are the unit of time for the joystick, so travel and duration can be counted in
// steps. In a string fight the joystick part is held back completely.
constexpr float kTugStepUnits = 10 * 0.02f;  // Val_Khech at rest for one step

TEST_F(TugTest, JoystickTugCarriesTheKiteAlongItsTurnedUpAxisForHalfASecond) {
    Build();
    Player_Camera::distance = 19.9f;  // idle and hanging, so only the tug moves it
    // The stick's direction becomes the kite's roll. Turned by 90 degrees its up axis points to
    // negative x, so the travel below is measured there.
    direction->transform().SetLocalEulerAngles({0, 0, 90});
    body->velocity = {0, -5, 0};
    Input::SetButton("moveLeft", true);
    Steps(1);
    // The stick is released after a single step, so the rest of the travel comes from the tug
    // running on by itself.
    Input::SetButton("moveLeft", false);
    EXPECT_LT(AngleGap(roll(), 90), 1e-3f);
    EXPECT_TRUE(kite->Thumka);
    EXPECT_EQ(body->velocity, Vector3(0, 0, 0));  // the tug stopped the body's motion
    EXPECT_EQ(kite->reset_TIME, Time::fixedTime);
    ExpectVectorNear(kiteTransform().position(), {-kTugStepUnits, 0, 0}, 1e-5f);

    Steps(40);
    EXPECT_FALSE(kite->Thumka);
    // Moving in every step from the one that started it to the first one past 0.5 s.
    float travelled = -kiteTransform().position().x;
    // Half a second is 25 steps of 0.02 s. With the starting step and the first one past the end
    // that makes 27, or 26 if rounding puts step 25 already past 0.5 s: 5.2 to 5.4 units.
    EXPECT_GE(travelled, 26 * kTugStepUnits - 1e-3f);
    EXPECT_LE(travelled, 27 * kTugStepUnits + 1e-3f);
    EXPECT_NEAR(kiteTransform().position().y, 0, 1e-4f);
    Vector3 ended = kiteTransform().position();
    Steps(10);
    EXPECT_EQ(kiteTransform().position(), ended);
}

TEST_F(TugTest, HeldStickRestartsTheTugOnlyAfterItEnds) {
    Build();
    Player_Camera::distance = 19.9f;
    Input::SetButton("moveUp", true);
    Steps(1);
    float started = kite->reset_TIME;
    // These 20 steps cover 0.4 s, so the first tug is still running and the held stick must not
    // move its start time.
    Steps(20);
    EXPECT_EQ(kite->reset_TIME, started);
    EXPECT_TRUE(kite->Thumka);
    // Now 0.6 s have passed since the start. The first tug has ended, and the stick that is still
    // held has begun another one.
    Steps(10);
    EXPECT_GT(kite->reset_TIME, started + FlyingKite::kTugSeconds);
}

TEST_F(TugTest, StringFightStopsTheJoystickAndTheTug) {
    for (bool tugBeforeFight : {false, true}) {
        SCOPED_TRACE(tugBeforeFight ? "tug already running" : "stick held in the fight");
        ResetFlightWorld();
        Build();
        Player_Camera::distance = 19.9f;
        // This tug starts before the fight and stays marked as running, but it must not move the
        // kite. The call made during the fight has to be ignored in both cases.
        if (tugBeforeFight) kite->Apply_Thumka(0);
        FlyingKite::KitePatch = 1;
        direction->transform().SetLocalEulerAngles({0, 0, 90});
        Input::SetButton("moveLeft", true);
        kite->Apply_Thumka(90);
        kite->limit = true;
        Input::SetButton("JoyPress", true);
        // Ten steps are 0.2 s, shorter than a tug, so a tug that was not held back would show as 2
        // units of travel.
        Steps(10);
        EXPECT_EQ(kiteTransform().position(), Vector3(0, 0, 0));
        EXPECT_LT(AngleGap(roll(), 0), 1e-3f);
        EXPECT_EQ(kite->Thumka, tugBeforeFight);
        EXPECT_TRUE(kite->limit);  // the whole joystick step waits for the fight to end
    }
}

// Left and right release each other's latch, and so do up and down, but the two pairs are
// independent: pressing Up leaves the left latch set. The steady button clears only the left and
// right ones, after which Left acts again.
TEST_F(TugTest, TugButtonsActOncePerLatch) {
    enum Button { Left, Right, Up, Down, Sthir };
    struct Step {
        Button button;
        bool acts;
        float roll;  // when it acts
        bool lft, rit, up, down;
    };
    const Step steps[] = {
        {Left, true, 270, true, false, false, false}, {Left, false, 0, true, false, false, false},
        {Right, true, 90, false, true, false, false}, {Right, false, 0, false, true, false, false},
        {Left, true, 270, true, false, false, false}, {Sthir, true, 0, false, false, false, false},
        {Left, true, 270, true, false, false, false}, {Up, true, 0, true, false, true, false},
        {Up, false, 0, true, false, true, false},     {Sthir, true, 0, false, false, true, false},
        {Up, false, 0, false, false, true, false},  // steadying leaves the up/down latches
        {Down, true, 180, false, false, false, true}, {Down, false, 0, false, false, false, true},
        {Up, true, 0, false, false, true, false},
    };
    Build();
    Player_Camera::distance = 200;
    const Vector3 tilted{10, 20, 45};
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << index++);
        // Moves the clock on between presses, so that a renewed reset_TIME differs from the one
        // before.
        Headless::AdvanceFrames(1);
        // Tilt and velocity are set before every press: one that acts replaces both, while one
        // blocked by its latch must leave them as they are.
        kiteTransform().SetEulerAngles(tilted);
        body->velocity = {0, -3, 0};
        float lastReset = kite->reset_TIME;
        switch (s.button) {
            case Left:
                kite->BT_LeftThumka();
                break;
            case Right:
                kite->BT_RightThumka();
                break;
            case Up:
                kite->BT_Up_Thumka();
                break;
            case Down:
                kite->BT_Down_Thumka();
                break;
            case Sthir:
                kite->BT_Sthir();
                break;
        }
        Vector3 angles = kiteTransform().eulerAngles();
        Vector3 expected = s.acts ? Vector3(0, 0, s.roll) : tilted;
        // Compared as angle gaps, since 0 and 360 degrees are the same heading.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_LT(AngleGap(angles[axis], expected[axis]), 1e-3f);
        EXPECT_EQ(body->velocity == Vector3(0, 0, 0), s.acts);
        // The tug buttons renew the burst; the steady button does not.
        EXPECT_EQ(kite->reset_TIME != lastReset, s.acts && s.button != Sthir);
        EXPECT_EQ(kite->LFT_Thumka, s.lft);
        EXPECT_EQ(kite->RIT_Thumka, s.rit);
        EXPECT_EQ(kite->Up_Thumka, s.up);
        EXPECT_EQ(kite->Down_Thumka, s.down);
        EXPECT_FALSE(kite->Thumka);
    }
}

}  // namespace
