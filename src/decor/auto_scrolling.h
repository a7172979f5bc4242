#pragma once
// Eases a level strip from where it is to its starting place, the way the home
// screen's level panel does, with its own strip length.

#include "platform/behaviour.h"
#include "platform/object.h"

class RectTransform;

class AutoScrolling : public Behaviour {
public:
    static constexpr float kLevelStepUnits = 600.f;   // strip movement per level past the second
    static constexpr float kSettledUnits = 10.f;      // easing stops this close to the target
    static constexpr float kEasePerSecond = 10.f;     // easing factor per second of game time

    Ref<RectTransform> Level_Panel;   // the strip
    float Scrolling_Value = 1200.f;   // the strip's length past its left offset
    float lft_riht = 0.f;             // target left offset
    bool isnextpress = false;         // easing

    void Start() override;
    void Update() override;

private:
    void SetRightOffset(float right);
};
