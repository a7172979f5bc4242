#pragma once
// Scrolls the texture of its mesh sideways with game time (the moving arrows).

#include "platform/behaviour.h"

class ArrowOffSet : public Behaviour {
public:
    float scrollSpeed = 0.5f;  // texture widths per second of game time

    void Start() override;
    void Update() override;
};
