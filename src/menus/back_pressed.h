#pragma once
// The phone's back key in the home scene: closes the open dialog, or asks before
// leaving the game, or takes the question back.

#include <array>

#include "platform/behaviour.h"
#include "platform/object.h"

class BACK_PRESSED : public Behaviour {
public:
    static constexpr int kDialogCount = 8;

    Ref<GameObject> Exit_Can;        // the exit confirmation panel
    Ref<GameObject> HomeScreen_Can;  // the main home panel
    // The home scene's dialog panels; the back key closes the first one shown, in this order.
    std::array<Ref<GameObject>, kDialogCount> All_Dialog_Obj;

    // Checks the back key once a frame.
    void Update() override;
    // The button click.
    void BT_Sound();
};
