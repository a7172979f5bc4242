// The lobby in the built home scene against a miniature server: the quick match and its
// retry, drawn names that exist, readiness, the room list's rows, fallbacks for values
// outside their lists, a late code join, the wait alone, the watchdog and the lobby wait.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/network_names.h"
#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "content/scenes/home_scene.h"
#include "content/scenes/loading_scene.h"
#include "content/scenes/online_match_scene.h"
#include "game_reset.h"
#include "lobby_service.h"
#include "menus/home_name_entry.h"
#include "multiplayer/delegate_handler.h"
#include "multiplayer/internet_event.h"
#include "multiplayer/photon_manager.h"
#include "multiplayer/player_list_custom.h"
#include "multiplayer/room_list_entry_prefab.h"
#include "multiplayer/share_room_code.h"
#include "platform/debug.h"
#include "platform/headless/headless.h"
#include "platform/network.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

namespace {

using S = StoredSettings;

// Each test gets a new world and a miniature server that keeps a record of what the lobby asked of
// it. Tests steer the server through its public fields, advance time, and then compare its records
// with what the player would see on screen.
class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameWorld();
        Debug::SetQuiet(true);
        // A fixed seed makes the drawn room names and codes the same on each run.
        Random::InitState(7);
        auto owned = std::make_unique<LobbyService>();
        // Network takes over ownership on the next line; the fixture keeps a plain pointer just to
        // steer and read the service.
        service = owned.get();
        Network::Install(std::move(owned), {});
        RegisterLoadingScene();
        RegisterHomeScene();
        RegisterOnlineMatchScene();
    }
    void TearDown() override {
        ResetGameWorld();
        Debug::SetQuiet(false);
    }
    // The home scene of a returning player named Asha (the first arrival sets up the store).
    PhotonManager& EnterHome() {
        SceneManager::LoadScene(SceneNames::HomeScreen);
        Headless::AdvanceFrames(2);
        // These values are written between the two loads, so that the second arrival finds a
        // player who has already chosen a country and a name.
        S::WriteInt(Keys::FIRST_TIME_SELECT_COUNTRY, 100);
        S::WriteInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW, 100);
        S::WriteString(Keys::MAIN_Player_NAME, "Asha");
        SceneManager::LoadScene(SceneNames::HomeScreen);
        Headless::AdvanceFrames(3);
        S::WriteInt(Keys::ONLINE_MODE, 1);
        // A fatal assertion cannot be used in a function that returns a value, so a missing
        // manager is reported here and the next line would still dereference it.
        EXPECT_NE(PhotonManager::Instance.Get(), nullptr);
        return *PhotonManager::Instance.Get();
    }
    // An unset reference counts as hidden, and so does an object whose own flag is on but whose
    // parent is inactive.
    static bool Shown(const Ref<GameObject>& o) { return o && o.Get()->activeInHierarchy(); }
    static std::string TextOf(const Ref<Text>& t) { return t ? t.Get()->text : ""; }
    // Finds hidden entries too and gives null when the object or its component is missing, so
    // callers check the result before reading from it.
    static PlayerListCustom* Entry(const std::string& name) {
        GameObject* o = GameObject::FindIncludingInactive(std::string(HomeSceneLayout::kCanvas) +
                                                          "/PlayerList_Can/InsideRoomPanel/" + name);
        return o ? o->GetComponent<PlayerListCustom>() : nullptr;
    }
    LobbyService* service = nullptr;
};

