#pragma once
// Button forwards to the ad controller; each does nothing when there is none.

#include "platform/behaviour.h"

class Call_FB_ADS : public Behaviour {
public:
    void BT_Show_Banner_ADS();
    void BT_HideBanner_ADS();
    void BT_Show_Int_ADS();
    void BT_Show_Reward_ADS();
};
