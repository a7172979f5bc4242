/*
 * Runs the match controller against a scripted room service, with time moved by hand. Build makes
 * one match object and its panels. A test then queues calls or room events in service->arriving,
 * advances frames or seconds, and reads the panels, the stored settings, the LevelFlags and what
 * the service recorded as sent or loaded. What a match must find when it starts, such as a stale
 * flag or a leaver, has to be set before Build, because Build already runs the first frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "common/network_names.h"
#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "multiplayer/countdown_timer.h"
#include "multiplayer/player_spawner.h"
#include "multiplayer/room_event_hook.h"
#include "multiplayer/score_manager.h"
#include "multiplayer_fixture.h"
#include "platform/headless/headless.h"
#include "platform/stored_settings.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

namespace {

using S = StoredSettings;

// The match controller on its match view with the panels it switches, in the scripted room
// of Asha (1, the master) and Bilal (2).
class PlayerSpawnerTest : public MultiplayerTest {
protected:
    void SetUp() override {
        MultiplayerTest::SetUp();
        // Set in the room before a test calls Build, so the controller finds it in its first
        // frame.
        service->theRoom.customProperties[RoomProps::currentRoomTime] = 2;
    }
    // The object stays inactive while its components are added and its fields are filled, and is
    // switched on last. The start-up code then finds the timer, the panels and the button in
    // place, and the one frame advanced here lets it run before the test looks.
    Player_Spawner& Build() {
        GameObject* match = GameObject::Create("Player_Spawner");
        match->SetActive(false);
        match->AddComponent<NetworkView>()->viewId = kMatchViewId;
        auto* timer = match->AddComponent<CountdownTimer>();
        spawner = match->AddComponent<Player_Spawner>();
        spawner->timer = timer;
        // The one panel that starts shown. Tests about a pause hide it first, so that seeing it
        // again proves the event showed it.
        spawner->waitBg = Panel("waitBg", true);
        spawner->messagePopUp = Panel("messagePopUp", false);
        spawner->WaitingForRequest = Panel("WaitingForRequest", false);
        spawner->requestDenied = Panel("requestDenied", false);
        spawner->LeavingBg = Panel("LeavingBg", false);
        spawner->againPlayBt = GameObject::Create("PlayAgain")->AddComponent<Button>();
        match->SetActive(true);
        Headless::AdvanceFrames(1);
        return *spawner;
    }
    static Ref<GameObject> Panel(const std::string& name, bool shown) {
        GameObject* panel = GameObject::Create(name);
        panel->SetActive(shown);
        return panel;
    }
    // Queues a call on the match view as if member `from` had sent it, then runs one frame to
    // deliver it. The sender defaults to Bilal, the only opponent SetUp leaves in the room.
    void Arrive(const std::string& call, std::vector<NetValue> args, int from = 2) {
        service->arriving.push_back(NetEvents::Rpc{kMatchViewId, call, NetPlayer{from}, std::move(args), false});
        Headless::AdvanceFrames(1);
    }
    int Sent(const std::string& call) const {
        int count = 0;
        // The comparison adds 1 for a match and 0 otherwise. Nothing here empties service->sent,
        // so a count covers the whole test so far.
        for (const SentRpc& rpc : service->sent) count += rpc.call == call;
        return count;
    }
    Player_Spawner* spawner = nullptr;
};

// The flag is left in the settings before the match exists, as an earlier match would leave it.
// The five seconds outlast the 4.5 after which the leave tests below see a result, so a delayed
// reaction would show up too.
TEST_F(PlayerSpawnerTest, AStaleLeaveFromAnEarlierMatchDoesNotEndTheNextOne) {
    S::WriteInt(Keys::LeavingOtherPlayer, 1);
    Player_Spawner& match = Build();
    Headless::AdvanceSeconds(5);
    EXPECT_FALSE(match.otherPlayerIsLeave);
    EXPECT_FALSE(match.LeavingBg->activeSelf());
    EXPECT_EQ(LevelFlags::CHK_ShowResult, 0);
}

TEST_F(PlayerSpawnerTest, ALeaveHeardWhileLoadingReachesTheMatchThatStartsAlone) {
    RoomEventHook::lastLeft = NetMember{{2}, "Bilal", {{PlayerProps::score, NetValue(3)}}};
    // Bilal is the last of the two members, so this leaves Asha alone before the match starts. The
    // leave is then known only from lastLeft, with no event to follow.
    service->theRoom.members.pop_back();
    Player_Spawner& match = Build();
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(match.otherPlayerIsLeave);
    EXPECT_EQ(S::ReadString(Keys::LeavePlayerName), "Bilal");
    // The leave is noticed within the first frames, but the result comes later; the score of 3 has
    // by then gone from the leaver's properties to the stored key.
    Headless::AdvanceSeconds(4.5);
    EXPECT_EQ(LevelFlags::CHK_ShowResult, 1);
    EXPECT_EQ(S::ReadInt(Keys::LeavingPlayerScore), 3);
}

TEST_F(PlayerSpawnerTest, AnAcceptanceAfterTheAnswerClockRanOutRestartsNothing) {
    Player_Spawner& match = Build();
    // Shown by hand because the test calls WaitForConfirmation directly; otherwise the check that
    // the panel is hidden again would prove nothing.
    match.WaitingForRequest->SetActive(true);
    match.WaitForConfirmation();
    EXPECT_EQ(Sent(Calls::WantToPlayAgain), 1);
    Headless::AdvanceSeconds(10.5);  // the answer clock ran out here: refused
    EXPECT_FALSE(match.WaitingForRequest->activeSelf());
    EXPECT_TRUE(match.requestDenied->activeSelf());
    // A late yes: the flag is true, but the request was already refused, so neither a restart call
    // nor a scene load may follow.
    Arrive(Calls::SendBackConfirmation, {std::string("Bilal"), true});
    EXPECT_EQ(Sent(Calls::RestartGameON), 0);
    EXPECT_TRUE(service->scenesLoaded.empty());
}

// The second RestartGameON must find the reload already under way: one LoadMyScene call and one
// load for two requests. With scene syncing on, the others follow the master's load, so a member
// who is not master must not load by itself.
TEST_F(PlayerSpawnerTest, TwoRematchesAcceptedAtOnceReloadOnceAndOnlyTheMastersLoadCounts) {
    Network::automaticallySyncScene = true;
    Player_Spawner& match = Build();
    match.RestartGameON();
    match.RestartGameON();
    EXPECT_EQ(Sent(Calls::LoadMyScene), 1);
    ASSERT_EQ(service->scenesLoaded.size(), 1u);
    EXPECT_EQ(service->scenesLoaded[0], SceneNames::Loading);
    // The start of the next match is cleared for it.
    EXPECT_EQ(std::get<double>(service->theRoom.customProperties.at(RoomProps::StartTime)), 0.0);

    // Asha stops being master, so the same call that loaded before must now leave the count at 1.
    service->theRoom.masterClient = {2};
    match.LoadMyScene(SceneNames::Loading);
    EXPECT_EQ(service->scenesLoaded.size(), 1u);
}

TEST_F(PlayerSpawnerTest, TheOpponentsPauseShowsTheWaitAndStopsTheClockUntilItResumes) {
    Player_Spawner& match = Build();
    // Build shows this panel, so it is hidden here to make the pause the only reason for it to
    // appear.
    match.waitBg->SetActive(false);
    Arrive(Calls::PauseGame, {});
    EXPECT_TRUE(match.waitBg->activeSelf());
    EXPECT_FALSE(match.timer->enabled());
    Arrive(Calls::ResumeGame, {});
    EXPECT_FALSE(match.waitBg->activeSelf());
    EXPECT_TRUE(match.timer->enabled());
}

// The server holds a dropped opponent's seat: the same wait shows until it is back.
TEST_F(PlayerSpawnerTest, AnOpponentWhoseConnectionDroppedShowsTheWaitUntilItIsBack) {
    Player_Spawner& match = Build();
    match.waitBg->SetActive(false);
    const NetMember bilal{{2}, "Bilal", {}};
    // A dropped opponent cannot send PauseGame, so the service's own event has to lead to the same
    // wait and the same stopped timer.
    service->arriving.push_back(NetEvents::MemberAway{bilal, 15.0});
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(match.waitBg->activeSelf());
    EXPECT_FALSE(match.timer->enabled());
    service->arriving.push_back(NetEvents::MemberBack{bilal});
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(match.waitBg->activeSelf());
    EXPECT_TRUE(match.timer->enabled());
}

// The pause stops the timer and shows the wait, and no ResumeGame will ever undo that. The leave
// itself must therefore hide the panel and enable the timer, besides bringing up the result.
TEST_F(PlayerSpawnerTest, AnOpponentGoneWhilePausedStillEndsTheMatchAndRunsTheClockAgain) {
    Player_Spawner& match = Build();
    Arrive(Calls::PauseGame, {});
    // No resume: the connection timed out and the member left.
    RoomEventHook::StoreLeaver({{2}, "Bilal", {{PlayerProps::score, NetValue(2)}}});
    Headless::AdvanceSeconds(4.5);
    EXPECT_EQ(LevelFlags::CHK_ShowResult, 1);
    EXPECT_FALSE(match.waitBg->activeSelf());
    EXPECT_TRUE(match.timer->enabled());
}

// The limit is tested on both sides: ten characters stay as they are, while the eleven of
// "Abcdefghijk" become the first ten and a dot, so a shown name can still be eleven characters
// long.
TEST(ScoreManagerTest, LongNamesAreCutToTenCharactersAndADot) {
    struct Case { const char* name; const char* shown; };
    const Case cases[] = {{"Asha", "Asha"}, {"Abcdefghij", "Abcdefghij"}, {"Abcdefghijk", "Abcdefghij."}};
    for (const Case& c : cases) EXPECT_EQ(ScoreManager::ShownName(c.name), c.shown) << c.name;
}

TEST_F(PlayerSpawnerTest, AnEmojiNumberOutsideThePicturesShowsNothingAndIsNotSent) {
    Player_Spawner& match = Build();
    GameObject* entry = GameObject::Create("Emoji_Entry");
    auto* line = entry->AddComponent<ScoreManager>();
    line->Emoji_Obj = Panel("Emoji_Obj", false);
    line->Emoji_Obj->AddComponent<Image>();
    // Three entries make 0 to 2 the valid numbers, so 7 and 99 are outside. The pictures may be
    // null because this test looks at the range and at whether the object is shown.
    line->All_Emoji = {nullptr, nullptr, nullptr};
    match.allPlayerEmoji = {line, line};
    match.WaitFor_SendEmoji(7);
    EXPECT_EQ(Sent(Calls::SendEmoji_Other), 0);
    Arrive(Calls::SendEmoji_Other, {99});
    EXPECT_FALSE(line->Emoji_Obj->activeSelf());
    match.allPlayerEmoji = {line};  // a room of three: the third member has no entry
    service->theRoom.members.push_back({{3}, "Chand", {}});
    // Number 2 is within the pictures, so this time it is the missing entry of the sender that
    // must stop the emoji.
    Arrive(Calls::SendEmoji_Other, {2}, 3);
    EXPECT_FALSE(line->Emoji_Obj->activeSelf());  // entry 0 is the local player's
}

}  // namespace
