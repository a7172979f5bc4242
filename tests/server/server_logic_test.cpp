// The server's logic without sockets: time is a number the tests advance.
#include <gtest/gtest.h>

#include <set>

#include "server/server.h"

namespace kite::server {
namespace {

using namespace kite::wire;

// Plays the network and the clock for one Server. Messages go in through Receive with the current
// now, and Pump sorts what comes out into inbox by peer and lost connections into dropped. Time
// moves only in Advance, so results do not depend on how fast the test runs.
class ServerLogic : public ::testing::Test {
 protected:
  // Builds the server from limits, so a test sets its limits before this call.
  void Start() {
    server = std::make_unique<Server>(limits, [this](const std::string& line) { log.push_back(line); });
  }

  PeerId Connect() {
    PeerId peer = nextPeer++;
    server->Connect(peer, "test", now);
    return peer;
  }

  PeerId Greet(const std::string& name, const std::string& game = "1.0") {
    PeerId peer = Connect();
    HelloT hello;
    hello.app = kApplicationId;
    hello.game_version = game;
    hello.protocol = kProtocolVersion;
    hello.nickname = name;
    Send(peer, std::move(hello));
    return peer;
  }

  template <typename Message>
  void Send(PeerId peer, Message message, uint8_t channel = kReliableChannel) {
    Bytes bytes = Encode(std::move(message));
    SendBytes(peer, bytes, channel);
  }

  void SendBytes(PeerId peer, const Bytes& bytes, uint8_t channel = kReliableChannel) {
    server->Receive(peer, channel, bytes, now);
    Pump();
  }

  void Advance(double seconds) {
    now += seconds;
    // One Tick covers the whole step, however long: Advance(5) does not pass through the times
    // between.
    server->Tick(now);
    Pump();
  }

  void Pump() {
    for (const Outgoing& out : server->TakeOutgoing()) inbox[out.peer].push_back(*Decode(*out.packet));
    for (PeerId peer : server->TakeDisconnects()) dropped.insert(peer);
  }

  // Gives the whole history, so counts grow over a test. The pointers lead into inbox and may
  // dangle once a further packet for that peer is stored, so ask again after a Send or Advance.
  template <typename Message>
  std::vector<const Message*> Received(PeerId peer) {
    std::vector<const Message*> found;
    for (const PacketT& packet : inbox[peer])
      if (const Message* m = As<Message>(packet)) found.push_back(m);
    return found;
  }

  // Two greeted clients in one room, each with its kite instantiated.
  void MakeMatch() {
    a = Greet("Asha");
    b = Greet("Bilal");
    CreateRoomT create;
    create.name = "Room 4242";
    create.max_players = 2;
    Send(a, std::move(create));
    JoinRoomT join;
    join.name = "Room 4242";
    Send(b, std::move(join));
    // The order matters: a's kite is made first and so gets kKiteA, and b's gets kKiteB.
    for (PeerId peer : {a, b}) {
      InstantiateT make;
      make.template_id = TemplateId("player_Prefeb");
      make.position = MakeVec3(0, 0, 0);
      make.rotation = MakeQuat(0, 0, 0, 1);
      Send(peer, std::move(make));
    }
  }

  // The kite's pose with its string from (x, 0, 0) up to (x, 20, 10).
  void PoseAt(PeerId peer, int32_t view, float x) {
    PoseT pose;
    pose.view = view;
    pose.position = MakeVec3(x, 20, 10);
    pose.rotation = MakeQuat(0, 0, 0, 1);
    pose.anchor = MakeVec3(x, 0, 0);
    Send(peer, std::move(pose), kPoseChannel);
  }

