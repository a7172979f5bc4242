#include "flight/player_camera.h"

void Player_Camera::ResetStatics() {
    distance = 0.f;
    distance_Limit = kStringLimitUnits;
    TotalKite_Cutting = 0;
    Kite_LVL_Target = 5;
    Offline_AI_score = 0;
    Firki_Dhil = false;
    Firki_Khech = false;
    Health = 100.f;
    instance = nullptr;
}

// Set on creation, so that every start-up routine of the scene already finds the rig.
void Player_Camera::Awake() {
    instance = this;
}

void Player_Camera::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}
