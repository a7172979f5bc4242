#pragma once
// The working ad controller, alive for the whole run: the primary network's
// interstitial, banner and rewarded video, with the mediation manager as the
// fallback when the primary network has nothing loaded.
//
// A finished rewarded video of the primary network is announced through
// `onRewardedVideoFinished`; the home screen and the level controller subscribe
// when enabled and unsubscribe when disabled, so only the live scene is paid.

#include <memory>
#include <string>

#include "platform/ad_network.h"
#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/sequence.h"

class FBAds : public Behaviour {
public:
    static inline Ref<FBAds> instance;  // the live controller, null when there is none
    // A primary-network rewarded video was closed normally: pay its reward.
    static inline Event<> onRewardedVideoFinished;
    // Back to no controller and no subscribers (tests).
    static void ResetStatics();

    static constexpr const char* kImageTestPrefix = "IMG_16_9_APP_INSTALL#";
    static constexpr const char* kVideoTestPrefix = "VID_HD_16_9_15S_APP_INSTALL#";
    static constexpr const char* kRewardUserId = "USER_ID";
    static constexpr const char* kRewardCurrency = "REWARD_ID";
    static constexpr const char* kLoadingText = "ads loading...";
    static constexpr const char* kNoInternetText = "No internet connection!";
    static constexpr float kPopupSeconds = 1.f;         // the loading dialog hides itself after this
    static constexpr float kShowDelaySeconds = 1.5f;    // the interstitial follows the dialog after this

    std::shared_ptr<InterstitialAd> interstitialAd;    // the interstitial being loaded or ready
    std::shared_ptr<AdView> adView;                    // the banner
    std::shared_ptr<RewardedVideoAd> rewardedVideoAd;  // the rewarded video being loaded or ready
    bool isInterstitialLoaded = false;  // an interstitial is ready
    bool isRewardvideoLoaded = false;   // not used
    bool istest_ad = true;              // use the network's test ads
    std::string Bannerid, Interstitialid, Rewardvideoid;  // placement ids, from the configuration
    bool isLoaded = false;   // a rewarded video is ready
    bool didClose = false;   // the last rewarded video was closed normally

    void ShowInterstitial();
    void Show_Banner_ADS();
    void HideBanner_ADS();
    void ShowRewardedVideo();
    void LoadInterstitial();
    void LoadBanner();
    void LoadRewardedVideo();
    // Shows the "ads loading..." dialog and hides it after a second.
    void Loading_Popup();
    void HideProgressDialog();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Sequence ShowInterstitialAfterPopup();
    Sequence HidePopupLater();
    std::string PlacementId(const std::string& id, const char* testPrefix) const;

    bool adsOn_ = false;           // a configuration was found
    SequenceId popupHide_ = 0;     // the pending hide of the loading dialog
};
