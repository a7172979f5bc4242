/*
 * Moves the kite in fixed steps from two speeds, one for letting out and one for pulling, which
 * taps raise and a short pause without input drops to rest. Each step picks one of falling,
 * letting out, pulling or idling, and a joystick tug is added on top of the last three. Steps that
 * move a living kite must record the new place in tempPosition, because a long idle string pins
 * the kite back to it. The boundary test then overrides the roll and locks the joystick until the
 * kite is inside again. Online, the same paths also send the speeds to the other players.
 */
#include "flight/flying_kite.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "common/flight_state.h"
#include "common/network_names.h"
#include "common/stored_keys.h"
#include "flight/online_match_host.h"
#include "flight/player_camera.h"
#include "menus/sound_manager.h"
#include "platform/input.h"
#include "platform/network.h"
#include "platform/physics.h"
#include "platform/stored_settings.h"
#include "platform/time.h"

namespace {

// Motion factors, per unit of the speed of the state (world units per second).
constexpr float kLetOutClimbFactor = 0.05f;
constexpr float kPullClimbFactor = 1.f;
// Used while both speeds are at rest, so these two factors scale the rest speed into the slow
// launch climb.
constexpr float kIdleClimbFactor = 0.2f;
constexpr float kIdleForwardFactor = 1.f;
constexpr float kTugClimbFactor = 1.f;
constexpr float kDeathFallForwardFactor = 3.f;

// Applied once per fixed step without a time factor: 6 degrees a step makes a full turn in 60
// steps.
constexpr float kRollPerStepDegrees = 6.f;        // letting out spins the kite
constexpr float kDeathRollPerStepDegrees = -6.f;  // a lost kite spins the other way

constexpr float kLaunchStringUnits = 19.9f;  // an idle kite climbs until the string is this long
constexpr float kShortestStringUnits = 6.f;  // pulling stops at this length

// Rolls of the boundary turn and the tug buttons. A positive roll turns the up axis
// toward -X: 90 points it to the player's left, so it brings back a kite on the right.
constexpr float kRollUpLeftDegrees = 90.f;
constexpr float kRollUpRightDegrees = -90.f;
constexpr float kRollDownDegrees = 180.f;
constexpr float kRollUpDegrees = 0.f;

struct Band {
    float lowDegrees, highDegrees;
    // Both ends count as inside, and there is no wrapping, so a band must not cross 0/360. Angles
    // left of or above straight ahead are therefore written near 360: 290 stands for 70 degrees to
    // the left.
    bool Holds(float degrees) const { return degrees >= lowDegrees && degrees <= highDegrees; }
};

// The flying cone of one play context: yaw bands just outside it on each side, the
// pitch band of a kite seen too steeply above, and the lowest height it may fly at.
struct BoundaryBands {
    Band yawRight;   // kite on the player's right: turn its up axis left
    Band yawLeft;    // kite on the left: turn it right
    Band pitchHigh;  // heading 50 to 60 degrees up: turn it down
    float lowestHeightUnits;
};

// Values follow the member order: right, left, pitch, height. The sideways turn starts 70 degrees
// off centre in a level, 60 in the offline room and 65 online.
constexpr BoundaryBands kLevelBands{{70, 90}, {279, 290}, {300, 310}, -4};
constexpr BoundaryBands kOfflineRoomBands{{60, 90}, {279, 300}, {300, 310}, -1};
constexpr BoundaryBands kOnlineBands{{65, 90}, {279, 295}, {300, 310}, -1};

// Level leaves the switch and shares the final return, so a value outside the enum would get the
// level bands as well.
const BoundaryBands& BandsFor(FlyingKite::PlayContext context) {
    switch (context) {
        case FlyingKite::PlayContext::OfflineRoom:
            return kOfflineRoomBands;
        case FlyingKite::PlayContext::Online:
            return kOnlineBands;
        case FlyingKite::PlayContext::Level:
            break;
    }
    return kLevelBands;
}

// The virtual buttons the on-screen joystick publishes.
constexpr std::array<std::string_view, 8> kJoystickDirectionButtons = {
    "moveUp",      "moveDown",     "moveLeft",       "moveRight",
    "moveTopLeft", "moveTopRight", "moveBottomLeft", "moveBottomRight"};
constexpr std::string_view kJoystickPressButton = "JoyPress";

constexpr std::string_view kGroundTag = "Ground";

float Now() {
    return Time::time;
}

}  // namespace

