/*
 * Hands button presses to whichever FBAds controller is live at that moment, so no button holds a
 * reference of its own.
 */
#include "ads/call_fb_ads.h"

#include "ads/fb_ads.h"

void Call_FB_ADS::BT_Show_Banner_ADS() {
    if (FBAds::instance) FBAds::instance->Show_Banner_ADS();
}

void Call_FB_ADS::BT_HideBanner_ADS() {
    if (FBAds::instance) FBAds::instance->HideBanner_ADS();
}

void Call_FB_ADS::BT_Show_Int_ADS() {
    if (FBAds::instance) FBAds::instance->ShowInterstitial();
}

void Call_FB_ADS::BT_Show_Reward_ADS() {
    if (FBAds::instance) FBAds::instance->ShowRewardedVideo();
}
