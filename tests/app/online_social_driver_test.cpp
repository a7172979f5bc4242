// Accounts, friends and challenges played as players play them: one kite-server with its
// account service on the loopback and two game processes on their home screens, driven
// through the real buttons in real time.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <string>

#include "online_helpers.h"
#include "server/accounts_fixture.h"

namespace {

using kite::server::testing::AccountsClient;
using kite::server::testing::AccountsServer;
using namespace online_test;

// The bound, in seconds, that the Sees helpers below hand to Until.
constexpr double kWaitSeconds = 20;
// These prefixes end in a slash so that a child's name can be appended directly, as in kStrip +
// "Login_Button".
const std::string kStrip = "HomeScreen_Can/Social_Strip/";
const std::string kSignIn = "SignIn_Can/Box/";
const std::string kFriends = "Friends_Can/Box/";
const std::string kList = "FB_Friends_Can/Box/List/";
const std::string kDialog = "InvitationDialog/Invitation_Can/";
const std::string kEntries = "PlayerList_Can/InsideRoomPanel/";
const std::string kPassword = "kite-pass-1";

// Builds a 64 by 64 picture of one colour in memory. The vector starts zeroed, so blue stays 0,
// while alpha is set to 255 to make each pixel opaque.
std::string SolidPng(uint8_t red, uint8_t green) {
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red, rgba[i + 1] = green, rgba[i + 3] = 255;
    std::string png;
    // The writer takes a plain function pointer, so the lambda captures nothing and reaches the
    // string through the context argument. It appends, because the data may come in several
    // pieces. The last argument is the row stride: 64 pixels of 4 bytes, 256 in all.
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), n); },
                           &png, 64, 64, 4, rgba.data(), 64 * 4);
    return png;
}

