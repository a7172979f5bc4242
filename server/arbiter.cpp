#include "server/arbiter.h"

#include <algorithm>

#include "wire/protocol.h"

namespace kite::server {

std::optional<FightArbiter::Started> FightArbiter::Start(int32_t defender, int32_t attacker, double now) {
  if (defender == attacker || IsFighting(defender) || IsFighting(attacker)) return std::nullopt;
  Fight fight{nextId_++, defender, attacker, now + wire::kFightSeconds};
  fights_.push_back(fight);
  return Started{fight.id, fight.decideAt};
}

void FightArbiter::SetSpeeds(int32_t actor, float dhil, float khech) { speeds_[actor] = std::max(dhil, khech); }

std::vector<FightResult> FightArbiter::Decide(double now) {
  std::vector<FightResult> results;
  auto due = [&](const Fight& fight) { return fight.decideAt <= now; };
  for (const Fight& fight : fights_) {
    if (!due(fight)) continue;
    float defender = SpeedOf(fight.defender);
    float attacker = SpeedOf(fight.attacker);
    if (defender >= attacker)
      results.push_back({fight.id, fight.defender, fight.attacker, defender, attacker});
    else
      results.push_back({fight.id, fight.attacker, fight.defender, attacker, defender});
  }
  std::erase_if(fights_, due);
  return results;
}

void FightArbiter::Remove(int32_t actor) {
  std::erase_if(fights_, [&](const Fight& fight) { return fight.defender == actor || fight.attacker == actor; });
  speeds_.erase(actor);
}

bool FightArbiter::IsFighting(int32_t actor) const {
  return std::any_of(fights_.begin(), fights_.end(),
                     [&](const Fight& fight) { return fight.defender == actor || fight.attacker == actor; });
}

float FightArbiter::SpeedOf(int32_t actor) const {
  auto it = speeds_.find(actor);
  return it == speeds_.end() ? wire::kRestSpeed : it->second;
}

}  // namespace kite::server
