/*
 * Turns the object toward LookObj each frame, keeping its last rotation when there is none.
 */
#include "decor/canvas_look_at.h"

#include "flight/player_camera.h"

void CanvasLookAt::Update() {
    Player_Camera* rig = Player_Camera::instance.Get();
    if (!rig || !rig->LookObj) return;
    transform().LookAt(*rig->LookObj);
}
