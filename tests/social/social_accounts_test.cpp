// The social login, the friend list, presence and challenges against a scripted social
// network: what each shows and stores, and what they refuse.

#include <regex>

#include "common/stored_keys.h"
#include "menus/chat_status_manager.h"
#include "platform/headless/headless.h"
#include "platform/scene.h"
#include "platform/ui_controls.h"
#include "platform/ui_rect.h"
#include "scripted_social_network.h"
#include "social/facebook_friend_list.h"
#include "social/facebook_manager.h"
#include "social/get_fb_profile.h"
#include "social/photon_chat_listener.h"
#include "social/play_fab_friend_script.h"
#include "social/profile_picture.h"
#include "social_fixture.h"

namespace {

using S = StoredSettings;

// The object is created with a RectTransform in place of a plain transform, as the UI parts added
// to it expect.
GameObject* UiObject(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = GameObject::CreateWith(name, std::make_unique<RectTransform>());
    if (parent) o->transform().SetParent(&parent->transform(), false);
    return o;
}
// Returns the component and not its object, so the result can be assigned straight to a field of
// the code under test.
template <class T>
T* UiPart(const std::string& name, GameObject* parent = nullptr) {
    return UiObject(name, parent)->AddComponent<T>();
}
// A sprite without a picture. Its name is all that the tests compare, through SpriteOf.
SpriteRef Named(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
}
GraphResult Json(const std::string& text) { return {"", text, {}}; }

// Builds in code what the friend list copies for each friend. The child names are part of the
// contract, since parts such as InviteFriendButton are found by name. The status starts as
// offline, so a friend whose presence was never reported reads that way.
GameObject* FriendEntry() {
    GameObject* entry = UiObject("FriendEntry");
    UiPart<Text>("FriendName", entry);
    UiPart<Button>("InviteFriendButton", entry);
    UiPart<Image>("FriendAvatar", UiObject("Avatar", entry));
    auto* script = entry->AddComponent<PlayFabFriendScript>();
    script->statusIndicator = UiPart<Image>("Dot", entry);
    script->statusIndicatorText = UiPart<Text>("StatusText", entry);
    script->statusIndicatorText.Get()->text = Facebook_Friend_List::kOfflineText;
    return entry;
}

// Puts the scripted network in place of the real one and builds only the objects a test asks for.
// State that should exist at start-up, such as a stored login, has to be set before StartManager
// is called.
class SocialAccountsTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        auto owned = std::make_unique<ScriptedSocialNetwork>();
        // Taken before the move below, after which the installed network is owned elsewhere. The
        // pointer is good until TearDown installs null.
        network = owned.get();
        SocialNetwork::Install(std::move(owned));
        network->answers["me?fields=name"] = Json(R"({"name":"Asha","id":"7"})");
        network->answers["/me?fields=picture.width(200).height(200)"] = Json(R"({"picture":{"data":{"url":"/7/p"}}})");
        chat = GameObject::Create("Chat")->AddComponent<Chat_Status_Manager>();  // its migration empties the store
        // These writes must follow the chat component's creation or they would be lost. Avatar ids
        // count from 1, so 2 stands for Avatar_2, the second entry of All_Guest_Avtar.
        S::WriteInt(Keys::Selected_Avtar_ID, 2);
        S::WriteString(Keys::MAIN_Player_NAME, "Asha");
        GameObject::Create("Get_FB_Profile")->AddComponent<Get_FB_Profile>();
    }
    void TearDown() override {
        SocialNetwork::Install(nullptr);
        // The classes keep static state that outlives their objects, and all tests share one
        // process, so without these resets one test's login or friend list would reach the next.
        Facebook_Manager::ResetStatics();
        Facebook_Friend_List::ResetStatics();
        PhotonChatListener::ResetStatics();
        Get_FB_Profile::ResetStatics();
        Chat_Status_Manager::ResetStatics();
        SocialTest::TearDown();
    }
    // Wires every field that the inspected screens use and only then lets frames run, so that the
    // manager finds its objects when it first updates.
    Facebook_Manager* StartManager() {
        auto* m = GameObject::Create("Facebook_Manager")->AddComponent<Facebook_Manager>();
        m->All_Guest_Avtar = {Named("Avatar_1"), Named("Avatar_2"), Named("Avatar_3")};
        // The order matters: the first badge is shown while logged out, the second while logged
        // in.
        m->FB_Login_Img = {Named("Badge_Out"), Named("Badge_In")};
        m->playerAvatar = UiPart<Image>("playerAvatar");
        m->Home_SC_playerAvatar = UiPart<Image>("Home_SC_playerAvatar");
        m->playerName = UiPart<Text>("playerName");
        m->FACEBOOK_IMG = UiPart<Image>("FACEBOOK_IMG");
        m->Login_Button = UiObject("Login_Button");
        m->Logout_Button = UiObject("Logout_Button");
        m->Guest_Avtar_Obj = UiObject("Guest_Avtar_Obj");
        m->SignIn_Panel = UiObject("SignIn_Panel");
        // Starts hidden so that a test can tell whether FBLogin opened it. The country choice
        // below is hidden for the same reason.
        m->SignIn_Panel.Get()->SetActive(false);
        m->SignIn_Name = UiPart<InputField>("SignIn_Name", m->SignIn_Panel.Get());
        m->SignIn_Password = UiPart<InputField>("SignIn_Password", m->SignIn_Panel.Get());
        m->SignIn_Error = UiPart<Text>("SignIn_Error", m->SignIn_Panel.Get());
        m->Login_Selection_Can = UiObject("Login_Selection_Can");
        m->Login_EnterName_Can = UiObject("Login_EnterName_Can");
        m->FirstTime_Country_Can = UiObject("FirstTime_Country_Can");
        m->FirstTime_Country_Can.Get()->SetActive(false);
        // Collects the names instead of passing them on, which lets a test check both the name and
        // how often it was handed over.
        m->nameToMultiplayer = [this](const std::string& name) { handedOver.push_back(name); };
        Headless::AdvanceFrames(2);
        return m;
    }
    // The template is registered under the same name that entryTemplate holds. No friends are
    // requested here; a test calls getFriends_PlayingThisGame once its answers are in place.
    Facebook_Friend_List* StartList() {
        Templates::Register("FriendEntry", FriendEntry);
        auto* l = GameObject::Create("Facebook_Friend_List")->AddComponent<Facebook_Friend_List>();
        l->friendsMenu = UiObject("friendsMenu");
        l->list = &UiObject("List")->transform();
        l->entryTemplate = "FriendEntry";
        l->No_Friend_Msg_Obj = UiObject("No_Friend_Msg_Obj");
        Headless::AdvanceFrames(1);
        return l;
    }
    // Logged in as "7" with "LoggedType" "Facebook".
    void LoggedIn() {
        // Both halves are needed: with the stored type alone the manager shows a guest, as the
        // first test checks.
        network->userId = "7";
        S::WriteString(Keys::LoggedType, "Facebook");
    }
    // Gives an empty name when the image or its sprite is missing, so a comparison fails with a
    // message instead of crashing.
    static std::string SpriteOf(const Ref<Image>& image) {
        return image.Get() && image.Get()->sprite ? image.Get()->sprite->name : "";
    }
    // The entries' ids in their order under the list.
    static std::vector<std::string> Order(Facebook_Friend_List& l) {
        std::vector<std::string> ids;
        for (int i = 0; i < l.list.Get()->childCount(); ++i)
            ids.push_back(l.list.Get()->GetChild(i)->gameObject().GetComponent<PlayFabFriendScript>()->playfabID);
        return ids;
    }
    // Returns null for an id that is not listed. Invitable and StatusText use the result
    // unchecked, so they may only be asked about friends already in the list.
    static Transform* EntryOf(Facebook_Friend_List& l, const std::string& id) {
        for (int i = 0; i < l.list.Get()->childCount(); ++i)
            if (l.list.Get()->GetChild(i)->gameObject().GetComponent<PlayFabFriendScript>()->playfabID == id)
                return l.list.Get()->GetChild(i);
        return nullptr;
    }
    static bool Invitable(Facebook_Friend_List& l, const std::string& id) {
        return EntryOf(l, id)->Find("InviteFriendButton")->gameObject().GetComponent<Button>()->interactable;
    }
    static std::string StatusText(Facebook_Friend_List& l, const std::string& id) {
        return EntryOf(l, id)->gameObject().GetComponent<PlayFabFriendScript>()->statusIndicatorText.Get()->text;
    }

    ScriptedSocialNetwork* network = nullptr;
    Chat_Status_Manager* chat = nullptr;
    std::vector<std::string> handedOver;
};

