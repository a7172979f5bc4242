/*
 * Loads and shows interstitials, banners and rewarded videos through the installed AdNetwork, and
 * turns to AdMediation when a banner fails or no full-screen ad is ready. Awake has to copy the
 * configuration before Start preloads, because each load tests `adsOn_`. Interstitials and
 * rewarded videos go round a cycle: a load fills the field, the loaded callback raises the flag,
 * and showing empties the field and asks for the next ad.
 */
#include "ads/fb_ads.h"

#include "ads/ads_config.h"
#include "platform/ad_mediation.h"
#include "platform/debug.h"
#include "platform/persistent_instance.h"
#include "platform/device.h"
#include "platform/progress_dialog.h"
#include "platform/toast.h"

void FBAds::ResetStatics() {
    instance = nullptr;
    // The event is static, so its subscribers would otherwise outlast the controller.
    onRewardedVideoFinished.Clear();
}

void FBAds::Awake() {
    // A second controller that loses the claim stops here; its `adsOn_` stays false, so it
    // requests no ads.
    if (!ClaimPersistentInstance(instance, this)) return;
    if (const AdsSettings* settings = AdsConfig::Current()) {
        adsOn_ = true;
        istest_ad = settings->istest_ad;
        Bannerid = settings->Bannerid;
        Interstitialid = settings->Interstitialid;
        Rewardvideoid = settings->Rewardvideoid;
    }
}

void FBAds::Start() {
    // Only the controller that won the claim preloads. An empty id skips the preload of that kind,
    // and a banner waits until it is asked for.
    if (instance.Get() != this) return;
    if (!Interstitialid.empty()) LoadInterstitial();
    if (!Rewardvideoid.empty()) LoadRewardedVideo();
}

void FBAds::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the live controller.
    if (instance.Get() == this) instance = nullptr;
}

std::string FBAds::PlacementId(const std::string& id, const char* testPrefix) const {
    // In test mode the prefix goes in front: id "123" with the image prefix becomes
    // "IMG_16_9_APP_INSTALL#123".
    return istest_ad ? testPrefix + id : id;
}

void FBAds::LoadInterstitial() {
    AdNetwork* network = AdNetwork::Installed();
    if (!adsOn_ || !network) return;
    // The newest request replaces any pending one.
    if (interstitialAd) interstitialAd->Dispose();
    // Lowered before the new request, so that a show asked for in the meantime does not take the
    // old ad's readiness for the new one's.
    isInterstitialLoaded = false;
    std::shared_ptr<InterstitialAd> ad = network->CreateInterstitial(PlacementId(Interstitialid, kImageTestPrefix));
    // The ad holds its callbacks, so a strong pointer to the ad inside them would form a cycle and
    // keep it alive.
    std::weak_ptr<InterstitialAd> weak = ad;
    Ref<FBAds> self = this;
    ad->onLoaded.Subscribe([self, weak] {
        // A late callback from an ad that has since been replaced no longer matches the field, so
        // it cannot mark the current ad as ready.
        if (!self || self->interstitialAd != weak.lock()) return;
        self->isInterstitialLoaded = true;
        Debug::Log("Interstitial ad loaded.");
    });
    ad->onFailed.Subscribe([](const std::string& error) {
        Debug::LogError("Interstitial ad failed to load with error: " + error);
    });
    ad->onImpression.Subscribe([] { Debug::Log("Interstitial ad logged impression."); });
    ad->onClick.Subscribe([] { Debug::Log("Interstitial ad clicked."); });
    ad->onClosed.Subscribe([self, weak] {
        Debug::Log("Interstitial ad did close.");
        if (auto closed = weak.lock()) closed->Dispose();
        // Chosen: showing already asked for the next interstitial; that request stands
        // (loaded or not) rather than being thrown away for yet another one.
        if (self && !self->interstitialAd) self->LoadInterstitial();
    });
    ad->Register(gameObject());
    // The field is set before LoadAd, since the loaded callback compares its ad with the field and
    // might come at once.
    interstitialAd = ad;
    ad->LoadAd();
}

void FBAds::ShowInterstitial() {
    if (!adsOn_) return;
    if (isInterstitialLoaded) {
        StartSequence(ShowInterstitialAfterPopup());
        return;
    }
    // Nothing is ready, so a fresh primary request is made for a later call. Mediation fills this
    // call if it has an ad, and otherwise only starts loading one.
    LoadInterstitial();
    if (AdMediation* mediation = AdMediation::Installed()) {
        if (mediation->IsInterstitialReady())
            mediation->ShowInterstitial();
        else
            mediation->LoadInterstitial();
    }
}

// Chosen: real time for the dialog and the wait, as the dialog is the phone's own and
// the ad is outside the game; a stopped game clock then cannot leave the dialog up.
Sequence FBAds::ShowInterstitialAfterPopup() {
    Loading_Popup();
    co_await WaitRealtime(kShowDelaySeconds);
    // The popup's own timer hides the dialog after 1 second, before this wait of 1.5 ends. This
    // hide takes down a newer popup: one opened at 0.8 seconds would otherwise stay until 1.8.
    HideProgressDialog();
    // Tested again because the ad may have been replaced or become invalid during the wait; then
    // nothing is shown and only the reload below runs.
    if (isInterstitialLoaded && interstitialAd && interstitialAd->IsValid()) {
        // Handed to the network, which keeps it until it closes; the next request takes the field.
        std::shared_ptr<InterstitialAd> shown = std::exchange(interstitialAd, nullptr);
        shown->Show();
        isInterstitialLoaded = false;
    }
    LoadInterstitial();
}

