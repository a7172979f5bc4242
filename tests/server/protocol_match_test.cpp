// What a match sends through a real kite-server: objects, calls, the buffer, properties,
// scenes, time, poses and fights.
#include "protocol_fixture.h"

namespace kite::server::testing {
namespace {

using namespace kite::wire;

// Runs matches through a real server process and checks what the other side receives, or the
// refusal the server logs. SetUp puts two clients in one room with a kite each; a test then sends
// from either and waits on the other. To show that something did not arrive, several tests send a
// harmless call afterwards and count once it has come through. The fight tests first place both
// strings with poses, then report a contact and make the claims its outcome allows. HeldSeat
// repeats the setup on a server with short timeouts, to drop and resume a player.
class Match : public Protocol {
 protected:
  // Asha (master, actor 1) and Bilal (actor 2) in one room, each with its kite.
  void SetUp() override {
    // Asha must connect before Bilal: the expected log lines name them as peer 1 and peer 2.
    TestClient& host = Client("Asha");
    TestClient& guest = Client("Bilal");
    // The room has space for a third member, which several tests use for a late joiner.
    ASSERT_TRUE(host.Create("Room 4242", 3));
    std::optional<RoomJoinedT> joined = guest.Join("Room 4242");
    ASSERT_TRUE(joined);
    tokenB = joined->resume_token;
    a = &host;
    b = &guest;
    // Asha's kite is made first, and the tests that compare lists of views expect kiteA before
    // kiteB.
    kiteA = a->Instantiate();
    kiteB = b->Instantiate();
    // A fatal failure in SetUp keeps the test body from running, so the tests use a, b and the
    // view ids without checking them again.
    ASSERT_NE(kiteA, 0);
    ASSERT_NE(kiteB, 0);
  }

  // Neither pointer owns its client; the clients vector does. It holds unique_ptrs, so both stay
  // valid when more clients are added.
  TestClient* a = nullptr;
  TestClient* b = nullptr;
  int32_t kiteA = 0, kiteB = 0;
  std::string tokenB;  // Bilal's resume token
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

  DestroyT notTheirs;
  notTheirs.view = kiteA;
  b->Send(notTheirs);
  EXPECT_TRUE(server->WaitForLog("refused Destroy from actor 2 (peer 2): object " + std::to_string(kiteA)));

  b->Send(LeaveRoomT{});
  std::optional<DestroyedT> gone = a->WaitFor<DestroyedT>();
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->views, std::vector<int32_t>{kiteB});

