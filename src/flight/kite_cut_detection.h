#pragma once
// Decides the string fights on one AI kite's string. It sits on the AI string's trigger
// volume: when a collider of the player's side (tagged "Player") enters, a fight starts;
// three half-second ticks take the player's health down and at two seconds the player's
// current tap speeds are set against the AI's strength. The loser's string is cut.

#include "platform/behaviour.h"
#include "platform/object.h"

class AI_FlyingKite;

class kite_cut_detection : public Behaviour {
public:
    static constexpr double kTickSeconds = 0.5;       // between the fight's health ticks
    static constexpr int kTicks = 3;                  // ticks before the decision
    static constexpr float kTickDamage = 25.f;        // health taken by one tick
    static constexpr float kTickHealthFloor = 10.f;   // a tick takes health only above this
    static constexpr float kLongestWinningStringUnits = 300.f;  // 1500 m on the gauge

    Ref<AI_FlyingKite> AI_Kite;  // the AI kite whose string this detector guards

    // The fight: health ticks, then the decision.
    Sequence Wait_Cuting();
    // Vibrates the device unless the player switched vibration off.
    void Mobile_Vibrate();

    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Decide();
    // Shows or hides the rig's spark at the crossing, when the rig has one.
    static void ShowSpark(bool shown);
};
