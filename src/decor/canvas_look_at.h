#pragma once
// Keeps a label in the sky turned toward the camera rig's kite, so the player can read it.

#include "platform/behaviour.h"

class CanvasLookAt : public Behaviour {
public:
    void Update() override;
};