TEST_F(LobbyTest, RepeatedQuickMatchPressesRunOneSearchThatRetriesTheRandomJoinBeforeMakingARoom) {
    PhotonManager& lobby = EnterHome();
    // Three presses must still add up to one search. Three searches side by side would raise the
    // join count above the limit and could make more than one room.
    for (int i = 0; i < 3; ++i) lobby.SkipUserName();
    // Long enough for all random joins to fail and for the room to be made afterwards.
    Headless::AdvanceSeconds(4);
    EXPECT_EQ(service->randomJoins, PhotonManager::kRandomJoinTries);
    ASSERT_EQ(service->created.size(), 1u);
    const auto& [name, options] = service->created[0];
    // The number runs from 1000 to 9999 and has no leading zero. The name is printed on failure
    // because it is drawn.
    EXPECT_TRUE(std::regex_match(name, std::regex("Room [1-9][0-9]{3}"))) << name;
    EXPECT_EQ(options.maxPlayers, 2);
    EXPECT_TRUE(options.isVisible);
    EXPECT_EQ(std::get<int>(options.customRoomProperties.at(RoomProps::currentRoomTime)), 2);
    EXPECT_EQ(std::get<int>(options.customRoomProperties.at(RoomProps::MaxPingKey)), 500);
    EXPECT_EQ(options.customRoomPropertiesForLobby.size(), 5u);
    EXPECT_TRUE(Network::inRoom());
    EXPECT_TRUE(Shown(lobby.playerList));
    // With a start position of 0, rfind can match only at the beginning, so this tests the prefix
    // and leaves the running seconds after it open.
    EXPECT_EQ(TextOf(lobby.joinTimeShow).rfind("Wait For : ", 0), 0u);
}

// BACK while the search still runs: no room is made or kept for a player who left, and
// the next search works as the first.
TEST_F(LobbyTest, LeavingTheWaitingRoomMidSearchEndsTheSearchAndTheNextOneStartsAfresh) {
    PhotonManager& lobby = EnterHome();
    lobby.SkipUserName();
    Headless::AdvanceSeconds(0.4f);  // the first random join has failed
    ASSERT_EQ(service->randomJoins, 1);
    lobby.OnLeaveGameButtonClicked();
    // The same 4 s that take an undisturbed search all the way to a created room, so an empty list
    // shows that the search has ended and is not merely waiting.
    Headless::AdvanceSeconds(4);
    EXPECT_EQ(service->randomJoins, 1) << "no retry after the leave";
    EXPECT_TRUE(service->created.empty());
    EXPECT_FALSE(Network::inRoom());

    lobby.SkipUserName();
    Headless::AdvanceSeconds(4);
    // The count covers the whole test, so exactly one room also proves that the abandoned search
    // never made one.
    EXPECT_EQ(service->created.size(), 1u);
    EXPECT_TRUE(Network::inRoom());
    EXPECT_TRUE(Shown(lobby.playerList));
}

TEST_F(LobbyTest, ASecondSearcherJoinsTheRoomThatAppearedBeforeItsRetry) {
    PhotonManager& lobby = EnterHome();
    lobby.SkipUserName();
    Headless::AdvanceSeconds(0.4f);  // the first random join has failed
    ASSERT_EQ(service->randomJoins, 1);
    NetRoom theirs;
    theirs.name = "Room 4242";
    theirs.maxPlayers = 2;
    // Player number 1 belongs to Bilal here, as he was in the room first. Entry_1 is therefore the
    // opponent's row in this test, while in tests where the local player makes the room it is the
    // player's own.
    theirs.masterClient = {1};
    theirs.members = {{{1}, "Bilal", {{PlayerProps::Avtar, 2}, {PlayerProps::Country, 2}}}};
    // The room is offered only after the first attempt has failed, so it can be reached just by
    // the retry. Had the search gone straight to creating, the list of created rooms would not be
    // empty.
    service->joinable = {theirs};
    Headless::AdvanceSeconds(3);
    EXPECT_TRUE(service->created.empty());
    ASSERT_TRUE(Network::inRoom());
    EXPECT_EQ(Network::room()->name, "Room 4242");
    ASSERT_NE(Entry("Entry_1"), nullptr);
    EXPECT_EQ(TextOf(Entry("Entry_1")->PlayerNameText), "Bilal");
    // The name is also stored, so it can still be read once the lobby is gone.
    EXPECT_EQ(S::ReadString(Keys::Opponent_Player_Name_Save), "Bilal");
}

