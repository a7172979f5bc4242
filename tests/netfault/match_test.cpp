// A match's message flow through a bad network, and a player cut off for a while.
//
// The lossy, slow link: the vde switches and wirefilter of delay_test.cpp (200 ms each way,
// +/- 50 ms) with the nftables drop of loss_test.cpp (10 % of UDP packets each way) on top in
// the server's namespace. The partition: the veth pair of loss_test.cpp for Asha, a second
// pair to a namespace of Bilal's own, and for ten seconds a table in the server's namespace
// that drops everything to and from Bilal's address.
#include <gtest/gtest.h>

#include "netfault/fault_fixture.h"

namespace kite::netfault {
namespace {

// Chosen: three seconds of poses at the game's rate and three taps: enough to see the streams
// survive the link, few enough to keep the test to seconds.
constexpr double kStreamSeconds = 3.0;
constexpr double kPoseSeconds = 1.0 / wire::kPoseRatePerSecond;
constexpr int kTaps = 3;
constexpr double kPartitionSeconds = 10.0;
// Chosen: short enough that both ends notice the cut well inside it.
constexpr double kDropSeconds = 3.0;

template <typename E>
std::vector<E> Delivered(const Player& p) {
  std::vector<E> found;
  for (const net::Event& e : p.events)
    if (const E* m = std::get_if<E>(&e)) found.push_back(*m);
  return found;
}

class MatchTest : public FaultTest {
 protected:
  // Each player's kite, instantiated and known on both sides.
  ::testing::AssertionResult SpawnKites(Player& a, Player& b, int32_t& kiteA, int32_t& kiteB);
};

::testing::AssertionResult MatchTest::SpawnKites(Player& a, Player& b, int32_t& kiteA, int32_t& kiteB) {
  for (Player* p : {&a, &b})
    if (!p->client->Instantiate("player_Prefeb", {0, 10, 0}, {0, 0, 0, 1}))
      return ::testing::AssertionFailure() << p->name << " could not instantiate";
  auto mine = [](const Player& p) {
    for (const net::Instantiated& made : Delivered<net::Instantiated>(p))
      if (made.mine) return made.view;
    return 0;
  };
  if (!PumpUntil([&] { return mine(a) && mine(b) && Delivered<net::Instantiated>(a).size() == 2 &&
                         Delivered<net::Instantiated>(b).size() == 2; }))
    return ::testing::AssertionFailure() << "the kites did not reach both sides";
  kiteA = mine(a);
  kiteB = mine(b);
  return ::testing::AssertionSuccess();
}

class MatchFlow : public MatchTest {};

TEST_F(MatchFlow, ThroughLossDelayAndJitterBothPlayersAgreeOnTheFight) {
  ASSERT_TRUE(NftInstalled());
  ASSERT_TRUE(BuildDelayedLink(200, 50));
  ASSERT_TRUE(DropPackets(10));
  StartServer();
  Player& a = AddPlayer("Asha");
  Player& b = AddPlayer("Bilal");
  ASSERT_TRUE(FormRoomByCode(a, b, RoomCode()));
  int32_t kiteA = 0, kiteB = 0;
  ASSERT_TRUE(SpawnKites(a, b, kiteA, kiteB)) << Logs();

  // Both kites stream their poses side by side all along; Asha taps her let-out up three steps.
  double start = WallSeconds(), nextPose = start, nextTap = start + 0.5;
  int taps = 0;
  auto streaming = [&](const std::function<bool()>& done) {
    return PumpUntil([&] {
      double now = WallSeconds();
      if (now >= nextPose) {
        a.client->SendPose(kiteA, {{0, 20, 10}, {}, {0, 0, 0}});
        b.client->SendPose(kiteB, {{1, 20, 10}, {}, {1, 0, 0}});
        nextPose += kPoseSeconds;
      }
      if (taps < kTaps && now >= nextTap) {
        float speed = wire::kRestSpeed + wire::kTapStep * static_cast<float>(++taps);
        a.client->SendCall(kiteA, "SendKhech_Dhil_Data", wire::Target::Others, {speed, std::string("Dhil")});
        a.client->SendCall(kiteA, "SendKhech_Dhil_Data", wire::Target::Others, {wire::kRestSpeed, std::string("Khech")});
        nextTap += 0.3;
      }
      return done();
    });
  };
  streaming([&] { return WallSeconds() - start >= kStreamSeconds; });
  EXPECT_GT(Delivered<net::PoseReceived>(b).size(), 0u) << "no pose came through";
  ASSERT_TRUE(streaming([&] { return b.calls.size() >= 2 * kTaps; })) << "taps lost; " << Logs();

  // Bilal's string is entered: his side reports it.
  ASSERT_TRUE(b.client->SendFightContact(a.client->localActor()));
  ASSERT_TRUE(streaming([&] {
    return !Delivered<net::FightOutcome>(a).empty() && !Delivered<net::FightOutcome>(b).empty();
  })) << Logs();
  net::FightOutcome seenByA = Delivered<net::FightOutcome>(a).front();
  net::FightOutcome seenByB = Delivered<net::FightOutcome>(b).front();
  EXPECT_EQ(seenByA.fight, seenByB.fight);
  EXPECT_EQ(seenByA.winner, seenByB.winner);
  EXPECT_EQ(seenByA.winner, a.client->localActor()) << "Asha's hand was the faster";
  EXPECT_FLOAT_EQ(seenByA.winnerSpeed, wire::kRestSpeed + wire::kTapStep * kTaps);

  // Each plays its branch of the one outcome, and the other hears it.
  size_t callsOfB = b.calls.size(), callsOfA = a.calls.size();
  ASSERT_TRUE(a.client->SendCall(kiteA, "DeathPlayer", wire::Target::Others, {net::PlayerRef{a.client->localActor()}}));
  ASSERT_TRUE(b.client->SendCall(kiteB, "SendDeadData", wire::Target::Others, {kiteB, 0.f}));
  ASSERT_TRUE(b.client->SendCall(kiteA, "UpdateScore", wire::Target::Others, {}));
  ASSERT_TRUE(PumpUntil([&] { return b.calls.size() == callsOfB + 1 && a.calls.size() == callsOfA + 2; })) << Logs();
  EXPECT_EQ(b.calls.back().call, "DeathPlayer");
  EXPECT_EQ(a.calls.back().call, "UpdateScore");

  EXPECT_TRUE(LossApplied());
}

class Partition : public MatchTest {};

TEST_F(Partition, APlayerCutOffForTenSecondsComesBackToItsSeat) {
  ASSERT_TRUE(NftInstalled());
  ASSERT_TRUE(BuildDirectLink());
  ASSERT_TRUE(BuildOwnNamespace());
  const Namespace& bilalNs = *ownNs;

  StartServer({"--peer-timeout", std::to_string(int(kDropSeconds)), "--seat-hold", "15"});
  Player& a = AddPlayer("Asha", kDropSeconds);
  Player& b = AddPlayer("Bilal", kDropSeconds, &bilalNs);
  ASSERT_TRUE(FormRoomByCode(a, b, RoomCode()));
  int32_t kiteA = 0, kiteB = 0;
  ASSERT_TRUE(SpawnKites(a, b, kiteA, kiteB)) << Logs();
  int32_t bilal = b.client->localActor();

  // Bilal's sockets, the new ones of his reconnection too, are opened in his namespace.
  InNamespace inBilals(bilalNs);
  ASSERT_TRUE(inBilals.ok());
  double cutAt = WallSeconds();
  {
    NftTable cut(*serverNs, "kcut", CutRules(kOwnNamespaceAddress));
    ASSERT_TRUE(cut.ok()) << cut.error();
    EXPECT_TRUE(PumpUntil([&] { return !Delivered<net::MemberAway>(a).empty(); }, kPartitionSeconds)) << Logs();
    EXPECT_EQ(b.client->state(), net::State::Reconnecting);
    PumpUntil([&] { return WallSeconds() - cutAt >= kPartitionSeconds; }, kPartitionSeconds + 1);
    EXPECT_TRUE(Delivered<net::MemberLeft>(a).empty()) << "the seat is held through the cut";
  }
  ASSERT_TRUE(PumpUntil([&] { return b.client->state() == net::State::InRoom && !Delivered<net::MemberBack>(a).empty(); }))
      << Logs();
  EXPECT_EQ(b.client->localActor(), bilal) << "the same seat";
  EXPECT_TRUE(b.client->IsMine(kiteB)) << "with its kite";
  EXPECT_EQ(b.client->ViewOwner(kiteA), a.client->localActor());
  EXPECT_EQ(a.client->room()->members.size(), 2u);
  EXPECT_TRUE(Delivered<net::MemberLeft>(a).empty()) << "nobody left the room";
  EXPECT_TRUE(ExchangeCallsInOrder(a, b, 5)) << "the room works again both ways";
}

}  // namespace
}  // namespace kite::netfault
