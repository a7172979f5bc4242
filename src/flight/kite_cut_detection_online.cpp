/*
 * Carries an online fight through three callbacks: a trigger contact marks both kites and starts
 * Tick, Tick lowers the health bars, and OnFightOutcome ends the fight through Win or Lose.
 * IS_KITE_PATCH on the local kite ties them together: contact is refused while it is set, and Tick
 * gives up once it is cleared. The ticks decide nothing, even when health reaches zero.
 */
#include "flight/kite_cut_detection_online.h"

#include <algorithm>

#include "common/flight_state.h"
#include "common/stored_keys.h"
#include "flight/camera_follow.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "menus/sound_manager.h"
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/physics.h"
#include "platform/stored_settings.h"

namespace {
constexpr const char* kPlayerTag = "Player";

void CutCry() {
    if (Sound_Manager* sound = Sound_Manager::instance.Get()) sound->KaipoChe_Sound();
}
void LostKiteCry() {
    if (Sound_Manager* sound = Sound_Manager::instance.Get()) sound->Bhaibhai_Sound();
}
}  // namespace

// Tagged objects without a FlyingKite are skipped, since string colliders carry the same tag. A
// null result is normal for callers: Win and Lose then settle only the local side.
FlyingKite* kite_cut_detection_Online::KiteOf(NetPlayer player) {
    for (GameObject* tagged : GameObject::FindGameObjectsWithTag(kPlayerTag))
        if (auto* kite = tagged->GetComponent<FlyingKite>())
            if (kite->owner == player) return kite;
    return nullptr;
}

void kite_cut_detection_Online::OnTriggerEnter(Collider& other) {
    FlyingKite* local = MainKite.Get();
    if (!local || !other.gameObject().CompareTag(kPlayerTag)) return;
    if (local->IS_KITE_PATCH != 0 || LevelFlags::CHK_ALERT_OPEN != 0 || local->isDeath) return;
    // The collider belongs to a string, so the kite is reached through its rig: the direct parent
    // is tried first, then the wider search upward, and the rig's LookObj leads to the kite.
    Transform* parent = other.transform().parent();
    auto* rig = parent ? parent->GetComponent<Camera_Follow>() : nullptr;
    if (!rig) rig = other.gameObject().GetComponentInParent<Camera_Follow>();
    Transform* kiteTransform = rig ? rig->LookObj.Get() : nullptr;
    FlyingKite* opponent = kiteTransform ? kiteTransform->GetComponent<FlyingKite>() : nullptr;
    // Chosen: a kite already cut and falling cannot start a fight with its own body.
    if (!opponent || opponent == local || opponent->isDeath) return;

    local->IS_KITE_PATCH = 1;
    opponent->IS_KITE_PATCH = 1;
    // Both bars start full whatever the last fight left, so the ticks take the same amount from
    // each side.
    local->Health = FlyingKite::kFullHealth;
    opponent->Health = FlyingKite::kFullHealth;
    local->sendPatchData(1);
    opponent->sendPatchData(1);
    Network::SendFightSpeeds(FlyingKite::Val_Dhil, FlyingKite::Val_Khech);
    Network::ReportFightContact(opponent->owner);
    opponent_ = opponent;
    patch_time = kTicks;
    // Two running sequences would share patch_time and each count it down, so an older one is
    // stopped before the new one starts.
    StopSequence(ticks_);
    ticks_ = StartSequence(Tick());
}

Sequence kite_cut_detection_Online::Tick() {
    while (patch_time > 0) {
        FlyingKite* local = MainKite.Get();
        if (!local) co_return;
        local->DoVibrate();
        co_await Wait(kTickSeconds);
        // Either kite may have gone during the wait, so both references are read again instead of
        // keeping pointers across it.
        local = MainKite.Get();
        FlyingKite* opponent = opponent_.Get();
        if (!local || local->IS_KITE_PATCH == 0) co_return;  // the decision came first
        --patch_time;
        local->Health -= kTickDamage;
        // Without an opponent the tick still counts and the local health still falls; over four
        // ticks that is 4 x 25 = 100.
        if (opponent) {
            const float h = opponent->Health - kTickDamage;
            local->PassHealth(h);
            opponent->PassHealth(h);
            opponent->Health = h;
        }
    }
}

