#pragma once
// Turns its object steadily about its y axis at 100 degrees a second of game time.

#include "platform/behaviour.h"
#include "platform/math.h"

class Rotate : public Behaviour {
public:
    static constexpr float kDegreesPerSecond = 100.f;

    Vector3 angles{0, 0, 0};  // the local Euler angles at start, y growing since

    void Start() override;
    void Update() override;
};
