// The working ad controller: start-up loads, the interstitial with its loading
// dialog, the banner, rewarded videos and the fallbacks to the mediation manager.

#include "ads_fixture.h"

namespace {

// Follows the main ad controller from its start-up loads through interstitial, banner and rewarded
// video, including the fallback to mediation when the primary network has nothing loaded. Most
// tests let MakeFBAds finish the first loads, then call the controller and step game time past
// each delay. Ad settings and load failures have to be in place before MakeFBAds, because the
// start-up loads already use them. Table tests call SetUp again for each row, which replaces the
// networks and resets the controller's statics, so settings and subscriptions are made after it.
class FBAdsTest : public AdsTest {};

TEST_F(FBAdsTest, StartLoadsBothAdsWithTheTestPrefixesOnlyInTestMode) {
    struct Case {
        bool test;
        const char* interstitial;
        const char* video;
    };
    // In test mode the prefix goes in front of the configured id, so "inter-1" is requested as
    // "IMG_16_9_APP_INSTALL#inter-1". With test mode off the id goes out unchanged.
    for (Case c : {Case{false, "inter-1", "video-1"},
                   Case{true, "IMG_16_9_APP_INSTALL#inter-1", "VID_HD_16_9_15S_APP_INSTALL#video-1"}}) {
        SetUp();
        AdsSettings s = Settings();
        s.istest_ad = c.test;
        AdsConfig::Use(s);
        FBAds* fb = MakeFBAds();
        EXPECT_EQ(ads.primary->settings().interstitials.lastPlacementId, c.interstitial);
        EXPECT_EQ(ads.primary->settings().rewardedVideos.lastPlacementId, c.video);
        EXPECT_EQ(ads.primary->settings().lastReward.userId, "USER_ID");
        EXPECT_EQ(ads.primary->settings().lastReward.currency, "REWARD_ID");
        EXPECT_TRUE(fb->isInterstitialLoaded);
        EXPECT_TRUE(fb->isLoaded);
        EXPECT_FALSE(fb->didClose);
        // The banner is not part of the start-up loads, so its id reaches the network only through
        // this call. It shares the interstitial's prefix, not the video's.
        fb->Show_Banner_ADS();
        EXPECT_EQ(ads.primary->settings().banners.lastPlacementId,
                  std::string(c.test ? "IMG_16_9_APP_INSTALL#" : "") + "banner-1");
    }
}

TEST_F(FBAdsTest, EmptyIdsLoadNothingAtStart) {
    AdsSettings s = Settings();
    s.Interstitialid.clear();
    s.Rewardvideoid.clear();
    AdsConfig::Use(s);
    MakeFBAds();
    // An empty id stops the controller before it creates an ad object, so there is no failed load
    // either.
    EXPECT_EQ(ads.primary->settings().interstitials.created, 0);
    EXPECT_EQ(ads.primary->settings().rewardedVideos.created, 0);
}

TEST_F(FBAdsTest, InterstitialFollowsTheLoadingDialogAndClosesAfterItsCountdown) {
    FBAds* fb = MakeFBAds();
    fb->ShowInterstitial();
    EXPECT_EQ(ShownText("ProgressDialog"), "ads loading...");
    // Past the dialog's one second but before the ad opens, so neither is on screen.
    Seconds(1.05);
    EXPECT_FALSE(ads.progress->isShowing()) << "the dialog hides itself after a second";
    EXPECT_TRUE(Overlays().empty());
    Seconds(0.5);
    ASSERT_EQ(Overlays().size(), 1u);
    EXPECT_FALSE(fb->isInterstitialLoaded);
    EXPECT_EQ(ads.primary->settings().interstitials.created, 2) << "the next one is asked for at once";
    standin::AdOverlay* overlay = Overlays()[0];
    EXPECT_EQ(CountdownText(overlay), "5");
    // The ad opened between 1.05 s and 1.55 s after the call. Two more seconds leave 2.5 to 3 of
    // its 5 seconds, shown as "3".
    Seconds(2.0);
    EXPECT_EQ(CountdownText(overlay), "3");
    Seconds(3.1);
    EXPECT_EQ(CountdownText(overlay), "");
    EXPECT_TRUE(fb->isInterstitialLoaded) << "the next one loaded while the ad showed";
    PressClose(overlay);
    Headless::AdvanceFrames(2);
    EXPECT_TRUE(Overlays().empty());
    EXPECT_TRUE(Debug::Logged("Interstitial ad did close.", LogLevel::Log));
    EXPECT_TRUE(fb->isInterstitialLoaded) << "the loaded next one is kept, not thrown away";
    // The replacement was requested when the ad opened, so closing must not request a third and
    // discard the loaded one.
    EXPECT_EQ(ads.primary->settings().interstitials.created, 2);
}

TEST_F(FBAdsTest, TwoRequestsHalfASecondApartShowOneAdAndRequestAnother) {
    FBAds* fb = MakeFBAds();
    fb->ShowInterstitial();
    Seconds(0.5);
    // At 0.5 s the first call has not yet used the interstitial, so this one also finds it loaded
    // and waits behind the dialog instead of turning to mediation. Whether an ad is still there is
    // decided again when its own delay ends.
    fb->ShowInterstitial();
    Seconds(1.05);  // 1.55 s: the first shows the ad and asks for the next
    EXPECT_EQ(Overlays().size(), 1u);
    EXPECT_EQ(ads.primary->settings().interstitials.created, 2);
    Seconds(0.5);  // 2.05 s: the second finds nothing loaded and only asks again
    EXPECT_EQ(Overlays().size(), 1u);
    EXPECT_FALSE(ads.progress->isShowing());
    EXPECT_EQ(ads.primary->settings().interstitials.created, 3);
    EXPECT_FALSE(fb->isInterstitialLoaded);
    Seconds(0.55);  // 2.6 s: the replaced request would have loaded by now
    EXPECT_FALSE(fb->isInterstitialLoaded) << "a replaced request does not count as loaded";
    // The third request went out by 2.05 s and needs about a second, so it is ready by 3.1 s.
    Seconds(0.5);
    EXPECT_TRUE(fb->isInterstitialLoaded);
    EXPECT_EQ(ads.primary->settings().interstitials.created, 3);
}

TEST_F(FBAdsTest, WithoutALoadedInterstitialTheMediationManagerStandsIn) {
    ads.primary->settings().interstitials.failLoads = true;
    FBAds* fb = MakeFBAds();
    EXPECT_TRUE(Debug::Logged("Interstitial ad failed to load with error: No fill", LogLevel::Error));
    EXPECT_FALSE(fb->isInterstitialLoaded);

    // The first call finds neither network ready, so it only starts a mediation load and asks the
    // primary network again. The ad does not open by itself when that load ends; it takes the next
    // call.
    fb->ShowInterstitial();
    EXPECT_FALSE(ads.progress->isShowing()) << "no popup on the fallback";
    EXPECT_EQ(ads.mediation->interstitials.loadsStarted, 1);
    EXPECT_EQ(ads.primary->settings().interstitials.created, 2);
    Seconds(1.1);
    EXPECT_TRUE(Overlays().empty());

    fb->ShowInterstitial();
    EXPECT_EQ(ads.mediation->interstitials.shown, 1);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Overlays().size(), 1u);
    // One request at start and one for each of the two calls make 3, all of them failed or
    // pending.
    EXPECT_EQ(ads.primary->settings().interstitials.created, 3) << "the primary network is asked again too";
}