void kite_cut_detection_Online::OnFightOutcome(const NetEvents::FightOutcome& outcome) {
    FlyingKite* local = MainKite.Get();
    if (!local) return;
    const NetPlayer me = Network::localPlayer();
    // Outcomes of fights between other players end here and leave this device's state alone.
    if (outcome.winner != me && outcome.loser != me) return;
    const bool won = outcome.winner == me;
    // Looked up from the outcome's players rather than from opponent_, so the right kite is
    // settled even if this device saw no contact.
    FlyingKite* opponent = KiteOf(won ? outcome.loser : outcome.winner);
    // The outcome is ordered by winner and loser, these fields by local and opponent. With a
    // winner at 14 and a loser at 9, the loser's device stores 9 and 14.
    MAX_Player_TAP = won ? outcome.winnerSpeed : outcome.loserSpeed;
    MAX_Enemy_TAP = won ? outcome.loserSpeed : outcome.winnerSpeed;
    // Stopped before either branch sets health, so a late tick cannot take 25 from a bar just
    // refilled.
    StopSequence(ticks_);
    patch_time = kTicks;
    Debug::Log(std::string(won ? "fight won" : "fight lost") + " at " + std::to_string(MAX_Player_TAP) +
               " against " + std::to_string(MAX_Enemy_TAP));
    if (won) {
        Win(*local, opponent);
    } else {
        Lose(*local, opponent);
    }
}

void kite_cut_detection_Online::Win(FlyingKite& local, FlyingKite* opponent) {
    local.Health = FlyingKite::kFullHealth;
    Player_Camera::TotalKite_Cutting += 1;
    // The total is raised first, so a third cut passes 3, not 2.
    local.CutScoreAdd(Player_Camera::TotalKite_Cutting);
    local.IS_Patch_Start_Dhil = false;
    local.IS_Patch_Start_Khech = false;
    CutCry();
    local.IS_KITE_PATCH = 0;
    if (opponent) opponent->IS_KITE_PATCH = 0;
    local.sendPatchData(0);
    if (opponent) opponent->sendPatchData(0);
    local.SendDeathData();
    if (opponent) {
        if (auto* rig = opponent->transform().parent()
                            ? opponent->transform().parent()->gameObject().GetComponentInChildren<Camera_Follow>(true)
                            : nullptr)
            rig->DoriShow = 0;
        // From here OnTriggerEnter refuses this kite as an opponent while it falls.
        opponent->isDeath = true;
        opponent->Health = 0.f;
        opponent->myPlayerisDead(0.f);
    }
    local.ResetHealthAfterPathc(local.Health);
}

void kite_cut_detection_Online::Lose(FlyingKite& local, FlyingKite* opponent) {
    local.Health = 0.f;
    // Blocks new fights for the local kite and freezes the rig's distance gauge, which runs online
    // only while isDeath is false.
    local.isDeath = true;
    local.IS_KITE_PATCH = 0;
    if (Player_Camera* rig = Player_Camera::instance.Get()) rig->Delay_PlayerRepan();
    if (opponent) opponent->IS_KITE_PATCH = 0;
    local.myPlayerisDead(0.f);
    if (opponent) opponent->ScoreUpdate();
    local.sendPatchData(0);
    if (opponent) opponent->sendPatchData(0);
    // Matches the refill that Win gives the winner's kite on its own device.
    if (opponent) opponent->Health = FlyingKite::kFullHealth;
    LostKiteCry();
}

void kite_cut_detection_Online::Mobile_Vibrate() {
    if (StoredSettings::ReadInt(Keys::VIBRATE) == 0) Device::Vibrate();
}
