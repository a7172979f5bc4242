/*
 * Switches two flag objects once, on start; any stored theme other than India's shows the second
 * flag.
 */
#include "menus/selected_country_flag.h"

#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "platform/stored_settings.h"

void Selected_Country_Flag::Start() {
    const bool india = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT) == Theme::India;
    if (Ind_Pak_Flag[0]) Ind_Pak_Flag[0]->SetActive(india);
    if (Ind_Pak_Flag[1]) Ind_Pak_Flag[1]->SetActive(!india);
}
