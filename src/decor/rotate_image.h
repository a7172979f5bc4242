#pragma once
// Spins a picture about z by a fixed angle every frame (so faster at higher frame rates).

#include "platform/behaviour.h"

class Rotate_Image : public Behaviour {
public:
    float speed = 2.f;    // degrees per frame
    bool Left = false;    // anticlockwise; wins over Right
    bool Right = true;    // clockwise

    void Update() override;
};
