/*
 * The button handlers only set a flag and switch the body's kinematic state; Update does the
 * turning, so a spin lasts from a press until its matching STOP call.
 */
#include "flight/rotation_kite.h"

#include "platform/physics.h"

void Rotation_Kite::Rotate_Left() {
    SetBodyKinematic(true);
    LFT_Click = true;
}

void Rotation_Kite::Rotate_Left_STOP() {
    SetBodyKinematic(false);
    LFT_Click = false;
}

void Rotation_Kite::Rotate_Right() {
    SetBodyKinematic(true);
    RIT_Click = true;
}

void Rotation_Kite::Rotate_Right_STOP() {
    SetBodyKinematic(false);
    RIT_Click = false;
}

// Per frame, not per second; left wins when both buttons are held.
void Rotation_Kite::Update() {
    if (LFT_Click) {
        transform().Rotate({0, 0, kSpinDegreesPerFrame});
    } else if (RIT_Click) {
        transform().Rotate({0, 0, -kSpinDegreesPerFrame});
    }
}

void Rotation_Kite::SetBodyKinematic(bool kinematic) const {
    // Without a Rigidbody the switch is skipped and the kite still spins.
    if (auto* body = GetComponent<Rigidbody>()) body->SetKinematic(kinematic);
}
