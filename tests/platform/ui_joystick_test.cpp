/*
 * Drives the on-screen joystick with touches and keys and checks what it publishes: one named
 * button per direction, the JoyPress button, the roll of a separate direction object, its value
 * and the position of its knob. The fixture builds the stick, At turns an angle into a touch point
 * around its centre, and HeldButtons reads the direction buttons back. Angles run
 * counter-clockwise from up, the same way as the roll, so the two can be compared directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"

namespace {

// A joystick of radius 100 px centred at (200, 200), with a direction object.
class JoystickTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
        Canvas* canvas = MakeCanvas();
        stickObject = MakeElement("M_Joystic", canvas->transform(), {100, 100}, {200, 200});
        stickObject->AddComponent<Image>();
        // Created directly because MakeElement would anchor it to the parent's lower-left corner.
        // The tests expect its anchored position to be (0, 0) at rest and 100 at the rim.
        knob = GameObject::CreateWith("Knob", std::make_unique<RectTransform>(), &stickObject->transform());
        stick = stickObject->AddComponent<Joystick>();
        direction = GameObject::Create("joystick");
        stick->direction = direction;
        stick->handle = &Rt(knob);
    }

    std::vector<std::string> HeldButtons() const {
        std::vector<std::string> held;
        // Asks for all direction buttons, so comparing the result with a single name also proves
        // that no second direction is held.
        for (std::string_view b : Joystick::kDirectionButtons)
            if (Input::GetButton(b)) held.emplace_back(b);
        return held;
    }
    float Roll() const { return direction->transform().eulerAngles().z; }
    static Vector2 At(float degreesFromUp, float length = 80) {
        float r = glm::radians(degreesFromUp);
        // The sine is negated because the angle grows to the left: 90 degrees gives (120, 200).
        // The default length of 80 stays inside the radius of 100.
        return Vector2(200, 200) + length * Vector2(-std::sin(r), std::cos(r));
    }

    const Vector2 kCentre{200, 200};
    GameObject* stickObject = nullptr;
    GameObject* knob = nullptr;
    GameObject* direction = nullptr;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, EachSectorHoldsItsButtonAndTurnsTheRoll) {
    struct Case {
        float angle;  // counter-clockwise from up
        const char* button;
    };
    // A sector is 45 degrees wide and centred on its direction, so the borders lie 22.5 degrees to
    // either side. That puts 20 in moveUp and 30 in moveTopLeft, and the border at 292.5 separates
    // 292 from 293.
    const Case cases[] = {
        {0, "moveUp"},         {45, "moveTopLeft"},      {90, "moveLeft"},   {135, "moveBottomLeft"},
        {180, "moveDown"},     {225, "moveBottomRight"}, {270, "moveRight"}, {315, "moveTopRight"},
        {30, "moveTopLeft"},   {20, "moveUp"},           {340, "moveUp"},    {200, "moveDown"},
        {250, "moveRight"},    {292, "moveRight"},       {293, "moveTopRight"},
    };
    for (const Case& c : cases) {
        TouchFrame(0, TouchPhase::Began, At(c.angle));
        EXPECT_EQ(HeldButtons(), std::vector<std::string>{c.button}) << c.angle;
        // The roll follows the exact angle and does not snap to the sector: a touch at 30 degrees
        // gives 30, not 45.
        EXPECT_NEAR(Roll(), c.angle, 0.01f) << c.angle;
        EXPECT_TRUE(Input::GetButton("JoyPress"));
        // Lets go after each case, so the next one starts with a fresh touch and no button left
        // over.
        TouchFrame(0, TouchPhase::Ended, At(c.angle));
    }
}

TEST_F(JoystickTest, DraggingAcrossSectorsSwitchesTheButtonAndLengthIsCapped) {
    TouchFrame(0, TouchPhase::Began, At(0));
    TouchFrame(0, TouchPhase::Moved, At(270, 300));  // far outside the joystick's area
    EXPECT_EQ(HeldButtons(), std::vector<std::string>{"moveRight"});
    // The finger is 300 px from the centre at (500, 200), but the value is capped at length 1 and
    // the knob at 100 px.
    EXPECT_NEAR(glm::length(stick->value()), 1.f, 1e-5f);
    EXPECT_NEAR(Rt(knob).anchoredPosition().x, 100, 0.01f) << "the knob stops at the rim";
    // Back into the dead zone: no direction, the stick is still pressed.
    TouchFrame(0, TouchPhase::Moved, kCentre + Vector2(5, 5));
    // The offset (5, 5) is about 7 px from the centre, too short to choose a direction.
    EXPECT_TRUE(HeldButtons().empty());
    EXPECT_TRUE(Input::GetButton("JoyPress"));
    EXPECT_NEAR(Roll(), 270, 0.01f) << "the direction keeps its last roll";
}

TEST_F(JoystickTest, TouchEndReleasesEverything) {
    TouchFrame(0, TouchPhase::Began, At(90));
    TouchFrame(0, TouchPhase::Ended, At(90));
    EXPECT_TRUE(HeldButtons().empty());
    EXPECT_FALSE(Input::GetButton("JoyPress"));
    EXPECT_EQ(stick->value(), Vector2(0, 0));
    EXPECT_EQ(Rt(knob).anchoredPosition(), Vector2(0, 0));
    EXPECT_NEAR(Roll(), 90, 0.01f);
    // A touch beginning outside the joystick does not take it.
    TouchFrame(1, TouchPhase::Began, {600, 600});
    // This finger passes over the stick, but what counts is where its touch began.
    TouchFrame(1, TouchPhase::Moved, At(0));
    EXPECT_TRUE(HeldButtons().empty());
    EXPECT_FALSE(Input::GetButton("JoyPress"));
}

TEST_F(JoystickTest, SwitchingTheJoystickOffReleasesTheStick) {
    TouchFrame(0, TouchPhase::Began, At(135));
    stickObject->SetActive(false);
    // No frame runs between switching off and these checks, so the release has to happen during
    // the deactivation itself.
    EXPECT_TRUE(HeldButtons().empty());
    EXPECT_FALSE(Input::GetButton("JoyPress"));
    stickObject->SetActive(true);
    // The finger that held it keeps moving: the stick stays let go.
    TouchFrame(0, TouchPhase::Moved, At(0));
    EXPECT_TRUE(HeldButtons().empty());
    EXPECT_FALSE(Input::GetButton("JoyPress"));
    TouchFrame(0, TouchPhase::Ended, At(0));
    // A new touch takes it again.
    TouchFrame(1, TouchPhase::Began, At(180));
    // A new finger after the old one has ended shows that switching off did not leave the stick
    // blocked.
    EXPECT_EQ(HeldButtons(), std::vector<std::string>{"moveDown"});
}

TEST_F(JoystickTest, SecondFingerDoesNotTakeTheStickOver) {
    TouchFrame(0, TouchPhase::Began, At(0));
    TouchFrame(1, TouchPhase::Began, At(180));
    EXPECT_EQ(HeldButtons(), std::vector<std::string>{"moveUp"});
    TouchFrame(1, TouchPhase::Ended, At(180));
    // The second finger can neither steer the stick nor release it by lifting.
    EXPECT_TRUE(Input::GetButton("JoyPress"));
    EXPECT_EQ(HeldButtons(), std::vector<std::string>{"moveUp"});
}

TEST_F(JoystickTest, KeyboardPushesAndPressesTheStick) {
    stick->keyboardControl = true;
    Input::QueueKeyDown(KeyCode::W);
    Input::QueueKeyDown(KeyCode::A);
    Headless::AdvanceFrames(1);
    // W and A are held together, up plus left, which gives the diagonal and a roll of 45.
    EXPECT_EQ(HeldButtons(), std::vector<std::string>{"moveTopLeft"});
    EXPECT_NEAR(Roll(), 45, 0.01f);
    Input::QueueKeyUp(KeyCode::W);
    Input::QueueKeyDown(KeyCode::Space);
    Headless::AdvanceFrames(1);
    // With W released, A alone points left, while Space works the press independently of the
    // direction.
    EXPECT_EQ(HeldButtons(), std::vector<std::string>{"moveLeft"});
    EXPECT_TRUE(Input::GetButton("JoyPress"));
    Input::QueueKeyUp(KeyCode::A);
    Input::QueueKeyUp(KeyCode::Space);
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(HeldButtons().empty());
    EXPECT_FALSE(Input::GetButton("JoyPress"));
    // Without the flag the keys leave the stick alone.
    stick->keyboardControl = false;
    Input::QueueKeyDown(KeyCode::D);
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(HeldButtons().empty());
}

}  // namespace