  // `taps` rises of one hand, a tenth of a second apart, as a player drumming would send them.
  void Raise(PeerId peer, const std::string& hand, int taps) {
    for (int k = 1; k <= taps; ++k) {
      FightSpeedsT speeds;
      // Rises in equal steps from rest: the arbiter test expects four taps to end at 16 and seven,
      // three steps later, at 20.5, so a step is 1.5 and rest is 10.
      float speed = kRestSpeed + kTapStep * static_cast<float>(k);
      speeds.dhil = hand == "dhil" ? speed : kRestSpeed;
      speeds.khech = hand == "dhil" ? kRestSpeed : speed;
      Send(peer, speeds);
      Advance(0.1);
    }
  }

  static constexpr int32_t kKiteA = kFirstInstantiatedViewId, kKiteB = kFirstInstantiatedViewId + 1;
  Limits limits;
  std::vector<std::string> log;
  std::unique_ptr<Server> server;
  std::map<PeerId, std::vector<PacketT>> inbox;
  std::set<PeerId> dropped;
  PeerId nextPeer = 1;
  double now = 100;
  PeerId a = 0, b = 0;
};

TEST_F(ServerLogic, TheTokenBucketAllowsTheBurstThenTheRate) {
  limits.messagesPerSecond = 10;
  limits.messageBurst = 20;
  // High enough that the refusals counted here, 11 and then 20, do not end the connection.
  limits.refusalsBeforeDisconnect = 1000;
  Start();
  PeerId peer = Greet("Asha");  // the Hello took one token
  for (int k = 0; k < 30; ++k) Send(peer, TimeRequestT{});
  // The burst of 20 less the Hello leaves 19 tokens, so 19 of the 30 requests are answered and 11
  // refused.
  EXPECT_EQ(Received<TimeReplyT>(peer).size(), 19u);
  EXPECT_EQ(server->stats().refusedByMessage.at("packet"), 11u);

  Advance(1.0);  // ten more tokens
  for (int k = 0; k < 30; ++k) Send(peer, TimeRequestT{});
  // 19 from before and 10 for the second that passed; the other 20 requests are refused.
  EXPECT_EQ(Received<TimeReplyT>(peer).size(), 29u);
  EXPECT_TRUE(dropped.empty());
}

TEST_F(ServerLogic, AClientThatKeepsFailingIsDisconnectedAndTheOthersAreNot) {
  limits.refusalsBeforeDisconnect = 5;
  Start();
  MakeMatch();
  Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int k = 0; k < 5; ++k) SendBytes(a, garbage);
  EXPECT_TRUE(dropped.empty());
  // The limit of 5 is still allowed; the sixth refusal is the one that disconnects.
  SendBytes(a, garbage);
  EXPECT_EQ(dropped, std::set<PeerId>{a});
  EXPECT_EQ(server->stats().disconnectedForRefusals, 1u);
  // The room goes on for the other player, who is now its master.
  ASSERT_EQ(Received<MemberLeftT>(b).size(), 1u);
  EXPECT_EQ(Received<MemberLeftT>(b)[0]->master, 2);
  ASSERT_FALSE(Received<RefusedT>(a).empty());
  EXPECT_EQ(Received<RefusedT>(a).back()->reason, "too many refused messages");
  // Forgiveness: one refusal every two seconds is never disconnected.
  for (int k = 0; k < 40; ++k) {
    // Forty refusals are eight times the limit, so b stays only if old refusals fade with time.
    SendBytes(b, garbage);
    Advance(2.0);
  }
  EXPECT_EQ(dropped.count(b), 0u);
}

TEST_F(ServerLogic, JoinByNameIsLimitedPerMinute) {
  limits.joinByNamePerMinute = 3;
  Start();
  PeerId peer = Greet("Seeker");
  auto tryCode = [&](const std::string& code) {
    JoinRoomT join;
    join.name = code;
    Send(peer, std::move(join));
    // No room exists in this test, so a try fails whatever its code, and back() is its own answer.
    return Received<OperationFailedT>(peer).back()->failure;
  };
  EXPECT_EQ(tryCode("1000"), Failure::NotFound);
  Advance(20);
  EXPECT_EQ(tryCode("1001"), Failure::NotFound);
  EXPECT_EQ(tryCode("1002"), Failure::NotFound);
  EXPECT_EQ(tryCode("1003"), Failure::TooManyAttempts);
  Advance(40.5);  // the first try is now more than a minute old
  // The minute slides: at 160.5 the try from 100 is out and the two from 120 remain, so one more
  // fits and the next is the fourth. The try refused at 120 must not count, or this one would be
  // refused too.
  EXPECT_EQ(tryCode("1004"), Failure::NotFound);
  EXPECT_EQ(tryCode("1005"), Failure::TooManyAttempts);
}

TEST_F(ServerLogic, AConnectionThatNeverSaysHelloIsDropped) {
  limits.helloTimeoutSeconds = 5;
  Start();
  PeerId silent = Connect();
  PeerId greeted = Greet("Asha");
  Advance(4.9);
  EXPECT_TRUE(dropped.empty());
  // Now 5.1 s have passed since both connected, beyond the limit of 5; greeted sent its Hello in
  // time and stays.
  Advance(0.2);
  EXPECT_EQ(dropped, std::set<PeerId>{silent});
  (void)greeted;
}

TEST_F(ServerLogic, TheArbiterDecidesAFightOnceFromTheLastSpeeds) {
  Start();
  MakeMatch();
  PoseAt(a, kKiteA, 0);
  PoseAt(b, kKiteB, 2);
  Raise(a, "dhil", 4);  // 16
  FightContactT contact;
  contact.opponent = 2;
  Send(a, contact);
  contact.opponent = 1;
  Send(b, contact);  // the same contact seen from the other side starts nothing
  ASSERT_EQ(Received<FightStartedT>(a).size(), 1u);
  EXPECT_EQ(Received<FightStartedT>(b).size(), 1u);
  double decideAt = Received<FightStartedT>(a)[0]->decide_at;
  uint32_t fight = Received<FightStartedT>(a)[0]->fight;

  Raise(b, "khech", 7);  // the opponent speeds up before the end: its last speed counts
  // Counted from now, since Raise has already used part of the fight; this stops 0.05 s short of
  // the decision.
  Advance(decideAt - now - 0.05);
  EXPECT_TRUE(Received<FightOutcomeT>(a).empty());
  Advance(0.05);
  for (PeerId peer : {a, b}) {
    ASSERT_EQ(Received<FightOutcomeT>(peer).size(), 1u);
    const FightOutcomeT& outcome = *Received<FightOutcomeT>(peer)[0];
    EXPECT_EQ(outcome.fight, fight);
    EXPECT_EQ(outcome.winner, 2);
    EXPECT_EQ(outcome.loser, 1);
    EXPECT_EQ(outcome.winner_speed, 20.5f);
    EXPECT_EQ(outcome.loser_speed, 16.f);
  }
  Advance(5);
  EXPECT_EQ(Received<FightOutcomeT>(a).size(), 1u);
}

TEST_F(ServerLogic, TheArbiterRefusesSpeedsAboveTheCeiling) {
  Start();
  MakeMatch();
  FightSpeedsT cheat;
  cheat.dhil = 99;
  Send(a, cheat);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "refused FightSpeeds from actor 1 (peer 1): dhil 99 above the ceiling 70");
}