TEST_F(FBAdsTest, BannerIsOneStripAtTheBottomOrTheMediationBannerOnFailure) {
    struct Case {
        bool fail;
        int shows;
        int primaryStrips, mediationStrips;
    };
    // Showing twice must still leave one strip, whichever network supplies it.
    for (Case c : {Case{false, 1, 1, 0}, Case{false, 2, 1, 0}, Case{true, 1, 0, 1}, Case{true, 2, 0, 1}}) {
        SetUp();
        ads.primary->settings().banners.failLoads = c.fail;
        FBAds* fb = MakeFBAds();
        // With a mediation banner already up, a primary banner that loads has to take it down, and
        // a failed one must not add a second mediation strip.
        ads.mediation->ShowBanner(MediationBannerPosition::Bottom, MediationBannerSize::Smart);
        for (int i = 0; i < c.shows; ++i) {
            fb->Show_Banner_ADS();
            Seconds(1.1);
        }
        EXPECT_EQ(Strips("AdBanner"), c.primaryStrips);
        EXPECT_EQ(Strips("MediationBanner"), c.mediationStrips);
        EXPECT_EQ(Debug::Logged("Banner failed to load with error: No fill", LogLevel::Error), c.fail);
        if (c.primaryStrips == 1) {
            // The strip count checked above means the object exists, so the lookup can be
            // dereferenced. The expected strip spans the full width and is 50 high, starting at y
            // = 0, the bottom edge.
            Rect strip = static_cast<RectTransform&>(GameObject::Find("AdBanner")->transform()).ScreenRect();
            EXPECT_EQ(strip, (Rect{0, 0, float(Screen::width), 50}));
        }
        fb->HideBanner_ADS();
        Headless::AdvanceFrames(1);
        EXPECT_EQ(Strips("AdBanner") + Strips("MediationBanner"), 0);
    }
}