// ---- Start and the frame ----

void FlyingKite::Start() {
    country = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT);
    // Gives an idle kite a valid place to hang before any step has recorded one.
    tempPosition = transform().position();
    StoredSettings::WriteInt(Keys::Selected_Control, 1);
    KitePatch = 0;
    // Chosen: the context is read once here rather than every step; the home screen
    // writes it only before a play scene is loaded.
    if (StoredSettings::ReadInt(Keys::ONLINE_MODE) == 1) {
        // Online is tested first, so it wins when both stored flags are 1.
        playContext_ = PlayContext::Online;
    } else if (StoredSettings::ReadInt(Keys::OFFLINE_ROOM_JOIN) == 1) {
        playContext_ = PlayContext::OfflineRoom;
    } else {
        playContext_ = PlayContext::Level;
    }
    // Must follow the reading of `country`, which StartOnline publishes as a player property.
    if (playContext_ == PlayContext::Online) StartOnline();
}

void FlyingKite::Update() {
    if (Input::GetKeyDown(KeyCode::UpArrow)) BT_TAP_Dhil();
    if (Input::GetKeyDown(KeyCode::DownArrow)) BT_TAP_Khech();
    Main_onDhil = Val_Dhil;
    Main_onKhech = Val_Khech;
    // The fight flag arrives by network call in this kite's own field; copying it here is what
    // makes the motion steps and taps below respect the fight.
    if (playContext_ == PlayContext::Online) KitePatch = IS_KITE_PATCH;
}

// ---- Taps ----

void FlyingKite::BT_TAP_Dhil() {
    // Restarts the delay that FallBack measures, so taps less than half a second apart keep the
    // speed up.
    reset_TIME = Now();
    // A tap puts the opposite speed to rest, so at most one direction is active and the fixed step
    // need not weigh one against the other.
    Val_Khech = MIN_Limit_Dhil_Khech;
    TEMP_Val_Khech = 0.f;
    // Tested before adding, so the speed ends one step past the ceiling.
    if (Val_Dhil < MAX_Limit_Dhil_Khech) Val_Dhil += kTapStepSpeed;
    // Speed and peak go by reference: during a string fight the online part may take this tap's
    // gain away again.
    if (playContext_ == PlayContext::Online) AfterTapOnline(Val_Dhil, TEMP_Val_Dhil, IS_Patch_Start_Dhil);
}

void FlyingKite::BT_TAP_Khech() {
    reset_TIME = Now();
    Val_Dhil = MIN_Limit_Dhil_Khech;
    TEMP_Val_Dhil = 0.f;
    if (Val_Khech < MAX_Limit_Dhil_Khech) Val_Khech += kTapStepSpeed;
    if (playContext_ == PlayContext::Online) AfterTapOnline(Val_Khech, TEMP_Val_Khech, IS_Patch_Start_Khech);
}

// ---- The fixed step ----

void FlyingKite::FixedUpdate() {
    JoystickStep();
    if (IsDead()) {
        DeathFall();
        return;
    }
    if (IsPaused()) return;
    // Both speeds are compared with the same rest value; a speed exactly at rest counts as no
    // input and leads to the idle step.
    if (Val_Dhil > MIN_Limit_Dhil_Khech) {
        LetOutStep();
    } else if (Val_Khech > MIN_Limit_Dhil_Khech) {
        PullStep();
    } else {
        IdleStep();
    }
    // Runs after the chosen step, so the tug adds to that motion and records the combined place.
    TugStep();
}

void FlyingKite::JoystickStep() {
    // The whole step, press included, waits while a string fight runs.
    if (KitePatch != 0) return;
    bool held = std::any_of(kJoystickDirectionButtons.begin(), kJoystickDirectionButtons.end(),
                            [](std::string_view name) { return Input::GetButton(name); });
    if (held) {
        Player_Camera* rig = Player_Camera::instance.Get();
        GameObject* direction = rig ? rig->joystick.Get() : nullptr;
        // The direction object's turn on screen is used directly as the kite's roll.
        if (direction) Apply_Thumka(direction->transform().eulerAngles().z);
    }
    // A fresh press lifts the boundary lock, so the player can steer again even before Set_Limit
    // finds the kite inside.
    if (Input::GetButtonDown(kJoystickPressButton)) limit = false;
}

