#pragma once
// Stand-in of the primary ad network. Loads finish after `loadSeconds` of real time
// and succeed unless a test switches failures on for that kind of ad (an empty
// placement id always fails). A shown interstitial or rewarded video is a
// full-screen overlay with a countdown and a close button; a banner is a strip.
// Events are queued to the overlay driver, so they arrive in a later frame, inside
// it, and never after Dispose or once the registered owner is gone.

#include <memory>
#include <string>
#include <utility>

#include "platform/ad_network.h"
#include "platform/standin/overlay_host.h"

namespace standin {

class StandInAdNetwork : public AdNetwork {
public:
    // Test switches for one kind of ad.
    struct Kind {
        bool failLoads = false;          // every load fails with `error`
        std::string error = "No fill";   // the error a failed load reports
        int created = 0;                 // ads of this kind made so far
        int loadsStarted = 0;            // LoadAd calls so far
        std::string lastPlacementId;     // the id the latest ad was made with
    };
    struct Settings {
        Kind interstitials, banners, rewardedVideos;
        float loadSeconds = 1.f;              // real seconds a load takes
        float interstitialSeconds = 5.f;      // countdown of a shown interstitial
        float rewardedSeconds = 15.f;         // length of a rewarded video
        bool failServerValidation = false;    // the reward server refuses watched videos
        RewardData lastReward;                // what the latest rewarded video carried
        Ref<AdOverlay> showingRewarded;       // the rewarded video on the screen, if any
        std::function<void()> destroyShowingRewarded;  // ends it as the system would
    };

    Settings& settings() { return *settings_; }

    // The system takes the showing rewarded video away without a close (no effect without one).
    void DestroyShowingRewardedVideo() {
        if (auto end = std::move(settings_->destroyShowingRewarded)) end();
    }

    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& placementId) override;
    std::shared_ptr<AdView> CreateBanner(const std::string& placementId, AdSize size) override;
    std::shared_ptr<RewardedVideoAd> CreateRewardedVideo(const std::string& placementId,
                                                         const RewardData& reward) override;

private:
    std::shared_ptr<Settings> settings_ = std::make_shared<Settings>();
};

namespace detail {

// Registration, disposal and the load cycle that the three kinds share.
template <class Derived>
class StandInAd : public std::enable_shared_from_this<Derived> {
public:
    enum class State { Idle, Loading, Loaded, Showing, Shown };

    StandInAd(std::shared_ptr<StandInAdNetwork::Settings> settings, StandInAdNetwork::Kind& kind,
              std::string placementId)
        : settings_(std::move(settings)), kind_(&kind), placementId_(std::move(placementId)) {
        ++kind_->created;
        kind_->lastPlacementId = placementId_;
    }

protected:
    // Whether events may still reach the game.
    bool Live() const { return !disposed_ && (!registered_ || owner_); }

    void RegisterOwner(GameObject& owner) {
        registered_ = true;
        owner_ = &owner;
    }

    // Raises `event` in a later frame if the ad is still live then.
    template <class Member, class... Args>
    void DeliverLater(Member event, Args... args) {
        std::weak_ptr<Derived> weak = this->weak_from_this();
        RunAfter(0.f, [weak, event, args...] {
            std::shared_ptr<Derived> self = weak.lock();
            if (self && self->Live()) (self.get()->*event).Invoke(args...);
        });
    }

    // One load: succeeds or fails on the switch, after the load time.
    template <class LoadedEvent, class FailedEvent>
    void StartLoad(LoadedEvent loaded, FailedEvent failed) {
        if (disposed_ || state_ == State::Showing || state_ == State::Shown) return;
        ++kind_->loadsStarted;
        state_ = State::Loading;
        int token = ++loadToken_;
        bool fail = kind_->failLoads || placementId_.empty();
        std::string error = placementId_.empty() ? std::string("Invalid placement id") : kind_->error;
        std::weak_ptr<Derived> weak = this->weak_from_this();
        RunAfter(settings_->loadSeconds, [weak, token, fail, error, loaded, failed] {
            std::shared_ptr<Derived> self = weak.lock();
            if (!self || !self->Live() || self->loadToken_ != token || self->state_ != State::Loading) return;
            self->state_ = fail ? State::Idle : State::Loaded;
            if (fail)
                (self.get()->*failed).Invoke(error);
            else
                (self.get()->*loaded).Invoke();
        });
    }

    std::shared_ptr<StandInAdNetwork::Settings> settings_;
    StandInAdNetwork::Kind* kind_;
    std::string placementId_;
    State state_ = State::Idle;
    bool disposed_ = false;
    bool registered_ = false;
    Ref<GameObject> owner_;
    int loadToken_ = 0;
};

class StandInInterstitial final : public InterstitialAd, public StandInAd<StandInInterstitial> {
public:
    using StandInAd::StandInAd;

