#pragma once
// A kite with the rig objects its flight model reads, built directly, and a fresh
// engine, store and shared flight state for every test.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "level/playarea.h"
#include "menus/sound_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/stored_settings.h"
#include "game_reset.h"
#include "platform/time.h"

inline void ResetFlightWorld() { ResetGameWorld(); }

// Degrees apart on the circle, so 359.99 and 0 are close.
inline float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.f);
    return std::min(d, 360.f - d);
}

inline void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Counts how often its object is switched off (the rig's joystick being released).
class DisableCounter : public Behaviour {
public:
    int disables = 0;
    void OnDisable() override { ++disables; }
};

class FlightTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFlightWorld(); }
    void TearDown() override { ResetFlightWorld(); }

    // The rig (at the origin, looking along +Z) and the kite, then one frame so that the
    // kite has started; no fixed step has run yet. Stored context keys must be written before.
    void Build() {
        GameObject* rigObject = GameObject::Create("Player_Camera");
        rig = rigObject->AddComponent<Player_Camera>();
        // The flight model's tests steer the rig's heading themselves, so the rig's own
        // frame routine (looking at the kite, turning the kite) stays off here.
        rig->SetEnabled(false);
        direction = GameObject::Create("Joystick", &rigObject->transform());
        rig->joystick = direction;
        stick = GameObject::Create("M_Joystic", &rigObject->transform());
        releases = stick->AddComponent<DisableCounter>();
        rig->M_Joystic = stick;
        for (size_t i = 0; i < indicators.size(); ++i) {
            indicators[i] = GameObject::Create("Indicator", &rigObject->transform());
            rig->Kite_Speed_Obj[i] = indicators[i];
        }
        GameObject* kiteObject = GameObject::Create("Kite");
        kite = kiteObject->AddComponent<FlyingKite>();
        body = kiteObject->AddComponent<Rigidbody>();
        body->useGravity = false;
        rig->LookObj = &kiteObject->transform();
        Headless::AdvanceFrames(1);
        ASSERT_EQ(Time::fixedStepCount, 0);
    }

    void AddSoundManager() { GameObject::Create("SOUND")->AddComponent<Sound_Manager>(); }

    // Runs frames until `count` more fixed steps have run.
    static void Steps(int count) {
        long long target = Time::fixedStepCount + count;
        while (Time::fixedStepCount < target) Headless::AdvanceFrames(1);
    }

    Transform& kiteTransform() const { return kite->transform(); }
    float roll() const { return kite->transform().eulerAngles().z; }
    int shownIndicator() const {
        int shown = -1, count = 0;
        for (size_t i = 0; i < indicators.size(); ++i)
            if (indicators[i]->activeSelf()) shown = int(i), ++count;
        return count == 1 ? shown : -1;
    }

    Player_Camera* rig = nullptr;
    GameObject* direction = nullptr;
    GameObject* stick = nullptr;
    DisableCounter* releases = nullptr;
    std::array<GameObject*, 3> indicators{};
    FlyingKite* kite = nullptr;
    Rigidbody* body = nullptr;
};
