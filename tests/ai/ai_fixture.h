#pragma once
// AI kite rigs made from the real template, and a fresh engine, store, random
// generator and shared state for every test.

#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_flying_kite.h"
#include "ai/kite_spawner.h"
#include "content/scenes/ai_kite_template.h"
#include "flight/flying_kite.h"
#include "flight/kite_cut_detection.h"
#include "flight/player_camera.h"
#include "game_reset.h"
#include "level/playarea.h"
#include "menus/sound_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/time.h"

inline constexpr int kTestSeed = 20240611;

inline void ResetAiWorld() {
    ResetGameWorld();
    Random::InitState(kTestSeed);
}

inline void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Degrees apart on the circle, so 359.99 and 0 are close.
inline float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.f);
    return std::min(d, 360.f - d);
}

// AI kites alive and not being removed, counted through their strings.
inline int LiveAiKites() {
    int count = 0;
    for (Renderer* r : Renderer::All())
        if (dynamic_cast<LineRenderer*>(r) && r->GetComponent<AI_FlyingKite>() &&
            !r->gameObject().destroyPending())
            ++count;
    return count;
}

class AiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAiWorld();
        RegisterAiKiteTemplate();
    }
    void TearDown() override { ResetAiWorld(); }

    // A rig from `templateName` at the pose, then one frame so that its kite has started
    // (that frame may also run a fixed step).
    AI_FlyingKite* SpawnRig(Vector3 position = {0, 0, 0}, Quaternion rotation = {1, 0, 0, 0},
                            const std::string& templateName = kAiKiteTemplate) {
        GameObject* rig = Templates::Instantiate(templateName, position, rotation);
        EXPECT_NE(rig, nullptr);
        if (!rig) return nullptr;
        auto* kite = rig->GetComponentInChildren<AI_FlyingKite>(true);
        Headless::AdvanceFrames(1);
        EXPECT_TRUE(kite->line) << "the kite has not started";
        return kite;
    }

    // A started kite whose sequences are stopped and whose roll is off, so that a test
    // sets the flags itself.
    AI_FlyingKite* QuietKite(Vector3 position = {0, 0, 0}) {
        AI_FlyingKite* kite = SpawnRig(position);
        kite->StopAllSequences();
        kite->LFT_Thumka = false;
        kite->RIT_Thumka = false;
        return kite;
    }

    // Removes the kite's rig at the end of the next frame, so that many kites can be
    // started one after another without all of them flying on.
    static void RemoveRig(AI_FlyingKite& kite) { Destroy(&kite.transform().parent()->gameObject()); }

    // Moves the kite and records the spot, as if it had flown there.
    static void PlaceKite(AI_FlyingKite& kite, Vector3 world) {
        kite.transform().SetPosition(world);
        kite.tempPosition = world;
    }

    // Runs frames until `count` more fixed steps have run.
    static void Steps(int count) {
        long long target = Time::fixedStepCount + count;
        while (Time::fixedStepCount < target) Headless::AdvanceFrames(1);
    }

    // Runs frames until the game clock reaches `seconds`.
    static void RunUntil(double seconds) {
        while (Time::timeAsDouble < seconds) Headless::AdvanceFrames(1);
    }

    static BoxCollider& Volume(AI_FlyingKite& kite) { return *kite.LinePoint1->GetComponent<BoxCollider>(); }
    static kite_cut_detection& Detector(AI_FlyingKite& kite) {
        return *kite.LinePoint1->GetComponent<kite_cut_detection>();
    }
    static Rigidbody& Body(AI_FlyingKite& kite) { return *kite.GetComponent<Rigidbody>(); }
};
