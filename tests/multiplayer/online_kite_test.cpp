#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "common/network_names.h"
#include "common/stored_keys.h"
#include "content/scenes/online_match_scene.h"
#include "flight/flying_kite.h"
#include "flight/kite_cut_detection_online.h"
#include "flight/online_match_host.h"
#include "flight/player_camera.h"
#include "multiplayer_fixture.h"
#include "platform/headless/headless.h"
#include "platform/random.h"
#include "platform/stored_settings.h"
#include "platform/ui_graphic.h"

namespace {

constexpr int kLocalView = 1001;
constexpr int kRemoteView = 1002;

// This device's player object (Asha, 1) and Bilal's copy (2), built from the real template.
class OnlineKiteTest : public MultiplayerTest {
protected:
    // The base set-up has to run first, because it resets the world and installs the service that
    // the rest of this method writes to.
    void SetUp() override {
        MultiplayerTest::SetUp();
        StoredSettings::WriteInt(Keys::ONLINE_MODE, 1);
        StoredSettings::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
        RegisterOnlineMatchScene();
        GameObject* mine = Network::Instantiate(NetTemplates::player_Prefeb, {0, 0, 0}, {1, 0, 0, 0}, 0);
        ASSERT_NE(mine, nullptr);
        // The event for the player's own object carries the number of the request just made, which
        // ties it to the object Instantiate already returned. The event for player 2 carries 0, as
        // this device asked for nothing there.
        service->arriving.push_back(NetEvents::Instantiated{kLocalView, NetTemplates::player_Prefeb, {1}, {0, 0, 0},
                                                            {1, 0, 0, 0}, 0, service->lastRequest});
        service->arriving.push_back(NetEvents::Instantiated{kRemoteView, NetTemplates::player_Prefeb, {2}, {5, 0, 1},
                                                            {1, 0, 0, 0}, 0, 0});
        // The arrivals are handled while frames run, so KiteOf can find the two kites only after
        // this.
        Headless::AdvanceFrames(2);
        local = kite_cut_detection_Online::KiteOf({1});
        remote = kite_cut_detection_Online::KiteOf({2});
        ASSERT_NE(local, nullptr);
        ASSERT_NE(remote, nullptr);
        detector = mine->GetComponentInChildren<kite_cut_detection_Online>(true);
        ASSERT_NE(detector, nullptr);
        // Calls sent while the objects were being built are dropped, so that tests can compare
        // whole lists and counts.
        service->sent.clear();
    }
    // Keeps the order of sending within one view, but says nothing about the order between two
    // views. The method may share its name with the Calls scope because C++ ignores functions when
    // it looks up a name before "::".
    std::vector<std::string> Calls(int viewId) const {
        std::vector<std::string> calls;
        for (const SentRpc& rpc : service->sent)
            if (rpc.viewId == viewId) calls.push_back(rpc.call);
        return calls;
    }
    // The speeds belong to the roles and not to player numbers: 16 goes with the winner and 10
    // with the loser. Outcome(2, 1) therefore leaves the local detector with 10 for the player and
    // 16 for the enemy.
    void Outcome(int winner, int loser) {
        service->arriving.push_back(NetEvents::FightOutcome{1, {winner}, {loser}, 16.f, 10.f});
        Headless::AdvanceFrames(1);
    }
    FlyingKite* local = nullptr;
    FlyingKite* remote = nullptr;
    kite_cut_detection_Online* detector = nullptr;
};

TEST_F(OnlineKiteTest, ARemoteCopyRunsNoFlightModelButHandlesItsCalls) {
    EXPECT_TRUE(local->IsLocal());
    EXPECT_FALSE(remote->IsLocal());
    EXPECT_FALSE(remote->enabled());
    EXPECT_EQ(local->MAX_Limit_Dhil_Khech, 70.f);
    // Both calls address the remote view and come from player 2. The remote kite component is
    // disabled, yet it must still take the values, since they are its only source of speed and
    // patch state in this test.
    service->arriving.push_back(NetEvents::Rpc{kRemoteView, Calls::SendKhech_Dhil_Data, {2}, {16.f, std::string("Dhil")}, false});
    service->arriving.push_back(NetEvents::Rpc{kRemoteView, Calls::PatchData, {2}, {1}, true});
    Headless::AdvanceFrames(1);
    EXPECT_EQ(remote->onDhil, 16.f);
    EXPECT_EQ(remote->IS_KITE_PATCH, 1);
    // Only the remote copy's own cut detector is gone.
    EXPECT_EQ(remote->transform().parent()->gameObject().GetComponentInChildren<kite_cut_detection_Online>(true), nullptr);
}

TEST_F(OnlineKiteTest, ATapSendsBothSpeedsLetOutFirstAndStopsAtTheOnlineCeiling) {
    local->BT_TAP_Dhil();
    // The size is asserted before the entries are indexed. Each call carries the speed as a float
    // first and the name of the direction second.
    ASSERT_EQ(service->sent.size(), 2u);
    EXPECT_EQ(std::get<std::string>(service->sent[0].args[1]), "Dhil");
    EXPECT_EQ(std::get<float>(service->sent[0].args[0]), 11.5f);
    EXPECT_EQ(std::get<std::string>(service->sent[1].args[1]), "Khech");
    // Sixty taps on top of the first one are enough to reach the limit of 70, and the exact
    // comparison shows that further taps do not carry the value past it.
    for (int i = 0; i < 60; ++i) local->BT_TAP_Dhil();
    EXPECT_EQ(FlyingKite::Val_Dhil, 70.f);
}

TEST_F(OnlineKiteTest, TheArbitersWinnerScoresOnceAndMarksTheOpponentDead) {
    Outcome(1, 2);
    EXPECT_EQ(Player_Camera::TotalKite_Cutting, 1);
    // Member 0 of the scripted room is the local player, so this is the score the other device
    // would read, next to the local total checked above.
    EXPECT_EQ(std::get<int>(service->theRoom.members[0].customProperties.at(PlayerProps::score)), 1);
    EXPECT_TRUE(remote->isDeath);
    EXPECT_FALSE(local->isDeath);
    // The comparison covers content and order, so adding, dropping or swapping a call in the
    // winner's path fails here.
    const std::vector<std::string> mine = {Calls::PatchData, Calls::DeathPlayer, Calls::ResetMyHealth};
    EXPECT_EQ(Calls(kLocalView), mine);
    const std::vector<std::string> theirs = {Calls::PatchData, Calls::SendDeadData};
    EXPECT_EQ(Calls(kRemoteView), theirs);
    // The loser's "UpdateScore" that follows adds nothing within 2 s.
    service->arriving.push_back(NetEvents::Rpc{kLocalView, Calls::UpdateScore, {2}, {}, false});
    // The total must stay at 1: the win was already counted when the outcome arrived, and the
    // opponent's own report describes the same cut.
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Player_Camera::TotalKite_Cutting, 1);
}

