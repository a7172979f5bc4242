// The online paths of the kite: what its copies send and handle in a match.

#include <string>

#include "common/network_names.h"
#include "common/stored_keys.h"
#include "flight/camera_follow.h"
#include "flight/flying_kite.h"
#include "flight/online_match_host.h"
#include "flight/player_camera.h"
#include "flight/random_tail_display.h"
#include "flight/rotation_kite_loop.h"
#include "flight/texture_change.h"
#include "menus/sound_manager.h"
#include "platform/network.h"
#include "platform/stored_settings.h"

namespace {

// These names travel with the speed and must match the literals the fixed step passes to
// SendFallBack.
const std::string kDhilKey = "Dhil";
const std::string kKhechKey = "Khech";
// The pose the swaying model is put back to at each reset, on the owner's device and on the
// copies.
constexpr Vector3 kSwayModelAngles{0, -180, 0};
constexpr int kLookCount = 15;  // kites and reels are numbered 1..15

// Falls back when the member is missing, the key is absent or the value is not an int, so callers
// need not tell these cases apart.
int IntProperty(const NetMember* member, const std::string& key, int fallback) {
    if (!member) return fallback;
    auto it = member->customProperties.find(key);
    if (it == member->customProperties.end()) return fallback;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

// The player object's root: the kite hangs under it.
Transform* RootOf(Transform& kite) {
    Transform* root = &kite;
    while (root->parent()) root = root->parent();
    return root;
}

// The rig is looked up from the root because it need not be above or below the kite in the tree.
Camera_Follow* RigOf(Transform& kite) { return RootOf(kite)->gameObject().GetComponentInChildren<Camera_Follow>(true); }

}  // namespace

// Offline, Awake leaves `view` empty, so the kite counts as local.
bool FlyingKite::IsLocal() const {
    NetworkView* v = view.Get();
    return !v || v->IsMine();
}

// The calls are taken at wake-up: a remote copy's flight model is switched off before it
// would start, and its handlers must work all the same.
void FlyingKite::Awake() {
    // The stored mode is read directly because playContext_ is only decided later, in Start.
    if (StoredSettings::ReadInt(Keys::ONLINE_MODE) != 1) return;
    view = gameObject().GetComponentInParent<NetworkView>();
    if (NetworkView* v = view.Get()) owner = v->owner;
    // Needs `view`, so it must follow the lookup above.
    RegisterCalls();
}

void FlyingKite::StartOnline() {
    NetworkView* v = view.Get();
    const int mode = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT);
    if (IsLocal()) {
        // Written to the player's properties, where WearOwnerLooks on another device reads it back
        // as the mode.
        Network::SetPlayerProperties(Network::localPlayer(), {{PlayerProps::Country, country}});
        const int kite = StoredSettings::ReadInt(Keys::SelectedKiteKey(mode));
        const int reel = StoredSettings::ReadInt(Keys::SelectedReelKey(mode));
        // Chosen: a stored number that names no kite or reel (none bought yet) goes as the
        // first, which is what the player flies then.
        auto Numbered = [](int n) { return n >= 1 && n <= kLookCount ? n : 1; };
        // This device's own kite gets the stored number unchanged; only the number sent to the
        // others goes through Numbered.
        if (auto* looks = gameObject().GetComponentInChildren<Texture_Change>(true)) looks->WearKite(mode, kite);
        auto* tail = gameObject().GetComponentInChildren<RandomTail_Display>(true);
        // Two values are narrowed before sending: a kite or reel of 0 or 16 goes out as 1, and a
        // mode other than 2 goes out as 1. A kite without a tail display sends tail 0.
        if (v)
            v->RPC(Calls::SendMyCurrentKite, RpcTarget::Others, Numbered(kite), v->viewId, mode == 2 ? 2 : 1,
                   tail ? tail->randomTail : 0, Numbered(reel));
    } else {
        WearOwnerLooks();
    }
    // Raises the ceiling from 30 to 70; the tap methods read this member, so they need no online
    // case of their own.
    MAX_Limit_Dhil_Khech = kOnlineTapCeilingSpeed;
    // The local rig ignores the 1 and takes its colour from the stored reel.
    if (Camera_Follow* rig = RigOf(transform())) rig->Check_Selected_Item(1);
}

