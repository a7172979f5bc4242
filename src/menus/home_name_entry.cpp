/*
 * Keeps the player's name and avatar in stored settings and mirrors them in two dialogs. Awake
 * puts the default avatar in place, Start fills both name fields and marks the avatar, and the
 * button handlers store a new value and carry it over to the other dialog. The two name handlers
 * write the same key under different rules: one accepts any non-empty name, the other wants a
 * minimum length.
 */
#include "menus/home_name_entry.h"

#include "ads/startapp_ads_manager.h"
#include "common/stored_keys.h"
#include "platform/animation.h"
#include "platform/debug.h"
#include "platform/stored_settings.h"
#include "platform/ui_refs.h"
#include "platform/utf8.h"

namespace {
using UiRefs::SetShown;

using S = StoredSettings;

void MarkAvatar(const std::vector<Ref<GameObject>>& glows, int val) {
    for (size_t i = 0; i < glows.size(); ++i) {
        GameObject* glow = glows[i].Get();
        if (!glow) continue;
        // Avatars count from 1, so val 3 marks index 2. A val outside the list, such as 0, leaves
        // no avatar marked.
        bool chosen = int(i) + 1 == val;
        glow->SetActive(chosen);
        Transform* button = glow->transform().parent();
        if (!button) continue;
        GameObject& b = button->gameObject();
        // The tween stops before the scale is set, so that a running loop cannot write over the
        // new size; the chosen button then starts its loop from the enlarged scale.
        if (Tween* tween = b.GetComponent<Tween>()) tween->Stop();
        button->SetLocalScale(chosen ? Vector3{1, 1, 1} * HomeNameEntry::kSelectedAvatarScale : Vector3{1, 1, 1});
        if (chosen)
            if (Tween* tween = b.GetComponent<Tween>()) tween->Play();
        if (ShineEffect* shine = b.GetComponent<ShineEffect>()) shine->shining = chosen;
    }
}

}  // namespace

void HomeNameEntry::Awake() {
    // The home screen hands the stored avatar over in its start, so the default must be
    // in place before any start runs.
    if (S::ReadInt(Keys::Avtar_DEFAULT_VALUE_SET_ONETIME) == 0) {
        // Written only while the marker is 0, so a later choice by the player survives the next
        // start.
        S::WriteInt(Keys::Selected_Avtar_ID, kDefaultAvatar);
        S::WriteInt(Keys::Avtar_DEFAULT_VALUE_SET_ONETIME, kMarkerDone);
    }
    Avtar_ID = S::ReadInt(Keys::Selected_Avtar_ID);
}

void HomeNameEntry::Start() {
    const std::string name = S::ReadString(Keys::MAIN_Player_NAME);
    if (!name.empty()) {
        if (InputField* f = PlayerNameInput.Get()) f->SetTextWithoutNotify(name);
        if (InputField* f = PlayerNameInput_SettingDialog.Get()) f->SetTextWithoutNotify(name);
    }
    Avtar_ID = S::ReadInt(Keys::Selected_Avtar_ID);
    ShowAvatarSelection(Avtar_ID);
}

void HomeNameEntry::OnLoginButtonClicked() {
    InputField* field = PlayerNameInput.Get();
    const std::string name = field ? field->text() : "";
    // The settings field follows even when the name is empty and refused below. An unset name
    // field counts as empty.
    if (InputField* f = PlayerNameInput_SettingDialog.Get()) f->SetTextWithoutNotify(name);
    if (name.empty()) {
        Debug::LogError("Player Name is invalid.");
        if (Text* t = Valid_info_TXT.Get()) t->text = kInvalidNameText;
        SetShown(Valid_Info_Dialog, true);
        if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Show_Native_ADS_AllDialog();
        return;
    }
    SetShown(EnterNameObj, false);
    S::WriteString(Keys::MAIN_Player_NAME, name);
    if (S::ReadInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW) == 0)
        S::WriteInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW, kMarkerDone);
}

void HomeNameEntry::BT_Setting_Back_OnSavePlayerName() {
    InputField* field = PlayerNameInput_SettingDialog.Get();
    // Counts code points and not bytes: "é" takes two bytes in UTF-8 but is one character here. A
    // shorter name is dropped without a message and the stored one stays.
    if (!field || Utf8::CodePointCount(field->text()) < kSettingsNameMinCharacters) return;
    S::WriteString(Keys::MAIN_Player_NAME, field->text());
    if (InputField* f = PlayerNameInput.Get()) f->SetTextWithoutNotify(field->text());
}

void HomeNameEntry::BT_Avtar_Index_SET(int val) {
    Avtar_ID = val;
    S::WriteInt(Keys::Selected_Avtar_ID, val);
    ShowAvatarSelection(val);
}

void HomeNameEntry::ShowAvatarSelection(int val) {
    MarkAvatar(Selected_PlyerGlow, val);
    MarkAvatar(Selected_PlyerGlow_SettingDialog, val);
}
