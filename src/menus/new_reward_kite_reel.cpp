#include "menus/new_reward_kite_reel.h"

#include <string>

#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "platform/debug.h"
#include "platform/stored_settings.h"

void NEW_Reward_Kite_Reel::Start() {
    const int mode = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT);
    if (!Theme::IsTheme(mode)) return;
    const std::vector<SpriteRef>& pictures = mode == Theme::India ? Kite_Texture_Img_India : Kite_Texture_Img_Pakistan;
    // The level number counts from 0 here, so the prize is the next level's kite; level 15
    // has no next kite and a stored number outside the list must not index it.
    const int index = StoredSettings::ReadInt(Keys::LVL_NO);
    if (index < 0 || index >= int(pictures.size())) {
        Debug::LogWarning("No prize kite picture for level " + std::to_string(index));
        return;
    }
    const SpriteRef& picture = pictures[size_t(index)];
    if (auto* raw = GetComponent<RawImage>())
        raw->texture = picture;
    else if (auto* image = GetComponent<Image>())
        image->sprite = picture;
}
