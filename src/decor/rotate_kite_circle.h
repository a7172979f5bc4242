#pragma once
// Spins a model about y by a fixed angle every frame (so faster at higher frame rates).

#include "platform/behaviour.h"

class Rotate_Kite_Circle : public Behaviour {
public:
    float speed = 2.f;    // degrees per frame
    bool Left = false;    // positive turn; wins over Right
    bool Right = true;    // negative turn

    void Update() override;
};
