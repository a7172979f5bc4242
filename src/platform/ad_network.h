#pragma once
// The primary ad network: interstitials, banners and rewarded videos.
//
// The game creates an ad object with a placement id, subscribes to its events,
// registers it with its owner object and loads it. Every event is delivered inside
// the frame on the game thread, and only while the registered owner lives and the
// ad has not been disposed. Ads are shared objects: an event handler may drop the
// game's last reference to the ad that raised it.

#include <memory>
#include <string>

#include "platform/event.h"
#include "platform/object.h"

// What the network reports with a rewarded video (user and currency of the reward).
struct RewardData {
    std::string userId;    // the player the reward is for
    std::string currency;  // what is rewarded
};

// Banner sizes the network offers.
enum class AdSize { BANNER_HEIGHT_50 };  // full width, 50 interface units high
// Where a banner sits on the screen.
enum class AdPosition { BOTTOM, TOP };

// One full-screen interstitial ad.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    Event<> onLoaded;                    // the ad can be shown
    Event<const std::string&> onFailed;  // the load failed; the argument says why
    Event<> onImpression;                // the ad appeared on the screen
    Event<> onClick;                     // the player tapped the ad
    Event<> onClosed;                    // the player closed the shown ad

    // Ties event delivery to `owner`: no event arrives once it is destroyed.
    virtual void Register(GameObject& owner) = 0;
    // Starts loading; onLoaded or onFailed follows in a later frame.
    virtual void LoadAd() = 0;
    // Loaded and neither shown nor disposed.
    virtual bool IsValid() const = 0;
    // Shows a loaded ad full screen; false (nothing shown) when not valid.
    virtual bool Show() = 0;
    // Releases the ad: no further events; a pending load is dropped.
    virtual void Dispose() = 0;
};

// One banner view.
class AdView {
public:
    virtual ~AdView() = default;
    Event<> onLoaded;                    // the banner can be shown
    Event<const std::string&> onFailed;  // the load failed; the argument says why
    Event<> onImpression;                // the banner appeared on the screen
    Event<> onClick;                     // the player tapped the banner

    // Ties event delivery to `owner`: no event arrives once it is destroyed.
    virtual void Register(GameObject& owner) = 0;
    // Starts loading; onLoaded or onFailed follows in a later frame.
    virtual void LoadAd() = 0;
    // Shows a loaded banner at `position`; false (nothing shown) when not loaded or disposed.
    virtual bool Show(AdPosition position) = 0;
    // Removes the banner from the screen and releases it: no further events.
    virtual void Dispose() = 0;
};

// One rewarded video.
class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    Event<> onLoaded;                    // the video can be shown
    Event<const std::string&> onFailed;  // the load failed; the argument says why
    Event<> onImpression;                // the video appeared on the screen
    Event<> onClick;                     // the player tapped the video
    Event<> onServerValidated;           // the network's server confirmed the reward
    Event<> onNotValidated;              // the network's server refused the reward
    Event<> onClosed;                    // the player closed the video, watched or not
    Event<> onActivityDestroyed;         // the system took the video away; after onClosed when closed normally

    // Ties event delivery to `owner`: no event arrives once it is destroyed.
    virtual void Register(GameObject& owner) = 0;
    // Starts loading; onLoaded or onFailed follows in a later frame.
    virtual void LoadAd() = 0;
    // Loaded and neither shown nor disposed.
    virtual bool IsValid() const = 0;
    // Shows a loaded video full screen; false (nothing shown) when not valid.
    virtual bool Show() = 0;
    // Releases the video: no further events; a pending load is dropped.
    virtual void Dispose() = 0;
};

// The network itself. One is installed by the app (or a test); none means no ads.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // A new, unloaded interstitial for `placementId`.
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& placementId) = 0;
    // A new, unloaded banner for `placementId` in `size`.
    virtual std::shared_ptr<AdView> CreateBanner(const std::string& placementId, AdSize size) = 0;
    // A new, unloaded rewarded video for `placementId` carrying `reward`.
    virtual std::shared_ptr<RewardedVideoAd> CreateRewardedVideo(const std::string& placementId,
                                                                 const RewardData& reward) = 0;

    // The installed network, or null.
    static AdNetwork* Installed() { return installed_.get(); }
    // Installs `network` (null removes it); the previous one is released.
    static void Install(std::shared_ptr<AdNetwork> network) { installed_ = std::move(network); }

private:
    static inline std::shared_ptr<AdNetwork> installed_;
};
