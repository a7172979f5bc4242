#include "decor/rotate.h"

#include "platform/time.h"

// Chosen: local angles, so a spinning part of a larger model turns about its own axis.
void Rotate::Start() { angles = transform().localEulerAngles(); }

void Rotate::Update() {
    angles.y = WrapAngle360(angles.y + kDegreesPerSecond * Time::deltaTime);
    transform().SetLocalEulerAngles(angles);
}
