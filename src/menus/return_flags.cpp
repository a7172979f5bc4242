/*
 * Turns one-shot stored flags into panel switches. Each flag is cleared before its panels change,
 * so a later arrival does not repeat the jump unless the flag is set again. The checks are
 * independent: with the first two set, both panels end up shown.
 */
#include "menus/return_flags.h"

#include "common/stored_keys.h"
#include "platform/stored_settings.h"

namespace {

using S = StoredSettings;

void SetShown(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* p = panel.Get()) p->SetActive(shown);
}

// Calling an empty std::function throws, so an action left unset is skipped here.
void Run(const std::function<void()>& action) {
    if (action) action();
}

}  // namespace

void RunReturnFlags(const ReturnFlagPanels& panels) {
    // 1. Back to the modes:
    if (S::ReadInt(Keys::CHK_HOME_ModeSelect) == 1) {
        S::WriteInt(Keys::CHK_HOME_ModeSelect, 0);
        SetShown(panels.HomeScreen_Can, false);
        SetShown(panels.ModeSelect_Can, true);
    }
    // 2. Back to the player search, looking for an opponent again:
    if (S::ReadInt(Keys::CHK_HOME_PlayerSearching) == 1) {
        S::WriteInt(Keys::CHK_HOME_PlayerSearching, 0);
        SetShown(panels.HomeScreen_Can, false);
        SetShown(panels.PlayerList_Can, true);
        Run(panels.BT_M_Mode_Online);
    }
    // 3. Back to the levels:
    if (S::ReadInt(Keys::CHK_HOME_LVL_SELECT_OPEN) == 1) {
        S::WriteInt(Keys::CHK_HOME_LVL_SELECT_OPEN, 0);
        SetShown(panels.HomeScreen_Can, false);
        Run(panels.BT_Tournament_Mode);
    }
}
