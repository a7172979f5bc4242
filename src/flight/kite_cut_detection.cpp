/*
 * Runs a fight as a chain: OnTriggerEnter raises the fight flags and starts Wait_Cuting, which
 * drains the static Player_Camera::Health and then calls Decide. The camera rig reads that health,
 * KitePatch and the game-over flag in its own frame step, so writing them here is enough to move
 * the bar and drop the string.
 */
#include "flight/kite_cut_detection.h"

#include "ai/ai_flying_kite.h"
#include "common/flight_state.h"
#include "common/stored_keys.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "menus/sound_manager.h"
#include "platform/device.h"
#include "platform/physics.h"
#include "platform/stored_settings.h"

namespace {

constexpr std::string_view kPlayerTag = "Player";
constexpr std::string_view kSoundObjectName = "SOUND";
constexpr float kFullHealth = 100.f;

Sound_Manager* FindSoundManager() {
    GameObject* sound = GameObject::Find(kSoundObjectName);
    return sound ? sound->GetComponent<Sound_Manager>() : nullptr;
}

}  // namespace

void kite_cut_detection::Update() {
    if (!AI_Kite) Destroy(&gameObject());
}

void kite_cut_detection::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    // AI_Patch stays 1 until Decide clears it, so another Player collider entering mid-fight
    // cannot start a second sequence that would double the damage.
    if (!AI_Kite || AI_Kite->AI_Patch != 0) return;
    if (LevelFlags::CHK_ALERT_OPEN != 0) return;

    Mobile_Vibrate();
    if (StoredSettings::ReadInt(Keys::OFFLINE_ROOM_JOIN) != 1) ShowSpark(true);
    FlyingKite::KitePatch = 1;
    AI_Kite->AI_Patch = 1;
    StartSequence(Wait_Cuting());
}

Sequence kite_cut_detection::Wait_Cuting() {
    co_await Wait(kTickSeconds);
    for (int tick = 0; tick < kTicks; ++tick) {
        Mobile_Vibrate();
        // From 100 the ticks leave 75, 50 and 25. The floor is tested before the subtraction, so
        // 30 falls to 5 and then stays there.
        if (Player_Camera::Health > kTickHealthFloor) Player_Camera::Health -= kTickDamage;
        co_await Wait(kTickSeconds);
    }
    Decide();
}

void kite_cut_detection::Decide() {
    // The kite and this detector share a rig, so a kite gone mid-fight has taken the
    // fight with it; the null test only keeps the step safe.
    AI_FlyingKite* kite = AI_Kite.Get();
    if (!kite || kite->KiteCut) return;

    ShowSpark(false);
    Mobile_Vibrate();

    float strength = kite->AI_DhilKhech_Speed;
    bool shortEnough = Player_Camera::distance < kLongestWinningStringUnits;
    // One of the two tap speeds is enough: strength 8 against 5 and 9 wins, and so does a tie. A
    // string of exactly 300 units loses.
    bool fastEnough = strength <= FlyingKite::Val_Dhil || strength <= FlyingKite::Val_Khech;
    if (shortEnough && fastEnough) {
        Player_Camera::Health = kFullHealth;
        kite->KiteCut = true;
        Player_Camera::TotalKite_Cutting += 1;
        if (Sound_Manager* sound = FindSoundManager()) sound->KaipoChe_Sound();
        FlyingKite::KitePatch = 0;
    } else {
        // The level controller takes the lost kite from here and clears KitePatch when
        // it starts the next one.
        LevelFlags::CHK_GameOver = 1;
        Player_Camera::Health = 0.f;
        if (Sound_Manager* sound = FindSoundManager()) sound->Bhaibhai_Sound();
    }
    kite->AI_Patch = 0;
}

void kite_cut_detection::Mobile_Vibrate() {
    // A stored 0 means vibration is on.
    if (StoredSettings::ReadInt(Keys::VIBRATE) == 0) Device::Vibrate();
}

void kite_cut_detection::ShowSpark(bool shown) {
    Player_Camera* rig = Player_Camera::instance.Get();
    GameObject* spark = rig ? rig->SparkParticle.Get() : nullptr;
    if (spark) spark->SetActive(shown);
}
