// The wind reading, the kite spin and the model sway.

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "flight/rotation_kite.h"
#include "flight/rotation_kite_loop.h"
#include "flight/wind_script.h"
#include "flight_fixture.h"
#include "platform/random.h"
#include "platform/ui_graphic.h"

namespace {

class WindSwayTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFlightWorld(); }
    void TearDown() override { ResetFlightWorld(); }

    // Roll change of `t` over one frame, in degrees, from -180 to 180.
    static float RollStep(Transform& t) {
        float before = t.localEulerAngles().z;
        Headless::AdvanceFrames(1);
        float d = t.localEulerAngles().z - before;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return d;
    }
};

TEST_F(WindSwayTest, WindReadingStaysInRangeAndChangesEveryOneToTwoAndAHalfSeconds) {
    std::set<float> arrowSides;
    for (int seed = 1; seed <= 8; ++seed) {
        ResetFlightWorld();
        Random::InitState(seed);
        GameObject* label = GameObject::Create("Wind_TXT");
        auto* text = label->AddComponent<Text>();
        auto* wind = label->AddComponent<Wind_Script>();
        GameObject* arrow = GameObject::Create("Wind_Arrow");
        wind->Wind_Arrow = arrow;
        Headless::AdvanceFrames(1);

        Vector3 scale = arrow->transform().localScale();
        EXPECT_TRUE(scale.x == -1.f || scale.x == 1.f) << seed;
        EXPECT_EQ(scale.y, 1.f);
        EXPECT_EQ(scale.z, 1.f);
        arrowSides.insert(scale.x);

        std::vector<double> changeTimes;
        float reading = wind->changeSpeed;
        while (Time::timeAsDouble < 30.0) {
            EXPECT_GE(wind->changeSpeed, 2.5f);
            EXPECT_LE(wind->changeSpeed, 5.f);
            // The label shows the reading as it stood when the frame began; a change
            // comes later in the frame.
            char shown[32];
            std::snprintf(shown, sizeof shown, "%.2f KM/H", double(wind->changeSpeed));
            Headless::AdvanceFrames(1);
            ASSERT_EQ(text->text, shown);
            if (wind->changeSpeed != reading) {
                changeTimes.push_back(Time::timeAsDouble);
                reading = wind->changeSpeed;
            }
        }
        ASSERT_GE(changeTimes.size(), 10u) << seed;
        for (size_t i = 1; i < changeTimes.size(); ++i) {
            double gap = changeTimes[i] - changeTimes[i - 1];
            EXPECT_GE(gap, 1.0 - 1e-6) << seed;
            EXPECT_LE(gap, 2.5 + Headless::kFrameSeconds + 1e-6) << seed;
        }
    }
    EXPECT_EQ(arrowSides.size(), 2u);  // both directions turn up
}

TEST_F(WindSwayTest, SpinIsFourDegreesAFrameAndLeftWins) {
    GameObject* kiteObject = GameObject::Create("Kite");
    auto* body = kiteObject->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->velocity = {0, 3, 0};
    auto* spin = kiteObject->AddComponent<Rotation_Kite>();
    Transform& kite = kiteObject->transform();
    Headless::AdvanceFrames(1);
    EXPECT_FLOAT_EQ(RollStep(kite), 0);

    spin->Rotate_Left();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->velocity, Vector3(0, 0, 0));
    EXPECT_NEAR(RollStep(kite), 4, 1e-3f);
    spin->Rotate_Right();
    EXPECT_NEAR(RollStep(kite), 4, 1e-3f);  // both held: left
    EXPECT_NEAR(RollStep(kite), 4, 1e-3f);
    spin->Rotate_Left_STOP();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_NEAR(RollStep(kite), -4, 1e-3f);  // the right one still held
    spin->Rotate_Right_STOP();
    EXPECT_NEAR(RollStep(kite), 0, 1e-3f);

    // About the kite's own forward axis: a kite facing sideways keeps its heading.
    kite.SetEulerAngles({0, 90, 0});
    spin->Rotate_Right();
    Headless::AdvanceFrames(10);
    ExpectVectorNear(kite.forward(), {1, 0, 0});
    EXPECT_LT(AngleGap(kite.eulerAngles().z, 320), 1e-2f);
}

TEST_F(WindSwayTest, ModelSwaysOneSecondEachWay) {
    GameObject* kiteObject = GameObject::Create("Kite");
    GameObject* model = GameObject::Create("KiteModel", &kiteObject->transform());
    auto* sway = model->AddComponent<Rotation_Kite_Loop>();
    Transform& t = model->transform();
    Headless::AdvanceFrames(1);

    struct Span {
        double fromSeconds, toSeconds;
        bool left;
    };
    // Frames near a flip may go either way; check well inside each second.
    const Span spans[] = {{0.05, 0.95, true}, {1.05, 1.95, false}, {2.05, 2.95, true}, {3.05, 3.95, false}};
    for (const Span& s : spans) {
        while (Time::timeAsDouble < s.fromSeconds) Headless::AdvanceFrames(1);
        while (Time::timeAsDouble < s.toSeconds) {
            EXPECT_EQ(sway->left_Rotate, s.left) << Time::timeAsDouble;
            EXPECT_NEAR(RollStep(t), s.left ? 0.5f : -0.5f, 1e-3f) << Time::timeAsDouble;
        }
    }
    // Two whole cycles bring the model back to where it started.
    while (Time::timeAsDouble < 4.0 + Headless::kFrameSeconds / 2) Headless::AdvanceFrames(1);
    EXPECT_LT(AngleGap(t.localEulerAngles().z, 0), 1.01f);
}

}  // namespace
