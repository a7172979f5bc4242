// The placement entry point with the second network, the reserved native-ad
// manager, the button forwards, and all three controllers across scene loads.

#include "ads/call_fb_ads.h"
#include "ads/call_startapp_native_ads.h"
#include "ads_fixture.h"
#include "platform/scene.h"

namespace {

// Drives the placement entry point, the button forwards and the three ad controllers, then checks
// the networks' counters, the log and what is on screen. An entry call records the placement
// number and passes the request to FBAds when one exists, while the entry object requests six
// second-network interstitials of its own at start. Loads and dialogs run on game time, so a test
// must advance frames or seconds before it looks for a started controller, a finished load or a
// delayed ad.
class AdsEntryTest : public AdsTest {
protected:
    // The single frame lets the component start and send its six requests. They are still loading
    // on return, so a test that needs a loaded slot waits about a second more.
    GoogleMobileAdsDemoScript* MakeEntry() {
        auto* entry = GameObject::Create("AdsEntry")->AddComponent<GoogleMobileAdsDemoScript>();
        Headless::AdvanceFrames(1);
        return entry;
    }
};

TEST_F(AdsEntryTest, ShowInterstitialRecordsThePlacementAndForwardsToFBAds) {
    GoogleMobileAdsDemoScript* entry = MakeEntry();
    entry->ShowInterstitial(5);
    EXPECT_EQ(entry->Current_ADS_ID, 5);
    EXPECT_TRUE(Debug::Logged("Current_ADS_ID : 5", LogLevel::Log));
    EXPECT_FALSE(ads.progress->isShowing()) << "no FBAds: nothing else happens";

    // MakeFBAds returns with its first interstitial loaded, so the same call now opens the loading
    // dialog at once and the ad follows within 1.55 s.
    FBAds* fb = MakeFBAds();
    entry->ShowInterstitial(3);
    EXPECT_EQ(entry->Current_ADS_ID, 3);
    EXPECT_TRUE(ads.progress->isShowing());
    Seconds(1.55);
    EXPECT_EQ(Overlays().size(), 1u);
    // Showing the ad used up the loaded one, and its replacement is still loading at this moment.
    EXPECT_FALSE(fb->isInterstitialLoaded);
}

TEST_F(AdsEntryTest, StartInitialisesTheSecondNetworkAndRequestsSixInterstitials) {
    GoogleMobileAdsDemoScript* entry = MakeEntry();
    auto& second = ads.second->settings();
    EXPECT_EQ(second.initializedWith, std::vector<std::string>{"app~1"});
    EXPECT_EQ(second.createdUnits,
              (std::vector<std::string>{"unit/1", "unit/2", "unit/3", "unit/4", "unit/5", "unit/6"}));
    ASSERT_EQ(second.requests.size(), 6u);
    const AdRequest& r = second.requests[0];
    EXPECT_EQ(r.testDevices, (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
    EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(r.gender, AdRequest::Gender::Male);
    EXPECT_EQ(r.birthday.year, 1985);
    EXPECT_EQ(r.birthday.month, 1);
    EXPECT_EQ(r.birthday.day, 1);
    EXPECT_FALSE(r.tagForChildDirectedTreatment);
    EXPECT_EQ(r.extras.at("color_bg"), "9B30FF");
    Seconds(1.1);
    EXPECT_TRUE(entry->interstitial->IsLoaded());
    EXPECT_TRUE(entry->interstitial_6->IsLoaded());
}

TEST_F(AdsEntryTest, RequestInterstitialReplacesTheSlotOfTheCurrentPlacement) {
    struct Case {
        int current;
        const char* unit;
    };
    // The rows take both ends of the range 1 to 6 and a value just outside each: 0 and 7 both fall
    // back to unit/1.
    for (Case c : {Case{1, "unit/1"}, Case{2, "unit/2"}, Case{6, "unit/6"}, Case{0, "unit/1"}, Case{7, "unit/1"}}) {
        // A fresh world for each row keeps the counts exact: six units from the start plus one
        // from the call make 7. It also replaces `ads`, so the settings are looked up again
        // afterwards.
        SetUp();
        GoogleMobileAdsDemoScript* entry = MakeEntry();
        entry->Current_ADS_ID = c.current;
        entry->RequestInterstitial();
        auto& second = ads.second->settings();
        ASSERT_EQ(second.createdUnits.size(), 7u) << c.current;
        EXPECT_EQ(second.createdUnits.back(), c.unit);
        EXPECT_EQ(second.destroyed, 1) << "the slot's previous object is destroyed";
    }
}

TEST_F(AdsEntryTest, RequestInterstitialNeedsTheInternet) {
    GoogleMobileAdsDemoScript* entry = MakeEntry();
    // Cut only after the start, when the six requests have already gone out, so the count must
    // stay at 6.
    Device::SetInternetReachable(false);
    entry->RequestInterstitial();
    EXPECT_EQ(ads.second->settings().createdUnits.size(), 6u);
}

TEST_F(AdsEntryTest, ClosingASecondNetworkInterstitialRequestsAgain) {
    GoogleMobileAdsDemoScript* entry = MakeEntry();
    // The placement is 4 but the ad closed below is slot 3. The new request for unit/4 shows that
    // closing asks again by Current_ADS_ID, not by the slot that closed.
    entry->Current_ADS_ID = 4;
    Seconds(1.1);
    ASSERT_TRUE(entry->interstitial_3->Show());
    Headless::AdvanceFrames(1);
    ASSERT_EQ(Overlays().size(), 1u);
    PressClose(Overlays()[0]);
    Headless::AdvanceFrames(2);
    EXPECT_TRUE(Debug::Logged("Second network interstitial 3 closed", LogLevel::Log));
    EXPECT_EQ(ads.second->settings().createdUnits.back(), "unit/4");
}

TEST_F(AdsEntryTest, ControllersSurviveSceneLoadsAndLaterCopiesRemoveThemselves) {
    SceneManager::Register("Menu", [] {
        GameObject* holder = GameObject::Create("Ads");
        holder->tag = "AdsHolder";
        holder->AddComponent<FBAds>();
        holder->AddComponent<GoogleMobileAdsDemoScript>();
        holder->AddComponent<StartAPP_AdsManager>();
    });
    SceneManager::Register("Other", [] {});
    SceneManager::LoadScene("Menu");
    Headless::AdvanceFrames(2);
    Ref<FBAds> fb = FBAds::instance;
    Ref<GoogleMobileAdsDemoScript> entry = GoogleMobileAdsDemoScript::instance;
    Ref<StartAPP_AdsManager> native = StartAPP_AdsManager::instance;
    ASSERT_TRUE(fb && entry && native);
    // "Other" creates nothing, so the holder must outlive its scene. Each "Menu" load then builds
    // a second holder, which must be gone within three frames without taking over any `instance`.
    for (const char* scene : {"Other", "Menu", "Menu"}) {
        SceneManager::LoadScene(scene);
        Headless::AdvanceFrames(3);
        EXPECT_EQ(FBAds::instance, fb) << scene;
        EXPECT_EQ(GoogleMobileAdsDemoScript::instance, entry) << scene;
        EXPECT_EQ(StartAPP_AdsManager::instance, native) << scene;
        EXPECT_EQ(GameObject::FindGameObjectsWithTag("AdsHolder").size(), 1u) << scene;
    }
    // No ad is shown here, so the count stays at the one start-up load unless a later copy also
    // starts.
    EXPECT_EQ(ads.primary->settings().interstitials.created, 1) << "only the first controller starts";
    EXPECT_EQ(ads.second->settings().initializedWith.size(), 1u);
}

TEST_F(AdsEntryTest, ButtonForwardsReachTheControllersAndSkipAbsentOnes) {
    auto* buttons = GameObject::Create("Buttons")->AddComponent<Call_FB_ADS>();
    auto* native = buttons->gameObject().AddComponent<Call_StartApp_NativeADS>();
    buttons->BT_Show_Banner_ADS();
    buttons->BT_Show_Int_ADS();
    buttons->BT_Show_Reward_ADS();
    buttons->BT_HideBanner_ADS();
    native->BT_Admob_Show_Native_ADS_HomeScreen();
    // Long enough for a delayed dialog or load to have shown itself, had a call without a
    // controller started one.
    Seconds(2.0);
    EXPECT_EQ(ads.primary->settings().banners.created, 0);

    MakeFBAds();
    buttons->BT_Show_Banner_ADS();
    Seconds(1.1);
    EXPECT_EQ(Strips("AdBanner"), 1);
    buttons->BT_HideBanner_ADS();
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Strips("AdBanner"), 0);
    // The start-up video is already loaded and has no dialog before it, so the overlay is there
    // without advancing a frame.
    buttons->BT_Show_Reward_ADS();
    EXPECT_EQ(Overlays().size(), 1u);
}

TEST_F(AdsEntryTest, NativeAdManagerPopupHidesAfterASecond) {
    auto* manager = GameObject::Create("Native")->AddComponent<StartAPP_AdsManager>();
    manager->Loading_Popup();
    EXPECT_EQ(ShownText("ProgressDialog"), "ads loading...");
    // The checks at 0.9 s and 1.1 s bracket the one-second life of the popup.
    Seconds(0.9);
    EXPECT_TRUE(ads.progress->isShowing());
    Seconds(0.2);
    EXPECT_FALSE(ads.progress->isShowing());
}

}  // namespace
