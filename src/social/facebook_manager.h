#pragma once
// The home screen's social-network login: initialises the SDK, logs the player in and out,
// fetches the name and profile picture, and keeps the name labels, avatar images, badge
// and login/logout buttons in step with the login state. The SDK's own login screen is
// the sign-in panel (name, password, create account), which this manager opens and answers.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/social_network.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

class Facebook_Manager : public Behaviour {
public:
    static constexpr const char* kLoggedFacebook = "Facebook";
    static constexpr const char* kLoggedGuest = "Guest";
    static constexpr int kGuestNumberFrom = 200, kGuestNumberTo = 999;  // drawn 200..998
    static inline const std::vector<std::string> kReadPermissions{"public_profile", "email", "user_friends"};

    static inline Ref<Facebook_Manager> Instance;  // the live manager, set when the home screen starts
    static void ResetStatics();

    std::string facebookIDMy;       // the social user id; the chat user and the published "fb_id"
    std::string opponentPlayFabID;  // not used
    std::string nameMy;             // the name the social network returned
    SpriteRef avatarMy;
    std::string avatarMyUrl;
    SpriteRef facebookAvatar;
    Ref<Text> playerName;
    Ref<Image> playerAvatar;
    Ref<GameObject> Login_Button, Logout_Button;
    Ref<GameObject> Guest_Avtar_Obj;
    SpriteRef Guest_Img;  // not used
    std::vector<SpriteRef> All_Guest_Avtar;  // avatar n at index n-1
    Ref<Text> Room_SC_playerName;
    Ref<Image> Room_SC_playerAvatar, Home_SC_playerAvatar;
    Ref<InputField> PlayerNameInput_SettingDialog;
    Ref<Image> FACEBOOK_IMG;
    std::array<SpriteRef, 2> FB_Login_Img;  // logged out, logged in

    // The sign-in panel standing for the SDK's login screen.
    Ref<GameObject> SignIn_Panel;
    Ref<InputField> SignIn_Name, SignIn_Password;
    Ref<Text> SignIn_Error;
    // The first-run panels a login from the login choice moves past.
    Ref<GameObject> Login_Selection_Can, Login_EnterName_Can, FirstTime_Country_Can;
    // Hands the name to the multiplayer connection (set by the scene; may be empty).
    std::function<void(const std::string&)> nameToMultiplayer;

    void FBLogin();
    void FBLinkAccount() { FBLogin(); }
    void FBLoginWithoutLink() { FBLogin(); }
    void FBLogout();
    void Get_PlayerName();
    void initSession();
    void getMyProfilePicture(const std::string& userID);
    void callApiToGetName();

    // The sign-in panel's buttons: sign in, make the account and sign in, close it.
    void BT_SignIn();
    void BT_CreateAccount();
    void BT_SignIn_Close();

    // Whether the player is logged in: "LoggedType" is "Facebook" and the SDK holds a session.
    static bool IsLoggedIn();

    void Start() override;
    void OnDestroy() override;

private:
    void InitCallback();
    void OnAppHidden(bool isGameShown);
    void AuthCallback(const LoginResult& result);
    void SubmitSignIn(bool create);
    void ShowGuestAvatar();
    void ShowNames(const std::string& name);
    bool LoggedIn = false;
};
