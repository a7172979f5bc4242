#pragma once
// Reserved native-ad and splash operations that the screens call at fixed moments.
// Alive for the whole run.
//
// Chosen: the reserved operations show nothing, as no native-ad network is in use;
// the screens may keep calling them, so a network can be added here alone.

#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/sequence.h"

class StartAPP_AdsManager : public Behaviour {
public:
    static inline Ref<StartAPP_AdsManager> instance;  // the live manager, null when there is none
    // Back to no manager (tests).
    static void ResetStatics();

    std::string nativeBannerID_1, nativeBannerID_2, nativeBannerID_3, nativeBannerID_4;  // from the configuration
    std::string bannerID, interstitialID, videoID;  // unused

    void STAPP_Show_Splash_ADS() {}
    void STAPP_Show_FullScreen_ADS() {}
    void STAPP_Show_RewardVideo_ADS() {}
    void STAPP_Show_Banner_ADS() {}
    void STAPP_Hide_Banner_ADS() {}
    void Admob_Show_Native_ADS_HomeScreen() {}
    void Admob_Show_Native_ADS_KiteSelect() {}
    void Admob_Show_Native_ADS_ReelSelect() {}
    void Admob_Show_Native_ADS_AllDialog() {}
    void Admob_Hide_Native_ADS() {}
    void initAdmob() {}
    // Shows the "ads loading..." dialog and hides it after a second.
    void Loading_Popup();
    void HideProgressDialog();

    void Awake() override;
    void OnDestroy() override;

private:
    Sequence HidePopupLater();
    SequenceId popupHide_ = 0;
};