TEST_F(LobbyTest, ACodeThatExistsIsDrawnAgainAndShownOnlyOnceTheServerMadeItsRoom) {
    PhotonManager& lobby = EnterHome();
    Headless::AdvanceSeconds(0.5f);
    // Two refusals and one success make three requests, and the server records the refused ones as
    // well.
    service->refuseCreates = 2;
    service->holdJoins = false;
    lobby.Create_Or_Join_PrivateRoom();
    lobby.Room_Create_Code_2();
    // No frame has run since the request, so the code must not be on screen yet: it could still
    // turn out to be taken, and the player would pass on a wrong one.
    EXPECT_EQ(TextOf(lobby.RoomCode_TXT), "");
    Headless::AdvanceFrames(6);
    ASSERT_EQ(service->created.size(), 3u);
    // Private codes are four bare digits, without the "Room " of a quick match, and each attempt
    // must be hidden from the room list, not just the last.
    for (const auto& [name, options] : service->created) {
        EXPECT_TRUE(std::regex_match(name, std::regex("[1-9][0-9]{3}"))) << name;
        EXPECT_FALSE(options.isVisible);
    }
    ASSERT_TRUE(Network::inRoom());
    // The last request is the one that was accepted; the text, the room and the stored code must
    // all agree with it.
    EXPECT_EQ(TextOf(lobby.RoomCode_TXT), service->created.back().first);
    EXPECT_EQ(Network::room()->name, service->created.back().first);
    EXPECT_EQ(S::ReadString(Keys::CURRENT_ROOM_CODE), service->created.back().first);
    // A private room alone has no waiting timer.
    EXPECT_FALSE(lobby.joinTimerStart);
}

TEST_F(LobbyTest, BothReadyActionsPublishReadyAndTheMasterCountsDownToTheSyncedMatch) {
    PhotonManager& lobby = EnterHome();
    lobby.SkipUserName();
    Headless::AdvanceSeconds(3);
    ASSERT_TRUE(Network::inRoom());
    // The opponent enters after the local player's room exists, so the local player holds number 1
    // and remains the master who runs the countdown.
    service->Enter({{2}, "Bilal", {{PlayerProps::Avtar, 5}, {PlayerProps::Country, 2}}});
    Headless::AdvanceSeconds(1.2f);
    PlayerListCustom* mine = Entry("Entry_1");
    ASSERT_NE(mine, nullptr);
    mine->playerIsReady();  // a second ready action, as from the button
    // The whole history is compared: false at first, true without any action by the test, and true
    // again from the call above. A repeated ready action is published again and does not switch
    // the state back.
    EXPECT_EQ(service->Written<bool>(PlayerProps::IsPlayerReady), (std::vector<bool>{false, true, true}));
    // The opponent is ready too: the master's countdown.
    service->theRoom.members[1].customProperties[PlayerProps::IsPlayerReady] = true;
    service->SetPlayerProperties({2}, {{PlayerProps::IsPlayerReady, true}});
    Headless::AdvanceFrames(2);
    EXPECT_EQ(TextOf(lobby.gameStartTxt), "GAME WILL START IN : 3 SECONDS");
    Headless::AdvanceSeconds(1);
    EXPECT_EQ(TextOf(lobby.gameStartTxt), "GAME WILL START IN : 2 SECONDS");
    // Together with the second before, this is 3.2 s, a little more than the countdown of 3.
    Headless::AdvanceSeconds(2.2f);
    // Exactly one load, made through the service, is what brings the other device along; a purely
    // local scene change would leave this list empty.
    EXPECT_EQ(service->scenesLoaded, std::vector<std::string>{SceneNames::PlayArea_IND_Online});
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::PlayArea_IND_Online);
    EXPECT_EQ(service->flagWrites.back(), std::make_pair(false, false));
}