// The setting says Facebook but the network has no user id. The session decides: the chosen guest
// avatar and the logged-out badge appear, no query is sent and no chat client is made.
TEST_F(SocialAccountsTest, AStoredLoginWithoutASessionShowsTheGuestAndAsksNothing) {
    S::WriteString(Keys::LoggedType, "Facebook");  // the session is gone (expired, or a restart)
    Facebook_Manager* m = StartManager();
    EXPECT_EQ(SpriteOf(m->playerAvatar), "Avatar_2");
    EXPECT_EQ(SpriteOf(m->Home_SC_playerAvatar), "Avatar_2");
    EXPECT_EQ(SpriteOf(m->FACEBOOK_IMG), "Badge_Out");
    EXPECT_EQ(m->playerName.Get()->text, "Asha");
    EXPECT_FALSE(m->Logout_Button.Get()->activeSelf());
    EXPECT_TRUE(m->Guest_Avtar_Obj.Get()->activeSelf());
    EXPECT_TRUE(network->queries.empty());
    EXPECT_EQ(chat->chatClient, nullptr);
}

// FBLogin only opens the panel, and BT_SignIn sends the login. Its answer then brings the stored
// type, the name query, the change of screens and the chat connection under the network's user id.
TEST_F(SocialAccountsTest, ALoginFromTheFirstRunChoiceOpensTheCountryChoiceAndConnectsTheChat) {
    Facebook_Manager* m = StartManager();
    m->FBLogin();
    ASSERT_TRUE(m->SignIn_Panel.Get()->activeSelf());
    m->SignIn_Name.Get()->SetText("Asha");
    m->SignIn_Password.Get()->SetText("secret-pass");
    m->BT_SignIn();
    // One frame would not do: the name can only be asked for after the login has been answered,
    // and an answer requested inside a callback waits for the next Poll.
    Headless::AdvanceFrames(3);
    EXPECT_FALSE(m->SignIn_Panel.Get()->activeSelf());
    EXPECT_EQ(S::ReadString(Keys::LoggedType), "Facebook");
    // The refused login in the next test leaves this setting at 0, so it changes only on success.
    EXPECT_EQ(S::ReadInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW), 100);
    EXPECT_FALSE(m->Login_Selection_Can.Get()->activeSelf());
    EXPECT_FALSE(m->Login_EnterName_Can.Get()->activeSelf());
    EXPECT_TRUE(m->FirstTime_Country_Can.Get()->activeSelf());
    EXPECT_EQ(m->facebookIDMy, "7");
    EXPECT_EQ(m->nameMy, "Asha");
    // Compares the whole list, so a second hand-over of the same name would fail too.
    EXPECT_EQ(handedOver, std::vector<std::string>{"Asha"});
    EXPECT_EQ(SpriteOf(m->FACEBOOK_IMG), "Badge_In");
    EXPECT_TRUE(m->Logout_Button.Get()->activeSelf());
    EXPECT_FALSE(m->Login_Button.Get()->activeSelf());
    ASSERT_NE(network->lastChat, nullptr);
    EXPECT_EQ(network->lastChat->connectedAs, "7");
    EXPECT_TRUE(m->SignIn_Password.Get()->text().empty()) << "the password stays in the panel";

    // The panel was closed by the successful login, so finding it still closed shows that this
    // call returned early.
    m->FBLogin();
    EXPECT_FALSE(m->SignIn_Panel.Get()->activeSelf()) << "a login while logged in must do nothing";
}

