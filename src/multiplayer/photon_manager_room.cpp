// The waiting room: entries by actor number, readiness, the start countdown, the wait
// alone and its end, members leaving, and the simulated waiting room.

#include <algorithm>
#include <cmath>

#include "common/network_names.h"
#include "common/play_modes.h"
#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "menus/home_name_entry.h"
#include "multiplayer/photon_manager.h"
#include "multiplayer/player_list_custom.h"
#include "multiplayer/room_list_entry_prefab.h"
#include "multiplayer/score_extensions.h"
#include "platform/animation.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_rect.h"
#include "platform/ui_refs.h"

using S = StoredSettings;
using UiRefs::SetShown;
using UiRefs::SetText;

namespace {

// An object without an Animation component simply skips the clip and stays where it was placed.
void PlayClip(GameObject& object, const char* clip) {
    if (Animation* a = object.GetComponent<Animation>()) a->Play(clip);
}
// Outside a room this gives 0, so callers can compare the count without testing for a room first.
int MemberCount() {
    const NetRoom* room = Network::room();
    return room ? int(room->members.size()) : 0;
}
// Keeps "says nothing about readiness" apart from "not ready": a missing key or a value that is
// not a bool returns false and leaves the output untouched. Property updates depend on this, as a
// change of avatar alone must not alter the ready mark.
bool ReadyOf(const NetProperties& properties, bool& ready) {
    auto it = properties.find(PlayerProps::IsPlayerReady);
    if (it == properties.end()) return false;
    const bool* value = std::get_if<bool>(&it->second);
    if (!value) return false;
    ready = *value;
    return true;
}

}  // namespace

// Moves the screen from searching to waiting, then builds an entry for each member already in the
// room. Members who come later arrive through OnPlayerEnteredRoom.
void PhotonManager::OnJoinedRoom() {
    // The player went back before the answer came: the room it asked for is left at once.
    if (roomAbandoned_) {
        // Returns before any state or panel changes. The abandoned flag stays set here; WantRoom
        // is what lifts it.
        Network::LeaveRoom();
        return;
    }
    Is_Room_Found = true;
    searching_ = false;
    const NetRoom* room = Network::room();
    // Has to run before creating_ is reset below, since that value tells whether this client drew
    // the room's name as a code.
    if ((creating_ == Creating::Code || creating_ == Creating::Challenge) && room) {
        SetText(RoomCode_TXT, room->name);
        S::WriteString(Keys::CURRENT_ROOM_CODE, room->name);
    }
    creating_ = Creating::None;
    if (private_Room && Join_Private) {
        SetShown(Create_Join_WithCode_Can, false);
        SetShown(Private_Room_BG, true);
        SetShown(RoomCode_Obj, false);
        SetShown(FB_Friend_BT_Obj, false);
        // A join that came after its 3 s check: the check's message gives way to the room.
        if (HomeNameEntry* n = names.Get()) SetShown(n->Valid_Info_Dialog, false);
    }
    // The accepted challenge is used up here, so a later ordinary join does not overwrite the
    // stored mode settings again.
    if (FB_Request_Accept_Join) {
        S::WriteInt(Keys::ONLINE_MODE, 1);
        S::WriteInt(Keys::MODE_SELECT, WayOfPlay::Classic);
        S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
        FB_Request_Accept_Join = false;
        SetShown(Private_Room_BG, true);
        SetShown(RoomCode_Obj, false);
        SetShown(FB_Friend_BT_Obj, false);
    }
    // A private room has no wait timer; what an earlier room showed goes.
    if (private_Room) SetText(joinTimeShow, "");
    // Whatever way the room was reached, its waiting room is what the player sees.
    ShowRoomPanel();
    // Simulated and real entries share one panel, so a leftover simulated pair would stand among
    // the real members.
    ClearSimulatedEntries();
    PublishLooks();
    if (!playerListEntries) playerListEntries.emplace();
    if (room) {
        // A copy of the member list, so the loop does not depend on the room's own list staying
        // unchanged while entries are built.
        const std::vector<NetMember> members = room->members;
        for (const NetMember& m : members) {
            AddEntry(m);
            bool ready = false;
            // Members may have become ready before this client joined, and no update will repeat
            // that, so the mark is taken from their current properties. If AddEntry made nothing,
            // the lookup yields an empty reference, which is skipped.
            if (ReadyOf(m.customProperties, ready))
                if (PlayerListCustom* e = (*playerListEntries)[m.player.actorNumber].Get()) e->SetPlayerReady(ready);
        }
    }
    SetShown(StartGameButton, CheckPlayersReady());
    // Enters the new room marked as not loaded, whatever an earlier match left in the property.
    Network::SetPlayerProperties(Network::localPlayer(), {{PlayerProps::PlayerLoadedLevel, false}});
}

