/*
 * Fills one row of a room list and reacts to a tap on it. Initialize stores the counts that full()
 * compares; a full row is taken out of its list and put back after a delay, which places it at the
 * bottom. A tap branches on the mode and those same counts: a simulated or full row raises the
 * offline flag and asks the lobby controller for its custom rooms, another row joins by the stored
 * name.
 */
#include "multiplayer/room_list_entry_prefab.h"

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "multiplayer/photon_manager.h"
#include "platform/debug.h"
#include "platform/network.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/ui_refs.h"

using S = StoredSettings;
using UiRefs::SetShown;
using UiRefs::SetText;

namespace {
}  // namespace

void RoomListEntryPrefab::Awake() {
    if (Button* b = joinRoomButton.Get()) {
        // The handler looks the row up at each tap, so a tap that arrives after the row is gone
        // does nothing.
        Ref<RoomListEntryPrefab> self = this;
        b->onClick.Subscribe([self] {
            if (RoomListEntryPrefab* row = self.Get()) row->onButtonClick();
        });
    }
}

void RoomListEntryPrefab::Initialize(const std::string& name, int currentPlayers, int maxPlayers, int Time, int ping) {
    roomName = name;
    SetText(roomNameText, name);
    SetText(PlayersNumber, std::to_string(currentPlayers) + " / " + std::to_string(maxPlayers));
    SetText(TimeText, std::to_string(Time) + " <size=25>min</size>");
    SetText(maxPing, std::to_string(ping) + "Ms");
    thisCurrentPlayer = currentPlayers;
    maxCurrentPlayer = maxPlayers;
    // full() reads the two counts stored just above, so they must be set first: 2 of 2 goes on to
    // the move, 1 of 2 stops here.
    if (!full()) return;
    Transform& row = transform();
    Transform* container = row.parent();
    if (!container || !container->parent()) return;
    row.SetParent(container->parent(), true);
    StartSequence(SortToBottom(container));
}

Sequence RoomListEntryPrefab::SortToBottom(Ref<Transform> container) {
    co_await Wait(PhotonManager::kSortDelaySeconds);
    Debug::Log("Sorting....");
    // The list may have been destroyed during the wait, so it is looked up again.
    if (Transform* c = container.Get()) transform().SetParent(c, false);
}

void RoomListEntryPrefab::onButtonClick() {
    PhotonManager* lobby = PhotonManager::Instance.Get();
    if (mode == Mode::offline || full()) {
        S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 1);
        if (!lobby) return;
        SetShown(lobby->createJoin, false);
        SetShown(lobby->playerList, true);
        lobby->customRooms(S::ReadString(Keys::MAIN_Player_NAME), PhotonManager::StoredAvatar(),
                           PhotonManager::StoredCountry());
        return;
    }
    if (Network::inLobby()) Network::LeaveLobby();
    PhotonManager::PublishLooks();
    if (lobby) lobby->WantRoom();
    Network::JoinRoom(roomName);
    // The join request goes out even without a lobby controller; only the panel switch needs one.
    if (!lobby) return;
    SetShown(lobby->createJoin, false);
    SetShown(lobby->playerList, true);
}

void RoomListEntryPrefab::BT_Offline_Room_Join() {
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 1);
    SceneManager::LoadScene(SceneNames::Loading);
}