TEST_F(OnlineKiteTest, TheArbitersLoserFallsAndCreditsTheWinnerWhateverItsOwnSpeeds) {
    FlyingKite::Val_Dhil = 70.f;  // faster here: the arbiter decided otherwise
    Outcome(2, 1);
    EXPECT_TRUE(local->isDeath);
    EXPECT_EQ(local->Health, 0.f);
    EXPECT_EQ(Player_Camera::TotalKite_Cutting, 0);
    // The loser announces its death on its own view before the patch, and credits the winner on
    // the other view before patching that one. The winner's path sends a different set, so each
    // side has its own expected lists.
    const std::vector<std::string> mine = {Calls::SendDeadData, Calls::PatchData};
    EXPECT_EQ(Calls(kLocalView), mine);
    const std::vector<std::string> theirs = {Calls::UpdateScore, Calls::PatchData};
    EXPECT_EQ(Calls(kRemoteView), theirs);
    EXPECT_EQ(detector->MAX_Player_TAP, 10.f);
    EXPECT_EQ(detector->MAX_Enemy_TAP, 16.f);
}

TEST_F(OnlineKiteTest, AnOutcomeBetweenOtherMembersChangesNothingHere) {
    // Player 3 has no object here, and the local player is neither winner nor loser, so the event
    // must pass without a death or a sent call.
    Outcome(2, 3);
    EXPECT_FALSE(local->isDeath);
    EXPECT_TRUE(service->sent.empty());
}