TEST_F(LobbyTest, ARealRoomNamedLikeASimulatedOneKeepsItsRowAndTheOtherSimulatedRowsStay) {
    PhotonManager& lobby = EnterHome();
    lobby.PrepareSimulatedRooms();
    // A copy, so that the names stay comparable even if the lobby changes its own list when the
    // server's rooms arrive.
    const std::vector<std::string> simulated = lobby.randomFiveRooms;
    ASSERT_FALSE(simulated.empty());
    // Takes the name of a simulated room on purpose, and is full, with 2 of 2 players. The hidden
    // room below has to be left out altogether.
    RoomListing real{simulated[0], 2, 2, true, true, {{RoomProps::currentRoomTime, 5}, {RoomProps::MaxPingKey, 300}}};
    RoomListing hidden{"Secret", 1, 2, true, false, {}};
    service->lobbyRooms = {real, hidden};
    service->PublishRoomList();
    Headless::AdvanceFrames(2);
    // The real room takes over the row with its name instead of adding one, so the number of rows
    // stays as it was.
    EXPECT_EQ(lobby.roomListEntries.size(), simulated.size());
    EXPECT_EQ(lobby.cachedRoomList.count("Secret"), 0u);
    for (const std::string& name : simulated) {
        // Checked before the lookup below, because operator[] on a map would insert an empty entry
        // for a missing name.
        ASSERT_TRUE(lobby.roomListEntries.count(name)) << name;
        auto* row = lobby.roomListEntries[name].Get()->GetComponent<RoomListEntryPrefab>();
        const bool isReal = name == simulated[0];
        EXPECT_EQ(row->mode, isReal ? RoomListEntryPrefab::Mode::online : RoomListEntryPrefab::Mode::offline) << name;
        EXPECT_EQ(TextOf(row->PlayersNumber), isReal ? "2 / 2" : "1 / " + std::to_string(lobby.totalPlayer));
    }
    // The full real room leads to the simulated waiting room, not to a join.
    lobby.roomListEntries[simulated[0]].Get()->GetComponent<RoomListEntryPrefab>()->onButtonClick();
    Headless::AdvanceFrames(2);
    // No join request reached the server; the stored flag and the second simulated entry show that
    // the offline path was taken instead.
    EXPECT_TRUE(service->joined.empty());
    EXPECT_EQ(S::ReadInt(Keys::OFFLINE_ROOM_JOIN), 1);
    EXPECT_NE(Entry("Simulated_2"), nullptr);
}

TEST_F(LobbyTest, AvatarsCountriesAndPicturesOutsideTheirListsFallBack) {
    struct Case {
        int storedAvatar, storedCountry, avatar, country;
    };
    // Avatars 0, 99 and -4 fall back to 3, while 8 is kept. Countries 0 and 7 fall back to 1. The
    // third case pairs a bad avatar with the valid country 2, so one fallback must not affect the
    // other value.
    for (const Case c : {Case{0, 0, 3, 1}, Case{99, 7, 3, 1}, Case{-4, 2, 3, 2}, Case{8, 1, 8, 1}}) {
        S::WriteInt(Keys::Selected_Avtar_ID, c.storedAvatar);
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, c.storedCountry);
        EXPECT_EQ(PhotonManager::StoredAvatar(), c.avatar) << c.storedAvatar;
        EXPECT_EQ(PhotonManager::StoredCountry(), c.country) << c.storedCountry;
    }
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    // Picture numbers start at 1: number 1 gives a and 2 gives b. With two pictures, 0, 3 and -1
    // lie outside and give the first one.
    const std::vector<SpriteRef> list{a, b};
    for (const auto& [number, expected] : std::vector<std::pair<int, SpriteRef>>{{1, a}, {2, b}, {0, a}, {3, a}, {-1, a}})
        EXPECT_EQ(PlayerListCustom::PictureFor(list, number), expected) << number;
    // With an empty list there is no first picture to fall back to, so the result is null.
    EXPECT_EQ(PlayerListCustom::PictureFor({}, 1), nullptr);
}

