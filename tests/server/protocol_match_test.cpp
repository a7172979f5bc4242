// What a match sends through a real kite-server: objects, calls, the buffer, properties,
// scenes, time, poses and fights.
#include "protocol_fixture.h"

namespace kite::server::testing {
namespace {

using namespace kite::wire;

class Match : public Protocol {
 protected:
  // Asha (master, actor 1) and Bilal (actor 2) in one room, each with its kite.
  void SetUp() override {
    TestClient& host = Client("Asha");
    TestClient& guest = Client("Bilal");
    ASSERT_TRUE(host.Create("Room 4242", 3));
    ASSERT_TRUE(guest.Join("Room 4242"));
    a = &host;
    b = &guest;
    kiteA = a->Instantiate();
    kiteB = b->Instantiate();
    ASSERT_NE(kiteA, 0);
    ASSERT_NE(kiteB, 0);
  }

  TestClient* a = nullptr;
  TestClient* b = nullptr;
  int32_t kiteA = 0, kiteB = 0;
};

TEST_F(Match, ViewIdsAreTheSameOnEveryClientAndALeaversObjectsGo) {
  EXPECT_GE(kiteA, kFirstInstantiatedViewId);
  EXPECT_NE(kiteA, kiteB);
  // Each side hears of the other's object with the view id its owner was given.
  std::optional<InstantiatedT> seenByB = b->WaitFor<InstantiatedT>([&](const InstantiatedT& m) { return m.owner == 1; });
  std::optional<InstantiatedT> seenByA = a->WaitFor<InstantiatedT>([&](const InstantiatedT& m) { return m.owner == 2; });
  ASSERT_TRUE(seenByB && seenByA);
  EXPECT_EQ(seenByB->view, kiteA);
  EXPECT_EQ(seenByA->view, kiteB);
  EXPECT_EQ(seenByB->position->y(), 2.f);
  EXPECT_EQ(seenByB->template_id, TemplateId("player_Prefeb"));

  b->Send(LeaveRoomT{});
  std::optional<DestroyedT> gone = a->WaitFor<DestroyedT>();
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->views, std::vector<int32_t>{kiteB});

  DestroyT destroy;
  destroy.view = kiteA;
  a->Send(destroy);
  gone = a->WaitFor<DestroyedT>();
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->views, std::vector<int32_t>{kiteA});
}

TEST_F(Match, OnlyTheMasterDestroysAllAndTheRoomStartsAfresh) {
  a->Call(kMatchViewId, "getPlayer", Args());
  b->Send(DestroyAllT{});
  EXPECT_TRUE(server->WaitForLog("refused DestroyAll from actor 2 (peer 2): only the master client destroys all"));
  a->Send(DestroyAllT{});
  for (TestClient* member : {a, b}) {
    std::optional<DestroyedT> gone = member->WaitFor<DestroyedT>();
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->views, (std::vector<int32_t>{kiteA, kiteB}));
  }
  TestClient& c = Client("Chandni");
  ASSERT_TRUE(c.Join("Room 4242"));
  a->Call(kiteA, "VibrateDevice", Args());  // kiteA is gone: refused, and nothing reaches c
  a->Call(kMatchViewId, "PauseGame", Args());
  ASSERT_TRUE(c.WaitForCall("PauseGame"));
  EXPECT_EQ(c.Count<InstantiatedT>(), 0u);
  EXPECT_EQ(c.Count<RpcEventT>(), 1u) << "the buffered getPlayer went with the destroy-all";
}

TEST_F(Match, WithoutCleanUpALeaversObjectsAndCallsStay) {
  TestClient& host = Client("Dev");
  CreateRoomT create;
  create.name = "Keep";
  create.max_players = 3;
  create.cleanup_on_leave = false;
  host.Send(std::move(create));
  ASSERT_TRUE(host.WaitFor<RoomJoinedT>());
  host.actor = 1;
  TestClient& stays = Client("Esha");
  ASSERT_TRUE(stays.Join("Keep"));
  int32_t kite = host.Instantiate();
  host.Call(kite, "PatchData", Args(IntValue(1)));
  ASSERT_TRUE(stays.WaitForCall("PatchData"));
  host.Send(LeaveRoomT{});
  ASSERT_TRUE(stays.WaitFor<MemberLeftT>());

  TestClient& later = Client("Farah");
  ASSERT_TRUE(later.Join("Keep"));
  ASSERT_TRUE(later.WaitForCall("PatchData"));
  EXPECT_EQ(later.Count<InstantiatedT>(), 1u);
  EXPECT_EQ(stays.Count<DestroyedT>(), 0u);
}

