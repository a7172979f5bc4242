#pragma once
// Scrolls the texture of its renderer upward with game time.

#include "platform/behaviour.h"

class NewBehaviourScript : public Behaviour {
public:
    float scrollSpeed = 0.01f;  // texture heights per second of game time

    void Start() override;
    void Update() override;
};
