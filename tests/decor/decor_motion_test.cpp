// The moving decorations: sliding, bobbing and flying objects and the spinners,
// driven through the engine clock.

#include <cmath>
#include <set>

#include "decor/bird_fly.h"
#include "decor/home_kite_string.h"
#include "decor/move_object.h"
#include "decor/moving_bird.h"
#include "decor/rotate.h"
#include "decor/rotate_image.h"
#include "decor/rotate_kite_circle.h"
#include "decor/rotate_y_rotation.h"
#include "engine_fixture.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/time.h"

namespace {

using DecorMotionTest = EngineTest;

// The real time at the latest fixed step.
class FixedStepClock : public Behaviour {
public:
    // Stays at -1 until a fixed step has run, so the bobbing test's check for more than 1.0 also
    // proves that a sample was taken.
    double realSeconds = -1;
    void FixedUpdate() override { realSeconds = Time::realtimeSinceStartup; }
};

// The far end is 20 units from the start x: 3 + 20 = 23 for Left and 3 - 20 = -17 for right. With
// both set Left wins, and with neither the end is 0 whatever the start.
TEST_F(DecorMotionTest, MoveObjectFarEndFollowsItsSideAndStaysAtZeroWithoutOne) {
    struct Case {
        bool left, right;
        float startX, end;
    };
    const Case cases[] = {{true, false, 3, 23}, {false, true, 3, -17}, {true, true, 3, 23}, {false, false, 3, 0}};
    for (const Case& c : cases) {
        GameObject* object = GameObject::Create("Cloud");
        object->transform().SetLocalPosition({c.startX, 7, 2});
        auto* mover = object->AddComponent<MoveObject>();
        mover->Left = c.left;
        mover->right = c.right;
        // The side flags are set after AddComponent, so st and end are only read once a frame has
        // run with them in place.
        Headless::AdvanceFrames(1);
        EXPECT_FLOAT_EQ(mover->st, c.startX);
        EXPECT_FLOAT_EQ(mover->end, c.end) << c.left << c.right;
        Destroy(object);
        Headless::AdvanceFrames(1);
    }
}

TEST_F(DecorMotionTest, MoveObjectSlidesTowardTheFarEndThenBackEveryDelay) {
    GameObject* object = GameObject::Create("Bird");
    object->transform().SetLocalPosition({10, 5, 1});
    auto* mover = object->AddComponent<MoveObject>();
    mover->Left = false;  // neither side: slides between 10 and 0
    mover->right = false;
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(mover->Move);
    // A steady 5 units a second would only have reached 10 - 1.75 = 8.25 by now, so the bound of 2
    // below rules out a constant-speed slide.
    Headless::AdvanceSeconds(0.35);
    float out = object->transform().localPosition().x;
    EXPECT_LT(out, 2.f) << "most of the way to local x 0 after 0.35 s at speed 5";
    Headless::AdvanceSeconds(0.4);
    EXPECT_TRUE(mover->Move);
    EXPECT_GT(object->transform().localPosition().x, 7.f) << "back toward its start";
    EXPECT_FLOAT_EQ(object->transform().localPosition().y, 5.f);
    EXPECT_FLOAT_EQ(object->transform().localPosition().z, 1.f);

    // Switched off and on again, the loop starts over from "going out", and only one runs.
    object->SetActive(false);
    Headless::AdvanceFrames(1);
    object->SetActive(true);
    // Checked before another frame runs: enabling alone must put the direction back to going out.
    EXPECT_FALSE(mover->Move);
    int flips = 0;
    bool last = mover->Move;
    for (int frame = 0; frame < 60; ++frame) {  // one second: two or three flips of a single loop
        Headless::AdvanceFrames(1);
        // Counts changes of direction rather than reading the position. The lower bound catches a
        // loop that did not restart, the upper one a loop left over from before the switch-off
        // that adds its own flips.
        flips += mover->Move != last;
        last = mover->Move;
    }
    EXPECT_GE(flips, 2);
    EXPECT_LE(flips, 3);
}

// Point 0 is the fixed roof point and point 1 hangs 6 units below the kite, with x and z
// unchanged: 12 becomes 6, and after the kite drops to -3 it becomes -9.
TEST_F(DecorMotionTest, HomeKiteStringRunsFromItsRoofToJustUnderTheBobbingKite) {
    GameObject* kite = GameObject::Create("Sky_Kite");
    kite->transform().SetPosition({-150, 12, 290});
    GameObject* string = GameObject::Create("Sky_Kite_String");
    auto* line = string->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    auto* follow = string->AddComponent<HomeKiteString>();
    follow->kite = &kite->transform();
    follow->roofPoint = {-90, -75, 280};
    Headless::AdvanceFrames(1);
    EXPECT_EQ(line->GetPosition(0), (Vector3{-90, -75, 280}));
    EXPECT_EQ(line->GetPosition(1), (Vector3{-150, 6, 290}));

    kite->transform().SetPosition({-150, -3, 290});
    Headless::AdvanceFrames(1);
    EXPECT_EQ(line->GetPosition(1), (Vector3{-150, -9, 290})) << "the string follows the kite down";

    // With the kite gone the string stays where it was drawn last.
    Destroy(kite);
    // Two frames, so that the string updates at least once after the kite is really gone.
    Headless::AdvanceFrames(2);
    EXPECT_EQ(line->GetPosition(1), (Vector3{-150, -9, 290}));
}

TEST_F(DecorMotionTest, MovingBirdBobsOnRealTimeKeepingItsXAndZ) {
    GameObject* object = GameObject::Create("Bird");
    object->transform().SetPosition({4, 9, -3});
    auto* bird = object->AddComponent<MovingBird>();
    bird->verticalSpeed = 2.f;
    bird->amplitude = 3.f;
    // The bird's height belongs to the latest fixed step, which can lie before the latest frame.
    // Comparing it with the frame's own time could miss the 1e-4 tolerance.
    auto* clock = GameObject::Create("Clock")->AddComponent<FixedStepClock>();
    Headless::AdvanceSeconds(0.5);
    // About 1.2 s of real time but only 0.5 + 0.7 * 0.25 = 0.675 s of game time will have passed.
    // The two sines give heights near 2.03 and 2.93, far enough apart for the 0.5 check to tell
    // the clocks apart.
    Time::timeScale = 0.25f;  // game time slows; the bobbing keeps to real time
    Headless::AdvanceSeconds(0.7);
    ASSERT_GT(clock->realSeconds, 1.0);
    Vector3 p = object->transform().position();
    // The height is amplitude * sin(real time * verticalSpeed) around y 0; the starting height of
    // 9 plays no part.
    EXPECT_NEAR(p.y, 3.f * float(std::sin(clock->realSeconds * 2.0)), 1e-4f);
    EXPECT_GT(std::fabs(p.y - 3.f * float(std::sin(Time::time * 2.0))), 0.5f) << "not game time";
    EXPECT_FLOAT_EQ(p.x, 4.f);
    EXPECT_FLOAT_EQ(p.z, -3.f);
}

TEST_F(DecorMotionTest, BirdTurnsOnlyInsideTheEdgeBandsAndFliesForward) {
    struct Case {
        float x;
        float yaw;  // expected world yaw after one frame, from a start facing +Z
    };
    // The values 301 and 350 themselves do not turn the bird, on either side. Inside a band the
    // yaw is set to face the centre: 270 from x 320, 90 from x -320.
    const Case cases[] = {{320, 270}, {301, 0}, {350, 0}, {-320, 90}, {-301, 0}, {-350, 0}, {0, 0}};
    for (const Case& c : cases) {
        GameObject* object = GameObject::Create("Bird");
        object->transform().SetPosition({c.x, 50, 0});
        object->AddComponent<BirdFly>();
        Headless::AdvanceFrames(1);
        EXPECT_NEAR(object->transform().eulerAngles().y, c.yaw, 1e-3f) << c.x;
        Vector3 moved = object->transform().position() - Vector3{c.x, 50, 0};
        // Only the length of the step is compared, so the check holds for turned and unturned
        // birds alike. The 4 is the default speed in units per second.
        EXPECT_NEAR(glm::length(moved), 4.f * float(Headless::kFrameSeconds), 1e-4f) << c.x;
        Destroy(object);
        Headless::AdvanceFrames(1);
    }
}

TEST_F(DecorMotionTest, TukkalRisenOutOfSightRestartsBetweenMinus30AndMinus4) {
    Random::InitState(7);
    GameObject* object = GameObject::Create("Tukkal");
    auto* fly = object->AddComponent<BirdFly>();
    fly->Tukkal = true;
    // With no forward speed, a height read after a frame is exactly what the restart wrote, which
    // the whole-number check and the later unchanged-height checks rely on.
    fly->speed = 0.f;
    Headless::AdvanceFrames(1);
    std::set<int> heights;
    for (int i = 0; i < 1500; ++i) {
        // Put back just over the limit of 301 before each frame, so each pass forces one new
        // restart height.
        object->transform().SetPosition({10, 302, 0});
        Headless::AdvanceFrames(1);
        float y = object->transform().position().y;
        ASSERT_EQ(y, std::floor(y));
        heights.insert(int(y));
    }
    EXPECT_EQ(*heights.begin(), -30);
    EXPECT_EQ(*heights.rbegin(), -4) << "both ends of the range are possible";
    // Whole heights from -30 to -4 with both ends included make 30 - 4 + 1 = 27 values. The fixed
    // seed makes the 1500 draws repeat from run to run.
    EXPECT_EQ(heights.size(), 27u);

    // Past x 350, or not yet above 301, it goes on rising.
    for (Vector3 start : {Vector3{351, 302, 0}, Vector3{10, 301, 0}}) {
        object->transform().SetPosition(start);
        Headless::AdvanceFrames(1);
        // An unchanged height means no restart took place: a restart would have put it at -4 or
        // lower.
        EXPECT_FLOAT_EQ(object->transform().position().y, start.y);
    }
}

// Spins per second keep their speed at any frame rate; spins per frame do not.
TEST_F(DecorMotionTest, PerFrameSpinsGoFasterAtHigherFrameRatesPerSecondOnesDoNot) {
    struct Case {
        double frameSeconds;
        int frames;  // one second
    };
    for (const Case& c : {Case{1.0 / 30, 30}, Case{1.0 / 60, 60}}) {
        // Each frame rate needs a fresh engine, or the spinners of the first case would go on
        // running beside the second.
        Engine::ResetForTests();
        auto* rotate = GameObject::Create("Kite")->AddComponent<Rotate>();
        GameObject* ySpin = GameObject::Create("Reel");
        ySpin->transform().SetLocalEulerAngles({10, 0, 0});
        ySpin->AddComponent<Rotate_Y_Rotation>()->Speed = 45.f;
        auto* image = GameObject::Create("Sun")->AddComponent<Rotate_Image>();
        auto* circle = GameObject::Create("Ring")->AddComponent<Rotate_Kite_Circle>();
        circle->Left = true;
        Headless::AdvanceFrames(c.frames + 1, c.frameSeconds);
        // Start and the first Update share the first frame: frames + 1 updates in all.
        float seconds = float(c.frames + 1) * float(c.frameSeconds);
        // 31 updates of 1/30 s give 103.3 degrees and 61 of 1/60 s give 101.7: nearly the same,
        // the extra frame being the only difference.
        EXPECT_NEAR(rotate->transform().localEulerAngles().y, 100.f * seconds, 0.1f) << c.frames;
        EXPECT_NEAR(ySpin->transform().localEulerAngles().y, 45.f * seconds, 0.1f);
        EXPECT_NEAR(ySpin->transform().localEulerAngles().x, 10.f, 1e-3f) << "x stays";
        // 2 degrees a frame: clockwise for the picture, positive about y for the ring.
        EXPECT_NEAR(image->transform().localEulerAngles().z, WrapAngle360(-2.f * float(c.frames + 1)), 1e-2f);
        // Here the frame count alone matters: 62 degrees after 31 updates but 122 after 61, though
        // about one second passed in both cases.
        EXPECT_NEAR(circle->transform().localEulerAngles().y, 2.f * float(c.frames + 1), 1e-2f);
    }
}

}  // namespace