TEST_F(ServerLogic, FightRuleRefusalsAreCountedButCostNoConnection) {
  limits.refusalsBeforeDisconnect = 3;
  Start();
  MakeMatch();
  for (int k = 0; k < 10; ++k) {
    RpcT death;
    death.view = kKiteA;
    death.call = CallId("DeathPlayer");
    death.target = Target::Others;
    death.args = Args(PlayerValue(1));
    Send(a, std::move(death));
  }
  // Ten refusals against a limit of 3: breaking a fight rule is counted under the call's name but
  // not towards the disconnect.
  EXPECT_TRUE(dropped.empty());
  EXPECT_EQ(server->stats().refusedByMessage.at("DeathPlayer"), 10u);
  EXPECT_TRUE(Received<RpcEventT>(b).empty());
  // Four undecodable messages are one more than the limit of 3, which shows that the ten refusals
  // above left that count alone.
  for (int k = 0; k < 4; ++k) SendBytes(a, {1, 2, 3});  // what breaks the table still does
  EXPECT_EQ(dropped, std::set<PeerId>{a});
}

TEST_F(ServerLogic, ADroppedSeatIsHeldThenLeavesAsAnyLeaver) {
  limits.seatHoldSeconds = 15;
  Start();
  MakeMatch();
  // Disconnect is called on the server itself, so the test must Pump for the results.
  server->Disconnect(b, now);
  Pump();
  ASSERT_EQ(Received<MemberAwayT>(a).size(), 1u);
  EXPECT_EQ(Received<MemberAwayT>(a)[0]->actor, 2);
  EXPECT_EQ(Received<MemberAwayT>(a)[0]->hold_until, now + 15);
  Advance(14.9);
  EXPECT_TRUE(Received<MemberLeftT>(a).empty());
  EXPECT_TRUE(Received<DestroyedT>(a).empty());
  // This makes 15 s and a little more since the loss, past the hold: the seat is given up and its
  // kite goes with it.
  Advance(0.2);
  ASSERT_EQ(Received<MemberLeftT>(a).size(), 1u);
  ASSERT_EQ(Received<DestroyedT>(a).size(), 1u);
  EXPECT_EQ(Received<DestroyedT>(a)[0]->views, std::vector<int32_t>{kKiteB});

  // A goodbye is a leave at once.
  PeerId c = Greet("Chandni");
  JoinRoomT join;
  join.name = "Room 4242";
  // The room holds two, so c can enter only because b's seat is free again.
  Send(c, std::move(join));
  server->Disconnect(c, now, true);
  Pump();
  EXPECT_EQ(Received<MemberLeftT>(a).size(), 2u);
  EXPECT_EQ(Received<MemberAwayT>(a).size(), 1u);
}

