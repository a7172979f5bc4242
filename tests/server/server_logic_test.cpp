// The server's logic without sockets: time is a number the tests advance.
#include <gtest/gtest.h>

#include <set>

#include "server/server.h"

namespace kite::server {
namespace {

using namespace kite::wire;

class ServerLogic : public ::testing::Test {
 protected:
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
    server->Tick(now);
    Pump();
  }

  void Pump() {
    for (const Outgoing& out : server->TakeOutgoing()) inbox[out.peer].push_back(*Decode(*out.packet));
    for (PeerId peer : server->TakeDisconnects()) dropped.insert(peer);
  }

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
    for (PeerId peer : {a, b}) {
      InstantiateT make;
      make.template_id = TemplateId("player_Prefeb");
      make.position = MakeVec3(0, 0, 0);
      make.rotation = MakeQuat(0, 0, 0, 1);
      Send(peer, std::move(make));
    }
  }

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
  limits.refusalsBeforeDisconnect = 1000;
  Start();
  PeerId peer = Greet("Asha");  // the Hello took one token
  for (int k = 0; k < 30; ++k) Send(peer, TimeRequestT{});
  EXPECT_EQ(Received<TimeReplyT>(peer).size(), 19u);
  EXPECT_EQ(server->stats().refusedByMessage.at("packet"), 11u);

  Advance(1.0);  // ten more tokens
  for (int k = 0; k < 30; ++k) Send(peer, TimeRequestT{});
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
    return Received<OperationFailedT>(peer).back()->failure;
  };
  EXPECT_EQ(tryCode("1000"), Failure::NotFound);
  Advance(20);
  EXPECT_EQ(tryCode("1001"), Failure::NotFound);
  EXPECT_EQ(tryCode("1002"), Failure::NotFound);
  EXPECT_EQ(tryCode("1003"), Failure::TooManyAttempts);
  Advance(40.5);  // the first try is now more than a minute old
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
  Advance(0.2);
  EXPECT_EQ(dropped, std::set<PeerId>{silent});
  (void)greeted;
}

TEST_F(ServerLogic, TheArbiterDecidesAFightOnceFromTheLastSpeeds) {
  Start();
  MakeMatch();
  FightSpeedsT fast;
  fast.dhil = 16;
  fast.khech = 10;
  Send(a, fast);
  FightContactT contact;
  contact.opponent = 2;
  Send(a, contact);
  contact.opponent = 1;
  Send(b, contact);  // the same contact seen from the other side starts nothing
  ASSERT_EQ(Received<FightStartedT>(a).size(), 1u);
  EXPECT_EQ(Received<FightStartedT>(b).size(), 1u);
  EXPECT_EQ(Received<FightStartedT>(a)[0]->decide_at, now + kFightSeconds);
  uint32_t fight = Received<FightStartedT>(a)[0]->fight;

  Advance(1.0);
  FightSpeedsT faster;
  faster.dhil = 10;
  faster.khech = 20.5f;
  Send(b, faster);  // the opponent speeds up before the end: its last speed counts
  Advance(0.9);
  EXPECT_TRUE(Received<FightOutcomeT>(a).empty());
  Advance(0.1);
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

TEST(FightArbiter, TheFasterHandWinsAndTheDefenderTakesATie) {
  struct Case {
    std::optional<float> defender, attacker;  // nothing: never sent, at rest
    int32_t winner;
  };
  const Case cases[] = {
      {16.f, 10.f, 1}, {10.f, 16.f, 2}, {12.f, 12.f, 1}, {{}, {}, 1}, {{}, 10.5f, 2}, {9.f, {}, 2},
  };
  for (const Case& c : cases) {
    FightArbiter arbiter;
    if (c.defender) arbiter.SetSpeeds(1, *c.defender, 0);
    if (c.attacker) arbiter.SetSpeeds(2, 0, *c.attacker);
    ASSERT_TRUE(arbiter.Start(1, 2, 0));
    EXPECT_FALSE(arbiter.Start(2, 1, 0.5));
    EXPECT_FALSE(arbiter.Start(1, 3, 0.5)) << "one fight at a time per player";
    EXPECT_TRUE(arbiter.Decide(1.9).empty());
    std::vector<FightResult> results = arbiter.Decide(2.0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].winner, c.winner);
    EXPECT_FALSE(arbiter.IsFighting(1));
  }
}

TEST(FightArbiter, ALeaverEndsItsFightUndecided) {
  FightArbiter arbiter;
  ASSERT_TRUE(arbiter.Start(1, 2, 0));
  arbiter.Remove(2);
  EXPECT_TRUE(arbiter.Decide(3).empty());
  EXPECT_TRUE(arbiter.Start(1, 3, 3));
}

}  // namespace
}  // namespace kite::server
