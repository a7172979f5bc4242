// Random packet loss between the players and kite-server.
//
// The network: two namespaces joined by a veth pair (server 10.213.0.1, clients 10.213.0.2),
// and in the server's namespace an nftables table that drops the given share of UDP packets
// at random both ways (`numgen random mod 100 < N drop` on input and output). Everything the
// test made goes with the test: the table, the veth pair, the namespaces, the server process.
//
// Chosen: 10 and 15 % of every packet (19 and 28 % of round trips). At 20 % (36 % of round
// trips) ENet's doubling resend interval now and then outgrows the 5 s peer time-out both
// ends set, and a session of a few seconds is lost in about one run of ten.
#include <gtest/gtest.h>

#include "netfault/fault_fixture.h"

namespace kite::netfault {
namespace {

constexpr int kCallsEachWay = 100;

class Loss : public FaultTest, public ::testing::WithParamInterface<int> {};

TEST_P(Loss, PlayersMeetByCodeAndEveryCallArrivesInOrder) {
  ASSERT_TRUE(NftInstalled());
  ASSERT_TRUE(BuildDirectLink());
  ASSERT_TRUE(DropPackets(GetParam()));

  StartServer();
  Player& a = AddPlayer("Asha");
  Player& b = AddPlayer("Bilal");
  ASSERT_TRUE(FormRoomByCode(a, b, RoomCode()));
  EXPECT_TRUE(ExchangeCallsInOrder(a, b, kCallsEachWay));

  EXPECT_TRUE(LossApplied());
}

INSTANTIATE_TEST_SUITE_P(Percent, Loss, ::testing::Values(10, 15),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "pct"; });

}  // namespace
}  // namespace kite::netfault
