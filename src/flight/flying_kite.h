#pragma once
// The player's kite: turns taps, tugs and the joystick into kinematic motion in the
// kite's own axes once every fixed step, keeps the kite inside the flying cone, makes
// a lost kite fall, and owns the shared flight state the rest of the game polls.
//
// Axes: forward points away from the player along the string; a positive roll turns
// the up axis toward -X, so roll 90 points it to the player's left.

#include "common/flight_state.h"
#include "platform/behaviour.h"
#include "platform/math.h"

class Rigidbody;

// The shared flight state (Val_Dhil, KitePatch, ...) is inherited from KiteFlightState.
class FlyingKite : public Behaviour, public KiteFlightState {
public:
    // Where the kite is flown; decides the boundary bands and the heading they test.
    enum class PlayContext { Level, OfflineRoom, Online };

    static constexpr float kTapCeilingSpeed = 30.f;       // taps add while below this
    static constexpr float kTapStepSpeed = 1.5f;          // added by one tap
    static constexpr float kSpeedToTravelFactor = 0.4f;   // speed to forward/back motion
    static constexpr float kFallBackDelaySeconds = 0.5f;  // speeds drop this long after an input
    static constexpr float kTugSeconds = 0.5f;            // a joystick tug lasts this long

    Vector3 tempPosition{0, 0, 0};  // last recorded world position; an idle kite hangs here
    float Main_onDhil = 0.f;        // copy of Val_Dhil taken every frame
    float Main_onKhech = 0.f;       // copy of Val_Khech taken every frame
    bool LFT_Thumka = false;        // latches of the four tug buttons
    bool RIT_Thumka = false;
    bool Up_Thumka = false;
    bool Down_Thumka = false;
    bool Thumka = false;            // a joystick tug is in progress
    bool limit = false;             // turned back or grounded: the joystick cannot roll the kite
    float reset_TIME = 0.f;         // game seconds of the last tap, tug button or joystick tug
    float MIN_Limit_Dhil_Khech = kRestSpeed;         // rest speed
    float MAX_Limit_Dhil_Khech = kTapCeilingSpeed;   // taps add while below this
    float Dhil_Khech_Divide = kSpeedToTravelFactor;  // speed to forward/back motion
    int country = 0;                // theme of the owner, 1 India, 2 Pakistan

    // One let-out tap: cancels pulling and adds a step while below the ceiling.
    void BT_TAP_Dhil();
    // One pull tap, the mirror image of BT_TAP_Dhil.
    void BT_TAP_Khech();
    // Tug buttons: turn the kite to roll -90, 90, 0 or 180, each once until its latch is cleared.
    void BT_LeftThumka();
    void BT_RightThumka();
    void BT_Up_Thumka();
    void BT_Down_Thumka();
    // Steady button: roll back to 0 and clear the side latches.
    void BT_Sthir();
    // Joystick tug toward the roll angle `degree`.
    void Apply_Thumka(float degree);
    // Boundary check: turns the kite back into the cone, or clears `limit` when inside.
    void Set_Limit();
    // Puts the kite back at its launch point with rest speeds; refused during a string fight.
    void Reset_Kite();

    // The context decided when the kite started.
    PlayContext playContext() const { return playContext_; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void JoystickStep();
    bool IsDead() const;
    void DeathFall();
    bool IsPaused() const;
    void LetOutStep();
    void PullStep();
    void IdleStep();
    void TugStep();
    // Drops `speed` to rest and `peak` to 0 once the inputs have stopped for the delay.
    void FallBack(float& speed, float& peak) const;
    // Shows speed indicator `index` of the rig and hides the other two.
    void ShowSpeedIndicator(int index) const;
    // Switches the rig's joystick off and on, which releases the stick.
    void ReleaseJoystick() const;
    // Makes the body kinematic and at once dynamic again, which drops its velocity.
    void StopBodyMotion() const;
    void SetRoll(float degrees);
    // A tug button: acts once until its latch is cleared, turning the kite to `rollDegrees`.
    void TugButton(bool& latch, bool& oppositeLatch, float rollDegrees);

    PlayContext playContext_ = PlayContext::Level;
};
