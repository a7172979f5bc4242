#include "menus/ind_pak_ui.h"

#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "platform/stored_settings.h"

void IND_PAK_UI::OnEnable() {
    const bool india = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT) == Theme::India;
    const size_t index = india ? 0 : 1;
    // The kind is chosen by the first list that has content; a list too short for the
    // theme leaves the element as it is rather than read past its end.
    if (M_RawImage && !All_Img.empty()) {
        if (index < All_Img.size())
            if (auto* raw = GetComponent<RawImage>()) raw->texture = All_Img[index];
    } else if (M_Image && !All_Sprite.empty()) {
        if (index >= All_Sprite.size()) return;
        const SpriteRef& sprite = All_Sprite[index];
        if (auto* image = GetComponent<Image>()) image->sprite = sprite;
        if (auto* animator = gameObject().GetComponent<JoystickSpriteAnimator>()) {
            animator->SetNeutralSprites(sprite, sprite);
            animator->SetNeutralColor({1, 1, 1, 1});
        }
    } else if (M_TEXT) {
        if (auto* text = GetComponent<Text>()) text->color = india ? Color_For_IND : Color_For_PAK;
    }
}