// Needs the sound manager, whose status tells which rule applies: the rig's health offline, this
// kite's own cut flag online. Game over counts in both. Without the manager the kite is never
// dead.
bool FlyingKite::IsDead() const {
    if (!Sound_Manager::instance) return false;
    bool offlineDead = Sound_Manager::currentStatus == Sound_Manager::Status::Offline &&
                       Player_Camera::Health <= 0.f;
    bool onlineDead = Sound_Manager::currentStatus == Sound_Manager::Status::online && isDeath;
    return offlineDead || onlineDead || LevelFlags::CHK_GameOver == 1;
}

void FlyingKite::DeathFall() {
    float dt = Time::deltaTime;
    // The let-out speed no longer falls back here, so a kite lost while string was running out
    // keeps drifting away at three times that speed.
    transform().Translate({0, 0, Val_Dhil * kDeathFallForwardFactor * dt});
    transform().Rotate({0, 0, kDeathRollPerStepDegrees});
    // Stays on until SettleForRelaunch turns it off again.
    if (auto* body = GetComponent<Rigidbody>()) body->useGravity = true;
}

bool FlyingKite::IsPaused() const {
    return LevelFlags::CHK_PauseALERT_OPEN != 0 || LevelFlags::CHK_ALERT_OPEN != 0;
}

// Spinning while climbing along its own up axis makes the kite circle as it moves away. At speed
// 10 it travels 10 * 0.4 = 4 units a second forward and 0.5 along its up axis. During a string
// fight only the forward part remains.
void FlyingKite::LetOutStep() {
    float dt = Time::deltaTime;
    TEMP_Val_Dhil = std::max(TEMP_Val_Dhil, Val_Dhil);
    ShowSpeedIndicator(0);
    if (Player_Camera::distance < Player_Camera::distance_Limit) {
        if (KitePatch == 0) {
            transform().Translate({0, Val_Dhil * kLetOutClimbFactor * dt, 0});
            transform().Rotate({0, 0, kRollPerStepDegrees});
        }
        transform().Translate({0, 0, Val_Dhil * Dhil_Khech_Divide * dt});
        tempPosition = transform().position();
        Player_Camera::Firki_Dhil = true;
        // FallBack has already reset Val_Dhil when it returns true, so the value sent on is the
        // rest speed.
        if (FallBack(Val_Dhil, TEMP_Val_Dhil)) SendFallBack(Val_Dhil, "Dhil");
        // Comes after the spin, so near the boundary the corrective roll replaces this step's
        // turn.
        Set_Limit();
    } else {
        Player_Camera::Firki_Dhil = false;
        // With the string fully out the kite does not move, yet the fall back must still run, or
        // the speed would stay raised and the idle step would not be reached.
        if (FallBack(Val_Dhil, TEMP_Val_Dhil)) SendFallBack(Val_Dhil, "Dhil");
    }
}

// Draws the kite closer and drives it along its up axis, so its roll decides where a pull takes
// it. At speed 10 that is 4 units a second back and 10 along the up axis; a string fight leaves
// only the backward part.
void FlyingKite::PullStep() {
    float dt = Time::deltaTime;
    TEMP_Val_Khech = std::max(TEMP_Val_Khech, Val_Khech);
    ShowSpeedIndicator(1);
    if (Player_Camera::distance > kShortestStringUnits) {
        transform().Translate({0, 0, -Val_Khech * Dhil_Khech_Divide * dt});
        if (KitePatch == 0) transform().Translate({0, Val_Khech * kPullClimbFactor * dt, 0});
        tempPosition = transform().position();
        Player_Camera::Firki_Khech = true;
        if (FallBack(Val_Khech, TEMP_Val_Khech)) SendFallBack(Val_Khech, "Khech");
        Set_Limit();
    } else {
        Player_Camera::Firki_Khech = false;
        if (FallBack(Val_Khech, TEMP_Val_Khech)) SendFallBack(Val_Khech, "Khech");
    }
}

