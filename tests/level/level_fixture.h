#pragma once
// A play scene cut down to what the level controller drives: the player's kite and
// rig, an in-play canvas, and the controller with every dialog it shows, built by the
// same function the play scenes use. A fresh engine, store and shared state per test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/stored_keys.h"
#include "content/scenes/play_area_dialogs.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "game_reset.h"
#include "level/playarea.h"
#include "platform/ad_mediation.h"
#include "platform/debug.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

inline constexpr int kLevelTestSeed = 4242;

class LevelTest : public ::testing::Test {
protected:
    using S = StoredSettings;

    void SetUp() override {
        ResetGameWorld();
        AdMediation::ResetForTests();
        Random::InitState(kLevelTestSeed);
        Debug::SetQuiet(true);
        // Stand-ins for the scenes the buttons lead to.
        for (const char* scene : {"Loading", "HomeScreen"}) SceneManager::Register(scene, [] {});
    }
    void TearDown() override {
        ResetGameWorld();
        AdMediation::ResetForTests();
        Debug::SetQuiet(false);
    }

    // Level mode on `level`, the tutorial already seen.
    static void LevelMode(int level) {
        S::WriteInt(Keys::MODE_SELECT, 2);
        S::WriteInt(Keys::LVL_NO, level);
        S::WriteInt(Keys::FirstTime_Tutorial_Open, 100);
    }
    static void ClassicMode() {
        S::WriteInt(Keys::MODE_SELECT, 1);
        S::WriteInt(Keys::FirstTime_Tutorial_Open, 100);
    }

    // The kite, the rig, the in-play canvas and the controller; then one frame, so that
    // everything has started. Stored keys must be written before.
    void Build(int aiSetups = 0) {
        GameObject* kiteObject = GameObject::Create("Kite");
        kiteObject->tag = "Player";
        kite = kiteObject->AddComponent<FlyingKite>();
        kiteObject->AddComponent<Rigidbody>()->useGravity = false;
        GameObject* rigObject = GameObject::Create("Player_Camera");
        rig = rigObject->AddComponent<Player_Camera>();
        rig->LookObj = &kiteObject->transform();

        GameObject* canvasObject = GameObject::CreateWith("Playarea_Can", std::make_unique<RectTransform>());
        canvasObject->AddComponent<Canvas>();
        playCanvas = canvasObject;
        LevelControllerParts parts;
        for (int i = 0; i < aiSetups; ++i) {
            GameObject* setup = GameObject::Create("Setup_" + std::to_string(i));
            setup->SetActive(false);
            parts.aiSetups.push_back(setup);
            setups.push_back(setup);
        }
        parts.playerKite = &kiteObject->transform();
        area = BuildLevelController(canvasObject->transform(), parts);
        Headless::AdvanceFrames(1);
    }

    // Past the objective dialog, with the level table applied.
    void StartLevel() {
        Seconds(0.2);
        Press("BT_Info_Dialog_OK");
    }

    static void Seconds(double seconds) { Headless::AdvanceSeconds(seconds); }
    static void Frames(int count = 1) { Headless::AdvanceFrames(count); }
    // Runs frames until the game clock has moved on by `seconds`.
    static void GameSeconds(double seconds) {
        const double until = Time::timeAsDouble + seconds;
        while (Time::timeAsDouble < until) Headless::AdvanceFrames(1);
    }
    static void PressKey(KeyCode key) {
        Input::QueueKeyDown(key);
        Frames();
        Input::QueueKeyUp(key);
        Frames();
    }

    static GameObject* Object(const std::string& path) { return GameObject::FindIncludingInactive(path); }
    static bool Shown(const std::string& path) {
        GameObject* o = Object(path);
        return o && o->activeInHierarchy();
    }
    static std::string TextOf(const std::string& path) {
        GameObject* o = Object(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no text " + path + ">";
    }
    static void Press(const std::string& path) {
        GameObject* o = Object(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is hidden";
        o->GetComponent<Button>()->Click();
    }

    FlyingKite* kite = nullptr;
    Player_Camera* rig = nullptr;
    GameObject* playCanvas = nullptr;
    Playarea* area = nullptr;
    std::vector<GameObject*> setups;
};