TEST_F(OnlineKiteTest, ACopyMadeAfterTheOwnersLooksWentOutWearsThemFromItsProperties) {
    // The properties are in the room before the object arrives, so the new copy has to read them
    // itself; no call will bring them later. The Tail value of 99 must not keep the string from
    // getting its colour.
    service->theRoom.members[1].customProperties = {{PlayerProps::Kite, 4}, {PlayerProps::Country, 2},
                                                    {PlayerProps::Tail, 99}, {PlayerProps::Reel, 3}};
    service->arriving.push_back(NetEvents::Instantiated{1003, NetTemplates::player_Prefeb, {2}, {5, 0, 1},
                                                        {1, 0, 0, 0}, 0, 0});
    Headless::AdvanceFrames(2);
    FlyingKite* late = nullptr;
    // Player 2 already has the copy made in the set-up, so the new one is picked out by its view
    // number and not by its owner.
    for (GameObject* tagged : GameObject::FindGameObjectsWithTag("Player"))
        if (auto* k = tagged->GetComponent<FlyingKite>())
            if (k->view && k->view->viewId == 1003) late = k;
    ASSERT_NE(late, nullptr);
    // The line renderer is not on the kite itself, so the search goes up to the parent and down
    // again, with inactive children included.
    auto* string = late->transform().parent()->gameObject().GetComponentInChildren<LineRenderer>(true);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(string->startColor, *Player_Camera::StringColourFor(3));
}

TEST_F(OnlineKiteTest, ASecondRespawnCountdownRestartsTheOneCounterAtFour) {
    GameObject* rigObject = GameObject::Create("Rig");
    auto* rig = rigObject->AddComponent<Player_Camera>();
    rig->LookObj = &local->transform();
    rig->Respawning_Wait_Dialog = GameObject::Create("Respawning_Wait_Dialog");
    rig->Respawning_info_TXT = GameObject::Create("Respawning_info_TXT")->AddComponent<Text>();
    Headless::AdvanceFrames(1);
    // Set by hand so that the end of the countdown has a dead kite to revive.
    local->isDeath = true;
    rig->Delay_PlayerRepan();
    // The counter starts at 4 and drops once a second, so 1.5 s holds one step and leaves 3.
    // Stopping halfway between steps keeps the check clear of frame rounding.
    Headless::AdvanceSeconds(1.5);
    EXPECT_EQ(rig->Respawning_info_TXT->text, Player_Camera::RespawnText(3));
    rig->Delay_PlayerRepan();  // the winner's "DeathPlayer" after the loss decided here
    EXPECT_EQ(rig->Respawning_info_TXT->text, Player_Camera::RespawnText(4));
    // Two steps fit into 2.5 s, which takes the restarted counter from 4 to 2. Had the first
    // countdown kept running, its own steps would have brought the number lower by now.
    Headless::AdvanceSeconds(2.5);
    EXPECT_EQ(rig->Respan_Delay_TIME, 2);  // one counter: not run down twice as fast
    EXPECT_TRUE(local->isDeath);
    // This makes 4.5 s since the restart, just past the fourth step, where the counter reaches 0,
    // the kite revives and the dialog closes.
    Headless::AdvanceSeconds(2);
    EXPECT_FALSE(local->isDeath);
    EXPECT_FALSE(rig->Respawning_Wait_Dialog->activeSelf());
    EXPECT_EQ(rig->Respan_Delay_TIME, 0);
}

// Three points in a row and the arrows, as the match controller holds them.
class FakeMatch : public OnlineMatchHost {
public:
    // Registers itself as the current match once its points exist, at x = 0, 10 and 20. The player
    // objects are borrowed and must outlive it.
    explicit FakeMatch(std::vector<GameObject*> players) : players_(std::move(players)) {
        for (int i = 0; i < 3; ++i) {
            points_[i] = &GameObject::Create("Point_" + std::to_string(i))->transform();
            points_[i]->SetPosition({float(i) * 10.f, 0, 0});
        }
        current = this;
    }
    // Clears the current match instead of restoring an earlier one, so two of these must not
    // overlap in time.
    ~FakeMatch() override { current = nullptr; }
    Transform* SpawnPoint(int index) const override { return index >= 0 && index < 3 ? points_[index] : nullptr; }
    std::vector<GameObject*> Players() const override { return players_; }
    // Returned by reference, so the code being tested writes the new point straight into span,
    // where the test reads it.
    int& SpanId() override { return span; }
    void Show_AI_Hint_Arrow(int val) override { arrows.push_back(val); }
    int span = 0;
    std::vector<int> arrows;

private:
    std::vector<GameObject*> players_;
    Transform* points_[3] = {};
};

