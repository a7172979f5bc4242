/*
 * Turns button presses into calls on the live StartAPP_AdsManager through one shared helper. Each
 * handler gives that helper a pointer to a member function, so the test for a live manager is
 * written once and another button needs a single line.
 */
#include "ads/call_startapp_native_ads.h"

#include "ads/startapp_ads_manager.h"

namespace {

// Runs `operation` on the live manager, if there is one.
template <class Operation>
void Forward(Operation operation) {
    // `instance` is read at each press rather than kept, so a manager that has been replaced is
    // not reached through an old pointer. `operation` must be callable without arguments, and
    // `.Get()` supplies the raw pointer that `->*` needs.
    if (StartAPP_AdsManager::instance) (StartAPP_AdsManager::instance.Get()->*operation)();
}

}  // namespace

// Chosen: one forward per reserved operation, named after it with the button prefix.
void Call_StartApp_NativeADS::BT_STAPP_Show_Splash_ADS() { Forward(&StartAPP_AdsManager::STAPP_Show_Splash_ADS); }
void Call_StartApp_NativeADS::BT_STAPP_Show_FullScreen_ADS() { Forward(&StartAPP_AdsManager::STAPP_Show_FullScreen_ADS); }
void Call_StartApp_NativeADS::BT_STAPP_Show_RewardVideo_ADS() { Forward(&StartAPP_AdsManager::STAPP_Show_RewardVideo_ADS); }
void Call_StartApp_NativeADS::BT_STAPP_Show_Banner_ADS() { Forward(&StartAPP_AdsManager::STAPP_Show_Banner_ADS); }
void Call_StartApp_NativeADS::BT_STAPP_Hide_Banner_ADS() { Forward(&StartAPP_AdsManager::STAPP_Hide_Banner_ADS); }
void Call_StartApp_NativeADS::BT_Admob_Show_Native_ADS_HomeScreen() { Forward(&StartAPP_AdsManager::Admob_Show_Native_ADS_HomeScreen); }
void Call_StartApp_NativeADS::BT_Admob_Show_Native_ADS_KiteSelect() { Forward(&StartAPP_AdsManager::Admob_Show_Native_ADS_KiteSelect); }
void Call_StartApp_NativeADS::BT_Admob_Show_Native_ADS_ReelSelect() { Forward(&StartAPP_AdsManager::Admob_Show_Native_ADS_ReelSelect); }
void Call_StartApp_NativeADS::BT_Admob_Show_Native_ADS_AllDialog() { Forward(&StartAPP_AdsManager::Admob_Show_Native_ADS_AllDialog); }
void Call_StartApp_NativeADS::BT_Admob_Hide_Native_ADS() { Forward(&StartAPP_AdsManager::Admob_Hide_Native_ADS); }