TEST_F(LobbyTest, ACodeJoinThatSucceedsAfterItsCheckStillOpensTheWaitingRoom) {
    PhotonManager& lobby = EnterHome();
    Headless::AdvanceSeconds(0.5f);
    NetRoom friends;
    friends.name = "5151";
    friends.masterClient = {1};
    friends.members = {{{1}, "Bilal", {}}};
    service->joinable = {friends};
    // The server keeps its answer back until ReleaseJoins, which lets the lobby's own check of the
    // code run out first.
    service->holdJoins = true;
    lobby.Create_Or_Join_PrivateRoom();
    lobby.RoomCode_NameInput.Get()->SetText("5151");
    lobby.BT_JoinRoom_WithCode();
    // By now the check has given up and told the player that the code is not valid, although the
    // join is still under way.
    Headless::AdvanceSeconds(3.2f);
    HomeNameEntry* names = lobby.names.Get();
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(Shown(names->Valid_Info_Dialog));
    EXPECT_EQ(TextOf(names->Valid_info_TXT), "PLEASE ENTER VALID DETAIL.");
    // The late success must undo that verdict: the dialog and the code panel close, and the
    // waiting room opens with its private background.
    service->ReleaseJoins();
    Headless::AdvanceFrames(3);
    ASSERT_TRUE(Network::inRoom());
    EXPECT_TRUE(Shown(lobby.playerList));
    EXPECT_FALSE(Shown(lobby.Create_Join_WithCode_Can));
    EXPECT_FALSE(Shown(names->Valid_Info_Dialog));
    EXPECT_TRUE(Shown(lobby.Private_Room_BG));
}

TEST_F(LobbyTest, TheWaitAloneEndsInASimulatedRoomWithoutJoiningAnotherFromInsideItsOwn) {
    PhotonManager& lobby = EnterHome();
    // An open room is on offer for the whole wait, so an attempt to join it from inside the
    // player's own room would show up in the joined list.
    service->lobbyRooms = {{"Open", 1, 2, true, true, {}}};
    lobby.SkipUserName();
    Headless::AdvanceSeconds(2);
    ASSERT_TRUE(Network::inRoom());
    EXPECT_TRUE(Shown(lobby.Wait_Join_Demo_Player));
    Headless::AdvanceSeconds(PhotonManager::kJoinWaitSeconds);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(service->joined.empty()) << service->joined.front();
    EXPECT_EQ(service->flagWrites.back(), std::make_pair(false, false));
    EXPECT_EQ(S::ReadInt(Keys::OFFLINE_ROOM_JOIN), 1);
    ASSERT_NE(Entry("Simulated_1"), nullptr);
    EXPECT_EQ(TextOf(Entry("Simulated_1")->PlayerNameText), "Asha");
    // The second simulated player is the computer opponent, and the stored name has to match the
    // one on screen because the match is played against it.
    EXPECT_EQ(S::ReadString(Keys::OFFLINE_AI_NAME), TextOf(Entry("Simulated_2")->PlayerNameText));
    // Only the beginning is compared, since the seconds left depend on when during the first 2 s
    // the room was made.
    EXPECT_EQ(TextOf(lobby.gameStartTxt).rfind("GAME WILL START IN : ", 0), 0u);
    EXPECT_EQ(TextOf(lobby.joinTimeShow), "") << "no wait line beside the countdown";
    Headless::AdvanceSeconds(3.2f);
    // The simulated match goes through the loading scene, unlike the real one, which the master
    // loads for both devices.
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::Loading);
}

