#pragma once
// The online string fight on this device's own string. It sits on the local rig's string
// volume: when a collider of the opponent's side (tagged "Player") enters, both kites are
// marked fighting, the server's arbiter is told of the contact, and four half-second ticks
// take both health bars down. The outcome is the arbiter's: the winner's or the loser's
// branch runs when its decision arrives, never from a comparison made here, so the two
// devices cannot both win a fight.

#include "platform/network.h"
#include "platform/object.h"
#include "platform/sequence.h"

class FlyingKite;

class kite_cut_detection_Online : public NetworkCallbacks {
public:
    static constexpr int kTicks = 4;
    static constexpr double kTickSeconds = 0.5;
    static constexpr float kTickDamage = 25.f;

    Ref<FlyingKite> MainKite;   // the local kite
    int patch_time = kTicks;    // ticks left in the current fight
    float MAX_Player_TAP = 0.f; // the local hand's speed the arbiter used in the last fight
    float MAX_Enemy_TAP = 0.f;  // the opponent's

    // The fight's ticks; the decision comes from the arbiter.
    Sequence Tick();
    // Vibrates when the player has vibration on.
    void Mobile_Vibrate();
    // The arbiter's decision: runs the winner's or the loser's branch when this device
    // fought in it.
    void OnFightOutcome(const NetEvents::FightOutcome& outcome) override;
    void OnTriggerEnter(Collider& other) override;

    // The copy on this device of `player`'s kite, or null.
    static FlyingKite* KiteOf(NetPlayer player);

private:
    void Win(FlyingKite& local, FlyingKite* opponent);
    void Lose(FlyingKite& local, FlyingKite* opponent);

    Ref<FlyingKite> opponent_;  // the other kite of the running fight
    SequenceId ticks_ = 0;
};
