/*
 * Drives Engine::Frame with chosen frame lengths and checks the fixed steps and clock values that
 * result. StepCounter tallies the FixedUpdate calls and files the tally at each Update, so an
 * entry holds the steps that ran ahead of that frame's Update. The clock test changes the static
 * Time::timeScale between frames, so its expected values build on one another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"
#include "platform/behaviour.h"
#include "platform/time.h"

namespace {

class StepCounter : public Behaviour {
public:
    int fixedSteps = 0;
    std::vector<int> stepsPerFrame;
    float fixedDelta = 0;
    void FixedUpdate() override {
        ++fixedSteps;
        fixedDelta = Time::deltaTime;
        EXPECT_TRUE(Time::inFixedTimeStep);
    }
    void Update() override {
        stepsPerFrame.push_back(fixedSteps);
        fixedSteps = 0;
    }
};

using TimeTest = EngineTest;

TEST_F(TimeTest, FixedStepsFollowTheAccumulatorForUnevenFrames) {
    struct Case {
        const char* name;
        std::vector<double> frames;
        std::vector<int> steps;
    };
    // Time left over carries to the next frame. In "uneven", 0.05 gives 2 steps and leaves 0.01,
    // 0.03 makes that 0.04 for 2 more, 0.001 is too short for any, 0.019 completes one step of
    // 0.02, and 0.1 gives 5.
    const Case cases[] = {
        {"exact", {0.02, 0.02, 0.02}, {1, 1, 1}},
        {"60 Hz", {1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0}, {0, 1, 1, 1, 1, 1}},
        {"uneven", {0.05, 0.03, 0.001, 0.019, 0.1}, {2, 2, 0, 1, 5}},
        {"stall capped", {1.0}, {12}},  // a 1 s hitch counts as the 0.25 s maximum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ResetForTests();
        auto* counter = GameObject::Create("Counter")->AddComponent<StepCounter>();
        for (double f : c.frames) Engine::Frame(f);
        EXPECT_EQ(counter->stepsPerFrame, c.steps);
        EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    }
}

TEST_F(TimeTest, ClocksScaleAndStop) {
    Engine::Frame(0.1);
    EXPECT_NEAR(Time::time, 0.1, 1e-6);
    EXPECT_NEAR(Time::deltaTime, 0.1, 1e-6);
    Time::timeScale = 0.5f;
    Engine::Frame(0.1);
    // The second frame adds only 0.1 * 0.5, so the clock goes from 0.1 to 0.15.
    EXPECT_NEAR(Time::time, 0.15, 1e-6);
    EXPECT_NEAR(Time::deltaTime, 0.05, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime, 0.1, 1e-6);
    Time::timeScale = 0;
    // Taken before the stopped frame: at scale 0 no fixed step may run, yet real time and the
    // frame count still advance.
    long long steps = Time::fixedStepCount;
    Engine::Frame(0.1);
    EXPECT_EQ(Time::deltaTime, 0.f);
    EXPECT_EQ(Time::fixedStepCount, steps);
    EXPECT_NEAR(Time::realtimeSinceStartup, 0.3, 1e-9);
    EXPECT_EQ(Time::frameCount, 3);
}

}  // namespace