// The panel stays open with the network's message after a refusal, which leaves room for another
// try. Closing it must leave the stored type, the first-run setting and the choice screen as they
// were before.
TEST_F(SocialAccountsTest, ARefusedOrCancelledLoginChangesNothing) {
    Facebook_Manager* m = StartManager();
    // With an error set, the scripted login leaves userId empty, so no session exists when the
    // callback runs.
    network->loginError = "the name or the password is wrong";
    m->FBLogin();
    m->BT_SignIn();
    Headless::AdvanceFrames(2);
    EXPECT_TRUE(m->SignIn_Panel.Get()->activeSelf());
    EXPECT_EQ(m->SignIn_Error.Get()->text, "the name or the password is wrong");
    m->BT_SignIn_Close();
    EXPECT_FALSE(m->SignIn_Panel.Get()->activeSelf());
    EXPECT_EQ(S::ReadString(Keys::LoggedType), "");
    EXPECT_TRUE(m->Login_Selection_Can.Get()->activeSelf());
    EXPECT_EQ(S::ReadInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW), 0);
}

// Logging out has to undo both what is stored and what is shown, and also tell the friend list to
// forget its friends. The second call checks that none of it happens twice.
TEST_F(SocialAccountsTest, LogoutMakesAGuestNameAndShowsTheChosenAvatarAgainOnce) {
    LoggedIn();
    Facebook_Manager* m = StartManager();
    // Stands for a downloaded profile picture. Seeing Avatar_2 afterwards proves that the guest
    // avatar is shown in its place.
    m->avatarMy = Named("avatarMy");
    Facebook_Friend_List* l = StartList();
    // Set by hand, as if friends had been fetched, so that the check further down can see the
    // logout clear it.
    l->alreadyGotFriends = true;
    m->FBLogout();
    EXPECT_EQ(S::ReadString(Keys::LoggedType), "Guest");
    const std::string name = S::ReadString(Keys::MAIN_Player_NAME);
    std::smatch digits;
    // The match is fatal on failure because the number is read from its first group. Three digits
    // alone would also allow 000 to 199, so the range is checked separately.
    ASSERT_TRUE(std::regex_match(name, digits, std::regex("Guest([0-9]{3})"))) << name;
    const int number = std::stoi(digits[1]);
    EXPECT_GE(number, 200);
    EXPECT_LE(number, 998);
    EXPECT_EQ(SpriteOf(m->playerAvatar), "Avatar_2");
    EXPECT_EQ(m->playerName.Get()->text, name);
    EXPECT_TRUE(m->Login_Button.Get()->activeSelf());
    EXPECT_FALSE(m->Logout_Button.Get()->activeSelf());
    EXPECT_EQ(network->logouts, 1);
    EXPECT_FALSE(l->alreadyGotFriends);
    m->FBLogout();
    // A logout that ran again would draw a new random number, so an unchanged name is good
    // evidence that it did not.
    EXPECT_EQ(S::ReadString(Keys::MAIN_Player_NAME), name) << "a logout while logged out must do nothing";
    EXPECT_EQ(network->logouts, 1);
}

