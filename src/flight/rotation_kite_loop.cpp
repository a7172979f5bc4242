/*
 * Update turns the model by the current flag while Sway flips that flag, starting itself anew
 * after each two-second round.
 */
#include "flight/rotation_kite_loop.h"

void Rotation_Kite_Loop::Start() {
    StartSequence(Sway());
}

// Per frame, not per second.
void Rotation_Kite_Loop::Update() {
    transform().Rotate({0, 0, left_Rotate ? kSwayDegreesPerFrame : -kSwayDegreesPerFrame});
}

Sequence Rotation_Kite_Loop::Sway() {
    co_await Wait(kSwaySeconds);
    left_Rotate = false;
    co_await Wait(kSwaySeconds);
    left_Rotate = true;
    StartSequence(Sway());
}