  // That the owner's destroy still gets an answer shows that Bilal's refused one left kiteA in
  // place.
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
  // Sent after VibrateDevice on the same connection, so once PauseGame arrives, a relayed
  // VibrateDevice would have arrived too and the counts below can be trusted to include it.
  a->Call(kMatchViewId, "PauseGame", Args());
  ASSERT_TRUE(c.WaitForCall("PauseGame"));
  EXPECT_EQ(c.Count<InstantiatedT>(), 0u);
  EXPECT_EQ(c.Count<RpcEventT>(), 1u) << "the buffered getPlayer went with the destroy-all";
}

TEST_F(Match, WithoutCleanUpALeaversObjectsAndCallsStay) {
  // Uses a room of its own, because clean-up is chosen when a room is created and the one from
  // SetUp removes a leaver's objects.
  TestClient& host = Client("Dev");
  CreateRoomT create;
  create.name = "Keep";
  create.max_players = 3;
  create.cleanup_on_leave = false;
  host.Send(std::move(create));
  ASSERT_TRUE(host.WaitFor<RoomJoinedT>());
  // The room was made with a raw CreateRoomT instead of the Create helper, so the test sets the
  // actor number itself; a room's creator is actor 1.
  host.actor = 1;
  TestClient& stays = Client("Esha");
  ASSERT_TRUE(stays.Join("Keep"));
  int32_t kite = host.Instantiate();
  host.Call(kite, "PatchData", Args(IntValue(1)));
  ASSERT_TRUE(stays.WaitForCall("PatchData"));
  host.Send(LeaveRoomT{});
  // Farah joins after the server has dealt with the leave, so what she is sent is what outlived
  // the host.
  ASSERT_TRUE(stays.WaitFor<MemberLeftT>());

  TestClient& later = Client("Farah");
  ASSERT_TRUE(later.Join("Keep"));
  ASSERT_TRUE(later.WaitForCall("PatchData"));
  EXPECT_EQ(later.Count<InstantiatedT>(), 1u);
  EXPECT_EQ(stays.Count<DestroyedT>(), 0u);
}

TEST_F(Match, BufferedCallsReachALaterJoinerInOrderBeforeLiveTrafficAndLeaveWithTheirSender) {
  // Asha's three buffered calls have different names, so their order can be checked by name.
  // Bilal's getPlayer shares its name with hers, and the sender tells the two apart.
  a->Call(kiteA, "PatchData", Args(IntValue(1)));
  a->Call(kMatchViewId, "getPlayer", Args());
  b->Call(kMatchViewId, "getPlayer", Args());
  a->Call(kiteA, "SendMyCurrentKite", Args(IntValue(3), IntValue(kiteA), IntValue(1), IntValue(2), IntValue(5)));
  a->Call(kMatchViewId, "WaitingTimeConfirmation", Args(FloatValue(10.f)));
  // Once the last of Asha's calls has reached Bilal, the server has handled them all, so his leave
  // cannot overtake one.
  ASSERT_TRUE(b->WaitForCall("WaitingTimeConfirmation"));

  b->Send(LeaveRoomT{});
  ASSERT_TRUE(a->WaitFor<MemberLeftT>());
  TestClient& c = Client("Chandni");
  ASSERT_TRUE(c.Join("Room 4242"));
  // lastIndex follows the latest successful wait, so it is read here before another wait moves it
  // on.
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
  // Four entries give three comparisons. The bound is k + 1 < size() because size() - 1 would wrap
  // round on an empty vector.
  for (size_t k = 0; k + 1 < order.size(); ++k) EXPECT_LT(order[k].second, order[k + 1].second) << order[k].first;
  EXPECT_LT(objectAt, order[0].second);
  EXPECT_EQ(c.Count<InstantiatedT>(), 1u) << "Bilal's kite left with him";
  // A wait of 0 is enough: the live VibrateDevice has already arrived, and whatever is replayed
  // comes before it.
  EXPECT_FALSE(c.WaitForCall("SendMyCurrentKite", 0)) << "a call to others is not kept";
}

TEST_F(Match, CallsAreStampedWithTheirRealSenderAndNotEchoed) {
  a->Call(kiteA, "SendKhech_Dhil_Data", Args(FloatValue(11.5f), StringValue("Dhil")));
  a->Call(kiteA, "DoriDataSend", Args(PlayerValue(1)));
  a->Call(kiteB, "ChangeCurrentPosition", Args());  // through the opponent's kite copy
  std::optional<RpcEventT> speed = b->WaitForCall("SendKhech_Dhil_Data");
  ASSERT_TRUE(speed);
  EXPECT_EQ(speed->sender, 1);
  EXPECT_EQ(speed->view, kiteA);
  // 11.5 has an exact binary form, so it can be compared for equality after the trip.
  EXPECT_EQ(speed->args[0]->f, 11.5f);
  EXPECT_EQ(speed->args[1]->s, "Dhil");
  std::optional<RpcEventT> player = b->WaitForCall("DoriDataSend");
  ASSERT_TRUE(player);
  // A player argument arrives as its actor number in the integer field.
  EXPECT_EQ(player->args[0]->i, 1);
  std::optional<RpcEventT> moved = b->WaitForCall("ChangeCurrentPosition");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->view, kiteB);
  // Bilal made no call in this test, so a call counted here could only be an echo of Asha's own.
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
    // Both properties travel in one message and are announced in one, in the order they were
    // written.
    ASSERT_EQ(changed->properties.size(), 2u);
    EXPECT_EQ(changed->properties[0]->value->i, 2);
  }
  // Any member resets another's score and spawn point.
  SetPlayerPropertiesT reset;
  reset.actor = 1;
  reset.properties.push_back(MakeProperty(PlayerPropertyId("score"), IntValue(0)));
  reset.properties.push_back(MakeProperty(PlayerPropertyId("Position"), IntValue(1)));
  b->Send(std::move(reset));
  // The loop above already took Asha's own change, so this wait finds Bilal's reset.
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
  // Two properties from Asha and two from Bilal's reset make four. score stands first though it
  // was written third, so a joiner's list does not follow the order of writing.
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
  // A scene travels as an id, and FindScene leads back from the id to the name.
  EXPECT_EQ(FindScene(loaded->scene)->name, "PlayArea_IND_Online");

  b->Send(load);  // not the master
  EXPECT_TRUE(server->WaitForLog("refused LoadScene from actor 2 (peer 2): only the master client loads scenes"));
  // The expected zero covers both loads: Bilal's was refused, and the master is not told of its
  // own.
  EXPECT_EQ(a->Count<SceneLoadedT>(), 0u);
}

