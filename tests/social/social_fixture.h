#pragma once
// The leaderboard and link behaviours against the stand-in game service, browser and
// share sheet: a fresh engine, store, data folder and stand-ins for every test.

#include <gtest/gtest.h>

#include <memory>

#include "engine_fixture.h"
#include "platform/application.h"
#include "platform/browser.h"
#include "platform/debug.h"
#include "platform/game_services.h"
#include "platform/share_sheet.h"
#include "platform/standin/browser_standin.h"
#include "platform/standin/game_services_standin.h"
#include "platform/standin/share_sheet_standin.h"
#include "platform/store/temp_folder.h"
#include "platform/stored_settings.h"
#include "social/links_config.h"

class SocialTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StoredSettings::ResetForTests();
        LinksConfig::ResetForTests();
        Debug::ClearRecentLines();
        Debug::SetQuiet(true);
        // A subfolder, so the root of the temporary folder stays free for a shipped links file
        // beside the override in data.
        Application::SetDataFolder(folder / "data");
        services = std::make_shared<standin::StandInGameServices>();
        browser = std::make_shared<standin::StandInBrowser>();
        sheet = std::make_shared<standin::StandInShareSheet>();
        GameServices::Install(services);
        Browser::Install(browser);
        ShareSheet::Install(sheet);
        // Settings are handed over directly, so a test needs no links file unless it resets
        // LinksConfig first.
        LinksConfig::Use(Settings());
    }
    void TearDown() override {
        GameServices::Install(nullptr);
        Browser::Install(nullptr);
        ShareSheet::Install(nullptr);
        LinksConfig::ResetForTests();
        StoredSettings::ResetForTests();
        EngineTest::TearDown();
        // Quiet mode lasts until the engine's own teardown is over.
        Debug::SetQuiet(false);
    }

    // Names under .test are reserved and never resolve.
    static LinksSettings Settings() {
        LinksSettings s;
        s.store_host = "store.test";
        s.portal_host = "portal.test";
        s.partner_id = "PARTNER01";
        s.extra_moregame_url = "https://more.test/games?from=kite";
        return s;
    }

    TempFolder folder;
    std::shared_ptr<standin::StandInGameServices> services;
    std::shared_ptr<standin::StandInBrowser> browser;
    std::shared_ptr<standin::StandInShareSheet> sheet;
};