TEST_F(Match, BufferedCallsReachALaterJoinerInOrderBeforeLiveTrafficAndLeaveWithTheirSender) {
  a->Call(kiteA, "PatchData", Args(IntValue(1)));
  a->Call(kMatchViewId, "getPlayer", Args());
  b->Call(kMatchViewId, "getPlayer", Args());
  a->Call(kiteA, "SendMyCurrentKite", Args(IntValue(3), IntValue(kiteA), IntValue(1), IntValue(2), IntValue(5)));
  a->Call(kMatchViewId, "WaitingTimeConfirmation", Args(FloatValue(10.f)));
  ASSERT_TRUE(b->WaitForCall("WaitingTimeConfirmation"));

  b->Send(LeaveRoomT{});
  ASSERT_TRUE(a->WaitFor<MemberLeftT>());
  TestClient& c = Client("Chandni");
  ASSERT_TRUE(c.Join("Room 4242"));
  size_t joinedAt = c.lastIndex();
  a->Call(kiteA, "VibrateDevice", Args());  // live, after the join

  std::optional<InstantiatedT> kite = c.WaitFor<InstantiatedT>();
  ASSERT_TRUE(kite);
  EXPECT_EQ(kite->view, kiteA);
  size_t objectAt = c.lastIndex();
  std::vector<std::pair<std::string, size_t>> order;
  for (const char* name : {"PatchData", "getPlayer", "WaitingTimeConfirmation", "VibrateDevice"}) {
    std::optional<RpcEventT> call = c.WaitForCall(name);
    ASSERT_TRUE(call) << name;
    EXPECT_EQ(call->sender, 1) << name << ": Bilal's buffered getPlayer left with him";
    EXPECT_EQ(call->buffered, std::string(name) != "VibrateDevice") << name;
    order.push_back({name, c.lastIndex()});
  }
  EXPECT_LT(joinedAt, objectAt);
  for (size_t k = 0; k + 1 < order.size(); ++k) EXPECT_LT(order[k].second, order[k + 1].second) << order[k].first;
  EXPECT_LT(objectAt, order[0].second);
  EXPECT_EQ(c.Count<InstantiatedT>(), 1u) << "Bilal's kite left with him";
  EXPECT_FALSE(c.WaitForCall("SendMyCurrentKite", 0)) << "a call to others is not kept";
}

TEST_F(Match, CallsAreStampedWithTheirRealSenderAndNotEchoed) {
  a->Call(kiteA, "SendKhech_Dhil_Data", Args(FloatValue(16.f), StringValue("Dhil")));
  a->Call(kiteA, "DeathPlayer", Args(PlayerValue(1)));
  a->Call(kiteB, "UpdateScore", Args());  // through the opponent's kite copy, as the loser does
  std::optional<RpcEventT> speed = b->WaitForCall("SendKhech_Dhil_Data");
  ASSERT_TRUE(speed);
  EXPECT_EQ(speed->sender, 1);
  EXPECT_EQ(speed->view, kiteA);
  EXPECT_EQ(speed->args[0]->f, 16.f);
  EXPECT_EQ(speed->args[1]->s, "Dhil");
  std::optional<RpcEventT> death = b->WaitForCall("DeathPlayer");
  ASSERT_TRUE(death);
  EXPECT_EQ(death->args[0]->i, 1);
  std::optional<RpcEventT> score = b->WaitForCall("UpdateScore");
  ASSERT_TRUE(score);
  EXPECT_EQ(score->view, kiteB);
  EXPECT_EQ(a->Count<RpcEventT>(), 0u);
}

