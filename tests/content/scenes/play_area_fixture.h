#pragma once
// A fresh engine, store and shared state for every test, and the way into a play
// scene that the home screen takes: its start-up settings steps, then the way of
// play, then the scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_flying_kite.h"
#include "ai/kite_spawner.h"
#include "common/stored_keys.h"
#include "content/scenes/play_area_scene.h"
#include "content/scenes/scenes.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "game_reset.h"
#include "level/playarea.h"
#include "menus/sound_manager.h"
#include "menus/stored_settings_routines.h"
#include "platform/debug.h"
#include "platform/headless/headless.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/ui_controls.h"

// How the player came to the play scene.
struct PlayEntry {
    int theme = 1;       // "IND_PAK_MODE_SELECT"
    int modeSelect = 1;  // 1 classic, 2 level mode
    int level = 1;       // "LVL_NO"
    int kite = 1;        // "Selected_Kite_MODE_" + theme
    int reel = 1;        // "Selected_Reel_MODE_" + theme
    int offlineRoom = 0; // "OFFLINE_ROOM_JOIN": 1 the simulated room
};

class PlayAreaTest : public ::testing::Test {
public:  // the helpers serve free functions of the tests too
    void SetUp() override {
        ResetGameWorld();
        Debug::ClearRecentLines();
    }
    void TearDown() override { ResetGameWorld(); }

    // The home screen's start on a first run, the choice it stores for the play scene,
    // then the load of `scene` and two frames, so that everything has started and the
    // rig has run its frame once.
    static void Enter(const std::string& scene, const PlayEntry& entry) {
        StoredSettingsRoutines::RunHomeScreenStartSettingsSteps(nullptr, "Monday");
        StoredSettings::WriteInt(Keys::IND_PAK_MODE_SELECT, entry.theme);
        StoredSettings::WriteInt(Keys::MODE_SELECT, entry.modeSelect);
        StoredSettings::WriteInt(Keys::ONLINE_MODE, 0);
        StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, entry.offlineRoom);
        StoredSettings::WriteInt(Keys::LVL_NO, entry.level);
        StoredSettings::WriteInt(Keys::SelectedKiteKey(entry.theme), entry.kite);
        StoredSettings::WriteInt(Keys::SelectedReelKey(entry.theme), entry.reel);
        Sound_Manager::currentStatus = Sound_Manager::Status::Offline;
        RegisterAllScenes();
        SceneManager::LoadScene(scene);
        Headless::AdvanceFrames(3);
        // A first play shows the tutorial over the controls; the player closes it.
        Press("BT_Tutorial_Close");
    }

    // Clicks the button named `name` as a player would, if it is on screen; false if not.
    static bool Press(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        auto* button = o ? o->GetComponent<Button>() : nullptr;
        if (!button || !button->isActiveAndEnabled() || !button->interactable) return false;
        button->Click();
        Headless::AdvanceFrames(1);
        return true;
    }

    static Player_Camera& Rig() { return *Player_Camera::instance.Get(); }
    static FlyingKite& Kite() { return *Rig().LookObj->gameObject().GetComponent<FlyingKite>(); }

    // The spawners of the set-ups that are switched on.
    static std::vector<Kite_Spawner*> ActiveSpawners() {
        std::vector<Kite_Spawner*> found;
        GameObject* holder = GameObject::Find(PlayAreaLayout::kSetupHolderName);
        if (!holder) return found;
        for (int s = 0; s < holder->transform().childCount(); ++s) {
            GameObject& setup = holder->transform().GetChild(s)->gameObject();
            if (!setup.activeInHierarchy()) continue;
            for (Kite_Spawner* spawner : SpawnersOf(setup)) found.push_back(spawner);
        }
        return found;
    }

    static std::vector<Kite_Spawner*> SpawnersOf(const GameObject& setup) {
        std::vector<Kite_Spawner*> found;
        for (int i = 0; i < setup.transform().childCount(); ++i)
            if (auto* spawner = setup.transform().GetChild(i)->gameObject().GetComponent<Kite_Spawner>())
                found.push_back(spawner);
        return found;
    }

    // Every AI kite whose rig is alive and not being removed. An AI kite carries its
    // own model renderer, so the renderers' list finds them all.
    static std::vector<AI_FlyingKite*> LiveAiKites() {
        std::vector<AI_FlyingKite*> found;
        for (Renderer* renderer : Renderer::All()) {
            if (!dynamic_cast<MeshRenderer*>(renderer)) continue;
            GameObject& object = renderer->gameObject();
            if (object.destroyPending()) continue;
            if (auto* kite = object.GetComponent<AI_FlyingKite>()) found.push_back(kite);
        }
        return found;
    }
};