TEST_F(Match, TheServerAnswersTimeRequestsWithItsClock) {
  TimeRequestT first;
  first.client_time = 41.5;
  a->Send(first);
  std::optional<TimeReplyT> one = a->WaitFor<TimeReplyT>();
  ASSERT_TRUE(one);
  // The client's own time comes back unchanged, so a client can tell which request a reply belongs
  // to and how long it took.
  EXPECT_EQ(one->client_time, 41.5);
  b->PumpUntil([] { return false; }, 0.05);  // 50 ms of real time pass on the server's clock
  a->Send(TimeRequestT{});
  std::optional<TimeReplyT> two = a->WaitFor<TimeReplyT>();
  ASSERT_TRUE(two);
  // The lower bound sits a little under the 50 ms waited, to allow for timer slack; the upper one
  // leaves room for a slow machine while still showing that the clock counts in seconds.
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
  // The test never sets server_time, so a positive value is the server's own stamp.
  EXPECT_GT(relayed->server_time, 0.0);

  pose.view = kiteB;  // not the sender's kite
  a->Send(pose, kPoseChannel, false);
  EXPECT_TRUE(server->WaitForLog("refused Pose from actor 1 (peer 1): view " + std::to_string(kiteB) +
                                 " is not the sender's kite"));
}

// ---- fights: reach, tap steps and the claims an outcome allows ----

// Strings from (x, 0, 0) up to the kite at (x, 20, 10).
void PoseAt(TestClient& client, int32_t view, float x) {
  // Two strings posed this way are parallel and differ only in x, so their distance is the
  // difference of the x values: 0 and 40 give the 40 units that the refusal names.
  PoseT pose;
  pose.view = view;
  pose.position = MakeVec3(x, 20, 10);
  pose.rotation = MakeQuat(0, 0, 0, 1);
  pose.anchor = MakeVec3(x, 0, 0);
  client.Send(pose, kPoseChannel, false);
}

void Speeds(TestClient& client, float dhil, float khech) {
  // Carries both speeds as absolute values, so a caller that raises one must repeat the current
  // value of the other.
  FightSpeedsT speeds;
  speeds.dhil = dhil;
  speeds.khech = khech;
  client.Send(speeds);
}

// Waits until the server has relayed a pose of `from` to `to`, so it holds that pose.
bool PoseRelayed(TestClient& to, int32_t from) {
  // A wait takes the message it finds, so one call here answers for one relayed pose; after a new
  // PoseAt it has to be called again.
  return to.WaitFor<PoseT>([&](const PoseT& p) { return p.actor == from; }).has_value();
}

TEST_F(Match, AFightOpensOnlyWhenTheStringsAreWithinReach) {
  PoseAt(*a, kiteA, 0);
  PoseAt(*b, kiteB, 40);
  // Both poses must be known to the server before the contact is sent, since the distance is
  // judged from them.
  ASSERT_TRUE(PoseRelayed(*b, 1) && PoseRelayed(*a, 2));
  FightContactT contact;
  contact.opponent = 2;
  a->Send(contact);
  EXPECT_TRUE(server->WaitForLog("refused FightContact from actor 1 (peer 1): strings 40 units apart"));
  EXPECT_EQ(b->Count<FightStartedT>(), 0u);

  PoseAt(*b, kiteB, 2);
  ASSERT_TRUE(PoseRelayed(*a, 2));
  // The same report that was refused at 40 units is accepted at 2, with nothing changed but
  // Bilal's pose.
  a->Send(contact);
  for (TestClient* member : {a, b}) {
    std::optional<FightStartedT> started = member->WaitFor<FightStartedT>();
    ASSERT_TRUE(started);
    // Asha reported the contact and becomes the defender; the opponent she named is the attacker.
    EXPECT_EQ(started->defender, 1);
    EXPECT_EQ(started->attacker, 2);
    std::optional<FightOutcomeT> outcome = member->WaitFor<FightOutcomeT>();
    ASSERT_TRUE(outcome);
    // The fight number ties the outcome to its start. No speeds were sent here, and the fight is
    // decided all the same.
    EXPECT_EQ(outcome->fight, started->fight);
  }
}