// Builds one member's entry, places it by role and switches the lone wait on or off. Adding an
// actor who already has an entry replaces it instead of showing the member twice.
void PhotonManager::AddEntry(const NetMember& member) {
    if (!playerListEntries) playerListEntries.emplace();
    Transform* panel = InsideRoomPanel.Get();
    if (!panel || !Templates::IsRegistered(kPlayerListEntryTemplate)) return;
    if (auto old = playerListEntries->find(member.player.actorNumber); old != playerListEntries->end())
        if (PlayerListCustom* e = old->second.Get()) ::Destroy(&e->gameObject());
    GameObject* object = Templates::InstantiateIn(kPlayerListEntryTemplate, *panel);
    if (!object) return;
    object->name = kEntryNamePrefix + std::to_string(member.player.actorNumber);
    object->transform().SetLocalScale({1, 1, 1});
    PlayerListCustom* entry = object->GetComponent<PlayerListCustom>();
    if (!entry) return;
    entry->mode = PlayerListCustom::Mode::online;
    const NetProperties& p = member.customProperties;
    auto fb = p.find(PlayerProps::fb_id);
    // A missing id, or one that is not a string, becomes "0" in the call below.
    const std::string* fbId = fb != p.end() ? std::get_if<std::string>(&fb->second) : nullptr;
    entry->Initialize(member.player.actorNumber, member.nickName, ScoreExtensions::IntOf(p, PlayerProps::Avtar),
                      ScoreExtensions::IntOf(p, PlayerProps::Country), member.player, fbId ? *fbId : "0");
    (*playerListEntries)[member.player.actorNumber] = entry;
    auto* rect = dynamic_cast<RectTransform*>(&object->transform());
    // Each call sets the wait state, so the last entry added decides. For a guest whose list holds
    // the master first, the master's entry starts the timer and the guest's own entry stops it
    // within the same loop.
    const bool master = member.player == Network::masterClient();
    if (master) {
        Debug::Log("Master Player 1 : " + std::to_string(member.player.actorNumber));
        SetShown(Wait_Join_Demo_Player, true);
        if (!private_Room) joinTimerStart = true;
        PlayClip(*object, "player_come_left");
        right = object->transform().localPosition();
    } else {
        Debug::Log("Master Player 2 : " + std::to_string(member.player.actorNumber));
        SetShown(Wait_Join_Demo_Player, false);
        joinTimerStart = false;
        SetText(joinTimeShow, "");
        if (rect) {
            // The template has one place; a member who is not the master gets its mirror image. An
            // x of 250 becomes -250, with y kept.
            const Vector2 at = rect->anchoredPosition();
            rect->SetAnchoredPosition({-at.x, at.y});
        }
        PlayClip(*object, "player_come_right");
        // Read after the mirroring, so it holds the moved place and not the template's.
        left = object->transform().localPosition();
    }
}

// The newcomer's entry ends the lone wait through AddEntry. The button then stays hidden until the
// newcomer is ready too.
void PhotonManager::OnPlayerEnteredRoom(const NetMember& member) {
    PublishLooks();
    Debug::Log("NEW LIST");
    AddEntry(member);
    SetShown(StartGameButton, CheckPlayersReady());
}

// Removes the entry only. The lone wait is resumed separately, by ConsumeMasterPosition.
void PhotonManager::OnPlayerLeftRoom(const NetMember& member) {
    if (playerListEntries) {
        auto it = playerListEntries->find(member.player.actorNumber);
        if (it != playerListEntries->end()) {
            if (PlayerListCustom* e = it->second.Get()) ::Destroy(&e->gameObject());
            playerListEntries->erase(it);
        }
    }
    SetShown(StartGameButton, CheckPlayersReady());
}