    void Register(GameObject& owner) override { RegisterOwner(owner); }
    void LoadAd() override { StartLoad(&StandInInterstitial::onLoaded, &StandInInterstitial::onFailed); }
    bool IsValid() const override { return !disposed_ && state_ == State::Loaded; }
    bool Show() override {
        if (!IsValid()) return false;
        state_ = State::Showing;
        // The overlay keeps the ad alive while it is on the screen.
        std::shared_ptr<StandInInterstitial> self = shared_from_this();
        AdOverlay* overlay = AdOverlay::Create("Advertisement", settings_->interstitialSeconds);
        overlay->onAdClick = [self] { self->DeliverLater(&StandInInterstitial::onClick); };
        overlay->onClose = [self](bool) {
            self->state_ = State::Shown;
            self->DeliverLater(&StandInInterstitial::onClosed);
        };
        DeliverLater(&StandInInterstitial::onImpression);
        return true;
    }
    void Dispose() override { disposed_ = true; }
};

class StandInAdView final : public AdView, public StandInAd<StandInAdView> {
public:
    using StandInAd::StandInAd;

    void Register(GameObject& owner) override { RegisterOwner(owner); }
    void LoadAd() override { StartLoad(&StandInAdView::onLoaded, &StandInAdView::onFailed); }
    bool Show(AdPosition position) override {
        if (disposed_ || (state_ != State::Loaded && state_ != State::Showing)) return false;
        RemoveElement(strip_.Get());
        strip_ = MakeBannerStrip("AdBanner", kBannerHeightUnits, position == AdPosition::TOP, "Advertisement");
        if (state_ == State::Loaded) DeliverLater(&StandInAdView::onImpression);
        state_ = State::Showing;
        return true;
    }
    void Dispose() override {
        disposed_ = true;
        RemoveElement(strip_.Get());
        strip_ = nullptr;
    }

    static constexpr float kBannerHeightUnits = 50.f;

private:
    Ref<GameObject> strip_;
};

class StandInRewardedVideo final : public RewardedVideoAd, public StandInAd<StandInRewardedVideo> {
public:
    StandInRewardedVideo(std::shared_ptr<StandInAdNetwork::Settings> settings, StandInAdNetwork::Kind& kind,
                         std::string placementId, RewardData reward)
        : StandInAd(std::move(settings), kind, std::move(placementId)), reward_(std::move(reward)) {
        settings_->lastReward = reward_;
    }

    void Register(GameObject& owner) override { RegisterOwner(owner); }
    void LoadAd() override { StartLoad(&StandInRewardedVideo::onLoaded, &StandInRewardedVideo::onFailed); }
    bool IsValid() const override { return !disposed_ && state_ == State::Loaded; }
    bool Show() override {
        if (!IsValid()) return false;
        state_ = State::Showing;
        std::shared_ptr<StandInRewardedVideo> self = shared_from_this();
        AdOverlay* overlay = AdOverlay::Create("Rewarded video", settings_->rewardedSeconds);
        Ref<AdOverlay> shown = overlay;
        settings_->showingRewarded = shown;
        overlay->onAdClick = [self] { self->DeliverLater(&StandInRewardedVideo::onClick); };
        overlay->onCountdownEnd = [self] {
            self->DeliverLater(self->settings_->failServerValidation ? &StandInRewardedVideo::onNotValidated
                                                                     : &StandInRewardedVideo::onServerValidated);
        };
        overlay->onClose = [self](bool) {
            self->Finish();
            self->DeliverLater(&StandInRewardedVideo::onClosed);
            self->DeliverLater(&StandInRewardedVideo::onActivityDestroyed);
        };
        std::weak_ptr<StandInRewardedVideo> weak = self;
        settings_->destroyShowingRewarded = [weak, shown] {
            if (shown) shown->Remove();
            if (auto video = weak.lock()) {
                video->Finish();
                video->DeliverLater(&StandInRewardedVideo::onActivityDestroyed);
            }
        };
        DeliverLater(&StandInRewardedVideo::onImpression);
        return true;
    }
    void Dispose() override { disposed_ = true; }

private:
    void Finish() {
        state_ = State::Shown;
        settings_->showingRewarded = nullptr;
        settings_->destroyShowingRewarded = nullptr;
    }

    RewardData reward_;
};

}  // namespace detail

inline std::shared_ptr<InterstitialAd> StandInAdNetwork::CreateInterstitial(const std::string& placementId) {
    return std::make_shared<detail::StandInInterstitial>(settings_, settings_->interstitials, placementId);
}

inline std::shared_ptr<AdView> StandInAdNetwork::CreateBanner(const std::string& placementId, AdSize) {
    return std::make_shared<detail::StandInAdView>(settings_, settings_->banners, placementId);
}

inline std::shared_ptr<RewardedVideoAd> StandInAdNetwork::CreateRewardedVideo(const std::string& placementId,
                                                                             const RewardData& reward) {
    return std::make_shared<detail::StandInRewardedVideo>(settings_, settings_->rewardedVideos, placementId,
                                                          reward);
}

}  // namespace standin
