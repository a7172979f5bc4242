#pragma once
// The home scene's name entry and avatar choice while there is no lobby: the name the
// player types is kept in "MAIN_Player_NAME", the first-time name panel is marked done,
// and the avatar buttons choose "Selected_Avtar_ID". The lobby controller, when online
// play exists, takes these duties over together with publishing them to the service.
// Every reference may be left unset; unset ones are skipped.

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

class HomeNameEntry : public Behaviour {
public:
    static constexpr int kDefaultAvatar = 3;  // the avatar a new player starts with
    static constexpr int kMarkerDone = 100;
    // Names shorter than this typed in the settings dialog are not saved there.
    static constexpr int kSettingsNameMinCharacters = 3;
    static constexpr float kSelectedAvatarScale = 1.2f;
    static constexpr const char* kInvalidNameText = "PLEASE ENTER VALID DETAIL.";

    int Avtar_ID = 1;  // the selected avatar, from 1

    Ref<InputField> PlayerNameInput;                // the name dialog's field
    Ref<InputField> PlayerNameInput_SettingDialog;  // the settings dialog's field
    Ref<GameObject> EnterNameObj;                   // the name dialog
    Ref<GameObject> Valid_Info_Dialog;              // the message dialog
    Ref<Text> Valid_info_TXT;                       // its text
    // Glow marks, avatar k at index k-1, in the name dialog and in the settings dialog. The
    // parent of each mark is the avatar's button, with a looping Tween and a ShineEffect.
    std::vector<Ref<GameObject>> Selected_PlyerGlow;
    std::vector<Ref<GameObject>> Selected_PlyerGlow_SettingDialog;

    // The name dialog's button: keeps a non-empty name, or asks for one.
    void OnLoginButtonClicked();
    // The settings dialog's back button: keeps a name of kSettingsNameMinCharacters or more.
    void BT_Setting_Back_OnSavePlayerName();
    // An avatar button: chooses avatar `val` and marks it in both dialogs.
    void BT_Avtar_Index_SET(int val);

    void Awake() override;
    void Start() override;

private:
    void ShowAvatarSelection(int val);
};