// Carries out a request left in the stored settings. The value is set back to 0 before the work,
// so it runs once; without an entry map it stays pending for a later call.
void PhotonManager::ConsumeMasterPosition() {
    if (S::ReadInt(Keys::ChangeMasterPosition) != 1 || !playerListEntries) return;
    S::WriteInt(Keys::ChangeMasterPosition, 0);
    // Besides restarting the wait, this makes a running start countdown stop at its next second.
    joinTimerStart = true;
    SetText(gameStartTxt, "");
    for (auto& [actor, ref] : *playerListEntries) {
        PlayerListCustom* entry = ref.Get();
        if (!entry || entry->mode != PlayerListCustom::Mode::online) continue;
        if (auto* rect = dynamic_cast<RectTransform*>(&entry->transform())) {
            const Vector2 at = rect->anchoredPosition();
            // Forces the entry to the positive side: 250 and -250 both end at 250, so one already
            // there does not move.
            rect->SetAnchoredPosition({std::fabs(at.x), at.y});
        }
        SetShown(Wait_Join_Demo_Player, true);
        entry->ResetReady();
    }
}

// Other clients need no refresh, because CheckPlayersReady is false for them anyway.
void PhotonManager::OnMasterClientSwitched(NetPlayer) {
    if (Network::isMasterClient()) SetShown(StartGameButton, CheckPlayersReady());
}

// Applies the change to the member's entry first, then sees whether it completed the room's
// readiness. The change may hold only one of avatar and country, so both are read from the
// member's full properties.
void PhotonManager::OnPlayerPropertiesUpdate(NetPlayer player, const NetProperties& changed) {
    if (!playerListEntries) playerListEntries.emplace();
    bool ready = false;
    if (auto it = playerListEntries->find(player.actorNumber); it != playerListEntries->end())
        if (PlayerListCustom* e = it->second.Get()) {
            if (ReadyOf(changed, ready)) e->SetPlayerReady(ready);
            // A member's looks may change after its entry was made (a theme or avatar changed).
            if (changed.count(PlayerProps::Avtar) || changed.count(PlayerProps::Country))
                if (const NetMember* m = Network::Member(player))
                    e->ShowLooks(ScoreExtensions::IntOf(m->customProperties, PlayerProps::Avtar),
                                 ScoreExtensions::IntOf(m->customProperties, PlayerProps::Country));
        }
    SetShown(StartGameButton, false);
    // The flag keeps later updates from resetting the count: with 2 seconds left, an avatar change
    // would otherwise put it back to 3. It is cleared when the count runs out.
    if (CheckPlayersReady() && !checkbothReady) {
        checkbothReady = true;
        startWait_Time = kStartCountdown;
        SetShown(StartGameButton, false);
        StartCountdown();
    }
}

// Judges by the room's properties, not by the entries on screen. It is true on the master alone,
// and a member who has published no readiness counts as not ready.
bool PhotonManager::CheckPlayersReady() const {
    if (!Network::isMasterClient()) return false;
    const NetRoom* room = Network::room();
    // A master left alone still reads as ready until its own reset comes back; alone, there
    // is no one to start with.
    if (!room || room->members.size() < 2) return false;
    for (const NetMember& m : room->members) {
        bool ready = false;
        if (!ReadyOf(m.customProperties, ready) || !ready) return false;
    }
    return true;
}

void PhotonManager::LocalPlayerPropertiesUpdated() { SetShown(StartGameButton, CheckPlayersReady()); }

// Two sequences would both lower startWait_Time and run the count at double speed.
void PhotonManager::StartCountdown() {
    if (countdownRunning_) return;
    StartSequence(StartCountdownSteps());
}