TEST_F(Match, SpeedsPassOnlyAsLegalTapSteps) {
  // A tap step is 1.5, so dhil goes 11.5, 13, 14.5, 16 and so on. A refused value does not become
  // the new base: after the refused 14.5 the server still holds 11.5, which makes 13 the next
  // legal value.
  a->Call(kiteA, "SendKhech_Dhil_Data", Args(FloatValue(11.5f), StringValue("Dhil")));
  a->Call(kiteA, "SendKhech_Dhil_Data", Args(FloatValue(10.f), StringValue("Khech")));
  a->Call(kiteA, "SendKhech_Dhil_Data", Args(FloatValue(14.5f), StringValue("Dhil")));  // a jump of two steps
  EXPECT_TRUE(server->WaitForLog("refused SendKhech_Dhil_Data from actor 1 (peer 1): dhil 14.5 from 11.5 is not a tap step"));
  Speeds(*a, 13.f, 10.f);  // the next step, through the arbiter's own message
  // Drumming faster than any hand: the burst passes, then the rest is refused.
  for (float speed = 14.5f; speed <= 25.f; speed += kTapStep)
    a->Call(kiteA, "SendKhech_Dhil_Data", Args(FloatValue(speed), StringValue("Dhil")));
  // 11.5 and 13 have used two of the four rises allowed in a burst, and the loop's 14.5 and 16 use
  // the rest. 17.5 is then refused for its rate, and the server stays at 16.
  EXPECT_TRUE(server->WaitForLog("refused SendKhech_Dhil_Data from actor 1 (peer 1): taps faster than 15 a second"));
  a->Call(kMatchViewId, "PauseGame", Args());
  ASSERT_TRUE(b->WaitForCall("PauseGame"));
  std::vector<float> relayed;
  // Drains the calls that have already arrived: with a wait of 0 the result is empty as soon as
  // none is left, which ends the loop. The PauseGame above guarantees that the relayed speeds are
  // in by now.
  for (std::optional<RpcEventT> call; (call = b->WaitForCall("SendKhech_Dhil_Data", 0));)
    relayed.push_back(call->args[0]->f);
  // The burst of four rises: 11.5, 13 (not a call, so not relayed), 14.5 and 16.
  EXPECT_EQ(relayed, (std::vector<float>{11.5f, 10.f, 14.5f, 16.f}));
}

TEST_F(Match, ClaimsNoFightDecidedAreRefusedAndTheMatchGoesOn) {
  // DeathPlayer, SendDeadData and ResetMyHealth are calls a winner makes, and UpdateScore is one a
  // loser makes through the winner's kite. They have the form that the tie test below sees
  // accepted; what is lacking here is a decided fight.
  a->Call(kiteA, "DeathPlayer", Args(PlayerValue(1)));
  a->Call(kiteB, "SendDeadData", Args(IntValue(kiteB), FloatValue(0)));
  a->Call(kiteB, "UpdateScore", Args());
  a->Call(kiteA, "ResetMyHealth", Args(FloatValue(100)));
  SetPlayerPropertiesT score;
  score.actor = 1;
  score.properties.push_back(MakeProperty(PlayerPropertyId("score"), IntValue(1)));
  a->Send(std::move(score));
  EXPECT_TRUE(server->WaitForLog("refused SetPlayerProperties from actor 1 (peer 1): score of actor 1 from 0 to 1"));
  for (const char* rule : {"DeathPlayer from actor 1 (peer 1): a death call that no fight decided",
                           "SendDeadData from actor 1 (peer 1): a dead kite that no fight decided",
                           "UpdateScore from actor 1 (peer 1): a cut to score that no fight decided",
                           "ResetMyHealth from actor 1 (peer 1): a winner's health that no fight decided"})
    EXPECT_TRUE(server->WaitForLog(std::string("refused ") + rule)) << rule;
  // A call that needs no fight. It is sent after the claims, so when it arrives, a claim let
  // through would have arrived before it.
  a->Call(kMatchViewId, "SendEmoji_Other", Args(IntValue(3)));
  ASSERT_TRUE(b->WaitForCall("SendEmoji_Other"));
  EXPECT_EQ(b->Count<RpcEventT>(), 1u) << "none of the claims reached the other player";
  EXPECT_EQ(b->Count<PlayerPropertiesChangedT>(), 0u);
}