// Statuses are kept apart from the entries: they can arrive before the list is built and they
// outlive its removal. Each one updates the entry's text, its challenge button and its place in
// the list.
TEST_F(SocialAccountsTest, PresenceDecidesTheChallengeButtonsAndTheOrder) {
    LoggedIn();
    StartManager();
    Facebook_Friend_List* l = StartList();
    network->answers["/me/friends"] =
        Json(R"({"data":[{"name":"Bilal","id":"11"},{"name":"Chand","id":"12"},{"name":"Dev","id":"13"}]})");
    chat->OnStatusUpdate("12", 2, false, "");  // before the list exists: recorded, shown when built
    l->getFriends_PlayingThisGame();
    Headless::AdvanceFrames(1);
    ASSERT_EQ(l->friendsObjects.size(), 3u);
    // The chat is given all the friends in the order of the answer, whatever order the list shows
    // them in.
    EXPECT_EQ(network->lastChat->friends, (std::vector<std::string>{"11", "12", "13"}));
    // Chand is online and moves to the front; the other two keep the order in which they were
    // made.
    EXPECT_EQ(Order(*l), (std::vector<std::string>{"12", "11", "13"}));
    EXPECT_EQ(StatusText(*l, "12"), "ONLINE");
    EXPECT_TRUE(Invitable(*l, "12"));
    EXPECT_FALSE(Invitable(*l, "11")) << "buttons start disabled";
    EXPECT_FALSE(l->No_Friend_Msg_Obj.Get()->activeSelf());

    struct Case {
        std::string id;
        int status;
        std::vector<std::string> order;
        bool invitable;
        std::string text;
    };
    // The cases share one list, so each starts where the previous one ended. When 13 comes online,
    // 12 drops behind 11 although it is online too, because only the friend reported last is moved
    // to the front. Code 5 then moves 12 forward but changes neither its text nor its button,
    // which still show the effect of the earlier code 2.
    const Case cases[] = {
        // Online: first, the others after it in the order they were made.
        {"13", 2, {"13", "11", "12"}, true, "ONLINE"},
        {"12", 5, {"12", "11", "13"}, true, "ONLINE"},  // another code: first, but the marks stay
        {"12", 0, {"11", "12", "13"}, false, "OFFLINE"},  // offline: back to the order they were made
    };
    for (const Case& c : cases) {
        chat->OnStatusUpdate(c.id, c.status, false, "");
        EXPECT_EQ(Order(*l), c.order) << c.id << " " << c.status;
        EXPECT_EQ(Invitable(*l, c.id), c.invitable) << c.id << " " << c.status;
        EXPECT_EQ(StatusText(*l, c.id), c.text) << c.id << " " << c.status;
    }

    // After a logout and a new login the list is fetched again, the statuses still applied.
    l->Logout_To_All_Friend_Empty();
    Headless::AdvanceFrames(1);
    EXPECT_EQ(l->list.Get()->childCount(), 0);
    l->getFriends_PlayingThisGame();
    Headless::AdvanceFrames(1);
    // The second query shows that emptying the list also allows a new fetch.
    EXPECT_EQ(std::count(network->queries.begin(), network->queries.end(), "/me/friends"), 2);
    // The last codes were 2 for friend 13 and 0 for friend 12. No status was sent after the
    // rebuild, so these marks come from the recorded ones.
    EXPECT_TRUE(Invitable(*l, "13"));
    EXPECT_FALSE(Invitable(*l, "12"));
}

