#pragma once
// Spins the player's kite about its roll axis while one of two on-screen buttons
// is held. The body is kinematic during a spin so that nothing else moves it.

#include "platform/behaviour.h"

class Rotation_Kite : public Behaviour {
public:
    static constexpr float kSpinDegreesPerFrame = 4.f;

    bool LFT_Click = false;  // the left spin button is held
    bool RIT_Click = false;  // the right spin button is held

    // Press and release of the left and right spin buttons.
    void Rotate_Left();
    void Rotate_Left_STOP();
    void Rotate_Right();
    void Rotate_Right_STOP();

    void Update() override;

private:
    void SetBodyKinematic(bool kinematic) const;
};