void FBAds::Show_Banner_ADS() {
    if (!adsOn_) return;
    LoadBanner();
}

void FBAds::LoadBanner() {
    // The old banner goes before the network is tested, so a call without a network still removes
    // it.
    if (adView) {
        adView->Dispose();
        adView = nullptr;
    }
    AdNetwork* network = AdNetwork::Installed();
    if (!adsOn_ || !network) return;
    std::shared_ptr<AdView> view = network->CreateBanner(PlacementId(Bannerid, kImageTestPrefix), AdSize::BANNER_HEIGHT_50);
    std::weak_ptr<AdView> weak = view;
    view->onLoaded.Subscribe([weak] {
        Debug::Log("Banner loaded");
        // The banner is shown only once loaded. A mediation banner, perhaps put up after an
        // earlier failure, is then hidden so the two do not share the bottom of the screen.
        if (auto loaded = weak.lock()) loaded->Show(AdPosition::BOTTOM);
        if (AdMediation* mediation = AdMediation::Installed()) mediation->HideBanner();
    });
    view->onFailed.Subscribe([](const std::string& error) {
        Debug::LogError("Banner failed to load with error: " + error);
        if (AdMediation* mediation = AdMediation::Installed())
            mediation->ShowBanner(MediationBannerPosition::Bottom, MediationBannerSize::Smart);
    });
    view->onImpression.Subscribe([] { Debug::Log("Banner logged impression."); });
    view->onClick.Subscribe([] { Debug::Log("Banner clicked."); });
    view->Register(gameObject());
    adView = view;
    view->LoadAd();
}

void FBAds::HideBanner_ADS() {
    if (adView) {
        adView->Dispose();
        adView = nullptr;
    }
    // Either source may have supplied the visible banner, so both are told to hide.
    if (AdMediation* mediation = AdMediation::Installed()) mediation->HideBanner();
}

void FBAds::LoadRewardedVideo() {
    AdNetwork* network = AdNetwork::Installed();
    if (!adsOn_ || !network) return;
    if (rewardedVideoAd) rewardedVideoAd->Dispose();
    isLoaded = false;
    std::shared_ptr<RewardedVideoAd> ad = network->CreateRewardedVideo(
        PlacementId(Rewardvideoid, kVideoTestPrefix), RewardData{kRewardUserId, kRewardCurrency});
    std::weak_ptr<RewardedVideoAd> weak = ad;
    Ref<FBAds> self = this;
    ad->onLoaded.Subscribe([self, weak] {
        if (!self || self->rewardedVideoAd != weak.lock()) return;
        self->isLoaded = true;
        // `didClose` tells the activity callback whether a normal close came first, so a newly
        // loaded video starts without one.
        self->didClose = false;
        Debug::Log("Rewarded video ad loaded.");
    });
    ad->onFailed.Subscribe([](const std::string& error) {
        Debug::LogError("RewardedVideo ad failed to load with error: " + error);
    });
    ad->onImpression.Subscribe([] { Debug::Log("Rewarded video ad logged impression."); });
    ad->onClick.Subscribe([] { Debug::Log("Rewarded video ad clicked."); });
    ad->onServerValidated.Subscribe([] { Debug::Log("Rewarded video ad validated by server"); });
    ad->onNotValidated.Subscribe([] { Debug::Log("Rewarded video ad not validated, or no response from server"); });
    ad->onClosed.Subscribe([self, weak] {
        if (!self) return;
        self->didClose = true;
        Debug::Log("Rewarded video ad did close.");
        if (auto closed = weak.lock()) closed->Dispose();
        if (!self->rewardedVideoAd) self->LoadRewardedVideo();
        // Subscribers are told last, when the closed ad is disposed and the request for its
        // successor has been dealt with.
        onRewardedVideoFinished.Invoke();
    });
    ad->onActivityDestroyed.Subscribe([self] {
        if (self && !self->didClose) Debug::Log("Rewarded video activity destroyed without being completed.");
    });
    ad->Register(gameObject());
    rewardedVideoAd = ad;
    ad->LoadAd();
}

void FBAds::ShowRewardedVideo() {
    // Tested before `adsOn_`, so an offline player gets the message even without a configuration.
    if (Device::internetReachability() == NetworkReachability::NotReachable) {
        if (Toast* toast = Toast::Installed()) toast->ShowShort(kNoInternetText);
        return;
    }
    if (!adsOn_) return;
    if (isLoaded && rewardedVideoAd && rewardedVideoAd->IsValid()) {
        // The field must be emptied before the reload below: LoadRewardedVideo disposes whatever
        // it finds there, which would be the video just shown.
        std::shared_ptr<RewardedVideoAd> shown = std::exchange(rewardedVideoAd, nullptr);
        shown->Show();
        isLoaded = false;
        LoadRewardedVideo();
        return;
    }
    LoadRewardedVideo();
    if (AdMediation* mediation = AdMediation::Installed()) {
        if (mediation->IsRewardedVideoReady())
            mediation->ShowRewardedVideo();
        else
            mediation->LoadRewardedVideo();
    }
}

void FBAds::Loading_Popup() {
    if (ProgressDialog* dialog = ProgressDialog::Installed()) dialog->Show(kLoadingText);
    // A newer popup gets its own full second.
    StopSequence(popupHide_);
    popupHide_ = StartSequence(HidePopupLater());
}

Sequence FBAds::HidePopupLater() {
    co_await WaitRealtime(kPopupSeconds);
    HideProgressDialog();
}

void FBAds::HideProgressDialog() {
    if (ProgressDialog* dialog = ProgressDialog::Installed()) dialog->Hide();
}
