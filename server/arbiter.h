// The string-fight arbiter of one room: a fight is opened only where the relayed poses put
// the two strings within reach, decided once, here, from the speeds both players last sent,
// and what a client later claims about it (a death, a cut, a health, a score) is taken only
// as that decision implies. So two devices can never both win, and no client can claim a
// cut no fight decided.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "server/rate_limit.h"
#include "wire/protocol.h"

namespace kite::server {

struct FightResult {
  uint32_t fight;
  int32_t winner;
  int32_t loser;
  float winnerSpeed;
  float loserSpeed;
};

struct Point {
  float x = 0, y = 0, z = 0;
};

// The shortest distance between the segments a0-a1 and b0-b1.
float SegmentDistance(Point a0, Point a1, Point b0, Point b1);

class FightArbiter {
 public:
  using Rule = std::optional<std::string>;  // a refusal in words, or nothing when taken

  struct Started {
    uint32_t fight;  // numbered from 1 in the room
    double decideAt;
  };
  // What a decided fight lets its two sides send, each once.
  enum class Claim : uint8_t {
    WinnerDeath,   // the winner's DeathPlayer, naming itself
    WinnerHealth,  // the winner's ResetMyHealth
    LoserDead,     // SendDeadData for the loser's kite, from the winner or the loser
    LoserScore,    // the loser's UpdateScore through the winner's kite
  };

  explicit FightArbiter(const wire::Limits& limits = {}) : limits_(limits) {}

  // The member's latest relayed pose: where its string is tied and where its kite is.
  void SetPose(int32_t actor, Point anchor, Point kite, double now);

  // A fight between the member whose string was entered (`defender`, the deciding side) and
  // the one who entered it. `started` is set when it opens; it stays empty with no rule when
  // either is already fighting (the second report of the same contact, or a contact during a
  // fight). The rule says why strings that are not within reach cannot fight.
  Rule Start(int32_t defender, int32_t attacker, double now, std::optional<Started>& started);

  // A speed report of the member: let-out and pull, either may be absent. Taken only as a
  // legal step of the tap rules from the speeds last taken; then it is what the member's
  // next decision reads.
  Rule AcceptSpeeds(int32_t actor, std::optional<float> dhil, std::optional<float> khech, double now);

  // Decides every fight whose time has come: the faster hand wins, the defender on equal
  // speeds; a side that never sent speeds is at rest speed.
  std::vector<FightResult> Decide(double now);

  // `sender` claims `claim` of a decided fight; `subject` is the member it is about: 0 for
  // WinnerDeath and WinnerHealth, the loser whose kite LoserDead marks, the winner whose kite
  // LoserScore goes through. Taken once per decided fight (LoserDead once from each side),
  // within Limits::outcomeCallSeconds of the decision.
  Rule AcceptClaim(Claim claim, int32_t sender, int32_t subject, double now);
  // SendCurrentHealth: only from a member fighting, or whose fight ended moments ago.
  Rule AcceptHealth(int32_t sender, double now) const;
  // A write of `actor`'s score from `current` to `value`: a reset or a lower value always; a
  // rise by at most the fights it won and has not scored yet (which it then uses up).
  Rule AcceptScore(int32_t actor, int32_t current, int32_t value);

  // The member's connection dropped: its hand is off the screen, so it counts at rest, and
  // its pose is gone until a new one arrives.
  void SetAway(int32_t actor);
  // A member left: its fight ends undecided and everything of it is forgotten.
  void Remove(int32_t actor);

  bool IsFighting(int32_t actor) const;

 private:
  struct Fight {
    uint32_t id;
    int32_t defender;
    int32_t attacker;
    double decideAt;
  };
  struct Decided {
    FightResult result;
    double at;
    bool used[4] = {};  // by Claim; LoserDead counts once for each side
    bool loserDeadByLoser = false;
  };
  struct StringPose {
    Point anchor, kite;
    double at;
  };
  struct Hands {
    float dhil = wire::kRestSpeed;
    float khech = wire::kRestSpeed;
    std::optional<TokenBucket> rises;
  };
  float SpeedOf(int32_t actor) const;
  Rule CheckReach(int32_t defender, int32_t attacker, double now) const;

  wire::Limits limits_;
  std::vector<Fight> fights_;
  std::vector<Decided> decided_;
  std::map<int32_t, StringPose> poses_;
  std::map<int32_t, Hands> hands_;
  std::map<int32_t, int32_t> unscoredWins_;
  std::map<int32_t, double> lastFightEnd_;
  uint32_t nextId_ = 1;
};

}  // namespace kite::server
