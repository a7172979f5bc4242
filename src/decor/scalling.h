#pragma once
// Pulses its object: grows toward 1.3 until it passes 1.2, shrinks toward 1 until it
// is at 1.05 or less, and again. The easing factor is per frame, not per second.

#include "platform/behaviour.h"

class Scalling : public Behaviour {
public:
    static constexpr float kGrowTarget = 1.3f;
    static constexpr float kGrowTurnX = 1.2f;
    static constexpr float kShrinkTarget = 1.f;
    static constexpr float kShrinkTurnX = 1.05f;

    bool Scaling = false;  // growing now
    float Speed = 0.1f;    // easing factor per frame

    void Update() override;
};
