// Whole matches between two real game processes run inside network namespaces, steered by
// the automation driver: one through a lossy, slow, jittery link to the server, one with a
// player cut off for ten seconds and taken back into its seat.
//
// Chosen: the shortest room the protocol allows is one minute, so each test runs a little
// over a minute of real time; every wait in it has its own wall-clock bound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/online_match.h"
#include "netfault/fault_fixture.h"

namespace kite::netfault {
namespace {

using namespace online_test;

// Chosen: the link's delay and resends make every step slower than on the loopback.
constexpr double kGameWaitSeconds = 30;
constexpr double kMatchSeconds = 60;
constexpr double kPartitionSeconds = 10.0;

class GameMatch : public FaultTest {
 protected:
  std::unique_ptr<DriverSession> Game(const Namespace& ns) {
    std::vector<std::string> args = {"--scene", "HomeScreen", "--seed", "5", "--server",
                                     std::string(kServerAddress) + ":" + std::to_string(port)};
    return std::make_unique<DriverSession>(args, ns.name());
  }
  static std::string StateOf(DriverSession& game) { return game.Send("net").value("state", ""); }
};

TEST_F(GameMatch, ThroughLossDelayAndJitterAFightAndTheResultAgreeOnBothScreens) {
  ASSERT_TRUE(NftInstalled());
  ASSERT_TRUE(BuildDelayedLink(200, 50));
  ASSERT_TRUE(DropPackets(10));
  StartServer();
  std::unique_ptr<DriverSession> asha = Game(*clientNs), bilal = Game(*clientNs);
  MatchPair match(*asha, *bilal, kGameWaitSeconds);
  match.StartMatch();
  if (HasFatalFailure()) return;

  // Chosen: who wins is not asserted here: Asha's taps reach the arbiter a delay late, so
  // either may, and the kites fly on, so a later fight may cut again; what must hold is a
  // cut, and the same scores and result on both screens.
  match.FightWonByAsha();
  if (HasFatalFailure()) return;
  auto aCut = [](const json& a) { return MatchPair::ScoreIn(a, "Asha") + MatchPair::ScoreIn(a, "Bilal") >= 1; };
  for (DriverSession* game : {asha.get(), bilal.get()})
    EXPECT_TRUE(aCut(Until(*game, "net", aCut, kGameWaitSeconds, {match.Other(*game)}))) << LogOf(*game) << Logs();
  match.EndsAgreeing(kMatchSeconds);

  EXPECT_TRUE(LossApplied());
  EXPECT_EQ(asha->Quit(), 0);
  EXPECT_EQ(bilal->Quit(), 0);
}

TEST_F(GameMatch, APlayerCutOffForTenSecondsComesBackIntoTheSameMatch) {
  ASSERT_TRUE(NftInstalled());
  ASSERT_TRUE(BuildDirectLink());
  ASSERT_TRUE(BuildOwnNamespace());
  const Namespace& bilalNs = *ownNs;
  // Chosen: the server's ENet also checks its time-out only when a resend falls due, so under
  // load a 5 s time-out can outlast the cut; 3 s lets it see the cut well inside it.
  StartServer({"--peer-timeout", "3"});
  std::unique_ptr<DriverSession> asha = Game(*clientNs), bilal = Game(bilalNs);
  MatchPair match(*asha, *bilal, kGameWaitSeconds);
  match.StartMatch();
  if (HasFatalFailure()) return;
  const json before = Expect(*bilal, "net");

  const double cutAt = WallSeconds();
  {
    NftTable cut(*serverNs, "kcut", CutRules(kOwnNamespaceAddress));
    ASSERT_TRUE(cut.ok()) << cut.error();
    EXPECT_TRUE(match.SeesShown(*asha, "waitBg", true, kPartitionSeconds)) << "no held seat shown; " << LogOf(*asha);
    const std::string state = Until(*bilal, "net", [](const json& a) { return a.value("state", "") == "Reconnecting"; },
                                    kPartitionSeconds - (WallSeconds() - cutAt), {asha.get()})
                                  .value("state", "");
    EXPECT_EQ(state, "Reconnecting") << LogOf(*bilal);
    Until(*asha, "scene", [&](const json&) { return WallSeconds() - cutAt >= kPartitionSeconds; },
          kPartitionSeconds + 1, {bilal.get()});
    EXPECT_EQ(StateOf(*bilal), "Reconnecting") << "the game gave its seat up inside the cut";
  }
  const json after = Until(*bilal, "net", [](const json& a) { return a.value("state", "") == "InRoom"; },
                           kGameWaitSeconds, {asha.get()});
  ASSERT_EQ(after.value("state", ""), "InRoom") << LogOf(*bilal) << Logs();
  EXPECT_EQ(after["room"]["name"], before["room"]["name"]);
  EXPECT_EQ(after["room"]["local"], before["room"]["local"]) << "the same seat";
  EXPECT_EQ(Expect(*asha, "net")["room"]["members"].size(), 2u);
  EXPECT_TRUE(match.SeesHidden(*asha, "waitBg")) << LogOf(*asha);
  EXPECT_EQ(Expect(*bilal, "scene")["scene"], "PlayArea_IND_Online");

  // The match goes on where it was: a fight is still decided the same on both screens.
  match.FightWonByAsha();
  if (HasFatalFailure()) return;
  match.EndsAgreeing(kMatchSeconds);
  EXPECT_GE(MatchPair::Score(*asha, "Asha"), 1) << "the clean link carries Asha's faster hand";
  EXPECT_EQ(asha->Quit(), 0);
  EXPECT_EQ(bilal->Quit(), 0);
}

}  // namespace
}  // namespace kite::netfault
