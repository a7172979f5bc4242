#pragma once
// The return flags a play scene leaves for the home screen: which panel to open on
// arrival instead of the main one. The home screen's start calls RunReturnFlags after
// its stored-settings steps; it clears each flag it acts on.

#include <functional>

#include "platform/object.h"

struct ReturnFlagPanels {
    Ref<GameObject> HomeScreen_Can;   // the main home panel
    Ref<GameObject> ModeSelect_Can;   // the mode-selection panel
    Ref<GameObject> PlayerList_Can;   // the lobby's player list
    // The online-play button's action, which searches for a quick match again.
    std::function<void()> BT_M_Mode_Online;
    // The level-mode button's action, which selects level mode and opens the level panel.
    std::function<void()> BT_Tournament_Mode;
};

// Acts on "CHK_HOME_ModeSelect", "CHK_HOME_PlayerSearching" and "CHK_HOME_LVL_SELECT_OPEN",
// in that order, each on top of the last; absent panels and actions are skipped.
void RunReturnFlags(const ReturnFlagPanels& panels);
