#pragma once
// Turns its object steadily about its y axis at `Speed` degrees a second of game time.

#include "platform/behaviour.h"
#include "platform/math.h"

class Rotate_Y_Rotation : public Behaviour {
public:
    float Speed = 0.f;        // degrees per second of game time
    Vector3 angles{0, 0, 0};  // the local Euler angles at start, y growing since

    void Start() override;
    void Update() override;
};