// A lobby member is told of a bounded share of the rooms, and of what changed in one update a
// flush, however many rooms changed meanwhile.
TEST_F(ServerLogic, ALobbyMemberHearsItsShareOfTheRoomsInOneUpdateAFlush) {
  limits.lobbyRooms = 2;
  Start();
  PeerId watcher = Greet("Watcher");
  Send(watcher, JoinLobbyT{});
  ASSERT_EQ(Received<RoomListT>(watcher).size(), 1u);
  EXPECT_TRUE(Received<RoomListT>(watcher)[0]->full);
  for (const char* name : {"Roof 1", "Roof 2", "Roof 3"}) {
    CreateRoomT create;
    create.name = name;
    create.max_players = 2;
    // Each room is made by a newly greeted peer, so the list changes three times before the flush.
    Send(Greet(name), std::move(create));
  }
  EXPECT_EQ(Received<RoomListT>(watcher).size(), 1u) << "nothing before the flush";
  Advance(0.1);
  ASSERT_EQ(Received<RoomListT>(watcher).size(), 2u);
  const RoomListT* update = Received<RoomListT>(watcher)[1];
  EXPECT_FALSE(update->full);
  // Three rooms changed but lobbyRooms is 2, so one stays out of the update.
  ASSERT_EQ(update->rooms.size(), 2u) << "the member's share";
  Advance(0.1);
  EXPECT_EQ(Received<RoomListT>(watcher).size(), 2u) << "no change, no update";

  PeerId late = Greet("Late");
  Send(late, JoinLobbyT{});
  ASSERT_EQ(Received<RoomListT>(late).size(), 1u);
  EXPECT_EQ(Received<RoomListT>(late)[0]->rooms.size(), 2u) << "a joiner's full list has the same bound";
}

}  // namespace
}  // namespace kite::server
