/*
 * Carries a room's string fights from contact to score. Start opens a fight if the poses kept by
 * SetPose pass CheckReach, AcceptSpeeds maintains the hand speeds, and Decide turns due fights
 * into results. Each result is remembered for a while and credits its winner, and AcceptClaim and
 * AcceptScore spend those records. Nothing here reads a clock or takes a lock: the caller passes
 * `now` in seconds, on one time scale for all calls.
 */
#include "server/arbiter.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

namespace kite::server {

namespace {

// Speeds are sums of tap steps (multiples of a half): any float error is far below this.
constexpr float kSpeedTolerance = 1e-3f;

Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point Along(Point origin, Point direction, float t) {
  return {origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t};
}
float Dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Clamp01(float t) { return std::clamp(t, 0.f, 1.f); }

bool Same(float a, float b) { return std::fabs(a - b) < kSpeedTolerance; }

// Stream output drops trailing zeros, so 2.5 reads "2.5" in a refusal where std::to_string would
// give "2.500000".
std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

const char* ClaimName(FightArbiter::Claim claim) {
  switch (claim) {
    case FightArbiter::Claim::WinnerDeath: return "a death call";
    case FightArbiter::Claim::WinnerHealth: return "a winner's health";
    case FightArbiter::Claim::LoserDead: return "a dead kite";
    case FightArbiter::Claim::LoserScore: return "a cut to score";
  }
  return "a claim";
}

}  // namespace

// The closest points of two segments, clamped to both (the usual parametric solution).
float SegmentDistance(Point a0, Point a1, Point b0, Point b1) {
  // s and t run from 0 to 1 along d1 and d2; a and e are the squared lengths of the segments. A
  // length near zero means a point, handled apart to avoid dividing by it.
  Point d1 = Minus(a1, a0), d2 = Minus(b1, b0), r = Minus(a0, b0);
  float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  float s = 0, t = 0;
  if (a <= 1e-9f && e <= 1e-9f) {
    s = t = 0;
  } else if (a <= 1e-9f) {
    t = Clamp01(f / e);
  } else {
    float c = Dot(d1, r);
    if (e <= 1e-9f) {
      s = Clamp01(-c / a);
    } else {
      float b = Dot(d1, d2), denominator = a * e - b * b;
      // Parallel segments have a denominator near zero; any s will do then, and 0 is taken.
      s = denominator > 1e-9f ? Clamp01((b * f - c * e) / denominator) : 0.f;
      t = (b * s + f) / e;
      // When t leaves its segment it is pinned to an end, and s must be found again for that end.
      // For (0,0,0)-(2,0,0) against (3,1,0)-(3,5,0), t comes out as -0.25, becomes 0, s stays 1,
      // and the distance is the square root of 2.
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  Point gap = Minus(Along(a0, d1, s), Along(b0, d2, t));
  return std::sqrt(Dot(gap, gap));
}

void FightArbiter::SetPose(int32_t actor, Point anchor, Point kite, double now) {
  poses_[actor] = {anchor, kite, now};
}

// Poses lag behind the real kites, so the reach is widened by the age of the older one. With a
// reach of 10, a pose 0.5 s old and 6 units per second, strings 12 apart still pass, as 12 is
// under 13. A missing or too old pose refuses the fight whatever the distance.
FightArbiter::Rule FightArbiter::CheckReach(int32_t defender, int32_t attacker, double now) const {
  double oldest = now;
  for (int32_t actor : {defender, attacker}) {
    auto it = poses_.find(actor);
    if (it == poses_.end()) return "no pose of actor " + std::to_string(actor) + " to place its string";
    if (now - it->second.at > limits_.maxPoseAgeSeconds)
      return "the pose of actor " + std::to_string(actor) + " is " + Number(now - it->second.at) +
             " s old, older than " + Number(limits_.maxPoseAgeSeconds);
    oldest = std::min(oldest, it->second.at);
  }
  const StringPose& d = poses_.at(defender);
  const StringPose& a = poses_.at(attacker);
  double gap = SegmentDistance(d.anchor, d.kite, a.anchor, a.kite);
  double allowance = (now - oldest) * limits_.poseAgeUnitsPerSecond;
  if (gap <= limits_.fightReachUnits + allowance) return std::nullopt;
  return "strings " + Number(gap) + " units apart, beyond the reach " + Number(limits_.fightReachUnits) + " (+" +
         Number(allowance) + " for pose age)";
}

FightArbiter::Rule FightArbiter::Start(int32_t defender, int32_t attacker, double now,
                                       std::optional<Started>& started) {
  started.reset();
  // Tested before the reach, so a repeated report of an open fight is not refused when the kites
  // have since drifted apart.
  if (defender == attacker || IsFighting(defender) || IsFighting(attacker)) return std::nullopt;
  if (Rule rule = CheckReach(defender, attacker, now)) return rule;
  Fight fight{nextId_++, defender, attacker, now + wire::kFightSeconds};
  fights_.push_back(fight);
  started = Started{fight.id, fight.decideAt};
  return std::nullopt;
}

// Both values are judged against the stored speeds before either is stored, so a refused report
// changes neither speed and the next one is measured from the same place.
FightArbiter::Rule FightArbiter::AcceptSpeeds(int32_t actor, std::optional<float> dhil, std::optional<float> khech,
                                              double now) {
  Hands& hands = hands_[actor];
  int rises = 0;
  for (auto [name, value, current] : {std::tuple{"dhil", dhil, hands.dhil}, std::tuple{"khech", khech, hands.khech}}) {
    // An absent or unchanged value and a return to rest cost no tap; only a rise draws on the rate
    // limit.
    if (!value || Same(*value, current) || Same(*value, wire::kRestSpeed)) continue;
    if (current < wire::kMaxTapSpeed && Same(*value, current + wire::kTapStep)) {
      ++rises;
      continue;
    }
    return std::string(name) + " " + Number(*value) + " from " + Number(current) + " is not a tap step (a rise of " +
           Number(wire::kTapStep) + " up to " + Number(wire::kMaxTapSpeed) + ", or back to " +
           Number(wire::kRestSpeed) + ")";
  }
  if (rises > 1) return std::string("dhil and khech rose at once; a tap raises one");
  if (rises == 1) {
    // Reached only after both values proved legal, so a malformed report uses up no tap. The
    // bucket is created at the first rise, with that rise's time.
    if (!hands.rises) hands.rises.emplace(limits_.tapBurst, limits_.tapsPerSecond, now);
    if (!hands.rises->Take(now)) return "taps faster than " + Number(limits_.tapsPerSecond) + " a second";
  }
  if (dhil) hands.dhil = *dhil;
  if (khech) hands.khech = *khech;
  return std::nullopt;
}

std::vector<FightResult> FightArbiter::Decide(double now) {
  std::vector<FightResult> results;
  auto due = [&](const Fight& fight) { return fight.decideAt <= now; };
  for (const Fight& fight : fights_) {
    if (!due(fight)) continue;
    float defender = SpeedOf(fight.defender);
    float attacker = SpeedOf(fight.attacker);
    // The `>=` gives equal speeds to the defender, so two hands at rest still produce a winner.
    FightResult result = defender >= attacker ? FightResult{fight.id, fight.defender, fight.attacker, defender, attacker}
                                              : FightResult{fight.id, fight.attacker, fight.defender, attacker, defender};
    results.push_back(result);
    // Appended in order of decision, which lets AcceptClaim walk backwards to meet the newest
    // first.
    decided_.push_back({result, now});
    ++unscoredWins_[result.winner];
    lastFightEnd_[fight.defender] = lastFightEnd_[fight.attacker] = now;
  }
  // Erased only after the loop, which is still iterating over fights_. From here both sides count
  // as free to fight again.
  std::erase_if(fights_, due);
  std::erase_if(decided_, [&](const Decided& d) { return now - d.at > limits_.outcomeCallSeconds; });
  return results;
}

// Looks for a decision that implies the claim and marks it used. A decision that doesn't fit, or
// is already used, is passed over for an older one, so a player who won two fights within the
// window can send two death calls but not a third.
FightArbiter::Rule FightArbiter::AcceptClaim(Claim claim, int32_t sender, int32_t subject, double now) {
  // The newest decision first: a claim belongs to the fight just decided.
  for (auto it = decided_.rbegin(); it != decided_.rend(); ++it) {
    Decided& d = *it;
    // Decide also drops old decisions, but it may not have run since this one expired.
    if (now - d.at > limits_.outcomeCallSeconds) continue;
    const FightResult& r = d.result;
    // The claim's value is the index, so a new Claim needs a larger `used` array.
    bool* used = &d.used[static_cast<int>(claim)];
    switch (claim) {
      case Claim::WinnerDeath:
      case Claim::WinnerHealth:
        if (r.winner != sender) continue;
        break;
      case Claim::LoserDead:
        if (r.loser != subject || (sender != r.winner && sender != r.loser)) continue;
        // Both sides may report the same dead kite, so the loser's report has its own flag and
        // doesn't use up the winner's.
        if (sender == r.loser) used = &d.loserDeadByLoser;
        break;
      case Claim::LoserScore:
        if (r.loser != sender || r.winner != subject) continue;
        break;
    }
    if (*used) continue;
    *used = true;
    return std::nullopt;
  }
  return std::string(ClaimName(claim)) + " that no fight decided";
}

// Unlike a claim this consumes nothing: health may be sent repeatedly during a fight and for the
// window after it, by winner and loser alike.
FightArbiter::Rule FightArbiter::AcceptHealth(int32_t sender, double now) const {
  if (IsFighting(sender)) return std::nullopt;
  auto it = lastFightEnd_.find(sender);
  if (it != lastFightEnd_.end() && now - it->second <= limits_.outcomeCallSeconds) return std::nullopt;
  return std::string("a fight's health from a member in no fight");
}

// Wins wait here without expiring until a rise spends them. With 2 wins unspent, going from 3 to 5
// is taken and leaves 0, so a following 6 is refused. A lower value gives no wins back.
FightArbiter::Rule FightArbiter::AcceptScore(int32_t actor, int32_t current, int32_t value) {
  if (value <= current) return std::nullopt;
  int32_t& wins = unscoredWins_[actor];
  if (value - current > wins)
    return "score of actor " + std::to_string(actor) + " from " + std::to_string(current) + " to " +
           std::to_string(value) + " with " + std::to_string(wins) + " fights won to score";
  wins -= value - current;
  return std::nullopt;
}

// An open fight goes on and is decided at rest speed unless new speeds come first. The tap bucket
// is kept, so dropping the connection doesn't refill it.
void FightArbiter::SetAway(int32_t actor) {
  poses_.erase(actor);
  if (auto it = hands_.find(actor); it != hands_.end()) it->second.dhil = it->second.khech = wire::kRestSpeed;
}

// Open fights vanish with no result, so the opponent gains no win. Past decisions stay in decided_
// until they age out, leaving the other side able to make its claims.
void FightArbiter::Remove(int32_t actor) {
  std::erase_if(fights_, [&](const Fight& fight) { return fight.defender == actor || fight.attacker == actor; });
  poses_.erase(actor);
  hands_.erase(actor);
  unscoredWins_.erase(actor);
  lastFightEnd_.erase(actor);
}

bool FightArbiter::IsFighting(int32_t actor) const {
  return std::any_of(fights_.begin(), fights_.end(),
                     [&](const Fight& fight) { return fight.defender == actor || fight.attacker == actor; });
}

// The faster of the two speeds counts, not their sum. Uses find so that asking creates no entry.
float FightArbiter::SpeedOf(int32_t actor) const {
  auto it = hands_.find(actor);
  return it == hands_.end() ? wire::kRestSpeed : std::max(it->second.dhil, it->second.khech);
}

}  // namespace kite::server
