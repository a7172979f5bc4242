#include "level/lvl_mode_check.h"

#include "menus/stored_keys.h"
#include "platform/stored_settings.h"

namespace {
constexpr int kClassicModeSelect = 1;
}

void LVL_ModeCheck::Start() {
    const bool classic = StoredSettings::ReadInt(Keys::MODE_SELECT) == kClassicModeSelect;
    if (GameObject* highscore = Highscore_Obj.Get()) highscore->SetActive(classic);
    if (GameObject* time = Time_Obj.Get()) time->SetActive(!classic);
}
