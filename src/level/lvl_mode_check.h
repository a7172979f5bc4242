#pragma once
// Shows the classic mode's high-score display or the level mode's time display, once,
// when its object starts.

#include "platform/behaviour.h"
#include "platform/object.h"

class LVL_ModeCheck : public Behaviour {
public:
    Ref<GameObject> Highscore_Obj;  // shown in the classic mode only, optional
    Ref<GameObject> Time_Obj;       // shown outside the classic mode only, optional

    void Start() override;
};