// From 3 it shows 3, 2 and 1 for a second each and ends about three seconds after it began. The
// back button is hidden meanwhile.
Sequence PhotonManager::StartCountdownSteps() {
    countdownRunning_ = true;
    for (;;) {
        SetShown(backBtStart, false);
        SetText(gameStartTxt, "GAME WILL START IN : " + std::to_string(startWait_Time) + " SECONDS");
        co_await Wait(1.f);
        // Tests the value before the decrement: the pass that showed 1 is the last. A count that
        // begins at 0 or below also ends after one pass.
        const int was = startWait_Time--;
        if (was <= 1) {
            if (Network::isMasterClient()) {
                // Counted again because a member may have left during the wait. A master now alone
                // gets the back button and a full count instead of a match.
                if (MemberCount() > 1) {
                    OnStartGameButtonClicked();
                } else {
                    SetShown(backBtStart, true);
                    startWait_Time = kStartCountdown;
                }
            }
            checkbothReady = false;
            SetText(gameStartTxt, "");
            break;
        }
        // The lone wait has resumed, so the count stops before it can write over the line that
        // ConsumeMasterPosition cleared.
        if (joinTimerStart) break;
    }
    countdownRunning_ = false;
}

// Checks nothing itself. The countdown confirms the master role and a second member before calling
// it, and a new caller must do the same.
void PhotonManager::OnStartGameButtonClicked() {
    SceneManager::LoadScene(SceneNames::Loading);
    Network::SetRoomFlags(false, false);
}

// Subtracts one frame's time, so it must run once per frame while the wait is on. The display
// drops fractions: 19.6 shows 19, and the last second shows 0.
void PhotonManager::RunJoinTimer() {
    PrepareSimulatedRooms();
    SetText(joinTimeShow, "Wait For : " + std::to_string(int(joinTimeValue)) + "<size=40>sec</size>");
    joinTimeValue -= Time::deltaTime;
    if (joinTimeValue > 0.f) return;
    // Must be off before customRooms is called, because CustomRoomCountdown gives up when it finds
    // the timer running.
    joinTimerStart = false;
    SetText(joinTimeShow, "");
    if (HomeNameEntry* n = names.Get()) SetText(n->Valid_info_TXT, "");
    // Chosen: while the player is in its own room only a simulated or full row is taken, as
    // the service refuses to join a second room from inside one.
    std::vector<RoomListEntryPrefab*> rows;
    for (auto& [name, ref] : roomListEntries)
        if (GameObject* row = ref.Get())
            if (auto* entry = row->GetComponent<RoomListEntryPrefab>())
                if (entry->mode == RoomListEntryPrefab::Mode::offline || entry->full()) rows.push_back(entry);
    if (!rows.empty()) {
        // Goes through the row's own click handler, as if the player had chosen it. With five rows
        // the index runs from 0 to 4; an empty list must not get here.
        rows[size_t(Random::Range(0, int(rows.size())))]->onButtonClick();
    } else {
        // With no suitable row, the simulated pair is set up directly, under the player's stored
        // name and looks.
        S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 1);
        ShowRoomPanel();
        customRooms(S::ReadString(Keys::MAIN_Player_NAME), StoredAvatar(), StoredCountry());
    }
    Network::SetRoomFlags(false, false);
}

// The abandoned flag covers a join still under way, whose answer OnJoinedRoom then turns away. The
// next lone wait begins at 10 seconds instead of 20.
void PhotonManager::OnLeaveGameButtonClicked() {
    roomAbandoned_ = true;
    searching_ = false;
    creating_ = Creating::None;
    if (Network::inLobby()) Network::LeaveLobby();
    Network::LeaveRoom();
    joinTimerStart = false;
    joinTimeValue = kLeftJoinWaitSeconds;
    SetText(joinTimeShow, "Wait For : " + std::to_string(int(kLeftJoinWaitSeconds)) + "Sec");
    if (Button* b = RoomCreateButton.Get()) b->interactable = false;
    StartSequence(UnblockCreateLater());
}

Sequence PhotonManager::UnblockCreateLater() {
    co_await Wait(kCreateBlockSeconds);
    // The reference is looked up again after the pause, since the button may have gone in the
    // meantime.
    if (Button* b = RoomCreateButton.Get()) b->interactable = true;
}

void PhotonManager::DestroyEntries() {
    if (!playerListEntries) return;
    for (auto& [actor, ref] : *playerListEntries)
        if (PlayerListCustom* e = ref.Get()) ::Destroy(&e->gameObject());
    // Leaves no map at all instead of an empty one. AddEntry and the property update create it
    // again when needed.
    playerListEntries.reset();
}

