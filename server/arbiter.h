// The string-fight arbiter of one room: a fight is decided once, here, from the speeds both
// players last sent, so two devices can never both win it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kite::server {

struct FightResult {
  uint32_t fight;
  int32_t winner;
  int32_t loser;
  float winnerSpeed;
  float loserSpeed;
};

class FightArbiter {
 public:
  struct Started {
    uint32_t fight;  // numbered from 1 in the room
    double decideAt;
  };
  // Starts a fight between the member whose string was entered (`defender`, the deciding side)
  // and the one who entered it; answers its number and the time it will be decided, or
  // nothing when either is already fighting (the second report of the same contact, or a
  // contact during a fight).
  std::optional<Started> Start(int32_t defender, int32_t attacker, double now);

  // The member's current let-out and pull speeds; the larger is its hand's speed.
  void SetSpeeds(int32_t actor, float dhil, float khech);

  // Decides every fight whose time has come: the faster hand wins, the defender on equal
  // speeds; a side that never sent speeds is at rest speed.
  std::vector<FightResult> Decide(double now);

  // A member left: its fight ends undecided and its speeds are forgotten.
  void Remove(int32_t actor);

  bool IsFighting(int32_t actor) const;

 private:
  struct Fight {
    uint32_t id;
    int32_t defender;
    int32_t attacker;
    double decideAt;
  };
  float SpeedOf(int32_t actor) const;

  std::vector<Fight> fights_;
  std::map<int32_t, float> speeds_;
  uint32_t nextId_ = 1;
};

}  // namespace kite::server
