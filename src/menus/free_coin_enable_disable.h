#pragma once
// The home screen's free-coin video buttons, locked while their timers run, and the
// fortune wheel's button, pressable only while some kite or reel of the theme is
// left to win. Every field may be left unset; unset ones are skipped.

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_controls.h"

class FreeCoin_Enable_Disable : public Behaviour {
  public:
    // The coin videos of the kite-and-reel panel (timer 1) and the level panel (timer 2),
    // each with an attention Tween that runs while the video can be watched.
    Ref<Button> BT_FreeCoin_1;
    Ref<Button> BT_FreeCoin_2;
    Ref<Button> BT_FreeCoin_3;           // free-spin video (timer 3)
    Ref<GameObject> freecoinTime_obj_1;  // countdown display of timer 1
    Ref<GameObject> freecoinTime_obj_2;  // countdown display of timer 2
    Ref<GameObject> freecoinTime_obj_3;  // countdown display of timer 3
    Ref<Button> Spin_BT;                 // opens the fortune wheel
    Ref<GameObject> Spin_Notify_Obj;     // badge: a wheel turn is waiting
    int TEMP_Kite = 0;                   // owned kites of the current theme, as last counted
    int TEMP_Reel = 0;                   // owned reels of the current theme, as last counted

    // Recounts the owned kites and reels and enables the wheel button while one is missing.
    void Check_All_Kite_Reel_Purchased_OR_NOT();

    void Start() override;
    void Update() override;
};
