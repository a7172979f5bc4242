/*
 * Yaw accumulates in angles from the starting local rotation, and all three angles are written
 * back each frame.
 */
#include "decor/rotate_y_rotation.h"

#include "platform/time.h"

void Rotate_Y_Rotation::Start() { angles = transform().localEulerAngles(); }

void Rotate_Y_Rotation::Update() {
    angles.y = WrapAngle360(angles.y + Speed * Time::deltaTime);
    transform().SetLocalEulerAngles(angles);
}