// An answer without data leaves the flag false, so the next call asks again. An empty data list is
// a valid answer: it sets the flag, opens the menu and shows the message that there are no
// friends.
TEST_F(SocialAccountsTest, FriendAnswersWithoutDataOrWithoutFriends) {
    LoggedIn();
    StartManager();
    Facebook_Friend_List* l = StartList();
    network->answers["/me/friends"] = Json(R"({"error":"nope"})");
    l->getFriends_PlayingThisGame();
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(l->alreadyGotFriends) << "an answer without data is ignored";
    network->answers["/me/friends"] = Json(R"({"data":[]})");
    l->getFriends_PlayingThisGame();
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(l->alreadyGotFriends);
    EXPECT_TRUE(l->friendsMenu.Get()->activeSelf());
    EXPECT_TRUE(l->No_Friend_Msg_Obj.Get()->activeSelf());
    EXPECT_EQ(l->list.Get()->childCount(), 0);
}

// The first half checks the message that is sent, the second half what arriving messages do. One
// of the incoming cases reuses the message just sent, so writing and reading are checked against
// each other.
TEST_F(SocialAccountsTest, AChallengeCarriesTheNameAndCodeAndOnlyAFriendsInviteShowsTheDialog) {
    LoggedIn();
    Facebook_Manager* m = StartManager();
    Headless::AdvanceFrames(1);
    // The name is As;ha followed by one backslash: it contains both the character that separates
    // the fields and the one that escapes it.
    m->nameMy = "As;ha\\";
    S::WriteString(Keys::CURRENT_ROOM_CODE, "1234");
    Facebook_Friend_List* l = StartList();
    l->ChallengeFriend("11");
    ASSERT_EQ(network->lastChat->sent.size(), 1u);
    EXPECT_EQ(network->lastChat->sent[0].first, "11");
    EXPECT_EQ(network->lastChat->sent[0].second, "INVITE_TO_PLAY_PRIVATE;As\\;ha\\\\;1234");
    EXPECT_EQ(l->invitationID, "11");
    EXPECT_FALSE(l->friendsMenu.Get()->activeSelf());

    auto* listener = UiPart<PhotonChatListener>("PhotonChatListener");
    listener->text = UiPart<Text>("Text");
    listener->acceptButton = UiObject("Accept");
    Headless::AdvanceFrames(1);
    struct Case {
        std::string sender, message;
        std::string shown;  // "" : no dialog
        std::string room;
    };
    // The messages share one listener. The first is refused because account 7 is the player, the
    // next two because they are not a complete invitation. The fourth must give back the original
    // name with its semicolon and backslash, unescaped.
    const Case cases[] = {
        {"7", "INVITE_TO_PLAY_PRIVATE;Asha;1111", "", ""},   // sent to itself
        {"12", "hello there", "", ""},
        {"12", "INVITE_TO_PLAY_PRIVATE;Chand", "", ""},      // no code
        {"12", network->lastChat->sent[0].second, "As;ha\\ Invite you to private room.", "1234"},
        {"13", "INVITE_TO_PLAY_PRIVATE;Dev;5678", "Dev Invite you to private room.", "5678"},
    };
    for (const Case& c : cases) {
        // Cleared before each message, so a case that expects no dialog cannot pass or fail on
        // what an earlier case left behind.
        listener->text.Get()->text = "";
        listener->roomName = "";
        chat->OnPrivateMessage(c.sender, c.message, "");
        EXPECT_EQ(listener->text.Get()->text, c.shown) << c.message;
        EXPECT_EQ(listener->roomName, c.room) << c.message;
    }
    // The id held 11 after the challenge above. A received invitation replaces it with the sender,
    // here that of the last case.
    EXPECT_EQ(l->invitationID, "13");
}

// The image is one pixel wide and two high with four bytes a pixel, top row first. Texture rows
// count from the bottom, so the red top pixel has to end up at y = 1 and the blue one at y = 0.
TEST(ProfilePicture, CoversTheWholeImageWithItsPivotAtTheCentreAndThirtyTwoPixelsAUnit) {
    SocialImage image{1, 2, {255, 0, 0, 255, 0, 0, 255, 255}};  // red above blue
    SpriteRef sprite = ProfilePicture::FromImage(image, "pic");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pivot, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->pixelsPerUnit, 32.f);
    EXPECT_EQ(sprite->uvRect.width, 1.f);
    EXPECT_EQ(sprite->uvRect.height, 1.f);
    EXPECT_EQ(sprite->texture->GetPixel(0, 1).r, 1.f) << "the top row is the texture's last";
    EXPECT_EQ(sprite->texture->GetPixel(0, 0).b, 1.f);
    // A 2 by 2 image needs 16 bytes. With only three the result is null, so callers have to be
    // ready for a picture that yields no sprite.
    EXPECT_EQ(ProfilePicture::FromImage({2, 2, {1, 2, 3}}, "short"), nullptr);
}

}  // namespace
