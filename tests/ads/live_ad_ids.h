#pragma once
// The ad configuration the stand-in networks are played against: live ids, test mode off.

#include "ads/ads_config.h"

inline AdsSettings LiveAdIds() {
    AdsSettings s;
    s.istest_ad = false;
    s.Bannerid = "banner-1";
    s.Interstitialid = "inter-1";
    s.Rewardvideoid = "video-1";
    return s;
}
