// Delay and jitter between the players and kite-server.
//
// The network, with vde2 (this kernel has no netem): in each namespace a `vde_switch -s DIR
// -t kf0` makes a tap interface kf0 there (server 10.213.0.1, clients 10.213.0.2), and
// `wirefilter -v SERVER_DIR:CLIENT_DIR -d MS+JITTER` plugs the two switches together through
// a wire that delays each direction by MS +/- JITTER milliseconds (uniform, first in first
// out). vde_switch and wirefilter end when their standard input closes; the test stops them
// by pid anyway, before its namespaces go. Only the switches' unix sockets, in a temporary
// directory, are outside the namespaces.
#include <gtest/gtest.h>

#include <cmath>

#include "netfault/fault_fixture.h"

namespace kite::netfault {
namespace {

constexpr int kCallsEachWay = 50;
// Chosen: the client pings four times a quarter second apart, then once a second, and keeps
// the best of eight; six seconds fill most of that window.
constexpr double kSyncSettleSeconds = 6.0;
constexpr int kTimeSamples = 50;
// Chosen: each client's offset can be off by half the asymmetry of its best ping, so two
// clients may differ by up to the jitter; 5 ms more for the rest.
constexpr double kClockAgreementSeconds = 0.005;

struct WireCase {
  int delayMs;
  int jitterMs;
  friend void PrintTo(const WireCase& c, std::ostream* out) { *out << c.delayMs << "+" << c.jitterMs << " ms"; }
};

class DelayAndJitter : public FaultTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(DelayAndJitter, PlayersMeetCallsArriveInOrderAndTheirClocksAgree) {
  const WireCase& wire = GetParam();
  ASSERT_TRUE(BuildDelayedLink(wire.delayMs, wire.jitterMs));

  StartServer();
  Player& a = AddPlayer("Asha");
  Player& b = AddPlayer("Bilal");
  ASSERT_TRUE(FormRoomByCode(a, b, RoomCode()));
  EXPECT_TRUE(ExchangeCallsInOrder(a, b, kCallsEachWay));

  double settled = WallSeconds() + kSyncSettleSeconds;
  PumpUntil([&] { return WallSeconds() >= settled; }, kSyncSettleSeconds + 1);
  ASSERT_TRUE(a.client->TimeSynced() && b.client->TimeSynced()) << Logs();
  double fastestTrip = 2 * (wire.delayMs - wire.jitterMs) / 1000.0;
  for (Player* p : {&a, &b})
    EXPECT_GE(p->client->RoundTripSeconds(), fastestTrip * 0.95) << p->name << ": the delay never applied";

  double worst = 0;
  for (int k = 0; k < kTimeSamples; ++k) {
    PumpUntil([] { return false; }, 0.01);
    double now = WallSeconds();
    worst = std::max(worst, std::abs(a.client->NetworkTime(now) - b.client->NetworkTime(now)));
  }
  RecordProperty("clock_disagreement_us", static_cast<int>(worst * 1e6));
  EXPECT_LE(worst, kClockAgreementSeconds + wire.jitterMs / 1000.0)
      << "round trips " << a.client->RoundTripSeconds() << " and " << b.client->RoundTripSeconds();
}

INSTANTIATE_TEST_SUITE_P(Wire, DelayAndJitter, ::testing::Values(WireCase{40, 0}, WireCase{40, 5}),
                         [](const ::testing::TestParamInfo<WireCase>& info) {
                           return std::to_string(info.param.delayMs) + "ms_jitter" +
                                  std::to_string(info.param.jitterMs) + "ms";
                         });

}  // namespace
}  // namespace kite::netfault
