#pragma once
// Bobs its object up and down on a sine of real time, every physics step.

#include "platform/behaviour.h"
#include "platform/math.h"

class MovingBird : public Behaviour {
public:
    float verticalSpeed = 0.f;          // radians of the sine per real second
    float amplitude = 0.f;              // world units above and below y = 0
    Vector3 tempPosition{0, 0, 0};      // the position at start; x and z stay there

    void Start() override;
    void FixedUpdate() override;
};
