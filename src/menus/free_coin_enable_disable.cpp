/*
 * Polls the stored timers to lock or release the three video buttons, and counts the owned items
 * to decide whether the wheel can be opened. The count runs at start and when another class asks
 * for it, as the home screen does after a theme change. Update reads the totals from the last
 * count, so a newly owned item affects the badge only after a recount.
 */
#include "menus/free_coin_enable_disable.h"

#include <string>

#include "common/stored_keys.h"
#include "platform/animation.h"
#include "platform/stored_settings.h"

namespace {

using S = StoredSettings;

// The button is pressable while its timer is out; its countdown shows while it runs.
void ShowTimerState(const Ref<Button>& button, const Ref<GameObject>& display,
                    const std::string& key, bool attention) {
    const bool available = S::ReadFloat(key) <= 0.f;
    if (button) {
        button->interactable = available;
        // Update comes here each frame, so the tween is touched only when its state has to change;
        // a tween that already plays is not restarted.
        if (Tween* tween = attention ? button->GetComponent<Tween>() : nullptr) {
            if (available && !tween->isPlaying()) tween->Play();
            if (!available && tween->isPlaying()) tween->Stop();
        }
    }
    if (display) display->SetActive(!available);
}

}  // namespace

void FreeCoin_Enable_Disable::Start() {
    Check_All_Kite_Reel_Purchased_OR_NOT();
}

void FreeCoin_Enable_Disable::Check_All_Kite_Reel_Purchased_OR_NOT() {
    const int mode = S::ReadInt(Keys::IND_PAK_MODE_SELECT);
    // Both totals restart from zero, because this method can run many times.
    TEMP_Kite = 0;
    TEMP_Reel = 0;
    for (int n = 1; n <= Keys::kItemsPerMode; ++n) {
        if (S::ReadInt(Keys::KiteBuyKey(n, mode)) == 1) ++TEMP_Kite;
        if (S::ReadInt(Keys::ReelBuyKey(n, mode)) == 1) ++TEMP_Reel;
    }
    if (Spin_BT)
        Spin_BT->interactable = TEMP_Kite < Keys::kItemsPerMode || TEMP_Reel < Keys::kItemsPerMode;
}

void FreeCoin_Enable_Disable::Update() {
    ShowTimerState(BT_FreeCoin_1, freecoinTime_obj_1, Keys::FREECOIN_ENABLE_TIME, true);
    ShowTimerState(BT_FreeCoin_2, freecoinTime_obj_2, Keys::FREECOIN_ENABLE_TIME_2, true);
    ShowTimerState(BT_FreeCoin_3, freecoinTime_obj_3, Keys::FREECOIN_ENABLE_TIME_3, false);
    if (Spin_Notify_Obj) {
        const bool turnWaiting = S::ReadInt(Keys::TOTAL_SPIN) >= 1 &&
                                 TEMP_Kite <= Keys::kItemsPerMode - 1 &&
                                 TEMP_Reel <= Keys::kItemsPerMode - 1;
        Spin_Notify_Obj->SetActive(turnWaiting);
    }
}