TEST_F(Match, PropertiesReachEveryMemberAndALaterJoiner) {
  SetPlayerPropertiesT mine;
  mine.actor = 1;
  mine.properties.push_back(MakeProperty(PlayerPropertyId("Country"), IntValue(2)));
  mine.properties.push_back(MakeProperty(PlayerPropertyId("IsPlayerReady"), BoolValue(true)));
  a->Send(std::move(mine));
  for (TestClient* member : {a, b}) {
    std::optional<PlayerPropertiesChangedT> changed = member->WaitFor<PlayerPropertiesChangedT>();
    ASSERT_TRUE(changed) << "the writer hears of its own change too";
    EXPECT_EQ(changed->actor, 1);
    EXPECT_EQ(changed->by, 1);
    ASSERT_EQ(changed->properties.size(), 2u);
    EXPECT_EQ(changed->properties[0]->value->i, 2);
  }
  // Any member resets another's score and spawn point.
  SetPlayerPropertiesT reset;
  reset.actor = 1;
  reset.properties.push_back(MakeProperty(PlayerPropertyId("score"), IntValue(0)));
  reset.properties.push_back(MakeProperty(PlayerPropertyId("Position"), IntValue(1)));
  b->Send(std::move(reset));
  std::optional<PlayerPropertiesChangedT> byOther = a->WaitFor<PlayerPropertiesChangedT>();
  ASSERT_TRUE(byOther);
  EXPECT_EQ(byOther->by, 2);

  SetRoomPropertiesT time;
  time.properties.push_back(MakeProperty(RoomPropertyId("RoomTime"), FloatValue(12.5f)));
  a->Send(std::move(time));
  ASSERT_TRUE(b->WaitFor<RoomPropertiesChangedT>());

  TestClient& c = Client("Chandni");
  std::optional<RoomJoinedT> joined = c.Join("Room 4242");
  ASSERT_TRUE(joined);
  const MemberT& asha = *joined->members[0];
  ASSERT_EQ(asha.properties.size(), 4u);
  EXPECT_EQ(asha.properties[0]->key, PlayerPropertyId("score"));
  ASSERT_EQ(joined->properties.size(), 1u);
  EXPECT_EQ(joined->properties[0]->value->f, 12.5f);
}

TEST_F(Match, TheMastersSceneLoadReachesTheOthers) {
  LoadSceneT load;
  load.scene = SceneId("PlayArea_IND_Online");
  a->Send(load);
  std::optional<SceneLoadedT> loaded = b->WaitFor<SceneLoadedT>();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(FindScene(loaded->scene)->name, "PlayArea_IND_Online");

  b->Send(load);  // not the master
  EXPECT_TRUE(server->WaitForLog("refused LoadScene from actor 2 (peer 2): only the master client loads scenes"));
  EXPECT_EQ(a->Count<SceneLoadedT>(), 0u);
}

TEST_F(Match, TheServerAnswersTimeRequestsWithItsClock) {
  TimeRequestT first;
  first.client_time = 41.5;
  a->Send(first);
  std::optional<TimeReplyT> one = a->WaitFor<TimeReplyT>();
  ASSERT_TRUE(one);
  EXPECT_EQ(one->client_time, 41.5);
  b->PumpUntil([] { return false; }, 0.05);  // 50 ms of real time pass on the server's clock
  a->Send(TimeRequestT{});
  std::optional<TimeReplyT> two = a->WaitFor<TimeReplyT>();
  ASSERT_TRUE(two);
  EXPECT_GT(two->server_time, one->server_time + 0.04);
  EXPECT_LT(two->server_time, one->server_time + 2.0);
}

TEST_F(Match, PosesAreRelayedWithTheSendersActor) {
  PoseT pose;
  pose.view = kiteA;
  pose.sequence = 7;
  pose.position = MakeVec3(4, 30, 12);
  pose.rotation = MakeQuat(0, 0.7071f, 0, 0.7071f);
  pose.anchor = MakeVec3(0, 5, 0);
  pose.actor = 2;  // a lie the server overwrites
  a->Send(pose, kPoseChannel, false);
  std::optional<PoseT> relayed = b->WaitFor<PoseT>();
  ASSERT_TRUE(relayed);
  EXPECT_EQ(relayed->actor, 1);
  EXPECT_EQ(relayed->sequence, 7u);
  EXPECT_EQ(relayed->position->y(), 30.f);
  EXPECT_GT(relayed->server_time, 0.0);

  pose.view = kiteB;  // not the sender's kite
  a->Send(pose, kPoseChannel, false);
  EXPECT_TRUE(server->WaitForLog("refused Pose from actor 1 (peer 1): view " + std::to_string(kiteB) +
                                 " is not the sender's kite"));
}

TEST_F(Match, TheArbiterAnnouncesOneOutcomeToBoth) {
  FightSpeedsT slow;
  slow.dhil = 10;
  slow.khech = 10;
  a->Send(slow);
  FightSpeedsT fast;
  fast.dhil = 16;
  fast.khech = 10;
  b->Send(fast);
  FightContactT contact;
  contact.opponent = 2;
  a->Send(contact);
  contact.opponent = 1;
  b->Send(contact);
  for (TestClient* member : {a, b}) {
    std::optional<FightOutcomeT> outcome = member->WaitFor<FightOutcomeT>();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->winner, 2);
    EXPECT_EQ(outcome->loser, 1);
    EXPECT_EQ(member->Count<FightStartedT>(), 1u);
  }
}

}  // namespace
}  // namespace kite::server::testing