TEST_F(Match, ATieGoesToTheReportingSideAndOnlyItsOutcomeMayBeClaimed) {
  PoseAt(*a, kiteA, 0);
  PoseAt(*b, kiteB, 1);
  ASSERT_TRUE(PoseRelayed(*b, 1) && PoseRelayed(*a, 2));
  // Both players take one step to the same speeds, so neither is ahead and the reporting side
  // decides.
  Speeds(*a, 11.5f, 10.f);
  Speeds(*b, 11.5f, 10.f);
  FightContactT contact;
  contact.opponent = 1;
  b->Send(contact);  // Bilal's string was entered: Bilal reports and decides
  std::optional<FightOutcomeT> outcome = a->WaitFor<FightOutcomeT>();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->winner, 2);
  EXPECT_EQ(outcome->loser, 1);
  ASSERT_TRUE(b->WaitFor<FightOutcomeT>());

  // The loser may not claim the win; each side plays its own branch.
  a->Call(kiteA, "DeathPlayer", Args(PlayerValue(1)));
  EXPECT_TRUE(server->WaitForLog("refused DeathPlayer from actor 1 (peer 1): a death call that no fight decided"));
  // The winner names itself in DeathPlayer, marks the loser's kite dead through its own copy of
  // it, and resets its own health.
  b->Call(kiteB, "DeathPlayer", Args(PlayerValue(2)));
  b->Call(kiteA, "SendDeadData", Args(IntValue(kiteA), FloatValue(0)));
  b->Call(kiteB, "ResetMyHealth", Args(FloatValue(100)));
  // The loser reports its own kite dead as well, and credits the cut through its copy of the
  // winner's kite.
  a->Call(kiteA, "SendDeadData", Args(IntValue(kiteA), FloatValue(0)));
  a->Call(kiteB, "UpdateScore", Args());
  SetPlayerPropertiesT score;
  score.actor = 2;
  score.properties.push_back(MakeProperty(PlayerPropertyId("score"), IntValue(1)));
  // Sent as a copy, because the same message is sent again below and then changed to claim a
  // second point.
  b->Send(score);
  for (const char* call : {"DeathPlayer", "SendDeadData", "ResetMyHealth"}) EXPECT_TRUE(a->WaitForCall(call)) << call;
  for (const char* call : {"SendDeadData", "UpdateScore"}) EXPECT_TRUE(b->WaitForCall(call)) << call;
  std::optional<PlayerPropertiesChangedT> scored = a->WaitFor<PlayerPropertiesChangedT>();
  ASSERT_TRUE(scored);
  EXPECT_EQ(scored->properties[0]->value->i, 1);
  b->Send(score);  // the same point twice is no new point: taken, it changes nothing
  score.properties[0]->value->i = 2;
  b->Send(std::move(score));
  // The refusal says from 1 to 2: the repeated 1 left the score alone, and one fight is worth one
  // point.
  EXPECT_TRUE(server->WaitForLog("refused SetPlayerProperties from actor 2 (peer 2): score of actor 2 from 1 to 2"));
}

// ---- the room's buffer over a match and its rematch ----

