#pragma once
// Sways the kite's model (a child of the kite) back and forth about its roll axis
// without end, turning the other way every second.

#include "platform/behaviour.h"
#include "platform/sequence.h"

class Rotation_Kite_Loop : public Behaviour {
public:
    static constexpr float kSwayDegreesPerFrame = 0.5f;
    static constexpr float kSwaySeconds = 1.f;  // each way

    bool left_Rotate = true;  // current sway direction

    void Start() override;
    void Update() override;

private:
    Sequence Sway();
};
