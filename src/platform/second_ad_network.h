#pragma once
// The second ad network: initialised with an application id; interstitials
// created with a unit id and loaded with a request that describes the audience.
// Events are delivered inside the frame on the game thread, never after Destroy.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"

// Who the ad is for, sent with every load.
struct AdRequest {
    enum class Gender { Unknown, Male, Female };
    struct Date {
        int year = 0, month = 0, day = 0;
    };
    std::vector<std::string> testDevices;  // devices that receive test ads
    std::vector<std::string> keywords;     // what the app is about
    Gender gender = Gender::Unknown;       // of the player
    Date birthday;                         // of the player; year 0 when unknown
    bool tagForChildDirectedTreatment = false;  // the app is directed at children
    std::map<std::string, std::string> extras;  // network-specific settings
};

// One interstitial of the second network.
class SecondNetworkInterstitial {
public:
    virtual ~SecondNetworkInterstitial() = default;
    Event<> onAdLoaded;                          // the ad can be shown
    Event<const std::string&> onAdFailedToLoad;  // the load failed; the argument says why
    Event<> onAdOpening;                         // the ad covers the screen
    Event<> onAdClosed;                          // the player closed it
    Event<> onAdLeavingApplication;              // the player followed the ad out of the game

    // Starts loading with `request`; onAdLoaded or onAdFailedToLoad follows in a later frame.
    virtual void LoadAd(const AdRequest& request) = 0;
    // Loaded and not yet shown.
    virtual bool IsLoaded() const = 0;
    // Shows a loaded ad full screen; false (nothing shown) when not loaded.
    virtual bool Show() = 0;
    // Releases the ad: no further events.
    virtual void Destroy() = 0;
};

// The network itself. One is installed by the app (or a test); none means no ads.
class SecondAdNetwork {
public:
    virtual ~SecondAdNetwork() = default;

    // Starts the network for application `appId`; may be called before any ad is made.
    virtual void Initialize(const std::string& appId) = 0;
    // A new, unloaded interstitial for unit `unitId`.
    virtual std::shared_ptr<SecondNetworkInterstitial> CreateInterstitial(const std::string& unitId) = 0;

    // The installed network, or null.
    static SecondAdNetwork* Installed() { return installed_.get(); }
    // Installs `network` (null removes it); the previous one is released.
    static void Install(std::shared_ptr<SecondAdNetwork> network) { installed_ = std::move(network); }

private:
    static inline std::shared_ptr<SecondAdNetwork> installed_;
};