// Simulated entries are kept in their own list, so leaving the real room does not remove them.
void PhotonManager::OnLeftRoom() {
    searching_ = false;
    DestroyEntries();
}

// ---- The simulated waiting room ----

void PhotonManager::ClearSimulatedEntries() {
    for (Ref<GameObject>& e : simulatedEntries_)
        if (GameObject* o = e.Get()) ::Destroy(o);
    simulatedEntries_.clear();
}

// Shows the player beside a made-up opponent and starts the count to the match. A call during a
// running count is ignored.
void PhotonManager::customRooms(const std::string& nickName, int avtar, int country) {
    if (customRoomRunning_) return;
    PrepareSimulatedRooms();
    Transform* panel = InsideRoomPanel.Get();
    if (!panel || !Templates::IsRegistered(kPlayerListEntryTemplate)) return;
    // Set only after the panel and template are known to exist; otherwise a failed call would
    // block every later one.
    customRoomRunning_ = true;
    // The player's own room's entries give way to the simulated pair.
    DestroyEntries();
    ClearSimulatedEntries();
    int entries = 0;
    auto place = [&](Vector2 at) -> PlayerListCustom* {
        GameObject* object = Templates::InstantiateIn(kPlayerListEntryTemplate, *panel);
        if (!object) return nullptr;
        object->name = kSimulatedEntryNamePrefix + std::to_string(++entries);
        // Recorded before the component is looked up, so ClearSimulatedEntries also removes an
        // object that has no PlayerListCustom.
        simulatedEntries_.push_back(object);
        object->transform().SetLocalScale({1, 1, 1});
        if (auto* rect = dynamic_cast<RectTransform*>(&object->transform())) rect->SetAnchoredPosition(at);
        PlayerListCustom* entry = object->GetComponent<PlayerListCustom>();
        if (entry) entry->mode = PlayerListCustom::Mode::offline;
        return entry;
    };
    // Avatar and country are numbered from 1 here but passed counted from 0, so avatar 3 goes in
    // as 2.
    if (PlayerListCustom* me = place(kSimulatedPlayerPlace)) me->Initialize_2(nickName, avtar - 1, country - 1, 1);
    const bool india = country == Theme::India;
    const auto& firstNames = india ? playerNameRandomListPakistan : playerNameRandomListIndia;
    const std::string aiName = firstNames[size_t(Random::Range(0, int(firstNames.size())))];
    // Already counts from 0, giving 0 to 3, so it is passed on without the subtraction used for
    // the player.
    const int aiAvatar = Random::Range(0, kSimulatedAvatars);
    if (PlayerListCustom* ai = place(kSimulatedAiPlace)) {
        PlayClip(ai->gameObject(), "player_come_right");
        ai->Initialize_2(aiName, aiAvatar, india ? 1 : 0, 2);
    }
    // Stores the same draw the entry shows, with the avatar still counted from 0.
    S::WriteInt(Keys::OFFLINE_AI_AVTAR_ID, aiAvatar);
    S::WriteString(Keys::OFFLINE_AI_NAME, aiName);
    SetShown(Wait_Join_Demo_Player, false);
    SetShown(backBtStart, false);
    // Only the start countdown speaks now: the wait line of an earlier room goes.
    SetText(joinTimeShow, "");
    startWait_Time = kStartCountdown;
    StartSequence(CustomRoomCountdown());
}

// Counts with its own variable: 3, 2, 1, then the load after about three seconds. If the lone wait
// starts meanwhile, it stops within a second and frees the guard so that customRooms can run
// again.
Sequence PhotonManager::CustomRoomCountdown() {
    for (int n = kStartCountdown; n >= 1; --n) {
        SetText(gameStartTxt, "GAME WILL START IN : " + std::to_string(n) + " SECONDS");
        co_await Wait(1.f);
        if (joinTimerStart) {
            customRoomRunning_ = false;
            co_return;
        }
    }
    // The opponent is simulated, so neither the master role nor a member count is checked.
    SceneManager::LoadScene(SceneNames::Loading);
}
