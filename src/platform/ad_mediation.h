#pragma once
// The ad mediation manager of the mobile-services toolkit: it picks among its own
// networks and shows interstitials, a banner and rewarded videos. Its
// rewarded-completed notification is raised inside the frame, on the game thread.

#include <memory>
#include <string>

#include "platform/event.h"

// Where the mediation banner sits.
enum class MediationBannerPosition { Bottom, Top };
// Mediation banner sizes.
enum class MediationBannerSize { Smart };  // full width, height chosen for the screen

class AdMediation {
public:
    virtual ~AdMediation() = default;

    // An interstitial is loaded and can be shown now.
    virtual bool IsInterstitialReady() = 0;
    // Shows a ready interstitial; nothing when none is ready.
    virtual void ShowInterstitial() = 0;
    // Starts loading an interstitial (no effect while one is ready or loading).
    virtual void LoadInterstitial() = 0;
    // Shows the banner (one at most; a second call keeps the one banner).
    virtual void ShowBanner(MediationBannerPosition position, MediationBannerSize size) = 0;
    // Removes the banner; no effect without one.
    virtual void HideBanner() = 0;
    // A rewarded video is loaded and can be shown now.
    virtual bool IsRewardedVideoReady() = 0;
    // Shows a ready rewarded video; nothing when none is ready.
    virtual void ShowRewardedVideo() = 0;
    // Starts loading a rewarded video (no effect while one is ready or loading).
    virtual void LoadRewardedVideo() = 0;

    // Raised once when a rewarded video was watched to the end and closed, with the
    // network that served it and the placement location; not for an early close.
    static Event<const std::string&, const std::string&>& onRewardedAdCompleted() {
        return rewardedAdCompleted_;
    }

    // The installed manager, or null.
    static AdMediation* Installed() { return installed_.get(); }
    // Installs `manager` (null removes it); the previous one is released.
    static void Install(std::shared_ptr<AdMediation> manager) { installed_ = std::move(manager); }
    // No manager and no subscribers (tests).
    static void ResetForTests() {
        installed_ = nullptr;
        rewardedAdCompleted_.Clear();
    }

private:
    static inline std::shared_ptr<AdMediation> installed_;
    static inline Event<const std::string&, const std::string&> rewardedAdCompleted_;
};
