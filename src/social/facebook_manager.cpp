/*
 * Drives the home screen from one decision, made in initSession: draw the guest, or draw the
 * logged-in player and start the name, picture and chat requests. Startup, login and logout all
 * end there, so the stored login type has to be written before it is called. A login runs from the
 * panel through SubmitSignIn to AuthCallback, which stores the type. Network answers arrive later
 * and are dropped if the manager is gone.
 */
#include "social/facebook_manager.h"

#include <nlohmann/json.hpp>

#include "common/stored_keys.h"
#include "menus/chat_status_manager.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_refs.h"
#include "social/facebook_friend_list.h"
#include "social/get_fb_profile.h"
#include "social/profile_picture.h"

using S = StoredSettings;

namespace {
using UiRefs::SetShown;
constexpr int kMarkerDone = 100;

void SetSprite(const Ref<Image>& image, const SpriteRef& sprite) {
    if (Image* i = image.Get()) i->sprite = sprite;
}
}  // namespace

void Facebook_Manager::ResetStatics() { Instance = nullptr; }

// Both conditions are needed: a session the SDK still holds does not count while the stored type
// is guest, and a stored "Facebook" does not count once the session is gone.
bool Facebook_Manager::IsLoggedIn() {
    const SocialNetwork* network = SocialNetwork::Installed();
    return S::ReadString(Keys::LoggedType) == kLoggedFacebook && network && network->IsLoggedIn();
}

// Shows the stored name and the guest look at once, so the screen is filled while the SDK starts.
// An SDK that is already initialised, as on a return to this screen, skips Init and goes straight
// to the session.
void Facebook_Manager::Start() {
    Instance = this;
    ShowNames(S::ReadString(Keys::MAIN_Player_NAME));
    SetShown(Logout_Button, false);
    SetShown(Guest_Avtar_Obj, true);
    SocialNetwork* network = SocialNetwork::Installed();
    if (network && network->IsInitialized()) {
        network->ActivateApp();
        initSession();
        return;
    }
    Ref<Facebook_Manager> self = this;
    if (!network) {
        // With no network to call back, the callback is run directly and ends in the guest
        // presentation.
        InitCallback();
        return;
    }
    network->Init(
        [self] {
            if (Facebook_Manager* m = self.Get()) m->InitCallback();
        },
        [self](bool shown) {
            if (Facebook_Manager* m = self.Get()) m->OnAppHidden(shown);
        });
}

void Facebook_Manager::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void Facebook_Manager::InitCallback() {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network || !network->IsInitialized()) {
        Debug::Log("Failed to Initialize the Facebook SDK");
        initSession();  // the guest presentation
        return;
    }
    network->ActivateApp();
    initSession();
}

// The argument is true when the game is visible again; while it is hidden, a time scale of 0 stops
// scaled game time.
void Facebook_Manager::OnAppHidden(bool isGameShown) { Time::timeScale = isGameShown ? 1.f : 0.f; }

void Facebook_Manager::ShowNames(const std::string& name) {
    if (Text* t = playerName.Get()) t->text = name;
    if (Text* t = Room_SC_playerName.Get()) t->text = name;
}

void Facebook_Manager::ShowGuestAvatar() {
    // Stored ids count from 1, so id 3 takes index 2. An id of 0, one past the end or an unset
    // sprite leaves the current images alone.
    const int avatar = S::ReadInt(Keys::Selected_Avtar_ID);
    SpriteRef guest = avatar >= 1 && avatar <= int(All_Guest_Avtar.size()) ? All_Guest_Avtar[size_t(avatar - 1)]
                                                                             : nullptr;
    if (!guest) return;
    SetSprite(playerAvatar, guest);
    SetSprite(Room_SC_playerAvatar, guest);
    SetSprite(Home_SC_playerAvatar, guest);
}