// A seed whose first draw of 0..6 keeps (3) or does not keep the point.
int SeedWhoseDrawKeeps(bool keeps) {
    for (int seed = 1; seed < 500; ++seed) {
        // Each candidate is seeded afresh, so the draw tested is the first one after that seed.
        // The caller must seed again with the result, because the search itself has used up that
        // draw.
        Random::InitState(seed);
        if ((Random::Range(0, 7) == 3) == keeps) return seed;
    }
    return 0;
}

TEST_F(OnlineKiteTest, ARespawnMovesToTheFreePointAndPointsBothDevicesAtEachOther) {
    // The fields are the two starting points, whether the draw keeps the point, and then the
    // expected point, local arrow and direction sent. A value of -1 means no arrow or no call.
    struct Case { int local, other; bool keeps; int point, arrow, sent; };
    // When the point is not kept, the free one is what remains of 0, 1 and 2: starting at 0 with
    // the other at 1 gives 2, and 2 with 0 gives 1. In these cases the arrow sent is the opposite
    // of the one shown. Two players already on the same point stay there without arrows.
    const Case cases[] = {
        {0, 1, false, 2, 0, 1}, {0, 1, true, 0, 0, 1}, {1, 2, false, 0, 1, 0},
        {2, 0, false, 1, 1, 0}, {1, 0, true, 1, 1, 0},  {1, 1, false, 1, -1, -1},
    };
    GameObject* mine = &local->transform().parent()->gameObject();
    GameObject* theirs = &remote->transform().parent()->gameObject();
    for (const Case& c : cases) {
        // Lives for one pass, so the current match is cleared before the next case makes its own.
        FakeMatch match({mine, theirs});
        match.span = c.local;
        service->theRoom.members[1].customProperties[PlayerProps::Position] = c.other;
        service->sent.clear();
        Random::InitState(SeedWhoseDrawKeeps(c.keeps));
        Player_Camera* rig = GameObject::Create("Rig")->AddComponent<Player_Camera>();
        rig->changePositionLocalPlayer({1}, {2}, mine, theirs, false);
        EXPECT_EQ(match.span, c.point) << c.local << " " << c.other;
        EXPECT_EQ(std::get<int>(service->theRoom.members[0].customProperties.at(PlayerProps::Position)), c.point);
        EXPECT_EQ(mine->transform().position().x, float(c.point) * 10.f);
        EXPECT_EQ(match.arrows, c.arrow < 0 ? std::vector<int>{} : std::vector<int>{c.arrow});
        // Stays at -1 when no direction call was sent, which is what the last case expects.
        int direction = -1;
        for (const SentRpc& rpc : service->sent)
            if (rpc.call == Calls::EnemyPositionDirection) direction = std::get<int>(rpc.args[0]);
        EXPECT_EQ(direction, c.sent);
    }
}

TEST_F(OnlineKiteTest, BothKitesLostPutsTheMasterAtPointZeroAndTheOtherAtOneWithoutArrows) {
    GameObject* mine = &local->transform().parent()->gameObject();
    GameObject* theirs = &remote->transform().parent()->gameObject();
    FakeMatch match({mine, theirs});
    // Starts at a point that neither player should end on, so the expected 0 cannot come from
    // leaving things unchanged.
    match.span = 2;
    GameObject::Create("Rig")->AddComponent<Player_Camera>()->changePositionLocalPlayer({1}, {2}, mine, theirs, true);
    EXPECT_EQ(std::get<int>(service->theRoom.members[0].customProperties.at(PlayerProps::Position)), 0);
    // The master's device writes the other player's position as well as its own, and moves that
    // player's object to x = 10 itself.
    EXPECT_EQ(std::get<int>(service->theRoom.members[1].customProperties.at(PlayerProps::Position)), 1);
    EXPECT_EQ(theirs->transform().position().x, 10.f);
    EXPECT_TRUE(match.arrows.empty());
}

}  // namespace
