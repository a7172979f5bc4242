#pragma once
// Stand-in of the ad mediation manager. Loads finish after `loadSeconds` of real
// time and succeed unless a test switches failures on; shown ads are the shared
// full-screen overlay; the banner is a strip at the bottom. The rewarded-completed
// notification is raised in the frame after a rewarded video is closed with its
// countdown run out; an early close completes nothing.

#include <memory>
#include <string>

#include "platform/ad_mediation.h"
#include "platform/standin/overlay_host.h"

namespace standin {

class StandInAdMediation : public AdMediation, public std::enable_shared_from_this<StandInAdMediation> {
public:
    // Test switches and counts for one kind of ad.
    struct Kind {
        bool failLoads = false;  // every load fails
        int loadsStarted = 0;    // loads begun
        int shown = 0;           // ads shown
    };
    Kind interstitials, rewardedVideos;
    bool fillBanners = true;            // false: a banner asked for never shows (no fill)
    float loadSeconds = 1.f;            // real seconds a load takes
    float interstitialSeconds = 5.f;    // countdown of a shown interstitial
    float rewardedSeconds = 15.f;       // length of a rewarded video
    std::string networkName = "standin";  // reported with a completed rewarded video
    std::string location = "default";     // reported with a completed rewarded video
    static constexpr float kSmartBannerHeightUnits = 50.f;  // a phone's smart banner height

    bool IsInterstitialReady() override { return interstitial_ == State::Ready; }
    void ShowInterstitial() override {
        if (interstitial_ != State::Ready) return;
        interstitial_ = State::Idle;
        ++interstitials.shown;
        AdOverlay::Create("Advertisement", interstitialSeconds);
    }
    void LoadInterstitial() override { Load(interstitial_, interstitials); }

    void ShowBanner(MediationBannerPosition position, MediationBannerSize) override {
        if (banner_ || !fillBanners) return;
        banner_ = MakeBannerStrip("MediationBanner", kSmartBannerHeightUnits,
                                  position == MediationBannerPosition::Top, "Advertisement");
    }
    void HideBanner() override {
        RemoveElement(banner_.Get());
        banner_ = nullptr;
    }
    // The banner on the screen, or null.
    GameObject* banner() const { return banner_.Get(); }

    bool IsRewardedVideoReady() override { return rewarded_ == State::Ready; }
    void ShowRewardedVideo() override {
        if (rewarded_ != State::Ready) return;
        rewarded_ = State::Idle;
        ++rewardedVideos.shown;
        AdOverlay* overlay = AdOverlay::Create("Rewarded video", rewardedSeconds);
        std::weak_ptr<StandInAdMediation> weak = weak_from_this();
        overlay->onClose = [weak](bool watchedToEnd) {
            if (!watchedToEnd) return;
            RunAfter(0.f, [weak] {
                if (auto self = weak.lock()) onRewardedAdCompleted().Invoke(self->networkName, self->location);
            });
        };
    }
    void LoadRewardedVideo() override { Load(rewarded_, rewardedVideos); }

private:
    enum class State { Idle, Loading, Ready };

    void Load(State& state, Kind& kind) {
        if (state != State::Idle) return;
        state = State::Loading;
        ++kind.loadsStarted;
        std::weak_ptr<StandInAdMediation> weak = weak_from_this();
        bool fail = kind.failLoads;
        RunAfter(loadSeconds, [weak, &state, fail] {
            // `state` is a member: only touched while the manager lives.
            if (weak.lock()) state = fail ? State::Idle : State::Ready;
        });
    }

    State interstitial_ = State::Idle;
    State rewarded_ = State::Idle;
    Ref<GameObject> banner_;
};

}  // namespace standin