TEST_F(FBAdsTest, BannerHiddenBeforeItLoadsNeverAppears) {
    FBAds* fb = MakeFBAds();
    fb->Show_Banner_ADS();
    // Two frames are far shorter than the load, so the hide arrives while the banner is still
    // pending. The 1.5 s afterwards would be enough for it to load and appear.
    Headless::AdvanceFrames(2);
    fb->HideBanner_ADS();
    Seconds(1.5);
    EXPECT_EQ(Strips("AdBanner") + Strips("MediationBanner"), 0);
}

TEST_F(FBAdsTest, RewardedVideoPaysOnANormalCloseOnlyAndLoadsTheNext) {
    enum class End { CloseAfterCountdown, CloseEarly, SystemDestroys };
    struct Case {
        End end;
        int rewards;
        bool didClose;
    };
    // Closing pays even after 3 of the 15 seconds; only a video destroyed by the system pays
    // nothing and leaves didClose false.
    for (Case c : {Case{End::CloseAfterCountdown, 1, true}, Case{End::CloseEarly, 1, true},
                   Case{End::SystemDestroys, 0, false}}) {
        SetUp();
        int rewards = 0;
        FBAds::onRewardedVideoFinished.Subscribe([&] { ++rewards; });
        FBAds* fb = MakeFBAds();
        fb->ShowRewardedVideo();
        EXPECT_FALSE(fb->isLoaded);
        ASSERT_EQ(Overlays().size(), 1u);
        EXPECT_EQ(CountdownText(Overlays()[0]), "15");
        Seconds(c.end == End::CloseAfterCountdown ? 15.1 : 3.0);
        if (c.end == End::SystemDestroys)
            ads.primary->DestroyShowingRewardedVideo();
        else
            PressClose(Overlays()[0]);
        // Covers the load of the next video, which is requested after all three endings, so
        // `created` reaches 2 in each row.
        Seconds(1.2);
        EXPECT_TRUE(Overlays().empty());
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(fb->didClose, c.didClose);
        EXPECT_EQ(Debug::Logged("Rewarded video activity destroyed without being completed.", LogLevel::Log),
                  c.end == End::SystemDestroys);
        // Server validation follows the full countdown, not the close, so an early close pays the
        // reward without this line in the log.
        EXPECT_EQ(Debug::Logged("Rewarded video ad validated by server", LogLevel::Log),
                  c.end == End::CloseAfterCountdown);
        EXPECT_TRUE(fb->isLoaded) << "the next video is ready";
        EXPECT_EQ(ads.primary->settings().rewardedVideos.created, 2);
    }
}