// Can be called repeatedly, since each call redraws from the stored login type and the SDK's
// session. The guest branch returns early and does not touch LoggedIn or the login and logout
// buttons; Start and FBLogout set those themselves.
void Facebook_Manager::initSession() {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!IsLoggedIn()) {
        ShowGuestAvatar();
        const std::string name = S::ReadString(Keys::MAIN_Player_NAME);
        ShowNames(name);
        // Set without notifying, so that filling in the stored name isn't taken for an edit by the
        // player.
        if (InputField* f = PlayerNameInput_SettingDialog.Get()) f->SetTextWithoutNotify(name);
        SetSprite(FACEBOOK_IMG, FB_Login_Img[0]);
        return;
    }
    facebookIDMy = network->UserId();
    callApiToGetName();
    getMyProfilePicture(facebookIDMy);
    if (Get_FB_Profile* holder = Get_FB_Profile::Instance.Get()) holder->getMyProfilePicture(facebookIDMy);
    // Needed here as well as in AuthCallback: a session restored at startup never passes through
    // that method, and FBLogin and FBLogout both test this flag.
    LoggedIn = true;
    SetShown(Login_Button, false);
    SetShown(Logout_Button, true);
    SetShown(Guest_Avtar_Obj, false);
    SetSprite(FACEBOOK_IMG, FB_Login_Img[1]);
    // The chat is joined under the social user id, so facebookIDMy must be set before this.
    if (Chat_Status_Manager* chat = Chat_Status_Manager::instance.Get()) chat->Connect(facebookIDMy);
}

void Facebook_Manager::FBLogin() {
    if (LoggedIn) return;
    // The SDK's login screen: the sign-in panel asks for the name and password.
    if (Text* e = SignIn_Error.Get()) e->text = "";
    // Only the password and the old error are cleared; a name typed earlier stays in its field.
    if (InputField* f = SignIn_Password.Get()) f->SetText("");
    SetShown(SignIn_Panel, true);
}

void Facebook_Manager::BT_SignIn() { SubmitSignIn(false); }
void Facebook_Manager::BT_CreateAccount() { SubmitSignIn(true); }

void Facebook_Manager::BT_SignIn_Close() {
    SetShown(SignIn_Panel, false);
    // Closing is reported as a cancelled login, which AuthCallback logs without changing the login
    // state.
    AuthCallback({true, ""});
}

// Signing in and creating an account share this path and differ only in the progress text and the
// flag given to the network. A missing input field counts as empty text, and judging the name and
// password is left to the service.
void Facebook_Manager::SubmitSignIn(bool create) {
    SocialNetwork* network = SocialNetwork::Installed();
    const std::string name = SignIn_Name.Get() ? SignIn_Name.Get()->text() : "";
    const std::string password = SignIn_Password.Get() ? SignIn_Password.Get()->text() : "";
    if (!network) {
        if (Text* e = SignIn_Error.Get()) e->text = "No internet connection!";
        return;
    }
    if (Text* e = SignIn_Error.Get()) e->text = create ? "Creating the account..." : "Signing in...";
    Ref<Facebook_Manager> self = this;
    network->LogInWithReadPermissions(kReadPermissions, name, password, create, [self](const LoginResult& result) {
        Facebook_Manager* m = self.Get();
        if (!m) return;
        if (!result.error.empty()) {
            // The panel stays open with the service's reason, as a login screen would.
            if (Text* e = m->SignIn_Error.Get()) e->text = result.error;
            return;
        }
        // The password is wiped before the panel closes, so it isn't left in the hidden field.
        if (InputField* f = m->SignIn_Password.Get()) f->SetText("");
        SetShown(m->SignIn_Panel, false);
        m->AuthCallback(result);
    });
}

void Facebook_Manager::AuthCallback(const LoginResult& result) {
    SocialNetwork* network = SocialNetwork::Installed();
    // The SDK's session is checked as well as the result, so the type "Facebook" is stored only
    // when a session really exists.
    if (result.cancelled || !network || !network->IsLoggedIn()) {
        Debug::Log("User cancelled login");
        return;
    }
    facebookIDMy = network->UserId();
    // Must come before initSession, which would otherwise still read the old type and draw the
    // guest.
    S::WriteString(Keys::LoggedType, kLoggedFacebook);
    S::Flush();
    LoggedIn = true;
    const GameObject* choice = Login_Selection_Can.Get();
    // An active login choice means the login came from the first-run screens, so the country panel
    // is next and the name entry is passed over. The marker is written only while it is 0, which
    // keeps a value set earlier.
    if (choice && choice->activeSelf()) {
        SetShown(Login_Selection_Can, false);
        SetShown(Login_EnterName_Can, false);
        SetShown(FirstTime_Country_Can, true);
        if (S::ReadInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW) == 0)
            S::WriteInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW, kMarkerDone);
    }
    initSession();
}

