/*
 * Reads the stored mode once and switches two optional displays oppositely, so an unknown mode
 * also shows the time.
 */
#include "level/lvl_mode_check.h"

#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "platform/stored_settings.h"

namespace {
}

void LVL_ModeCheck::Start() {
    const bool classic = StoredSettings::ReadInt(Keys::MODE_SELECT) == WayOfPlay::Classic;
    if (GameObject* highscore = Highscore_Obj.Get()) highscore->SetActive(classic);
    if (GameObject* time = Time_Obj.Get()) time->SetActive(!classic);
}