void FlyingKite::IdleStep() {
    float dt = Time::deltaTime;
    if (Player_Camera::distance < kLaunchStringUnits) {
        transform().Translate(
            {0, Val_Khech * kIdleClimbFactor * dt, Val_Dhil * kIdleForwardFactor * dt});
        tempPosition = transform().position();
    } else {
        // Puts the kite back every step, which cancels any drift of the physics body. A move that
        // was not recorded in tempPosition is undone here.
        transform().SetPosition(tempPosition);
    }
    ShowSpeedIndicator(2);
    Player_Camera::Firki_Dhil = false;
    Player_Camera::Firki_Khech = false;
}

void FlyingKite::TugStep() {
    if (KitePatch != 0 || !Thumka) return;
    transform().Translate({0, Val_Khech * kTugClimbFactor * Time::deltaTime, 0});
    tempPosition = transform().position();
    Set_Limit();
    // reset_TIME is shared with the taps, so a tap during a tug prolongs it, and starting a tug
    // also delays the fall back of the speeds.
    if (Now() > reset_TIME + kTugSeconds) Thumka = false;
}

// Takes references, so one test serves both directions. After a last input at 12.0 s the speed
// holds through 12.5 s and drops on the first step later than that. It then equals the rest value,
// so true comes once per drop and one message goes out.
bool FlyingKite::FallBack(float& speed, float& peak) const {
    if (speed > MIN_Limit_Dhil_Khech && Now() > reset_TIME + kFallBackDelaySeconds) {
        speed = MIN_Limit_Dhil_Khech;
        peak = 0.f;
        return true;
    }
    return false;
}

// `key` must be "Dhil" or "Khech" exactly, as the receiving handler ignores other names.
void FlyingKite::SendFallBack(float speed, const std::string& key) const {
    if (playContext_ != PlayContext::Online) return;
    if (NetworkView* v = view.Get()) v->RPC(Calls::SendKhech_Dhil_Data, RpcTarget::Others, speed, key);
    SendSpeeds();
}

// ---- Tugs ----

void FlyingKite::Apply_Thumka(float degree) {
    if (KitePatch != 0) return;
    // The roll follows a held stick on every step, while the tug below starts only when none is
    // running. Holding the stick therefore gives one tug after another without renewing the
    // current one.
    if (!limit) SetRoll(degree);
    if (!Thumka) {
        StopBodyMotion();
        reset_TIME = Now();
        Thumka = true;
    }
}

void FlyingKite::BT_LeftThumka() { TugButton(LFT_Thumka, RIT_Thumka, kRollUpRightDegrees); }

void FlyingKite::BT_RightThumka() { TugButton(RIT_Thumka, LFT_Thumka, kRollUpLeftDegrees); }

void FlyingKite::BT_Up_Thumka() { TugButton(Up_Thumka, Down_Thumka, kRollUpDegrees); }

void FlyingKite::BT_Down_Thumka() { TugButton(Down_Thumka, Up_Thumka, kRollDownDegrees); }

void FlyingKite::TugButton(bool& latch, bool& oppositeLatch, float rollDegrees) {
    if (latch) return;
    StopBodyMotion();
    // Unlike SetRoll, this also sets pitch and yaw to zero.
    transform().SetEulerAngles({0, 0, rollDegrees});
    reset_TIME = Now();
    latch = true;
    // Clearing the partner's latch lets the two buttons of a pair be used in turn, while pressing
    // the same one twice does nothing.
    oppositeLatch = false;
}

void FlyingKite::BT_Sthir() {
    StopBodyMotion();
    LFT_Thumka = false;
    RIT_Thumka = false;
    transform().SetEulerAngles({0, 0, kRollUpDegrees});
}

// ---- Boundary turn and ground contact ----