void Facebook_Manager::FBLogout() {
    if (!LoggedIn) return;
    if (SocialNetwork* network = SocialNetwork::Installed()) network->LogOut();
    LoggedIn = false;
    // The entries belong to the account being left; emptying them also makes the next login fetch
    // its own friends.
    if (Facebook_Friend_List* friends = Facebook_Friend_List::Instance.Get()) friends->Logout_To_All_Friend_Empty();
    SetShown(Login_Button, true);
    SetShown(Logout_Button, false);
    SetShown(Guest_Avtar_Obj, true);
    S::WriteString(Keys::LoggedType, kLoggedGuest);
    S::Flush();
    // Replaces the name the social network supplied with one such as "Guest457". It has to be
    // stored before initSession, which reads it back for the labels.
    S::WriteString(Keys::MAIN_Player_NAME, "Guest" + std::to_string(Random::Range(kGuestNumberFrom, kGuestNumberTo)));
    initSession();
}

void Facebook_Manager::Get_PlayerName() {
    const std::string name = S::ReadString(Keys::MAIN_Player_NAME);
    if (Text* t = playerName.Get()) t->text = name;
    if (InputField* f = PlayerNameInput_SettingDialog.Get()) f->SetTextWithoutNotify(name);
    // A logged-in player's avatar and room label are left alone here; the name and picture
    // requests fill those.
    if (!IsLoggedIn()) {
        ShowGuestAvatar();
        if (Text* t = Room_SC_playerName.Get()) t->text = name;
    }
}

// On a failed or malformed answer the stored name stays on screen. A good one updates the labels,
// the settings field, the stored name and nameMy, which also signs the challenges sent to friends.
void Facebook_Manager::callApiToGetName() {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network) return;
    Ref<Facebook_Manager> self = this;
    network->API("me?fields=name", [self](const GraphResult& result) {
        Facebook_Manager* m = self.Get();
        if (!m) return;
        const nlohmann::json answer = nlohmann::json::parse(result.rawResult, nullptr, false);
        if (!result.error.empty() || !answer.is_object() || !answer.contains("name") || !answer["name"].is_string()) {
            Debug::LogWarning("Name request: " + (result.error.empty() ? "no name in the answer" : result.error));
            return;
        }
        m->nameMy = answer["name"].get<std::string>();
        m->ShowNames(m->nameMy);
        if (InputField* f = m->PlayerNameInput_SettingDialog.Get()) f->SetTextWithoutNotify(m->nameMy);
        S::WriteString(Keys::MAIN_Player_NAME, m->nameMy);
        // Calling an empty std::function throws, so the hook is tested first.
        if (m->nameToMultiplayer) m->nameToMultiplayer(m->nameMy);
    });
}

// The id is ignored because FetchOwn takes none. The address and the image arrive through separate
// callbacks, and the avatars change only once a sprite could be made, so a failed download keeps
// the present pictures.
void Facebook_Manager::getMyProfilePicture(const std::string&) {
    Ref<Facebook_Manager> self = this;
    ProfilePicture::FetchOwn(
        [self](const std::string& url) {
            if (Facebook_Manager* m = self.Get()) m->avatarMyUrl = url;
        },
        [self](const SocialImage& image) {
            Facebook_Manager* m = self.Get();
            SpriteRef sprite = m ? ProfilePicture::FromImage(image, "avatarMy") : nullptr;
            if (!sprite) return;
            m->avatarMy = sprite;
            m->facebookAvatar = ProfilePicture::FromImage(image, "facebookAvatar");
            SetSprite(m->playerAvatar, m->avatarMy);
            SetSprite(m->Room_SC_playerAvatar, m->avatarMy);
            SetSprite(m->Home_SC_playerAvatar, m->avatarMy);
        });
}