TEST_F(Match, OnlyTheLastPatchDataOfAKiteIsKept) {
  a->Call(kiteA, "PatchData", Args(IntValue(1)));
  b->Call(kiteB, "PatchData", Args(IntValue(1)));
  a->Call(kiteA, "PatchData", Args(IntValue(0)));
  ASSERT_TRUE(a->WaitForCall("PatchData"));
  // Bilal waits twice because Asha sent two PatchData calls; a wait takes one of them.
  ASSERT_TRUE(b->WaitForCall("PatchData") && b->WaitForCall("PatchData"));
  TestClient& c = Client("Chandni");
  ASSERT_TRUE(c.Join("Room 4242"));
  a->Call(kMatchViewId, "PauseGame", Args());
  ASSERT_TRUE(c.WaitForCall("PauseGame"));
  std::vector<std::pair<int32_t, int32_t>> marks;  // view, value
  for (std::optional<RpcEventT> call; (call = c.WaitForCall("PatchData", 0));)
    marks.push_back({call->view, call->args[0]->i});
  // The newer call of kiteA is appended and the older one dropped, instead of the value being
  // changed in place, so kiteA comes after kiteB although it was marked first.
  EXPECT_EQ(marks, (std::vector<std::pair<int32_t, int32_t>>{{kiteB, 1}, {kiteA, 0}}));
}

TEST_F(Match, TheMastersSceneLoadClearsTheLastMatchsCallsAndItsStartTime) {
  a->Call(kMatchViewId, "getPlayer", Args());
  a->Call(kiteA, "PatchData", Args(IntValue(1)));
  SetRoomPropertiesT start;
  // Has more digits than the seven or so a float can hold, so a pass through float anywhere on the
  // way would change it.
  start.properties.push_back(MakeProperty(RoomPropertyId("StartTime"), DoubleValue(1234.5678901)));
  b->Send(start);
  EXPECT_TRUE(server->WaitForLog("refused SetRoomProperties from actor 2 (peer 2): StartTime is written only by the master client"));
  a->Send(start);
  std::optional<RoomPropertiesChangedT> set = b->WaitFor<RoomPropertiesChangedT>();
  ASSERT_TRUE(set);
  EXPECT_EQ(set->properties[0]->value->kind, ValueKind::Double);
  EXPECT_EQ(set->properties[0]->value->d, 1234.5678901) << "a double keeps the network time whole";
  // Even the same value is refused a second time, unlike a repeated score, which is accepted
  // without effect.
  a->Send(start);
  EXPECT_TRUE(server->WaitForLog("refused SetRoomProperties from actor 1 (peer 1): StartTime is written once per match"));
  // The game clears it before a rematch's reload; a clear is no second start.
  SetRoomPropertiesT clear;
  clear.properties.push_back(MakeProperty(RoomPropertyId("StartTime"), DoubleValue(0.0)));
  a->Send(clear);
  std::optional<RoomPropertiesChangedT> cleared = b->WaitFor<RoomPropertiesChangedT>();
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->properties[0]->value->d, 0.0);

  LoadSceneT reload;
  reload.scene = SceneId("Loading");
  a->Send(reload);
  ASSERT_TRUE(b->WaitFor<SceneLoadedT>());
  // Accepted again now that the old start has been cleared and the scene reloaded.
  a->Send(start);  // the new match's start
  ASSERT_TRUE(b->WaitFor<RoomPropertiesChangedT>());
  TestClient& c = Client("Chandni");
  ASSERT_TRUE(c.Join("Room 4242"));
  a->Call(kMatchViewId, "PauseGame", Args());
  ASSERT_TRUE(c.WaitForCall("PauseGame"));
  EXPECT_EQ(c.Count<RpcEventT>(), 1u) << "no call of the last match is replayed";
  // The two are kiteA and kiteB: a scene load empties the buffer of calls but destroys no object.
  EXPECT_EQ(c.Count<InstantiatedT>(), 2u) << "the objects stay until they are destroyed";
}

// ---- a seat held over a dropped connection ----

class HeldSeat : public Match {
 protected:
  void SetUp() override {
    // A stalled link is noticed in two seconds; no client here idles that long between waits.
    StartServer({"--seat-hold", "3", "--peer-timeout", "2"});
    // Has to come after StartServer: the first Client call would otherwise start a server without
    // these flags.
    Match::SetUp();
  }
  // Bilal's connection drops without a goodbye (the client goes; the server hears it).
  std::string DropBilal() {
    std::string token = tokenB;
    // Erasing the entry destroys the client and with it the connection, so b would dangle and is
    // cleared next. b must still be in the list, so a test can call DropBilal once at most.
    clients.erase(std::find_if(clients.begin(), clients.end(), [&](auto& c) { return c.get() == b; }));
    b = nullptr;
    return token;
  }
  // A resume starts as an ordinary new connection with its own greeting, then presents the token.
  // The answer is not awaited here, so the caller can look for either a seat or a refusal.
  TestClient& Resume(const std::string& token) {
    TestClient& again = Client("Bilal");
    ResumeT resume;
    resume.token = token;
    again.Send(resume);
    return again;
  }
};

