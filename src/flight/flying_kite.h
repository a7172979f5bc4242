#pragma once
// The player's kite: turns taps, tugs and the joystick into kinematic motion in the
// kite's own axes once every fixed step, keeps the kite inside the flying cone, makes
// a lost kite fall, and owns the shared flight state the rest of the game polls.
//
// Axes: forward points away from the player along the string; a positive roll turns
// the up axis toward -X, so roll 90 points it to the player's left.

#include <string>

#include "common/flight_state.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/network_service.h"
#include "platform/object.h"

class NetworkView;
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

    // Online: the kite's state as the match sees it, on every copy.
    static constexpr float kOnlineTapCeilingSpeed = 70.f;
    static constexpr float kFullHealth = 100.f;
    static constexpr float kScoreBlockSeconds = 2.f;  // one cut is not scored twice within this
    float onDhil = 0.f;               // remote copy: the owner's last let-out speed
    float onKhech = 0.f;              // remote copy: the owner's last pull speed
    int IS_KITE_PATCH = 0;            // 1 while this kite is in a string fight
    Ref<NetworkView> view;            // the kite's network view (on the player object's root)
    bool isDeath = false;             // this kite has been cut
    bool IS_Patch_Start_Dhil = false; // the fight's first let-out tap has been consumed
    bool IS_Patch_Start_Khech = false;
    float Health = kFullHealth;       // 0..100
    bool oneTimeScoreAdd = true;      // false for 2 s after a scored cut
    NetPlayer owner;                  // who owns this kite

    // Whether this copy is the one this device flies (always, offline).
    bool IsLocal() const;
    // Publishes `score` as the owner's score and blocks scoring for 2 s.
    void CutScoreAdd(int score);

    // The calls the kite's copies handle.
    void SendMyCurrentKite(int currentKnife, int viewId, int currentMode, int rnd_tail, int reel);
    void SendKhech_Dhil_Data(float val, std::string key);
    void ResetDoori();
    void ResetMyHealth(float health);
    void DeathPlayer(NetPlayer play);
    void SendDeadData(int viewId, float health);
    void PatchData(int pathch);
    void VibrateDevice();
    void SendCurrentHealth(float health);
    void UpdateScore();
    void ChangeCurrentPosition();
    void EnemyPositionDirection(int value);
    void DoriDataSend(NetPlayer player);

    // Each sends one call through this kite's view and does nothing else.
    void SendDeathData();
    void SendDoriData();
    void myPlayerisDead(float health);
    void sendPatchData(int patch);
    void ResetHealthAfterPathc(float health);
    void DoVibrate();
    void ScoreUpdate();
    void PassHealth(float health);
    void ChangePosition();
    void SendDirection(int value);
    // Applies a look that arrived for this copy: kite, tail and string colour; numbers
    // outside their lists keep the template's look.
    void WearLooks(int kite, int mode, int tail, int reel);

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

    // Online: wears the looks the owner's properties carry (a remote copy).
    void WearOwnerLooks();

    void Awake() override;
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
    // True when it fell back.
    bool FallBack(float& speed, float& peak) const;
    // Online: tells the others and the arbiter of a speed that fell back.
    void SendFallBack(float speed, const std::string& key) const;
    // The owner's spawn point index (the locally chosen one on this device's kite).
    int SpawnIndex() const;
    // Shows speed indicator `index` of the rig and hides the other two.
    void ShowSpeedIndicator(int index) const;
    // Switches the rig's joystick off and on, which releases the stick.
    void ReleaseJoystick() const;
    // Makes the body kinematic and at once dynamic again, which drops its velocity.
    void StopBodyMotion() const;
    // Ready to fly again from a spawn: gravity off, no tug held, both speeds at rest with no
    // peak, and the body's motion stopped.
    void SettleForRelaunch();
    void SetRoll(float degrees);
    // A tug button: acts once until its latch is cleared, turning the kite to `rollDegrees`.
    void TugButton(bool& latch, bool& oppositeLatch, float rollDegrees);

    // Online parts of Start, the taps and the reset (flying_kite_online.cpp).
    void StartOnline();
    void RegisterCalls();
    void SendSpeeds() const;
    void AfterTapOnline(float& speed, float& peak, bool& patchStart);
    void ResetOnline();
    Sequence UnblockScoring();

    PlayContext playContext_ = PlayContext::Level;
};