// The looks also travel with the owner's properties, so a copy made after the owner's
// "SendMyCurrentKite" went out still wears them.
void FlyingKite::WearOwnerLooks() {
    const NetMember* member = Network::Member(owner);
    // The tail's fallback is -1 because 0 is a valid tail index; -1 fails the range test in
    // WearLooks and leaves the tail as it is.
    WearLooks(IntProperty(member, PlayerProps::Kite, 0), IntProperty(member, PlayerProps::Country, 0),
              IntProperty(member, PlayerProps::Tail, -1), IntProperty(member, PlayerProps::Reel, 0));
}

void FlyingKite::RegisterCalls() {
    NetworkView* v = view.Get();
    // Without a view there is nothing to register with, and the kite then receives no calls.
    if (!v) return;
    v->On(Calls::SendMyCurrentKite, this, &FlyingKite::SendMyCurrentKite);
    v->On(Calls::SendKhech_Dhil_Data, this, &FlyingKite::SendKhech_Dhil_Data);
    v->On(Calls::ResetDoori, this, &FlyingKite::ResetDoori);
    v->On(Calls::ResetMyHealth, this, &FlyingKite::ResetMyHealth);
    v->On(Calls::DeathPlayer, this, &FlyingKite::DeathPlayer);
    v->On(Calls::SendDeadData, this, &FlyingKite::SendDeadData);
    v->On(Calls::PatchData, this, &FlyingKite::PatchData);
    v->On(Calls::VibrateDevice, this, &FlyingKite::VibrateDevice);
    v->On(Calls::SendCurrentHealth, this, &FlyingKite::SendCurrentHealth);
    v->On(Calls::UpdateScore, this, &FlyingKite::UpdateScore);
    v->On(Calls::ChangeCurrentPosition, this, &FlyingKite::ChangeCurrentPosition);
    v->On(Calls::EnemyPositionDirection, this, &FlyingKite::EnemyPositionDirection);
    v->On(Calls::DoriDataSend, this, &FlyingKite::DoriDataSend);
}

void FlyingKite::WearLooks(int kite, int mode, int tail, int reel) {
    if (auto* looks = gameObject().GetComponentInChildren<Texture_Change>(true)) looks->WearKite(mode, kite);
    // The tail number comes from another device, so it is checked against the list before it is
    // used as an index.
    if (auto* tails = gameObject().GetComponentInChildren<RandomTail_Display>(true))
        if (tail >= 0 && tail < int(tails->All_Tail_Obj.size())) tails->tailManager(tail, mode, kite);
    if (Camera_Follow* rig = RigOf(transform())) rig->Check_Selected_Item(reel);
}

// ---- Taps and speeds ----

void FlyingKite::AfterTapOnline(float& speed, float& peak, bool& patchStart) {
    // The first tap in each direction during a fight is spent: its speed returns to rest and only
    // the latch is set. Later taps in that direction add speed as usual. Each direction has its
    // own latch, so changing direction for the first time costs a tap too.
    if (KitePatch == 1 && !patchStart) {
        speed = MIN_Limit_Dhil_Khech;
        peak = 0.f;
        patchStart = true;
    }
    if (NetworkView* v = view.Get()) {
        // Both speeds are sent, since the tap also put the opposite one to rest. This comes after
        // the block above, so a spent tap goes out as the rest speed.
        v->RPC(Calls::SendKhech_Dhil_Data, RpcTarget::Others, Val_Dhil, kDhilKey);
        v->RPC(Calls::SendKhech_Dhil_Data, RpcTarget::Others, Val_Khech, kKhechKey);
    }
    SendSpeeds();
}

void FlyingKite::SendSpeeds() const { Network::SendFightSpeeds(Val_Dhil, Val_Khech); }

// ---- Reset ----

