#pragma once
// Stands in for the touch-controls pack's turning of the joystick direction object:
// while a direction button is held, the object's roll points the kite's up axis
// toward the stick (up 0, left 90, down 180, right 270, diagonals between).

#include "platform/behaviour.h"
#include "platform/object.h"

class JoystickDirectionStandIn : public Behaviour {
public:
    Ref<GameObject> direction;  // the rig's joystick direction object

    void FixedUpdate() override;
    void Update() override;

private:
    void Turn();
};
