// The camera rig's online respawn: the countdown after the player's kite was cut, and the
// re-choice of the spawn points that keeps the two players apart.

#include <string>

#include "common/network_names.h"
#include "flight/flying_kite.h"
#include "flight/online_match_host.h"
#include "flight/player_camera.h"
#include "platform/debug.h"
#include "platform/network.h"
#include "platform/random.h"
#include "platform/ui_graphic.h"

namespace {

constexpr int kKeepPointDraw = 3;   // one draw in seven keeps the local player's point
constexpr int kDrawCount = 7;
constexpr int kKiteChildIndex = 2;  // a player object's kite is its root's third child

FlyingKite* KiteOfRoot(GameObject* root) {
    if (!root || root->transform().childCount() <= kKiteChildIndex) return nullptr;
    return root->transform().GetChild(kKiteChildIndex)->GetComponent<FlyingKite>();
}

int PositionOf(NetPlayer player) {
    const NetMember* member = Network::Member(player);
    if (!member) return -1;
    auto it = member->customProperties.find(PlayerProps::Position);
    const int* value = it == member->customProperties.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : 0;
}

void Place(GameObject* root, Transform* point) {
    if (!root || !point) return;
    root->transform().SetPosition(point->position());
    root->transform().SetRotation(point->rotation());
}

// The point neither player holds, or -1 for a pair that is not two different points.
int FreePoint(int l, int o) {
    if (l < 0 || l > 2 || o < 0 || o > 2 || l == o) return -1;
    return 3 - l - o;
}

// Which arrow this device shows for the pair (local point, other's point); -1 for none.
int ArrowFor(int local, int other) {
    if ((local == 0 && other == 1) || (local == 2 && other == 1) || (local == 2 && other == 0)) return 0;
    if ((local == 1 && other == 0) || (local == 1 && other == 2) || (local == 0 && other == 2)) return 1;
    return -1;
}

}  // namespace

std::string Player_Camera::RespawnText(int seconds) {
    return "<size=70>RE-FLYING IN</size> " + std::to_string(seconds) + " SECONDS";
}

void Player_Camera::Delay_PlayerRepan() {
    // Chosen: a second start (the loser hears the winner's "DeathPlayer" and runs its own
    // loss too) restarts the one countdown at 4, as its text then says.
    StopSequence(respawnCountdown_);
    Respan_Delay_TIME = kRespawnSeconds;
    if (GameObject* dialog = Respawning_Wait_Dialog.Get()) dialog->SetActive(true);
    respawnCountdown_ = StartSequence(RespawnCountdown());
}

Sequence Player_Camera::RespawnCountdown() {
    while (Respan_Delay_TIME > 0) {
        if (Text* text = Respawning_info_TXT.Get()) text->text = RespawnText(Respan_Delay_TIME);
        co_await Wait(1.0);
        --Respan_Delay_TIME;
    }
    FlyingKite* kite = Kite();
    if (kite && kite->isDeath) {
        Respawn();
        co_return;
    }
    // Chosen: a kite that was never marked dead is still flying; the dialog just closes.
    if (GameObject* dialog = Respawning_Wait_Dialog.Get()) dialog->SetActive(false);
}

void Player_Camera::Respawn() {
    FlyingKite* kite = Kite();
    if (!kite) return;
    GameObject* localRoot = nullptr;
    GameObject* otherRoot = nullptr;
    if (OnlineMatchHost* host = OnlineMatchHost::current)
        for (GameObject* root : host->Players()) {
            NetworkView* view = root ? root->GetComponent<NetworkView>() : nullptr;
            if (!view) continue;
            if (view->IsMine()) {
                localRoot = root;
            } else {
                otherRoot = root;
            }
        }
    const NetPlayer playerL = Network::localPlayer();
    NetworkView* otherView = otherRoot ? otherRoot->GetComponent<NetworkView>() : nullptr;
    const NetPlayer playerO = otherView ? otherView->owner : NetPlayer{};
    FlyingKite* otherKite = KiteOfRoot(otherRoot);
    const bool bothDead = kite->isDeath && otherKite && otherKite->isDeath;
    changePositionLocalPlayer(playerL, playerO, localRoot, otherRoot, bothDead);

    kite->Health = FlyingKite::kFullHealth;
    kite->IS_KITE_PATCH = 0;
    FlyingKite::KitePatch = 0;
    kite->Reset_Kite();
    kite->IS_Patch_Start_Dhil = false;
    kite->IS_Patch_Start_Khech = false;
    kite->isDeath = false;
    if (GameObject* dialog = Respawning_Wait_Dialog.Get()) dialog->SetActive(false);
}

void Player_Camera::changePositionLocalPlayer(NetPlayer playerL, NetPlayer playerO, GameObject* rootLocalObj,
                                              GameObject* otherPlayerObject, bool val) {
    OnlineMatchHost* host = OnlineMatchHost::current;
    if (!host) return;
    FlyingKite* localKite = KiteOfRoot(rootLocalObj);
    FlyingKite* otherKite = KiteOfRoot(otherPlayerObject);
    int& spanId = host->SpanId();
    if (val) {
        const bool localIsMaster = playerL == Network::masterClient();
        const int localPoint = localIsMaster ? 0 : 1;
        Network::SetPlayerProperties(playerL, {{PlayerProps::Position, localPoint}});
        if (playerO) Network::SetPlayerProperties(playerO, {{PlayerProps::Position, 1 - localPoint}});
        // Chosen: Span_ID follows the new point, so a later keep-the-point draw keeps this one.
        spanId = localPoint;
        Place(rootLocalObj, host->SpawnPoint(localPoint));
        Place(otherPlayerObject, host->SpawnPoint(1 - localPoint));
        if (localKite) localKite->ChangePosition();
        if (otherKite) otherKite->ChangePosition();
        return;
    }
    // The local point as this device chose it last; the property may not be echoed yet.
    const int l = spanId;
    // Chosen: with the opponent gone there is no pair, so the local player keeps its point.
    const int o = playerO ? PositionOf(playerO) : -1;
    const int draw = Random::Range(0, kDrawCount);
    int pairLocal = l;
    if (draw != kKeepPointDraw) {
        const int free = FreePoint(l, o);
        if (free >= 0) {
            spanId = free;
            pairLocal = free;
        }
    }
    if (FreePoint(l, o) >= 0) {
        const int arrow = ArrowFor(pairLocal, o);
        if (arrow >= 0) {
            host->Show_AI_Hint_Arrow(arrow);
            if (localKite) localKite->SendDirection(1 - arrow);
        }
    }
    Debug::Log("lOCAL ID : " + std::to_string(l) + "OTHER ID : " + std::to_string(o));
    Network::SetPlayerProperties(playerL, {{PlayerProps::Position, spanId}});
    Debug::Log("sET pOSITION" + std::to_string(spanId));
    Place(rootLocalObj, host->SpawnPoint(spanId));
    if (localKite) localKite->ChangePosition();
}
