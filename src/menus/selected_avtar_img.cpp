#include "menus/selected_avtar_img.h"

#include <string>

#include "common/stored_keys.h"
#include "platform/debug.h"
#include "platform/stored_settings.h"

void Selected_Avtar_IMG::Start() {
    const int avatar = StoredSettings::ReadInt(Keys::Selected_Avtar_ID);
    // Avatar 0 (before the lobby writes its default) and any stored number outside the
    // list have no picture: the element keeps the one it has.
    if (avatar < 1 || avatar > int(All_Avtar_Image.size())) {
        Debug::LogWarning("No picture for avatar " + std::to_string(avatar));
        return;
    }
    Show(All_Avtar_Image[size_t(avatar - 1)]);
}

void Selected_Avtar_IMG::OnEnable() {
    if (Random_Change) StartSequence(Shuffle());
}

Sequence Selected_Avtar_IMG::Shuffle() {
    while (true) {
        co_await Wait(kShuffleStepSeconds);
        if (All_Avtar_Image.empty()) continue;
        if (TEMP_ID < 0 || TEMP_ID >= int(All_Avtar_Image.size())) TEMP_ID = 0;
        Show(All_Avtar_Image[size_t(TEMP_ID)]);
        TEMP_ID = TEMP_ID + 1 >= int(All_Avtar_Image.size()) ? 0 : TEMP_ID + 1;
    }
}

void Selected_Avtar_IMG::Show(const SpriteRef& picture) {
    if (auto* raw = GetComponent<RawImage>())
        raw->texture = picture;
    else if (auto* image = GetComponent<Image>())
        image->sprite = picture;
}