TEST_F(FBAdsTest, NoInternetShowsTheToastAndNothingElse) {
    FBAds* fb = MakeFBAds();
    // The video was loaded before the connection went. It must stay loaded and unshown, with no
    // new request and no turn to mediation.
    Device::SetInternetReachable(false);
    fb->ShowRewardedVideo();
    EXPECT_EQ(ShownText("Toast"), "No internet connection!");
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(Overlays().empty());
    EXPECT_TRUE(fb->isLoaded);
    EXPECT_EQ(ads.primary->settings().rewardedVideos.created, 1);
    EXPECT_EQ(ads.mediation->rewardedVideos.loadsStarted, 0);
    Seconds(2.1);
    EXPECT_EQ(GameObject::Find("Toast"), nullptr) << "the toast goes after two seconds";
}

TEST_F(FBAdsTest, WithoutALoadedVideoTheMediationVideoCompletesOnlyWhenWatched) {
    ads.primary->settings().rewardedVideos.failLoads = true;
    struct Case {
        double watchSeconds;
        int completions;
    };
    for (Case c : {Case{15.1, 1}, Case{4.0, 0}}) {
        SetUp();
        // SetUp has just installed new networks, so the failure is set again here, before the
        // controller's first load.
        ads.primary->settings().rewardedVideos.failLoads = true;
        int completions = 0, primaryRewards = 0;
        std::string network, location;
        AdMediation::onRewardedAdCompleted().Subscribe([&](const std::string& n, const std::string& l) {
            ++completions;
            network = n;
            location = l;
        });
        FBAds::onRewardedVideoFinished.Subscribe([&] { ++primaryRewards; });
        FBAds* fb = MakeFBAds();
        EXPECT_TRUE(Debug::Logged("RewardedVideo ad failed to load with error: No fill", LogLevel::Error));
        fb->ShowRewardedVideo();
        EXPECT_EQ(ads.mediation->rewardedVideos.loadsStarted, 1);
        Seconds(1.1);
        EXPECT_TRUE(Overlays().empty());
        // The first call only started the mediation load; this one shows the result.
        fb->ShowRewardedVideo();
        ASSERT_EQ(Overlays().size(), 1u);
        // Unlike the primary video, closing the mediation one early pays nothing: 4 s gives no
        // completion, 15.1 s gives one.
        Seconds(c.watchSeconds);
        PressClose(Overlays()[0]);
        Headless::AdvanceFrames(3);
        EXPECT_EQ(completions, c.completions);
        if (c.completions) {
            EXPECT_EQ(network, "standin");
            EXPECT_EQ(location, "default");
        }
        // A mediation video reports through its own event only, so code that grants rewards has to
        // listen to both.
        EXPECT_EQ(primaryRewards, 0);
    }
}

TEST_F(FBAdsTest, ADestroyedControllerGetsNoLateCallbacks) {
    int rewards = 0;
    FBAds::onRewardedVideoFinished.Subscribe([&] { ++rewards; });
    FBAds* fb = MakeFBAds();
    // Leaves two callbacks outstanding when the controller goes: the close of the open video and
    // the load of the banner.
    fb->ShowRewardedVideo();
    fb->Show_Banner_ADS();
    Destroy(&fb->gameObject());
    Headless::AdvanceFrames(1);
    ASSERT_EQ(FBAds::instance, nullptr);
    // The overlay outlives the controller, so its close button still works. Neither this click nor
    // the banner load finishing within the next 1.2 s may pay a reward or put up a strip.
    PressClose(Overlays()[0]);
    Seconds(1.2);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Strips("AdBanner"), 0);
}

}  // namespace
