// The fight arbiter alone: reach, tap steps, decisions and the claims a decision allows.
#include <gtest/gtest.h>

#include <cmath>

#include "server/arbiter.h"

namespace kite::server {
namespace {

using Claim = FightArbiter::Claim;

// Both strings placed a step apart along x, fresh, so that a fight may open between 1 and 2.
void PlaceWithinReach(FightArbiter& arbiter, double now) {
  // Both strings have the same slope, so the gap between them is the 1 unit along x over their
  // whole length.
  arbiter.SetPose(1, {0, 0, 0}, {0, 20, 10}, now);
  arbiter.SetPose(2, {1, 0, 0}, {1, 20, 10}, now);
}

// `taps` let-out rises of `actor` a tenth of a second apart from `now`; answers the time after.
double Drum(FightArbiter& arbiter, int32_t actor, int taps, double now) {
  // Each rise is counted from rest: the k-th call reports rest plus k steps, never skipping one,
  // with the other hand at rest. A returned rule means refusal, so EXPECT_FALSE asks for
  // acceptance.
  for (int k = 1; k <= taps; ++k, now += 0.1)
    EXPECT_FALSE(arbiter.AcceptSpeeds(actor, wire::kRestSpeed + wire::kTapStep * k, wire::kRestSpeed, now));
  return now;
}

TEST(FightArbiter, SegmentDistanceIsTheGapBetweenTheClosestPoints) {
  struct Case {
    Point a0, a1, b0, b1;
    float distance;
  };
  // The two-point case has segments of zero length, where dividing by the length would fail. In
  // the last case the nearest points are the ends (10, 0, 0) and (20, 5, 0): 10 squared plus 5
  // squared is 125.
  const Case cases[] = {
      {{0, 0, 0}, {0, 10, 0}, {3, 0, 0}, {3, 10, 0}, 3},     // parallel
      {{-5, 0, 0}, {5, 0, 0}, {0, -5, 2}, {0, 5, 2}, 2},     // crossing one above the other
      {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {9, 0, 0}, 3},       // in line, end to end
      {{0, 0, 0}, {0, 0, 0}, {0, 4, 3}, {0, 4, 3}, 5},       // two points
      {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {30, 5, 0}, std::sqrt(125.f)},  // nearest at the ends
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    EXPECT_NEAR(SegmentDistance(c.a0, c.a1, c.b0, c.b1), c.distance, 1e-4) << "case " << k;
    // The distance must not depend on which string is given first.
    EXPECT_NEAR(SegmentDistance(c.b0, c.b1, c.a0, c.a1), c.distance, 1e-4) << "case " << k << " swapped";
  }
}

TEST(FightArbiter, AFightOpensOnlyWithinReachOfFreshPoses) {
  wire::Limits limits;
  // The permitted gap grows with the age of the older pose: 5 + 30 * age. At 0.1 s that is 8, so
  // 7.5 opens a fight and 9 does not. Past 0.5 s the pose is refused however close the strings
  // are, as in the 0.6 s case.
  limits.fightReachUnits = 5;
  limits.poseAgeUnitsPerSecond = 30;
  limits.maxPoseAgeSeconds = 0.5;
  struct Case {
    const char* what;
    float gap;        // between the two parallel strings
    double age;       // of the older pose at the contact
    bool posed = true;
    bool opens;
  };
  const Case cases[] = {
      {"touching", 0.5f, 0, true, true},
      {"at the reach", 5.f, 0, true, true},
      {"beyond it", 5.5f, 0, true, false},
      {"beyond it, but the pose aged 0.1 s", 7.5f, 0.1, true, true},
      {"too far even for the age", 9.f, 0.1, true, false},
      {"a pose too old", 0.5f, 0.6, true, false},
      {"no pose of the attacker", 0.5f, 0, false, false},
  };
  for (const Case& c : cases) {
    FightArbiter arbiter(limits);
    // Only the defender's pose is aged; the attacker's is set at the moment of contact.
    arbiter.SetPose(1, {0, 0, 0}, {0, 20, 10}, 10.0 - c.age);
    if (c.posed) arbiter.SetPose(2, {c.gap, 0, 0}, {c.gap, 20, 10}, 10.0);
    std::optional<FightArbiter::Started> started;
    FightArbiter::Rule rule = arbiter.Start(1, 2, 10.0, started);
    EXPECT_EQ(started.has_value(), c.opens) << c.what << (rule ? ": " + *rule : "");
    // In these cases exactly one of the two is set: a started fight, or the rule that refused it.
    EXPECT_EQ(rule.has_value(), !c.opens) << c.what;
  }
}

TEST(FightArbiter, SpeedsMoveOnlyByTheTapRules) {
  struct Step {
    // An empty value leaves that hand out of the report.
    std::optional<float> dhil, khech;
    // Seconds since the previous step, not a time of day.
    double dt;
    bool taken;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const float rest = wire::kRestSpeed;
  // Rest is 10 and a tap adds 1.5, so 11.5 is one step up and 13 is two. A hand may repeat its
  // speed, rise one step or drop right back to rest. Four rises in quick succession are taken and
  // a fifth after 0.01 s is not, but after a pause of 0.2 s it is.
  const Case cases[] = {
      {"a rise of one step, a repeat, a fall back", {{11.5f, rest, 0.1, true}, {11.5f, {}, 0.1, true}, {rest, {}, 0.6, true}}},
      {"a jump of two steps", {{13.f, rest, 0.1, false}}},
      {"a fall to other than rest", {{11.5f, {}, 0.1, true}, {13.f, {}, 0.1, true}, {11.5f, {}, 0.1, false}}},
      {"both hands at once", {{11.5f, 11.5f, 0.1, false}}},
      {"a pull tap cancels a let-out", {{11.5f, {}, 0.1, true}, {rest, 11.5f, 0.1, true}}},
      {"drumming too fast", {{11.5f, {}, 0.01, true}, {13.f, {}, 0.01, true}, {14.5f, {}, 0.01, true},
                             {16.f, {}, 0.01, true}, {17.5f, {}, 0.01, false}}},
      {"the burst comes back with time", {{11.5f, {}, 0.01, true}, {13.f, {}, 0.01, true}, {14.5f, {}, 0.01, true},
                                          {16.f, {}, 0.01, true}, {17.5f, {}, 0.2, true}}},
  };
  for (const Case& c : cases) {
    // A new arbiter per case, so no speed or spent tap carries over from the one before.
    FightArbiter arbiter;
    double now = 0;
    for (size_t k = 0; k < c.steps.size(); ++k) {
      const Step& s = c.steps[k];
      now += s.dt;
      FightArbiter::Rule rule = arbiter.AcceptSpeeds(1, s.dhil, s.khech, now);
      EXPECT_EQ(!rule, s.taken) << c.what << ", step " << k << (rule ? ": " + *rule : "");
    }
  }
  // The ceiling: 40 steps reach it exactly, and nothing rises past it.
  FightArbiter arbiter;
  // The taps come 0.1 s apart, slow enough to be accepted forty times. The extra one waits a
  // further second, so only the ceiling can refuse it, not the tap rate.
  double now = Drum(arbiter, 1, 40, 0);
  EXPECT_TRUE(arbiter.AcceptSpeeds(1, wire::kMaxTapSpeed + wire::kTapStep, {}, now + 1));
}

TEST(FightArbiter, TheFasterHandWinsAndTheDefenderTakesATie) {
  struct Case {
    int defenderTaps, attackerTaps;
    int32_t winner;
  };
  // Player 1 defends because Start below names it first. Equal taps, {3, 3} and {0, 0}, go to 1; a
  // single tap more, {0, 1}, is enough for 2.
  const Case cases[] = {{4, 0, 1}, {0, 4, 2}, {3, 3, 1}, {0, 0, 1}, {0, 1, 2}};
  for (const Case& c : cases) {
    FightArbiter arbiter;
    PlaceWithinReach(arbiter, 0);
    // Drumming begins at -1, so even four taps are done before the fight opens at 0: speed gained
    // beforehand counts.
    Drum(arbiter, 1, c.defenderTaps, -1);
    Drum(arbiter, 2, c.attackerTaps, -1);
    std::optional<FightArbiter::Started> started;
    ASSERT_FALSE(arbiter.Start(1, 2, 0, started));
    ASSERT_TRUE(started);
    // A third outcome beside started and refused: no rule and no fight. `started` still holds the
    // first fight at this point, so Start has to clear it.
    EXPECT_FALSE(arbiter.Start(2, 1, 0.1, started));
    EXPECT_FALSE(started) << "the other side's report of the same contact";
    // Placed on top of player 1, so distance cannot be why no second fight opens.
    arbiter.SetPose(3, {0, 0, 0}, {0, 20, 10}, 0.1);
    EXPECT_FALSE(arbiter.Start(1, 3, 0.1, started));
    EXPECT_FALSE(started) << "one fight at a time per player";
    // A fight lasts 2 s from Start; nothing is decided at 1.9, and the result comes at 2.0.
    EXPECT_TRUE(arbiter.Decide(1.9).empty());
    std::vector<FightResult> results = arbiter.Decide(2.0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].winner, c.winner);
    EXPECT_FALSE(arbiter.IsFighting(1));
  }
}

TEST(FightArbiter, ADecisionAllowsItsClaimsOnceAndNoOthers) {
  FightArbiter arbiter;
  // A returned rule is a refusal, so EXPECT_TRUE here means that claims, points and health are
  // turned down while no fight backs them.
  EXPECT_TRUE(arbiter.AcceptClaim(Claim::WinnerDeath, 1, 0, 0)) << "no fight decided yet";
  EXPECT_TRUE(arbiter.AcceptScore(1, 0, 1));
  EXPECT_TRUE(arbiter.AcceptHealth(1, 0));
  PlaceWithinReach(arbiter, 0);
  // Two taps against none make the attacker, player 2, the winner on which the claims below
  // depend.
  Drum(arbiter, 2, 2, -1);
  std::optional<FightArbiter::Started> started;
  ASSERT_FALSE(arbiter.Start(1, 2, 0, started));
  EXPECT_FALSE(arbiter.AcceptHealth(1, 0.5)) << "a tick's health during the fight";
  ASSERT_EQ(arbiter.Decide(2.0).size(), 1u);  // 2 won

  struct Case {
    Claim claim;
    int32_t sender, subject;
    bool taken;
  };
  // The order matters: the cases share one arbiter and each accepted claim is used up, so a
  // repeated row expects the opposite answer. LoserDead may be reported once by each side, while
  // LoserScore is sent by the loser and names the winner.
  const Case cases[] = {
      {Claim::WinnerDeath, 1, 0, false},  // the loser cannot claim the win
      {Claim::WinnerDeath, 2, 0, true},   {Claim::WinnerDeath, 2, 0, false},  // once
      {Claim::WinnerHealth, 2, 0, true},  {Claim::LoserDead, 2, 2, false},    // the winner's kite is not dead
      {Claim::LoserDead, 2, 1, true},     {Claim::LoserDead, 1, 1, true},     // each side marks it once
      {Claim::LoserDead, 1, 1, false},    {Claim::LoserScore, 2, 1, false},   // the winner does not score itself
      {Claim::LoserScore, 1, 2, true},    {Claim::LoserScore, 1, 2, false},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    EXPECT_EQ(!arbiter.AcceptClaim(c.claim, c.sender, c.subject, 2.1), c.taken) << "case " << k;
  }
  EXPECT_FALSE(arbiter.AcceptHealth(1, 2.5)) << "the last tick may arrive after the decision";

  // The arguments are the player, the score it has and the score it wants. After one win, 0 to 2
  // is refused, 0 to 1 is taken, and then 1 to 2 is refused because no win is left.
  EXPECT_TRUE(arbiter.AcceptScore(1, 0, 1)) << "the loser won nothing";
  EXPECT_TRUE(arbiter.AcceptScore(2, 0, 2)) << "one fight won, one point";
  EXPECT_FALSE(arbiter.AcceptScore(2, 0, 1));
  EXPECT_TRUE(arbiter.AcceptScore(2, 1, 2)) << "the win is used up";
  EXPECT_FALSE(arbiter.AcceptScore(2, 1, 0)) << "a reset is always taken";
}

TEST(FightArbiter, ClaimsLapseAfterTheirTime) {
  wire::Limits limits;
  limits.outcomeCallSeconds = 10;
  FightArbiter arbiter(limits);
  PlaceWithinReach(arbiter, 0);
  std::optional<FightArbiter::Started> started;
  ASSERT_FALSE(arbiter.Start(1, 2, 0, started));
  ASSERT_EQ(arbiter.Decide(2.0).size(), 1u);  // a tie: the defender 1 wins
  // Decided at 2.0 with 10 s allowed, the claims end at 12. Player 1 is the winner and would be
  // entitled to this one, so only the half second too much refuses it.
  EXPECT_TRUE(arbiter.AcceptClaim(Claim::WinnerDeath, 1, 0, 12.5));
  EXPECT_TRUE(arbiter.AcceptHealth(1, 12.5));
}

TEST(FightArbiter, ALeaverEndsItsFightUndecided) {
  FightArbiter arbiter;
  PlaceWithinReach(arbiter, 0);
  std::optional<FightArbiter::Started> started;
  ASSERT_FALSE(arbiter.Start(1, 2, 0, started));
  ASSERT_TRUE(started);
  arbiter.Remove(2);
  // Time 3 is past the 2 s mark, so a fight still on the books would have produced a result here.
  EXPECT_TRUE(arbiter.Decide(3).empty());
  // Both poses are set anew at 3, so that freshness cannot stop the next fight. It opens only if
  // player 1 was released when its opponent left.
  arbiter.SetPose(1, {0, 0, 0}, {0, 20, 10}, 3);
  arbiter.SetPose(3, {1, 0, 0}, {1, 20, 10}, 3);
  EXPECT_FALSE(arbiter.Start(1, 3, 3, started));
  EXPECT_TRUE(started);
}

}  // namespace
}  // namespace kite::server