TEST_F(LobbyTest, TheWatchdogBacksOffWhileTheServerIsAwayAndConnectsWhenItReturns) {
    // Set before the home scene is entered, so the very first connection already fails.
    service->serverUp = false;
    EnterHome();
    Headless::AdvanceSeconds(60);
    // The lower bound shows that the watchdog keeps trying, the upper one that its pauses grow. A
    // range is used because the pauses are spread by jitter.
    EXPECT_GE(service->connects, 4);
    EXPECT_LE(service->connects, 9) << "a connection a second would be 60";
    service->serverUp = true;
    // The longest pause with full jitter, plus 2 s for connecting. The server may return just
    // after a failed attempt, so a shorter wait could miss the next one.
    Headless::AdvanceSeconds(PhotonManager::kReconnectMaxSeconds * (1 + PhotonManager::kReconnectJitter) + 2);
    EXPECT_TRUE(Network::isConnected());
}

TEST_F(LobbyTest, ALobbyThatNeverAnswersIsToldToThePlayerAndTheSearchGoesOnWhenItDoes) {
    service->lobbyUp = false;
    PhotonManager& lobby = EnterHome();
    Headless::AdvanceSeconds(0.5f);
    lobby.SkipUserName();
    Headless::AdvanceSeconds(PhotonManager::kLobbyWaitNoticeSeconds + 1);
    // No random join may be sent before the lobby has answered; the player gets a notice instead.
    EXPECT_EQ(service->randomJoins, 0);
    EXPECT_TRUE(Shown(lobby.names.Get()->Valid_Info_Dialog));
    EXPECT_EQ(TextOf(lobby.names.Get()->Valid_info_TXT), PhotonManager::kLobbySlowText);
    service->lobbyUp = true;
    // There is no second press: the search that was waiting has to go on by itself. At least one
    // join is expected, as retries may already have followed within the 2 s.
    Headless::AdvanceSeconds(2);
    EXPECT_GE(service->randomJoins, 1);
}

TEST(DelegateHandlerTest, RaisingWithoutHandlersIsHarmlessAndEachPanelIsShownByItsOwnWatcher) {
    ResetGameWorld();
    DelegateHandler handler;
    // Nothing has registered yet, so both signals are raised with an empty list of handlers.
    handler.on();
    handler.off();
    S::WriteInt(Keys::ONLINE_MODE, 1);
    GameObject* panels[2] = {GameObject::Create("PanelA"), GameObject::Create("PanelB")};
    InternetEvent* watchers[2];
    for (int i = 0; i < 2; ++i) {
        // Hidden first, so that a visible panel later can only come from the signal.
        panels[i]->SetActive(false);
        watchers[i] = GameObject::Create("Watcher")->AddComponent<InternetEvent>();
        watchers[i]->NO_Internet_Can_Obj = panels[i];
    }
    EXPECT_EQ(DelegateHandler::offInternet.size(), 2u);
    // One signal must reach both watchers, and each must open its own panel. If they shared one,
    // the other panel would stay hidden.
    handler.off();
    EXPECT_TRUE(panels[0]->activeSelf() && panels[1]->activeSelf());
    // A disabled watcher has to leave the static list, or later signals would still call it.
    watchers[0]->SetEnabled(false);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(DelegateHandler::offInternet.size(), 1u);
    ResetGameWorld();
}

TEST(ShareRoomCodeTest, TheShareTextKeepsItsBlankAndLineBreaksForAnyCode) {
    ResetGameWorld();
    Share_Room_Code::SharePrivateLinkMessage = "first";
    Share_Room_Code::SharePrivateLinkMessage2 = "second";
    // The pieces are the first message, a blank, the code, two line breaks, the second message and
    // a closing blank. An empty code leaves the blank and the breaks in place.
    EXPECT_EQ(Share_Room_Code::ShareText("4821"), "first 4821\n\nsecond ");
    EXPECT_EQ(Share_Room_Code::ShareText(""), "first \n\nsecond ");
    ResetGameWorld();
}

}  // namespace
