#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/time.h"

namespace {

using InputTest = EngineTest;

TEST_F(InputTest, KeyIsDownForOneFrameAndHeldUntilReleased) {
    Input::QueueKeyDown(KeyCode::UpArrow);
    Engine::Frame(0.016);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    Engine::Frame(0.016);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    Input::QueueKeyUp(KeyCode::UpArrow);
    Engine::Frame(0.016);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));

    // Pressed and released between two frames: down in one frame, up in the next.
    Input::QueueKeyDown(KeyCode::DownArrow);
    Input::QueueKeyUp(KeyCode::DownArrow);
    Engine::Frame(0.016);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::DownArrow));
    Engine::Frame(0.016);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::DownArrow));
}

TEST_F(InputTest, TouchGoesThroughItsPhasesOneFramePerEvent) {
    Input::QueueTouch(0, TouchPhase::Began, {100, 100}, 2);
    Input::QueueTouch(0, TouchPhase::Moved, {100, 150});
    Input::QueueTouch(0, TouchPhase::Ended, {100, 160});
    std::vector<TouchPhase> phases;
    for (int i = 0; i < 4; ++i) {
        Engine::Frame(0.016);
        for (const Touch& t : Input::touches()) phases.push_back(t.phase);
        if (i == 0) {
            EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
        }
        if (i == 1) {
            EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 50));
        }
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_EQ(Input::touchCount(), 0);
}

// Counts how many fixed steps see a virtual button press.
class ButtonWatcher : public Behaviour {
public:
    int downInSteps = 0, heldInSteps = 0, downInFrames = 0;
    void FixedUpdate() override {
        downInSteps += Input::GetButtonDown("JoyPress");
        heldInSteps += Input::GetButton("moveUp");
    }
    void Update() override { downInFrames += Input::GetButtonDown("JoyPress"); }
};

TEST_F(InputTest, VirtualButtonPressIsSeenByExactlyOneFixedStep) {
    auto* w = GameObject::Create("W")->AddComponent<ButtonWatcher>();
    // Frames shorter than a step: the press waits for the next step that runs.
    Engine::Frame(0.005);
    Input::SetButton("JoyPress", true);
    for (int i = 0; i < 2; ++i) Engine::Frame(0.005);
    EXPECT_EQ(w->downInSteps, 0);
    for (int i = 0; i < 10; ++i) Engine::Frame(0.005);
    EXPECT_EQ(w->downInSteps, 1);
    // Frames longer than a step: only the first of the frame's steps sees it.
    Input::SetButton("JoyPress", false);
    Input::SetButton("JoyPress", true);
    Engine::Frame(0.1);
    EXPECT_EQ(w->downInSteps, 2);
    // Held buttons read in every step.
    Input::SetButton("moveUp", true);
    Engine::Frame(0.1);
    EXPECT_EQ(w->heldInSteps, 5);
    EXPECT_FALSE(Input::GetButton("moveDown"));
    EXPECT_FALSE(Input::GetButtonDown("never pressed"));
}

}  // namespace