void FlyingKite::ResetOnline() {
    // The other devices do their part of the reset in ResetDoori, so a field added to the reset
    // belongs in both places.
    if (NetworkView* v = view.Get()) v->RPC(Calls::ResetDoori, RpcTarget::Others);
    isDeath = false;
    IS_Patch_Start_Dhil = false;
    IS_Patch_Start_Khech = false;
    IS_KITE_PATCH = 0;
    Health = kFullHealth;
    if (auto* sway = gameObject().GetComponentInChildren<Rotation_Kite_Loop>(true)) sway->transform().SetLocalEulerAngles(kSwayModelAngles);
    SendSpeeds();
}

void FlyingKite::CutScoreAdd(int score) {
    // Cleared before the wait begins, so a second report in the same moment is already refused. A
    // cut scored at 10 s blocks others until 12 s.
    oneTimeScoreAdd = false;
    if (owner) Network::SetPlayerProperties(owner, {{PlayerProps::score, score}});
    StartSequence(UnblockScoring());
}

Sequence FlyingKite::UnblockScoring() {
    // The sequence pauses here without holding up the frame, then opens scoring again.
    co_await Wait(kScoreBlockSeconds);
    oneTimeScoreAdd = true;
}

// ---- Handlers ----

void FlyingKite::SendMyCurrentKite(int currentKnife, int viewId, int currentMode, int rnd_tail, int reel) {
    NetworkView* v = view.Get();
    // Only the copy whose view id was sent may change its looks.
    if (!v || v->viewId != viewId) return;
    WearLooks(currentKnife, currentMode, rnd_tail, reel);
}

// Kept apart from Val_Dhil and Val_Khech, which the motion steps read. A key other than the two
// names changes nothing.
void FlyingKite::SendKhech_Dhil_Data(float val, std::string key) {
    if (key == kDhilKey) {
        onDhil = val;
    } else if (key == kKhechKey) {
        onKhech = val;
    }
}

// The receiving side of ResetOnline: it puts this copy in the same fresh state and marks the
// string as shown. Without a spawn point the copy stays where it is, whereas Reset_Kite sends the
// owner's kite to the origin.
void FlyingKite::ResetDoori() {
    Transform* point = nullptr;
    if (OnlineMatchHost* host = OnlineMatchHost::current) {
        point = host->SpawnPoint(SpawnIndex());
    }
    if (point) {
        transform().SetPosition(point->position());
        transform().SetRotation(point->rotation());
    }
    if (Camera_Follow* rig = RigOf(transform())) rig->DoriShow = 1;
    isDeath = false;
    IS_Patch_Start_Dhil = false;
    IS_Patch_Start_Khech = false;
    IS_KITE_PATCH = 0;
    Health = kFullHealth;
    SettleForRelaunch();
    if (auto* sway = gameObject().GetComponentInChildren<Rotation_Kite_Loop>(true)) sway->transform().SetLocalEulerAngles(kSwayModelAngles);
    // Set after SettleForRelaunch, so the spawn point's angles are the last word on the kite's
    // pose.
    if (point) transform().SetEulerAngles(point->eulerAngles());
}

void FlyingKite::ResetMyHealth(float health) { Health = health; }

void FlyingKite::DeathPlayer(NetPlayer play) {
    // The owner travels with the call, so a copy that belongs to someone else ignores it.
    if (play != owner) return;
    Health = 0.f;
    if (Player_Camera* rig = Player_Camera::instance.Get()) rig->Delay_PlayerRepan();
    if (Sound_Manager* sound = Sound_Manager::instance.Get()) sound->Bhaibhai_Sound();
}

void FlyingKite::SendDeadData(int viewId, float health) {
    NetworkView* v = view.Get();
    if (!v || v->viewId != viewId) return;
    // This flag makes the copy's rig collapse its string on the next Update; the health alone
    // would not.
    isDeath = true;
    Health = health;
}

// Only stores the value. An enabled kite passes it on to KitePatch in its next Update, and from
// then on the fight rules apply.
void FlyingKite::PatchData(int pathch) { IS_KITE_PATCH = pathch; }

void FlyingKite::VibrateDevice() {
    if (Camera_Follow* rig = RigOf(transform())) rig->Mobile_Vibrate();
}

void FlyingKite::SendCurrentHealth(float health) { Health = health; }

