// The shop's coin video against the stand-in ad networks: it pays its 500 coins only
// when a video it started is watched, through either network, and never twice.

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "common/stored_keys.h"
#include "content/sound/sound_clips.h"
#include "menus/kite_buy_select.h"
#include "menus/sound_manager.h"
#include "platform/audio.h"

namespace {

using S = StoredSettings;
constexpr int kStartCoins = 500;

class ShopVideoTest : public AdsTest {
protected:
    // The looping test also calls this by hand, with no TearDown in between, so whatever a case
    // relies on is set again here: the 500 stored coins, an empty audio log and a new shop that
    // has had one frame to start.
    void SetUp() override {
        AdsTest::SetUp();
        Sound_Manager::ResetStatics();
        AudioLog::Clear();
        S::WriteInt(Keys::TOTAL_COIN, kStartCoins);
        BuildSoundObject();
        shop = GameObject::Create("Main Camera")->AddComponent<Kite_Buy_Select>();
        Headless::AdvanceFrames(1);
    }
    void TearDown() override {
        AdsTest::TearDown();
        Sound_Manager::ResetStatics();
    }
    // Counts the starts logged on the coin source since SetUp last cleared the log, so the figure
    // belongs to one case.
    static int CoinSounds() {
        int count = 0;
        for (const AudioEvent& e : AudioLog::Events())
            count += e.kind == AudioEventKind::Play && e.source == "Coin_Collect";
        return count;
    }

    Kite_Buy_Select* shop = nullptr;
};

TEST_F(ShopVideoTest, AWatchedPrimaryVideoPaysOnceAnEndedOneNothing) {
    enum class End { Watched, ClosedEarly, Destroyed };
    struct Case {
        End end;
        int coins;
    };
    // Closing early still pays, 500 + 500 = 1000, just as a full watch does. A video destroyed
    // while showing leaves the total at 500 and plays no coin sound.
    for (Case c : {Case{End::Watched, kStartCoins + 500}, Case{End::ClosedEarly, kStartCoins + 500},
                   Case{End::Destroyed, kStartCoins}}) {
        SetUp();
        // Marks a home screen reward as pending, so that the 0 read after the press shows the shop
        // clearing it.
        S::WriteInt(Keys::VIDEO_REWARD_CLICK, 1);
        MakeFBAds();
        shop->WatchVideo_TO_FreeCoin();
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), kStartCoins) << "nothing before the video";
        EXPECT_EQ(S::ReadInt(Keys::VIDEO_REWARD_CLICK), 0) << "the home screen's reward is not paid too";
        ASSERT_EQ(Overlays().size(), 1u);
        Seconds(c.end == End::Watched ? 15.1 : 3.0);
        if (c.end == End::Destroyed)
            ads.primary->DestroyShowingRewardedVideo();
        else
            PressClose(Overlays()[0]);
        Seconds(1.2);
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), c.coins);
        EXPECT_EQ(CoinSounds(), c.coins > kStartCoins ? 1 : 0);

        // The next video, started elsewhere, is not the shop's to pay.
        S::WriteInt(Keys::VIDEO_REWARD_CLICK, 1);
        // The shop's own video is settled by now, so a further finish event must leave the total
        // as it is, whether the case paid or not.
        FBAds::onRewardedVideoFinished.Invoke();
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), c.coins);
    }
}

TEST_F(ShopVideoTest, TheMediationVideoPaysWhenThePrimaryHasNone) {
    ads.primary->settings().rewardedVideos.failLoads = true;
    MakeFBAds();
    shop->WatchVideo_TO_FreeCoin();  // nothing ready: asks the mediation manager to load
    Seconds(1.1);
    EXPECT_TRUE(Overlays().empty());
    // The press above opened no overlay, so this completion belongs to no video of the shop's.
    AdMediation::onRewardedAdCompleted().Invoke("standin", "default");
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), kStartCoins) << "a video that never showed pays nothing";

    shop->WatchVideo_TO_FreeCoin();
    ASSERT_EQ(Overlays().size(), 1u);
    Seconds(15.1);
    PressClose(Overlays()[0]);
    Headless::AdvanceFrames(3);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), kStartCoins + 500);
}

TEST_F(ShopVideoTest, NoControllerNoInternetOrAClosedShopPayNothing) {
    // A press that starts no video must not entitle the shop to a payment, so the finish event is
    // raised by hand after it.
    shop->WatchVideo_TO_FreeCoin();  // no ad controller yet
    FBAds::onRewardedVideoFinished.Invoke();
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), kStartCoins);

    MakeFBAds();
    Device::SetInternetReachable(false);
    shop->WatchVideo_TO_FreeCoin();
    EXPECT_EQ(ShownText("Toast"), "No internet connection!");
    FBAds::onRewardedVideoFinished.Invoke();
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), kStartCoins);

    Device::SetInternetReachable(true);
    shop->WatchVideo_TO_FreeCoin();
    ASSERT_EQ(Overlays().size(), 1u);
    // Disabling the shop drops its claim on the running video. It is enabled again before the last
    // event, so the unchanged total shows that the claim itself is gone, not merely that a
    // disabled shop does not listen.
    shop->SetEnabled(false);
    Seconds(15.1);
    PressClose(Overlays()[0]);
    Seconds(1.2);
    shop->SetEnabled(true);
    FBAds::onRewardedVideoFinished.Invoke();
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), kStartCoins);
}

}  // namespace
