/*
 * Turns the rig before measuring, because turning it moves the reel point, its child; without a
 * kite both steps are skipped.
 */
#include "content/string_length_stand_in.h"

#include "flight/player_camera.h"

void StringLengthStandIn::Update() {
    Transform* target = kite.Get();
    if (!target) return;
    transform().LookAt(*target);
    if (Transform* reel = reelPoint.Get())
        Player_Camera::distance = Distance(reel->position(), target->position());
}