void FlyingKite::UpdateScore() {
    // Ends the fight's bookkeeping even when scoring is blocked, so the next fight again spends a
    // first tap in each direction.
    IS_Patch_Start_Dhil = false;
    IS_Patch_Start_Khech = false;
    // A repeated report within two seconds plays the sound but adds nothing: a total of 3 becomes
    // 4 on the first report and stays 4 on the second.
    if (oneTimeScoreAdd) {
        Player_Camera::TotalKite_Cutting += 1;
        CutScoreAdd(Player_Camera::TotalKite_Cutting);
    }
    if (Sound_Manager* sound = Sound_Manager::instance.Get()) sound->KaipoChe_Sound();
}

void FlyingKite::ChangeCurrentPosition() {
    OnlineMatchHost* host = OnlineMatchHost::current;
    Transform* point = host ? host->SpawnPoint(SpawnIndex()) : nullptr;
    if (!point) return;
    // Moves the whole player object, so the rig and its string points go along with the kite.
    Transform* root = RootOf(transform());
    root->SetPosition(point->position());
    root->SetRotation(point->rotation());
}

void FlyingKite::EnemyPositionDirection(int value) {
    // Passes the value on unchanged; without a running match host the call has no effect.
    if (OnlineMatchHost* host = OnlineMatchHost::current) host->Show_AI_Hint_Arrow(value);
}

void FlyingKite::DoriDataSend(NetPlayer player) {
    if (player != owner) return;
    // Only marks the string as cut; the rig collapses it on the strength of isDeath.
    if (Camera_Follow* rig = RigOf(transform())) rig->DoriShow = 0;
}

// ---- Senders ----

namespace {
// Drops the call quietly when the kite has no view, so the senders below can be called offline.
template <class... A>
void Through(const Ref<NetworkView>& view, const std::string& call, RpcTarget target, A&&... args) {
    if (NetworkView* v = view.Get()) v->RPC(call, target, std::forward<A>(args)...);
}
}  // namespace

// Sends the owner along because the handler compares it with its own before acting.
void FlyingKite::SendDeathData() { Through(view, Calls::DeathPlayer, RpcTarget::Others, owner); }
void FlyingKite::SendDoriData() { Through(view, Calls::DoriDataSend, RpcTarget::Others, owner); }
void FlyingKite::myPlayerisDead(float health) {
    // Written out instead of using Through, because the view's id is itself one of the arguments.
    if (NetworkView* v = view.Get()) v->RPC(Calls::SendDeadData, RpcTarget::Others, v->viewId, health);
}
// Goes to all, this device included, so the sender's own fight flag is also set by its handler.
void FlyingKite::sendPatchData(int patch) { Through(view, Calls::PatchData, RpcTarget::AllBuffered, patch); }
void FlyingKite::ResetHealthAfterPathc(float health) { Through(view, Calls::ResetMyHealth, RpcTarget::Others, health); }
void FlyingKite::DoVibrate() { Through(view, Calls::VibrateDevice, RpcTarget::All); }
void FlyingKite::ScoreUpdate() { Through(view, Calls::UpdateScore, RpcTarget::Others); }
// Reaches this device too, unlike ResetHealthAfterPathc, which changes the health only on the
// others.
void FlyingKite::PassHealth(float health) { Through(view, Calls::SendCurrentHealth, RpcTarget::All, health); }
void FlyingKite::ChangePosition() { Through(view, Calls::ChangeCurrentPosition, RpcTarget::Others); }
void FlyingKite::SendDirection(int value) { Through(view, Calls::EnemyPositionDirection, RpcTarget::Others, value); }

int FlyingKite::SpawnIndex() const {
    OnlineMatchHost* host = OnlineMatchHost::current;
    // Index 0 is the fallback both here and for an owner whose position has not been published
    // yet.
    if (!host) return 0;
    // Chosen: this device's own choice is kept locally, since the property written with it
    // reads back its old value until the server's echo arrives.
    if (IsLocal()) return host->SpanId();
    return IntProperty(Network::Member(owner), PlayerProps::Position, 0);
}
