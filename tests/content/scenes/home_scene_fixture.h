#pragma once
// A fresh engine with the loading and home scenes registered, the log quiet, and the day held
// on a Friday so the daily and weekly offers do not move under a test.

#include <gtest/gtest.h>

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "content/scenes/home_scene.h"
#include "content/scenes/loading_scene.h"
#include "game_reset.h"
#include "menus/chat_status_manager.h"
#include "menus/counter.h"
#include "menus/home_screen.h"
#include "platform/debug.h"
#include "platform/device_clock.h"
#include "platform/headless/headless.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"

class HomeSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameWorld();
        HomeScreen::ResetStatics();
        Chat_Status_Manager::ResetStatics();
        Counter::ResetStatics();
        Debug::SetQuiet(true);
        DeviceClock::SetWeekdayOverride("Friday");
        RegisterLoadingScene();
        RegisterHomeScene();
    }
    void TearDown() override {
        ResetGameWorld();
        DeviceClock::ClearOverride();
        Debug::SetQuiet(false);
    }

    // The home scene as a returning player meets it (past the theme and the name), or as a
    // first-time player.
    static void EnterHome(bool returning = true) {
        if (returning) {
            StoredSettings::WriteInt(Keys::FIRST_TIME_SELECT_COUNTRY, 100);
            StoredSettings::WriteInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW, 100);
        }
        SceneManager::LoadScene(SceneNames::HomeScreen);
        Headless::AdvanceFrames(2);
        ASSERT_EQ(SceneManager::ActiveSceneName(), SceneNames::HomeScreen);
    }
};