void FlyingKite::Set_Limit() {
    // The tests run in order and the first match wins, so a kite both too far right and too low is
    // turned left. For example, yaw 68 lies in the online band 65 to 90 and gives roll 90, but in
    // a level, where the band starts at 70, it gives no turn.
    const BoundaryBands& bands = BandsFor(playContext_);
    // Offline the rig always looks at the kite, so its heading is the kite's direction
    // as the player sees it. Chosen: without a rig only the height is tested.
    std::optional<Vector3> heading;
    if (playContext_ == PlayContext::Online) {
        heading = transform().eulerAngles();
    } else if (Player_Camera* rig = Player_Camera::instance.Get()) {
        heading = rig->transform().eulerAngles();
    }

    std::optional<float> roll;
    if (heading && bands.yawRight.Holds(heading->y)) {
        roll = kRollUpLeftDegrees;
    } else if (heading && bands.yawLeft.Holds(heading->y)) {
        roll = kRollUpRightDegrees;
    } else if (heading && bands.pitchHigh.Holds(heading->x)) {
        roll = kRollDownDegrees;
    } else if (transform().position().y < bands.lowestHeightUnits) {
        roll = kRollUpDegrees;
    }
    if (!roll) {
        limit = false;
        return;
    }
    // The roll is set again on every call while the kite is outside, but the joystick is released
    // only on the way out; otherwise the stick would be switched off and on at each step.
    SetRoll(*roll);
    if (!limit) {
        ReleaseJoystick();
        limit = true;
    }
}

// Touching the ground rolls the kite upright so that pulling lifts it, and locks the joystick like
// a boundary turn does.
void FlyingKite::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag(kGroundTag)) return;
    if (LevelFlags::CHK_GameOver != 0) return;
    SetRoll(kRollUpDegrees);
    if (!limit) {
        ReleaseJoystick();
        limit = true;
    }
}

// ---- Reset ----

void FlyingKite::Reset_Kite() {
    if (KitePatch != 0 || !IsLocal()) return;
    // A zero length sends the next idle step into its climbing branch, which records the new
    // place. With the old length it could put the kite back at the previous tempPosition.
    Player_Camera::distance = 0.f;
    Transform* point = nullptr;
    if (OnlineMatchHost* host = OnlineMatchHost::current)
        point = host->SpawnPoint(SpawnIndex());
    if (point) {
        transform().SetPosition(point->position());
        transform().SetRotation(point->rotation());
    } else {
        transform().SetPosition({0, 0, 0});
        transform().SetEulerAngles({0, 0, 0});
    }
    // Must come before ResetOnline, which sends the speeds and should find them at rest.
    SettleForRelaunch();
    if (playContext_ == PlayContext::Online) {
        ResetOnline();
        if (point) transform().SetEulerAngles(point->eulerAngles());
    }
}

// ---- Helpers ----

void FlyingKite::ShowSpeedIndicator(int index) const {
    Player_Camera* rig = Player_Camera::instance.Get();
    if (!rig) return;
    for (int i = 0; i < int(rig->Kite_Speed_Obj.size()); ++i)
        if (GameObject* indicator = rig->Kite_Speed_Obj[size_t(i)].Get())
            indicator->SetActive(i == index);
}

void FlyingKite::ReleaseJoystick() const {
    Player_Camera* rig = Player_Camera::instance.Get();
    GameObject* stick = rig ? rig->M_Joystic.Get() : nullptr;
    if (!stick) return;
    // Both calls are needed in this order: the stick ends up active again but no longer held.
    stick->SetActive(false);
    stick->SetActive(true);
}

void FlyingKite::StopBodyMotion() const {
    auto* body = GetComponent<Rigidbody>();
    if (!body) return;
    body->SetKinematic(true);
    // Ends as a dynamic body, so gravity can still take the kite when it is lost.
    body->SetKinematic(false);
}

void FlyingKite::SettleForRelaunch() {
    if (auto* body = GetComponent<Rigidbody>()) body->useGravity = false;
    LFT_Thumka = false;
    RIT_Thumka = false;
    Thumka = false;
    Val_Dhil = kRestSpeed;
    Val_Khech = kRestSpeed;
    TEMP_Val_Dhil = 0.f;
    TEMP_Val_Khech = 0.f;
    StopBodyMotion();
}

void FlyingKite::SetRoll(float degrees) {
    // Pitch and yaw are kept, since online they carry the direction away from the player that
    // Set_Limit tests.
    Vector3 angles = transform().eulerAngles();
    transform().SetEulerAngles({angles.x, angles.y, degrees});
}
