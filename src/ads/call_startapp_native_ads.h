#pragma once
// Button forwards to the native-ad manager; each does nothing when there is none.

#include "platform/behaviour.h"

class Call_StartApp_NativeADS : public Behaviour {
public:
    void BT_STAPP_Show_Splash_ADS();
    void BT_STAPP_Show_FullScreen_ADS();
    void BT_STAPP_Show_RewardVideo_ADS();
    void BT_STAPP_Show_Banner_ADS();
    void BT_STAPP_Hide_Banner_ADS();
    void BT_Admob_Show_Native_ADS_HomeScreen();
    void BT_Admob_Show_Native_ADS_KiteSelect();
    void BT_Admob_Show_Native_ADS_ReelSelect();
    void BT_Admob_Show_Native_ADS_AllDialog();
    void BT_Admob_Hide_Native_ADS();
};
