// The home screen's social side: the player's strip with name, picture, badge and the
// login and logout buttons; the sign-in panel standing for the social network's login
// screen; the friends dialog; the list of friends to challenge; the challenge dialog.

#include <string>

#include "content/art/art_icons.h"
#include "content/scenes/home_scene_parts.h"
#include "content/ui/ui_building.h"
#include "menus/chat_status_manager.h"
#include "menus/home_name_entry.h"
#include "menus/home_screen.h"
#include "multiplayer/photon_manager.h"
#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/ui_controls.h"
#include "platform/ui_rect.h"
#include "social/facebook_friend_list.h"
#include "social/facebook_manager.h"
#include "social/friend_requests.h"
#include "social/photon_chat_listener.h"
#include "social/play_fab_friend_script.h"

namespace HomeScene {

namespace {

using namespace UiStyle;

// One key in three places: the entry's object name, the registered template and the friend list's
// entryTemplate. If they differ, the list cannot find its rows.
constexpr const char* kFriendEntryTemplate = "FriendEntry";
constexpr Color kErrorText{1.f, 0.55f, 0.5f, 1};
constexpr Color kStrip{0.05f, 0.05f, 0.12f, 0.75f};
constexpr Color kLoggedOutBadge{0.45f, 0.45f, 0.5f, 1}, kLoggedInBadge{0.25f, 0.5f, 0.95f, 1};
constexpr Vector2 kFieldSize{460, 64};
constexpr int kFieldFontSize = 30;
// The sign-in name and the friend's name share this limit, so a name that fits one field also fits
// the other.
constexpr int kFieldCharacters = 16;
constexpr int kPasswordCharacters = 64;
// The step from one row to the next. A row itself is 8 units shorter, 96, and the rest is the gap.
constexpr float kFriendEntryHeight = 104;
constexpr float kDialogSeconds = 0.25f;

RectTransform& RectOf(GameObject& e) { return static_cast<RectTransform&>(e.transform()); }

// A badge picture: a round face in one colour.
SpriteRef Badge() { return RoundFace(); }

// Needs the main panel built first. Without it the function returns early and the manager's strip
// fields stay unset.
void BuildPlayerStrip(Parts& parts, Facebook_Manager* manager, Friend_Requests* requests) {
    Transform* home = parts.ui->Find("HomeScreen_Can");
    if (!home) return;
    Image* strip = Picture("Social_Strip", home, {1, 1}, {-4, -195}, {330, 120}, ButtonFace(), kStrip);
    Transform* s = &strip->transform();
    Image* avatar = Picture("Home_SC_playerAvatar", s, {0, 0.5f}, {12, 0}, {84, 84}, ArtIcons::Avatar(1));
    // Two fields of the manager lead to the same picture, so a change through either one shows in
    // this place.
    manager->Home_SC_playerAvatar = avatar;
    manager->playerAvatar = avatar;
    // Starts in the grey logged-out colour, in step with the logout button hidden below.
    manager->FACEBOOK_IMG = Picture("FACEBOOK_IMG", s, {0, 0.5f}, {76, -30}, {26, 26}, Badge(), kLoggedOutBadge);
    manager->playerName = Label("playerName", s, {0, 1}, {108, -12}, {210, 40}, "", 26, TextAnchor::MiddleLeft, kTitle);
    // The manager keeps the object, not the Text, so it can show or hide the whole line.
    manager->Guest_Avtar_Obj = &Label("Guest_Avtar_Obj", s, {0, 1}, {108, -50}, {210, 26}, "PLAYING AS GUEST", 18,
                                      TextAnchor::MiddleLeft)->gameObject();
    // Login and logout occupy exactly the same place, so just one of them may be active at a time.
    manager->Login_Button = &CaptionButton("Login_Button", s, {0, 0}, {108, 10}, {104, 44}, "LOG IN",
                                           Call(manager, [](Facebook_Manager& m) { m.FBLogin(); }), kButtonGood, 20)
                                 ->gameObject();
    manager->Logout_Button = &CaptionButton("Logout_Button", s, {0, 0}, {108, 10}, {104, 44}, "LOG OUT",
                                            Call(manager, [](Facebook_Manager& m) { m.FBLogout(); }), kButtonCalm, 20)
                                  ->gameObject();
    CaptionButton("BT_Friends", s, {0, 0}, {218, 10}, {104, 44}, "FRIENDS",
                  Call(requests, [](Friend_Requests& r) { r.BT_Open(); }), kButtonCalm, 20);
    // The strip starts in its logged-out state, with LOG IN showing. Changing that is the
    // manager's part.
    manager->Logout_Button.Get()->SetActive(false);
}

// Builds the form and hands its fields to the manager, whose handlers read the name and password
// from them and have the error label to write to.
void BuildSignInPanel(Parts& parts, Facebook_Manager* manager) {
    GameObject* panel = Modal("SignIn_Can", parts.ui, {760, 520}, "LOG IN");
    Transform* box = BoxOf(*panel);
    Label("Text", box, {0.5f, 1}, {0, -110}, {680, 40}, "Your account keeps your name, picture and friends.", 24);
    manager->SignIn_Name =
        TextField("SignIn_Name", box, {0, 70}, kFieldSize, "Account name", kFieldCharacters, kFieldFontSize);
    // The minimum length is only a hint in the field; what is passed here is the upper limit of 64
    // characters.
    manager->SignIn_Password = TextField("SignIn_Password", box, {0, -10}, kFieldSize, "Password (8 or more)",
                                         kPasswordCharacters, kFieldFontSize, true);
    // Empty until there is something to report, so the form opens without a message.
    manager->SignIn_Error = Label("SignIn_Error", box, {0.5f, 0.5f}, {0, -72}, {680, 40}, "", 24,
                                  TextAnchor::MiddleCenter, kErrorText);
    CaptionButton("BT_SignIn", box, {0.5f, 0}, {-200, 70}, {220, 72}, "SIGN IN",
                  Call(manager, [](Facebook_Manager& m) { m.BT_SignIn(); }), kButtonGood, 28);
    CaptionButton("BT_CreateAccount", box, {0.5f, 0}, {60, 70}, {280, 72}, "CREATE ACCOUNT",
                  Call(manager, [](Facebook_Manager& m) { m.BT_CreateAccount(); }), kButton, 26);
    // Closes through the manager's own handler instead of simply hiding the panel, so the manager
    // knows the form was left.
    CaptionButton("BT_SignIn_Close", box, {1, 1}, {-50, -44}, {64, 64}, "X",
                  Call(manager, [](Facebook_Manager& m) { m.BT_SignIn_Close(); }), kButtonDanger, 28);
    manager->SignIn_Panel = panel;
}

// This dialog adds friends by account name; the list to challenge them from is a separate one,
// FB_Friends_Can.
void BuildFriendsDialog(Parts& parts, Friend_Requests* requests) {
    GameObject* panel = Modal("Friends_Can", parts.ui, {760, 500}, "FRIENDS");
    Transform* box = BoxOf(*panel);
    requests->friendName = TextField("Friend_Name", box, {-90, 90}, kFieldSize, "Friend's account name",
                                     kFieldCharacters, kFieldFontSize);
    CaptionButton("BT_AddFriend", box, {0.5f, 0.5f}, {250, 90}, {180, 64}, "ADD",
                  Call(requests, [](Friend_Requests& r) { r.BT_AddFriend(); }), kButtonGood, 26);
    // Two labels with separate jobs: this line is for messages, and the larger one below holds the
    // friends themselves.
    requests->info = Label("Friend_Info", box, {0.5f, 0.5f}, {0, 30}, {680, 40}, "", 22);
    requests->friendsText = Label("Friends_TXT", box, {0.5f, 0.5f}, {0, -60}, {680, 110}, "", 24);
    // The list of friends to challenge has a button of the same name, so a search for it must also
    // name the panel.
    CaptionButton("BT_Friends_Close", box, {0.5f, 0}, {0, 60}, {200, 64}, "CLOSE",
                  Call(requests, [](Friend_Requests& r) { r.BT_Close(); }), kButtonCalm, 26);
    requests->panel = panel;
}

// One friend: picture, name, presence mark and text, and the challenge button.
GameObject* BuildFriendEntry() {
    // Created with a RectTransform from the start, because RectOf casts to it on the next line
    // without a check.
    GameObject* entry = GameObject::CreateWith(kFriendEntryTemplate, std::make_unique<RectTransform>());
    RectTransform& rect = RectOf(*entry);
    // Anchor and pivot are both at the top centre, so a row's y is simply the distance of its top
    // edge below the list's top: with a step of 104, the third row would sit at -208.
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({660, kFriendEntryHeight - 8});
    entry->AddComponent<Image>()->sprite = ButtonFace();
    entry->GetComponent<Image>()->color = kStrip;
    Transform* e = &entry->transform();
    // The picture, the name and the challenge button are not stored in any field of the script, so
    // other code can reach them only by these object names. Renaming them breaks such lookups.
    GameObject* frame = Element("Avatar", e, {0, 0.5f}, {12, 0}, {84, 84});
    Picture("FriendAvatar", &frame->transform(), {0.5f, 0.5f}, {0, 0}, {84, 84}, ArtIcons::Avatar(1));
    Label("FriendName", e, {0, 0.5f}, {112, 16}, {300, 40}, "", 28, TextAnchor::MiddleLeft, kTitle);
    auto* script = entry->AddComponent<PlayFabFriendScript>();
    // The presence mark and its text both start as offline, using the friend list's own constants
    // so that the two places agree.
    script->statusIndicator = Picture("StatusIndicator", e, {0, 0.5f}, {112, -22}, {22, 22}, RoundFace(),
                                      Facebook_Friend_List::kOfflineColour);
    script->statusIndicatorText = Label("StatusText", e, {0, 0.5f}, {142, -22}, {160, 30},
                                        Facebook_Friend_List::kOfflineText, 20, TextAnchor::MiddleLeft);
    // No handler yet, since the template does not know which friend it will stand for.
    Button* invite = CaptionButton("InviteFriendButton", e, {1, 0.5f}, {-14, 0}, {190, 64}, "CHALLENGE", nullptr,
                                   kButtonGood, 24);
    // Stays dead until a handler is bound and the friend can be challenged.
    invite->interactable = false;
    return entry;
}

void BuildFriendList(Parts& parts, Facebook_Friend_List* friends) {
    GameObject* panel = Modal("FB_Friends_Can", parts.ui, {760, 600}, "CHALLENGE A FRIEND");
    Transform* box = BoxOf(*panel);
    GameObject* list = Element("List", box, {0.5f, 1}, {0, -110}, {680, 400});
    // With the pivot at the top, -110 is the list's upper edge, and rows hang down from there.
    RectOf(*list).SetPivot({0.5f, 1});
    friends->list = &list->transform();
    // Lies over the list's area, so it is handed over as an object that can be hidden once there
    // are rows.
    friends->No_Friend_Msg_Obj = &Label("No_Friend_Msg_Obj", box, {0.5f, 0.5f}, {0, 20}, {680, 120},
                                        "None of your friends plays yet.\nAdd them with FRIENDS on the home screen.", 26)
                                      ->gameObject();
    CaptionButton("BT_Friends_Close", box, {0.5f, 0}, {0, 56}, {200, 64}, "CLOSE",
                  Call(friends, [](Facebook_Friend_List& l) { l.BT_Close_Friends(); }), kButtonCalm, 26);
    friends->friendsMenu = panel;
    friends->entryTemplate = kFriendEntryTemplate;
    friends->entryHeight = kFriendEntryHeight;
    // The builder function is registered, not a finished row, under the same name the list was
    // given as entryTemplate.
    Templates::Register(kFriendEntryTemplate, BuildFriendEntry);
}

// The challenge dialog: its holder stays active so its animation runs; the clips show and
// hide the dialog itself.
void BuildChallengeDialog(Parts& parts, PhotonChatListener* listener) {
    // The listener's own object becomes the holder. It moves under the interface root and is
    // stretched over it, so the dialog inside is centred on the whole screen.
    GameObject* holder = &listener->gameObject();
    holder->transform().SetParent(parts.ui, false);
    RectOf(*holder).SetAnchors({0, 0}, {1, 1});
    GameObject* dialog = Modal("Invitation_Can", &holder->transform(), {720, 380}, "A CHALLENGE!");
    Transform* box = BoxOf(*dialog);
    listener->text = Label("Text", box, {0.5f, 0.5f}, {0, 30}, {660, 100}, "", 30);
    // The handler keeps the bare pointer `a`, so pass only strings that live for the whole run,
    // such as literals.
    auto answer = [listener](const char* a) {
        return Call(listener, [a](PhotonChatListener& l) { l.hideDialog(a); });
    };
    // ACCEPT and REFUSE stand side by side, while OK lies between them and overlaps both. The
    // listener gets the three objects so it can choose which to show.
    listener->acceptButton = &CaptionButton("BT_Accept", box, {0.5f, 0}, {-140, 60}, {240, 72}, "ACCEPT",
                                            answer(PhotonChatListener::kAccepted), kButtonGood, 28)
                                  ->gameObject();
    listener->rejectButton = &CaptionButton("BT_Reject", box, {0.5f, 0}, {140, 60}, {240, 72}, "REFUSE",
                                            answer("rejected"), kButtonDanger, 28)
                                  ->gameObject();
    listener->okButton = &CaptionButton("BT_OK", box, {0.5f, 0}, {0, 60}, {220, 72}, "OK", answer("ok"), kButtonCalm, 28)
                              ->gameObject();
    auto* animation = holder->AddComponent<Animation>();
    // The clips outlive this function, so they hold a checked handle and do nothing once the
    // dialog is gone.
    Ref<GameObject> shown = dialog;
    // The first round makes the show clip, the second the hide clip.
    for (const bool show : {true, false}) {
        AnimationClip clip;
        clip.lengthSeconds = kDialogSeconds;
        // Here t runs from 0 to 1 over the clip. Showing scales the box from 0.6 to 1 and hiding
        // goes back from 1 to 0.6; halfway, at t = 0.5, both give 0.8.
        clip.sample = [shown, show](GameObject&, float t) {
            GameObject* d = shown.Get();
            if (!d) return;
            // The dialog is switched on at the very start of showing and off at the very end of
            // hiding, so the player must sample both ends of a clip.
            if (show && t <= 0.f) d->SetActive(true);
            if (Transform* b = d->transform().Find("Box")) {
                const float s = show ? 0.6f + 0.4f * t : 1.f - 0.4f * t;
                b->SetLocalScale({s, s, 1});
            }
            if (!show && t >= 1.f) d->SetActive(false);
        };
        // The clips are found by these exact names; change them here and where they are played
        // together.
        animation->AddClip(show ? "InvitationDialogShow" : "InvitationDialogHide", std::move(clip));
    }
}

// The login choice of the first run gains the login beside the guest way.
void AddLoginToChoice(Parts& parts, Facebook_Manager* manager) {
    // The login choice must be built before this runs; without it, nothing is added.
    Transform* box = parts.ui->Find("Login_Selection_Can/Box");
    if (!box) return;
    // The guest button moves left to make room: the two then stand at -180 and 180. If it is
    // missing, the login button is still added.
    if (Transform* guest = box->Find("BT_Login_Guest"))
        if (auto* rect = dynamic_cast<RectTransform*>(guest)) rect->SetAnchoredPosition({-180, 70});
    CaptionButton("BT_Login_Account", box, {0.5f, 0}, {180, 70}, {320, 84}, "LOG IN",
                  Call(manager, [](Facebook_Manager& m) { m.FBLogin(); }), kButton, 32);
}

}  // namespace

// Run this after the main, first-time and name panels: it looks up their objects and copies
// handles out of parts.names and parts.home, which must be filled by then.
void BuildSocialPanels(Parts& parts) {
    auto* manager = GameObject::Create("Facebook_Manager")->AddComponent<Facebook_Manager>();
    auto* friends = GameObject::Create("Facebook_Friend_List")->AddComponent<Facebook_Friend_List>();
    auto* requests = GameObject::Create("Friend_Requests")->AddComponent<Friend_Requests>();
    // BuildChallengeDialog stretches this object over the screen, which needs a RectTransform, so
    // it is not made with the plain Create.
    GameObject* listenerObject = GameObject::CreateWith("InvitationDialog", std::make_unique<RectTransform>());
    auto* listener = listenerObject->AddComponent<PhotonChatListener>();

    // Avatars count from 1, so avatar n is stored at index n - 1.
    for (int n = 1; n <= ArtIcons::kAvatarCount; ++n) manager->All_Guest_Avtar.push_back(ArtIcons::Avatar(n));
    manager->FB_Login_Img = {Badge(), Badge()};
    // Copied once, at this moment. A field filled later in parts.names or parts.home does not
    // reach the manager.
    manager->PlayerNameInput_SettingDialog = parts.names->PlayerNameInput_SettingDialog;
    manager->Login_Selection_Can = parts.home->Login_Selection_Can;
    manager->Login_EnterName_Can = parts.home->Login_EnterName_Can;
    manager->FirstTime_Country_Can = parts.home->FirstTime_Country_Can;
    Ref<PhotonManager> lobby = parts.lobby;
    // The manager passes the name on through this function, so it needs no direct tie to the
    // lobby. If the lobby is gone, the name is dropped.
    manager->nameToMultiplayer = [lobby](const std::string& name) {
        if (PhotonManager* l = lobby.Get()) l->FB_Login_Photon(name);
    };
    Ref<HomeNameEntry> names = parts.names;
    // Borrows the message dialog of the name entry. The text is set before the dialog is shown, so
    // an old message does not flash up.
    listener->showLobbyMessage = [names](const std::string& text) {
        HomeNameEntry* n = names.Get();
        if (!n) return;
        if (Text* t = n->Valid_info_TXT.Get()) t->text = text;
        if (GameObject* d = n->Valid_Info_Dialog.Get()) d->SetActive(true);
    };
    // Marks the coming join as one made by accepting a challenge; the lobby reads the flag for
    // itself.
    listener->markChallengeJoin = [lobby] {
        if (PhotonManager* l = lobby.Get()) l->FB_Request_Accept_Join = true;
    };

    // Panels added later lie over earlier ones under the same parent, so the sign-in panel, built
    // last, covers the friends and challenge dialogs.
    BuildPlayerStrip(parts, manager, requests);
    AddLoginToChoice(parts, manager);
    BuildFriendsDialog(parts, requests);
    BuildFriendList(parts, friends);
    BuildChallengeDialog(parts, listener);
    BuildSignInPanel(parts, manager);
}

}  // namespace HomeScene