// Holds the server that both games of a test talk to. The framework builds a new fixture for each
// test, so names such as "asha" can be signed up again. The game sessions are locals of the test
// bodies and therefore end before server_ does.
class OnlineSocial : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a server that has no account
    // port.
    void SetUp() override { ASSERT_NE(server_.httpPort(), 0) << server_.process().Log(); }

    // Both players start with the same words; what tells them apart is the account made in SignUp.
    std::vector<std::string> Arguments() const {
        return {"--scene", "HomeScreen", "--server", "127.0.0.1:" + std::to_string(server_.gamePort()), "--accounts",
                "http://127.0.0.1:" + std::to_string(server_.httpPort())};
    }
    // Reads once without waiting, so it suits text that is already known to be on screen. Use
    // SeesText for text that arrives later.
    static std::string Text(DriverSession& game, const std::string& path) {
        return Expect(game, "text " + path).value("text", "");
    }
    // The answer Until returns is compared once more, which turns a wait that ran out into false.
    // An answer without "text" reads as an empty string.
    static bool SeesText(DriverSession& game, const std::string& path, const std::string& text,
                         const std::vector<DriverSession*>& others = {}) {
        return Until(game, "text " + path, [&](const json& a) { return a.value("text", "") == text; }, kWaitSeconds,
                     others)
                   .value("text", "") == text;
    }
    static bool SeesShown(DriverSession& game, const std::string& path, const std::vector<DriverSession*>& others = {}) {
        return Until(game, "active " + path, [](const json& a) { return a.value("active", false); }, kWaitSeconds, others)
            .value("active", false);
    }
    // The picture may not be an object yet, and asking a non-object for "name" would throw, so the
    // type is tested first. The picture itself is returned, letting callers check its size and
    // pivot.
    static json SeesPicture(DriverSession& game, const std::string& path, const std::string& name,
                            const std::vector<DriverSession*>& others) {
        return Until(game, "picture " + path,
                     [&](const json& a) { return a["picture"].is_object() && a["picture"].value("name", "") == name; },
                     kWaitSeconds, others)["picture"];
    }
    // A returning player on the home screen, connected to the game server, who makes an
    // account on the sign-in panel; its account id.
    std::string SignUp(DriverSession& game, const std::string& name) {
        // The stored values are written before the scene loads, so that the home screen starts
        // with them in place.
        Expect(game, "set-int FIRST_TIME_SELECT_COUNTRY 100");
        Expect(game, "set-int MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW 100");
        // The guest name differs from the account name on purpose of the later check: reading
        // "asha" and not "Guestasha" proves that signing in replaced it.
        Expect(game, "set-string MAIN_Player_NAME Guest" + name);
        Expect(game, "load HomeScreen");
        Expect(game, "wait 10 state ConnectedToServer");
        Expect(game, "press " + kStrip + "Login_Button");
        EXPECT_TRUE(SeesShown(game, "SignIn_Can"));
        Expect(game, "type " + kSignIn + "SignIn_Name " + name);
        Expect(game, "type " + kSignIn + "SignIn_Password " + kPassword);
        Expect(game, "press " + kSignIn + "BT_CreateAccount");
        // Waiting for the name on the strip comes first; the single reads after it do not wait and
        // rely on the sign-in being finished.
        EXPECT_TRUE(SeesText(game, kStrip + "playerName", name)) << LogOf(game);
        EXPECT_FALSE(Expect(game, "active SignIn_Can")["active"]);
        EXPECT_TRUE(Expect(game, "active " + kStrip + "Logout_Button")["active"]);
        EXPECT_EQ(Expect(game, "get-string LoggedType")["value"], "Facebook");
        EXPECT_EQ(Expect(game, "get-string MAIN_Player_NAME")["value"], name);
        // The game has no picture upload of its own yet: the player's picture is put on the
        // account beside the game, as another device of the player's would.
        AccountsClient account(server_.httpPort());
        // Uses the name and password just typed into the panel, so the id returned belongs to the
        // player's own account.
        const std::string id = account.Join(name, kPassword);
        // The red value follows the length of the name: "asha" gives 4 * 20 = 80 and "bilal" 5 *
        // 20 = 100, so the two pictures differ. A name of 13 letters or more would wrap around in
        // the 8-bit cast.
        EXPECT_EQ(account.Raw("PUT", "/me/picture", SolidPng(uint8_t(name.size() * 20), 90), "image/png").status, 200);
        return id;
    }
    // The expected answer depends on who has asked before, so the caller supplies it.
    static void AddFriend(DriverSession& game, const std::string& name, const std::string& answer) {
        Expect(game, "press " + kStrip + "BT_Friends");
        Expect(game, "type " + kFriends + "Friend_Name " + name);
        Expect(game, "press " + kFriends + "BT_AddFriend");
        EXPECT_TRUE(SeesText(game, kFriends + "Friend_Info", answer)) << LogOf(game);
        Expect(game, "press " + kFriends + "BT_Friends_Close");
    }
    // Two signed-up friends, asha challenging: her private room made and bilal online in her
    // list (and, with `bilalInRoom`, in a quick room of his own).
    void ChallengeReady(DriverSession& asha, DriverSession& bilal, bool bilalInRoom = false) {
        // The ids are kept in the fixture because list entries and room members are identified by
        // them later.
        ashaId_ = SignUp(asha, "asha");
        bilalId_ = SignUp(bilal, "bilal");
        // The order decides the two answers: the first request only asks, and the second, coming
        // from the other side, completes the friendship.
        AddFriend(asha, "bilal", "Asked. They become your friend when they add you too.");
        AddFriend(bilal, "asha", "You are friends now.");
        // Bilal enters his own room before the challenge is sent. The invitation must still appear
        // to him; only accepting it turns out differently.
        if (bilalInRoom) {
            Expect(bilal, "press HomeScreen_Can/BT_HomeScreen_Play");
            Expect(bilal, "press ModeSelect_Can/BT_M_Mode_Online");
            Expect(bilal, "wait 10 state InRoom");
        }
        Expect(asha, "press HomeScreen_Can/BT_HomeScreen_Play");
        Expect(asha, "press ModeSelect_Can/BT_M_Mode_FB_Login");
        Expect(asha, "wait 10 state InRoom");
        // Entries in the list are named by account id, not by player name.
        const std::string entry = kList + "Friend_" + bilalId_ + "/";
        ASSERT_TRUE(SeesText(asha, entry + "FriendName", "bilal", {&bilal})) << LogOf(asha);
        EXPECT_TRUE(SeesText(asha, entry + "StatusText", "ONLINE", {&bilal})) << LogOf(asha);
        EXPECT_TRUE(Expect(asha, "interactable " + entry + "InviteFriendButton")["interactable"]);
        Expect(asha, "press " + entry + "InviteFriendButton");
        EXPECT_FALSE(Expect(asha, "active FB_Friends_Can")["active"]);
        // The invitation travels to another process, so it is waited for; its text can then be
        // read at once.
        ASSERT_TRUE(SeesShown(bilal, "InvitationDialog/Invitation_Can", {&asha})) << LogOf(bilal);
        EXPECT_EQ(Text(bilal, kDialog + "Box/Text"), "asha Invite you to private room.");
    }

    AccountsServer server_;
    std::string ashaId_, bilalId_;
};

