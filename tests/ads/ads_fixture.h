#pragma once
// The ad controllers against the stand-in networks: a fresh engine, store, ad
// statics and stand-ins for every test, a configuration given directly, and
// helpers that read the overlay the way a player sees it.

#include <gtest/gtest.h>

#include <string>

#include "ads/ads_config.h"
#include "ads/fb_ads.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/live_ad_ids.h"
#include "ads/startapp_ads_manager.h"
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/screen.h"
#include "platform/standin/install.h"
#include "platform/stored_settings.h"
#include "platform/ui.h"

inline void ResetAdsWorld() {
    Engine::ResetForTests();
    StoredSettings::ResetForTests();
    FBAds::ResetStatics();
    GoogleMobileAdsDemoScript::ResetStatics();
    StartAPP_AdsManager::ResetStatics();
    AdsConfig::ResetForTests();
    standin::UninstallAdStandIns();
    Debug::ClearRecentLines();
}

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAdsWorld();
        Debug::SetQuiet(true);
        ads = standin::InstallAdStandIns();
        AdsConfig::Use(Settings());
    }
    void TearDown() override {
        ResetAdsWorld();
        Debug::SetQuiet(false);
    }

    // Live ids, test mode off, unless a test changes them.
    static AdsSettings Settings() {
        AdsSettings s = LiveAdIds();
        s.ADMOB_APP_ID = "app~1";
        for (size_t i = 0; i < s.ADMOB_Int_ID.size(); ++i) s.ADMOB_Int_ID[i] = "unit/" + std::to_string(i + 1);
        return s;
    }

    // A controller on its own object, started, with its first loads finished.
    FBAds* MakeFBAds() {
        FBAds* fb = GameObject::Create("FBAds")->AddComponent<FBAds>();
        Headless::AdvanceFrames(1);
        Seconds(ads.primary->settings().loadSeconds + 0.05);
        return fb;
    }

    static void Seconds(double seconds) { Headless::AdvanceSeconds(seconds); }

    // Full-screen ads on the screen now.
    static std::vector<standin::AdOverlay*> Overlays() {
        std::vector<standin::AdOverlay*> found;
        Transform& layer = standin::LayerRoot(standin::Layer::FullScreen);
        for (int i = 0; i < layer.childCount(); ++i) {
            GameObject& child = layer.GetChild(i)->gameObject();
            if (child.activeInHierarchy())
                if (auto* overlay = child.GetComponent<standin::AdOverlay>()) found.push_back(overlay);
        }
        return found;
    }
    static std::string CountdownText(standin::AdOverlay* overlay) {
        return overlay->transform().Find("CountdownArea/Countdown")->gameObject().GetComponent<Text>()->text;
    }
    static void PressClose(standin::AdOverlay* overlay) {
        overlay->transform().Find("Close")->gameObject().GetComponent<Button>()->Click();
    }
    // The active elements called `name` on the banner layer.
    static int Strips(const std::string& name) {
        int count = 0;
        Transform& layer = standin::LayerRoot(standin::Layer::Banners);
        for (int i = 0; i < layer.childCount(); ++i) {
            GameObject& child = layer.GetChild(i)->gameObject();
            count += child.activeInHierarchy() && child.name == name;
        }
        return count;
    }
    // The text of an active element with a "Text" child (the toast, the progress dialog), or "".
    static std::string ShownText(const std::string& name) {
        GameObject* box = GameObject::Find(name);
        if (!box) return "";
        return box->transform().Find("Text")->gameObject().GetComponent<Text>()->text;
    }

    standin::AdStandIns ads;
};