TEST_F(HeldSeat, ADroppedPlayerComesBackToItsSeatAndObjects) {
  a->Call(kMatchViewId, "getPlayer", Args());
  // Bilal must have received this call before he drops, or it would count as missed and be
  // replayed to him.
  ASSERT_TRUE(b->WaitForCall("getPlayer"));
  std::string token = DropBilal();
  ASSERT_FALSE(token.empty());
  // The calls below have to fall within his absence, so the server must have noticed the drop
  // first.
  std::optional<MemberAwayT> away = a->WaitFor<MemberAwayT>();
  ASSERT_TRUE(away);
  EXPECT_EQ(away->actor, 2);
  a->Call(kiteA, "PatchData", Args(IntValue(1)));  // buffered while Bilal is away
  a->Call(kMatchViewId, "PauseGame", Args());       // not buffered: lost to Bilal

  TestClient& back = Resume(token);
  std::optional<RoomJoinedT> seat = back.WaitFor<RoomJoinedT>();
  ASSERT_TRUE(seat);
  EXPECT_TRUE(seat->resumed);
  EXPECT_EQ(seat->actor, 2);
  // A resume hands out a new token, which a second drop would need.
  EXPECT_NE(seat->resume_token, token);
  EXPECT_EQ(seat->objects, (std::vector<int32_t>{kiteA, kiteB}));
  std::vector<int32_t> replayed;
  // Collects objects until one second passes without another. The replay includes Bilal's own kite
  // as well as Asha's.
  for (std::optional<InstantiatedT> made; (made = back.WaitFor<InstantiatedT>(nullptr, 1.0));)
    replayed.push_back(made->view);
  EXPECT_EQ(replayed, (std::vector<int32_t>{kiteA, kiteB}));
  ASSERT_TRUE(back.WaitForCall("PatchData"));
  EXPECT_FALSE(back.WaitForCall("getPlayer", 0.2)) << "what it saw before it went is not replayed";
  EXPECT_FALSE(back.WaitForCall("PauseGame", 0));
  std::optional<MemberBackT> returned = a->WaitFor<MemberBackT>();
  ASSERT_TRUE(returned);
  EXPECT_EQ(returned->actor, 2);
  // The seat is the same: its kite is still its own.
  back.actor = 2;
  // A call through kiteB from the resumed connection shows that the server takes it for actor 2.
  back.Call(kiteB, "VibrateDevice", Args());
  ASSERT_TRUE(a->WaitForCall("VibrateDevice"));
  EXPECT_EQ(a->Count<MemberLeftT>(), 0u);
}

TEST_F(HeldSeat, AWrongOrUsedTokenIsRefusedAndAnExpiredSeatLeaves) {
  std::string token = DropBilal();
  ASSERT_TRUE(a->WaitFor<MemberAwayT>());
  TestClient& guess = Resume("0123456789abcdef0123456789abcdef");
  std::optional<OperationFailedT> failed = guess.WaitFor<OperationFailedT>();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->operation, Operation::Resume);
  EXPECT_TRUE(server->WaitForLog("refused Resume from peer 3: no seat held for that resume token"));

  // The true token still works after the wrong guess, so a failed resume does not use up the held
  // seat.
  TestClient& back = Resume(token);
  ASSERT_TRUE(back.WaitFor<RoomJoinedT>());
  TestClient& again = Resume(token);
  EXPECT_TRUE(again.WaitFor<OperationFailedT>()) << "a token is used once";

  back.Stall();  // drops again, and this time stays away past the hold
  // The stalled link is noticed after about 2 seconds and the seat is then held for 3, so the
  // leave comes after roughly 5; 15 leaves a margin.
  std::optional<MemberLeftT> left = a->WaitFor<MemberLeftT>(nullptr, 15.0);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->actor, 2);
  // An expired seat ends like an ordinary leave: its objects go with it.
  std::optional<DestroyedT> gone = a->WaitFor<DestroyedT>();
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->views, std::vector<int32_t>{kiteB});
}

}  // namespace
}  // namespace kite::server::testing