TEST_F(OnlineSocial, AFriendsChallengeIsAcceptedAndBothMeetInThePrivateRoomWithEachOthersPicture) {
    DriverSession asha(Arguments()), bilal(Arguments());
    ChallengeReady(asha, bilal);
    Expect(bilal, "press " + kDialog + "Box/BT_Accept");
    // Bilal's own state and Asha's member count are both awaited, so that each side knows of the
    // join before the rooms are compared.
    Expect(bilal, "wait 10 state InRoom");
    Expect(asha, "wait 10 members 2");
    const json room = Expect(bilal, "net")["room"];
    // Both games must report one hidden room, whose name is also the code Asha's game has stored.
    EXPECT_EQ(room["name"], Expect(asha, "net")["room"]["name"]);
    EXPECT_EQ(room["visible"], false);
    EXPECT_EQ(room["name"], Expect(asha, "get-string CURRENT_ROOM_CODE")["value"]);
    // The member's fb_id property must carry the account id, matched here by nickname because the
    // order of members is not relied on.
    for (const json& m : room["members"])
        EXPECT_EQ(m["properties"]["fb_id"], m["nickName"] == "asha" ? ashaId_ : bilalId_) << m.dump();

    // Asha is actor 1, Bilal actor 2: each sees the other's account picture on the other's entry.
    const json onAsha = SeesPicture(asha, kEntries + "Entry_2/Selected_Avtar_Player", "Opponent_FB_avtar", {&bilal});
    const json onBilal = SeesPicture(bilal, kEntries + "Entry_1/Selected_Avtar_Player", "Opponent_FB_avtar", {&asha});
    // The uploaded picture is 64 pixels wide, yet the sprite must be 200 wide. At 32 pixels per
    // unit that makes 6.25 units.
    for (const json& picture : {onAsha, onBilal}) {
        EXPECT_EQ(picture.value("width", 0), 200) << picture.dump();
        EXPECT_EQ(picture.value("pixelsPerUnit", 0.f), 32.f);
        EXPECT_EQ(picture["pivot"], json({0.5, 0.5}));
    }
    EXPECT_EQ(Expect(bilal, "get-string Opponent_Player_Name_Save")["value"], "asha");
    EXPECT_EQ(Expect(asha, "scene")["scene"], "HomeScreen");
    // Both end their chat and session on the way out, cleanly.
    EXPECT_EQ(asha.Quit(), 0);
    EXPECT_EQ(bilal.Quit(), 0);
}

// The opponent's account picture follows into the match: the result board shows it (here
// after the opponent leaves, the quickest way to the board). The player's own picture was put
// on the account after the game signed in, so the game has none and shows the chosen avatar.
TEST_F(OnlineSocial, TheMatchsResultBoardShowsTheOpponentsAccountPicture) {
    DriverSession asha(Arguments()), bilal(Arguments());
    ChallengeReady(asha, bilal);
    Expect(bilal, "press " + kDialog + "Box/BT_Accept");
    ASSERT_TRUE(Until(asha, "scene", [](const json& a) { return a.value("scene", "") == "PlayArea_IND_Online"; },
                      40, {&bilal})
                    .value("scene", "") == "PlayArea_IND_Online")
        << LogOf(asha);
    // This wait starts only after Asha has reached the match, hence the smaller bound.
    ASSERT_TRUE(Until(bilal, "scene", [](const json& a) { return a.value("scene", "") == "PlayArea_IND_Online"; },
                      20, {&asha})
                    .value("scene", "") == "PlayArea_IND_Online")
        << LogOf(bilal);
    Expect(asha, "realtime-frames 60");
    // Bilal's process is gone after this, so the picture wait below names no other session.
    EXPECT_EQ(bilal.Quit(), 0);
    const std::string board = "LVL_Failed_Can_QuickMode/";
    const json other = SeesPicture(asha, board + "Opponent_Panel/Selected_Avtar_IMG", "Opponent_FB_avtar", {});
    EXPECT_EQ(other.value("width", 0), 200) << other.dump() << LogOf(asha);
    const json own = Expect(asha, "picture " + board + "Player_Panel/Selected_Avtar_IMG")["picture"];
    // Searching backwards from position 0 can match only at the very start, so 0 means the name
    // begins with "Avatar_".
    EXPECT_EQ(own.value("name", "").rfind("Avatar_", 0), 0u) << own.dump();
    EXPECT_EQ(asha.Quit(), 0);
}

TEST_F(OnlineSocial, ARefusalJoinsNothing) {
    DriverSession asha(Arguments()), bilal(Arguments());
    ChallengeReady(asha, bilal);
    Expect(bilal, "press " + kDialog + "Box/BT_Reject");
    // Gives a join that should not happen time to show before its absence is checked.
    Expect(bilal, "realtime-frames 30");
    // A null room means Bilal is in none; Asha must still be alone in hers.
    EXPECT_EQ(Expect(bilal, "net")["room"], nullptr);
    EXPECT_FALSE(Expect(bilal, "active Valid_Info_Dialog")["active"]);
    EXPECT_FALSE(Expect(bilal, "active InvitationDialog/Invitation_Can")["active"]);
    EXPECT_EQ(Expect(asha, "net")["room"]["members"].size(), 1u);
}

TEST_F(OnlineSocial, AChallengeToAFriendAlreadyInARoomHasExpired) {
    DriverSession asha(Arguments()), bilal(Arguments());
    ChallengeReady(asha, bilal, true);
    // Remembered before accepting, to show afterwards that Bilal was not moved out of his own
    // room.
    const json ownRoom = Expect(bilal, "net")["room"]["name"];
    Expect(bilal, "press " + kDialog + "Box/BT_Accept");
    EXPECT_TRUE(SeesShown(bilal, "Valid_Info_Dialog", {&asha}));
    EXPECT_EQ(Text(bilal, "Valid_Info_Dialog/Box/Valid_info_TXT"), "Your Friend's challenge has expired!");
    Expect(bilal, "realtime-frames 30");
    EXPECT_EQ(Expect(bilal, "net")["room"]["name"], ownRoom);
    EXPECT_EQ(Expect(asha, "net")["room"]["members"].size(), 1u);
}

}  // namespace
