#pragma once
// The phone's back key in the home scene: closes the open dialog, or asks before
// leaving the game, or takes the question back.

#include <array>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_controls.h"

class BACK_PRESSED : public Behaviour {
public:
    static constexpr int kDialogCount = 8;

    Ref<GameObject> Exit_Can;        // the exit confirmation panel
    Ref<GameObject> HomeScreen_Can;  // the main home panel
    // The home scene's dialog panels; the back key closes the first one shown, in this order.
    std::array<Ref<GameObject>, kDialogCount> All_Dialog_Obj;
    // The BACK buttons of the whole-screen panels laid over the home screen (the modes, the
    // levels, the shop): with no dialog up, the back key presses the one that can be reached.
    std::vector<Ref<Button>> Panel_Back_BTN;

    // Checks the back key once a frame.
    void Update() override;
    // The button click.
    void BT_Sound();
};
