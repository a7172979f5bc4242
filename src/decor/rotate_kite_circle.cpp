/*
 * Adds a relative yaw step each frame, or none when both flags are off.
 */
#include "decor/rotate_kite_circle.h"

void Rotate_Kite_Circle::Update() {
    if (Left) {
        transform().Rotate({0, speed, 0});
    } else if (Right) {
        transform().Rotate({0, -speed, 0});
    }
}
