#pragma once
// Stand-in of the second ad network: it records the application id it was started
// with and every request; loads finish after `loadSeconds` of real time and
// succeed unless a test switches failures on; a shown interstitial is the same
// full-screen overlay as the primary network's.

#include <memory>
#include <string>
#include <vector>

#include "platform/second_ad_network.h"
#include "platform/standin/overlay_host.h"

namespace standin {

class StandInSecondAdNetwork : public SecondAdNetwork {
public:
    struct Settings {
        bool failLoads = false;             // every load fails with `error`
        std::string error = "No fill";      // the error a failed load reports
        float loadSeconds = 1.f;            // real seconds a load takes
        float interstitialSeconds = 5.f;    // countdown of a shown interstitial
        std::vector<std::string> initializedWith;  // app ids passed to Initialize, in order
        std::vector<std::string> createdUnits;     // unit ids of the interstitials made, in order
        std::vector<AdRequest> requests;           // every load's request, in order
        int destroyed = 0;                          // interstitials destroyed
    };

    Settings& settings() { return *settings_; }

    void Initialize(const std::string& appId) override { settings_->initializedWith.push_back(appId); }
    std::shared_ptr<SecondNetworkInterstitial> CreateInterstitial(const std::string& unitId) override;

private:
    std::shared_ptr<Settings> settings_ = std::make_shared<Settings>();
};

namespace detail {

class StandInSecondInterstitial final : public SecondNetworkInterstitial,
                                        public std::enable_shared_from_this<StandInSecondInterstitial> {
public:
    StandInSecondInterstitial(std::shared_ptr<StandInSecondAdNetwork::Settings> settings, std::string unitId)
        : settings_(std::move(settings)), unitId_(std::move(unitId)) {
        settings_->createdUnits.push_back(unitId_);
    }

    void LoadAd(const AdRequest& request) override {
        if (destroyed_) return;
        settings_->requests.push_back(request);
        loaded_ = false;
        int token = ++loadToken_;
        bool fail = settings_->failLoads || unitId_.empty();
        std::string error = unitId_.empty() ? std::string("Invalid ad unit id") : settings_->error;
        std::weak_ptr<StandInSecondInterstitial> weak = weak_from_this();
        RunAfter(settings_->loadSeconds, [weak, token, fail, error] {
            auto self = weak.lock();
            if (!self || self->destroyed_ || self->loadToken_ != token) return;
            self->loaded_ = !fail;
            if (fail)
                self->onAdFailedToLoad.Invoke(error);
            else
                self->onAdLoaded.Invoke();
        });
    }
    bool IsLoaded() const override { return !destroyed_ && loaded_; }
    bool Show() override {
        if (!IsLoaded()) return false;
        loaded_ = false;
        auto self = shared_from_this();
        AdOverlay* overlay = AdOverlay::Create("Advertisement", settings_->interstitialSeconds);
        overlay->onAdClick = [self] { self->Later(&StandInSecondInterstitial::onAdLeavingApplication); };
        overlay->onClose = [self](bool) { self->Later(&StandInSecondInterstitial::onAdClosed); };
        Later(&StandInSecondInterstitial::onAdOpening);
        return true;
    }
    void Destroy() override {
        if (!destroyed_) ++settings_->destroyed;
        destroyed_ = true;
    }

private:
    template <class Member>
    void Later(Member event) {
        std::weak_ptr<StandInSecondInterstitial> weak = weak_from_this();
        RunAfter(0.f, [weak, event] {
            auto self = weak.lock();
            if (self && !self->destroyed_) (self.get()->*event).Invoke();
        });
    }

    std::shared_ptr<StandInSecondAdNetwork::Settings> settings_;
    std::string unitId_;
    bool loaded_ = false;
    bool destroyed_ = false;
    int loadToken_ = 0;
};

}  // namespace detail

inline std::shared_ptr<SecondNetworkInterstitial> StandInSecondAdNetwork::CreateInterstitial(
    const std::string& unitId) {
    return std::make_shared<detail::StandInSecondInterstitial>(settings_, unitId);
}

}  // namespace standin
