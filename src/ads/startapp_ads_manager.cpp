/*
 * Claims the place of the single live manager, copies four native banner ids from the
 * configuration and runs a timed loading dialog. Text and duration come from FBAds, so the popups
 * of both classes look and last the same.
 */
#include "ads/startapp_ads_manager.h"

#include "ads/ads_config.h"
#include "ads/fb_ads.h"
#include "platform/persistent_instance.h"
#include "platform/progress_dialog.h"

void StartAPP_AdsManager::ResetStatics() { instance = nullptr; }

void StartAPP_AdsManager::Awake() {
    if (!ClaimPersistentInstance(instance, this)) return;
    if (const AdsSettings* settings = AdsConfig::Current()) {
        nativeBannerID_1 = settings->nativeBannerID[0];
        nativeBannerID_2 = settings->nativeBannerID[1];
        nativeBannerID_3 = settings->nativeBannerID[2];
        nativeBannerID_4 = settings->nativeBannerID[3];
    }
}

void StartAPP_AdsManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void StartAPP_AdsManager::Loading_Popup() {
    if (ProgressDialog* dialog = ProgressDialog::Installed()) dialog->Show(FBAds::kLoadingText);
    // The earlier hide is stopped first; otherwise a popup reopened after 0.8 seconds would vanish
    // 0.2 seconds later.
    StopSequence(popupHide_);
    popupHide_ = StartSequence(HidePopupLater());
}

Sequence StartAPP_AdsManager::HidePopupLater() {
    co_await WaitRealtime(FBAds::kPopupSeconds);
    HideProgressDialog();
}

void StartAPP_AdsManager::HideProgressDialog() {
    if (ProgressDialog* dialog = ProgressDialog::Installed()) dialog->Hide();
}
