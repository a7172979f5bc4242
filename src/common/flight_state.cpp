/*
 * Puts the shared flight, camera and level values back to their starting numbers; each struct
 * resets only its own, so a full reset takes all three calls.
 */
#include "common/flight_state.h"

void KiteFlightState::ResetStatics() {
    // Same constants as the header's initialisers; a field added there needs a line here too.
    Val_Dhil = kRestSpeed;
    Val_Khech = kRestSpeed;
    TEMP_Val_Dhil = 0.f;
    TEMP_Val_Khech = 0.f;
    KitePatch = 0;
}

void CameraRigState::ResetStatics() {
    distance = 0.f;
    distance_Limit = kStringLimitUnits;
    TotalKite_Cutting = 0;
    Kite_LVL_Target = kDefaultLevelTarget;
    Offline_AI_score = 0;
    Firki_Dhil = false;
    Firki_Khech = false;
    Health = kFullHealth;
}

void LevelFlags::ResetStatics() {
    CHK_ALERT_OPEN = 0;
    CHK_PauseALERT_OPEN = 0;
    CHK_LEVEL_Complete = 0;
    CHK_GameOver = 0;
    CHK_ShowResult = 0;
    timeLeft = kDefaultTimeLeftSeconds;
    timeCount = 0.f;
    LVL_Earn_Coin = kDefaultEarnCoin;
}
