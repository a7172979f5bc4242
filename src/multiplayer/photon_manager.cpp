/*
 * Drives the lobby: connecting, quick match, named and coded rooms, and the room list that mixes
 * real with simulated rooms. Button handlers start a request and return; the network callbacks and
 * the waiting sequences carry it on. `creating_` tells a failure callback which kind of room was
 * asked for, `draws_` and `randomTries_` limit the repeats, and `roomAbandoned_` stops steps that
 * wake up after the player has left. Names and looks are published before a room is created or
 * joined.
 */
#include "multiplayer/photon_manager.h"
#include "platform/ui_refs.h"

#include <algorithm>

#include "ads/startapp_ads_manager.h"
#include "common/network_names.h"
#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "menus/home_name_entry.h"
#include "multiplayer/room_list_entry_prefab.h"
#include "multiplayer/score_extensions.h"
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/utf8.h"
#include "social/facebook_friend_list.h"
#include "social/facebook_manager.h"

using S = StoredSettings;
using UiRefs::SetShown;
using UiRefs::SetText;

namespace {


// An unset or out-of-range selection falls back to kite 1, so the room does not carry an item
// number outside the list.
int StoredKite(int mode) {
    const int kite = S::ReadInt(Keys::SelectedKiteKey(mode));
    return kite >= 1 && kite <= Keys::kItemsPerMode ? kite : 1;
}

RoomOptions OptionsFor(int maxPlayers, bool visible, int minutes, int ping) {
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.isOpen = true;
    options.isVisible = visible;
    options.customRoomProperties = {{RoomProps::selectedKite_1, StoredKite(Theme::India)},
                                    {RoomProps::selectedKite_2, StoredKite(Theme::Pakistan)},
                                    {RoomProps::currentRoomTime, minutes},
                                    {RoomProps::MaxPingKey, ping},
                                    {RoomProps::Avtar, PhotonManager::StoredAvatar()}};
    // Names the properties that room listings carry too. RebuildRoomList reads the minutes and the
    // ping from there, so removing either would leave its rows without that figure.
    options.customRoomPropertiesForLobby = {RoomProps::selectedKite_1, RoomProps::selectedKite_2,
                                            RoomProps::currentRoomTime, RoomProps::MaxPingKey, RoomProps::Avtar};
    return options;
}

// The upper end of the integer range is exclusive, so the + 1 lets kCodeMax itself be drawn.
std::string DrawCode() { return std::to_string(Random::Range(PhotonManager::kCodeMin, PhotonManager::kCodeMax + 1)); }

// An index beyond the list takes the nearest entry, and an empty list gives 0: for three entries,
// index 7 gives the last and -1 the first.
int EntryOf(const std::vector<int>& list, int index) {
    if (list.empty()) return 0;
    return list[size_t(std::clamp(index, 0, int(list.size()) - 1))];
}

}  // namespace

// ---- Shared helpers ----

int PhotonManager::StoredAvatar() {
    // A stored number outside 1 to avatarCount, including the 0 of an unset one, gives the default
    // avatar.
    const int avatar = S::ReadInt(Keys::Selected_Avtar_ID);
    return avatar >= 1 && avatar <= avatarCount ? avatar : HomeNameEntry::kDefaultAvatar;
}

int PhotonManager::StoredCountry() {
    // Anything but Pakistan counts as India, so an unset choice still publishes a valid theme.
    return S::ReadInt(Keys::IND_PAK_MODE_SELECT) == Theme::Pakistan ? Theme::Pakistan : Theme::India;
}

void PhotonManager::PublishLooks() {
    ScoreExtensions::SetAvtar(Network::localPlayer(), StoredAvatar());
    ScoreExtensions::SetCounty(Network::localPlayer(), StoredCountry());
}

void PhotonManager::ShowMessage(const std::string& text) {
    HomeNameEntry* n = names.Get();
    // The dialog belongs to the name entry, so without one the message is dropped.
    if (!n) return;
    if (Text* t = n->Valid_info_TXT.Get()) t->text = text;
    SetShown(n->Valid_Info_Dialog, true);
}

void PhotonManager::ShowRoomPanel() {
    SetShown(playerList, true);
    SetShown(createJoin, false);
}

// ---- Life cycle ----

void PhotonManager::Awake() {
    Network::automaticallySyncScene = true;
    // The first instance keeps the role. OnDestroy clears it only for that same instance, so a
    // later one going away does not take it from the first.
    if (!Instance) Instance = this;
}

// Each dropdown's current value is applied once at binding, so the player count, time and ping are
// set even if the player does not touch the dropdowns. The subscriptions hold a Ref and do nothing
// once this object is gone.
void PhotonManager::BindDropdowns() {
    Ref<PhotonManager> self = this;
    auto bind = [self](const Ref<Dropdown>& dropdown, void (PhotonManager::*choose)(int)) {
        Dropdown* d = dropdown.Get();
        if (!d) return;
        d->onValueChanged.Subscribe([self, choose](int index) {
            if (PhotonManager* p = self.Get()) (p->*choose)(index);
        });
        (self.Get()->*choose)(d->value());
    };
    bind(playerSelect, &PhotonManager::playerSelectDropDownValue);
    bind(TimeDrop, &PhotonManager::TimeSelectDropDownValue);
    bind(pingDrop, &PhotonManager::PingDropDownValue);
}

void PhotonManager::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void PhotonManager::Start() {
    // The scene sets the dropdowns after making this, so they are bound here.
    BindDropdowns();
    // Opens the create tab, which also clears OFFLINE_ROOM_JOIN in the store.
    BT_Create_Room();
    FB_Request_Accept_Join = false;
    const std::string name = S::ReadString(Keys::MAIN_Player_NAME);
    // Without a stored name no connection is opened here; the watchdog below still tries on its
    // next tick.
    if (!name.empty()) {
        Network::SetNickName(name);
        Network::Connect();
    }
    // The name fields and the avatar default are the name entry's; it has set them by now.
    Avtar_ID = StoredAvatar();
    InvokeRepeating([this] { CheckConnection(); }, kWatchdogSeconds, kWatchdogSeconds);
}

void PhotonManager::PrepareSimulatedRooms() {
    // Chosen: the simulated rooms are drawn when the player first turns to online play,
    // not when the home scene wakes, so the random draws of offline play (seeded in tests
    // and replays) are the same with the lobby as without it.
    if (simulatedDrawn_) return;
    simulatedDrawn_ = true;
    DrawSimulatedRooms();
    // The figures have to be drawn before the list is rebuilt, because the simulated rows show
    // them.
    PrepareSimulatedFigures();
    RebuildRoomList();
}

void PhotonManager::Update() {
    ConsumeMasterPosition();
    if (joinTimerStart) RunJoinTimer();
}

// ---- Connection ----

void PhotonManager::CheckConnection() {
    // Lost reachability alone does not drop a live connection: ReConnectPhoton returns at once
    // while the network still reports connected.
    if (Device::internetReachability() == NetworkReachability::NotReachable || !Network::isConnected())
        ReConnectPhoton();
}

void PhotonManager::ReConnectPhoton() {
    if (Network::isConnected() || Network::state() == NetState::Connecting) return;
    // The watchdog calls more often than a retry is due, so calls before the planned time are
    // ignored.
    if (Time::realtimeSinceStartup < nextReconnectAt_) return;
    Network::Connect();
    // The wait doubles with each attempt up to the maximum: first wait, twice, four times, and so
    // on.
    reconnectWait_ = reconnectWait_ <= 0.f ? kReconnectFirstSeconds : std::min(reconnectWait_ * 2.f, kReconnectMaxSeconds);
    // The jitter changes only this one delay and is not kept in reconnectWait_, so it does not
    // build up. It spreads out devices that lost the server together, and it can take the delay
    // slightly past the maximum.
    const float jitter = 1.f + Random::Range(-kReconnectJitter, kReconnectJitter);
    nextReconnectAt_ = Time::realtimeSinceStartup + double(reconnectWait_ * jitter);
}

void PhotonManager::OnConnectedToServer() {
    Debug::Log("Connnect To Master");
    // A successful connection starts the back-off over, so the next loss is answered without
    // delay.
    reconnectWait_ = 0.f;
    nextReconnectAt_ = 0.0;
}

void PhotonManager::OnLoginButtonClicked() {
    HomeNameEntry* n = names.Get();
    if (!n) return;
    const InputField* field = n->PlayerNameInput.Get();
    // The text is copied before the name entry handles the press, so whatever that does to the
    // field cannot change the name used below. An empty name still reaches the name entry but goes
    // no further here.
    const std::string name = field ? field->text() : "";
    n->OnLoginButtonClicked();
    if (name.empty()) return;
    if (Facebook_Manager* manager = Facebook_Manager::Instance.Get()) manager->Get_PlayerName();
    Network::SetNickName(name);
    Network::Connect();
    FB_Login_Photon(name);
}

void PhotonManager::BT_Setting_Back_OnSavePlayerName() {
    HomeNameEntry* n = names.Get();
    if (!n) return;
    const InputField* field = n->PlayerNameInput_SettingDialog.Get();
    const std::string name = field ? field->text() : "";
    n->BT_Setting_Back_OnSavePlayerName();
    // Counts characters, not bytes, so an accented letter stored as two bytes counts as one.
    if (Utf8::CodePointCount(name) < HomeNameEntry::kSettingsNameMinCharacters) return;
    if (Facebook_Manager* manager = Facebook_Manager::Instance.Get()) manager->Get_PlayerName();
    FB_Login_Photon(name);
}

void PhotonManager::FB_Login_Photon(const std::string& name) {
    if (name.empty()) return;
    Network::SetNickName(name);
    Network::Connect();
    PublishLooks();
    // The social id is the account id: it resolves to a picture only for a signed-in
    // friend or the opponent who names this player too, so the room learns nothing more.
    std::string id;
    // A player who is not signed in publishes an empty id, which replaces one set earlier. Signed
    // in but without a manager there is no id to read, and the property is left as it was.
    if (Facebook_Manager::IsLoggedIn()) {
        const Facebook_Manager* manager = Facebook_Manager::Instance.Get();
        if (!manager) return;
        id = manager->facebookIDMy;
    }
    ScoreExtensions::SetFB_ID(Network::localPlayer(), id);
}

void PhotonManager::BT_Avtar_Index_SET(int val) {
    Avtar_ID = val;
    // The name entry takes over the choice when there is one; otherwise it is stored directly.
    if (HomeNameEntry* n = names.Get()) n->BT_Avtar_Index_SET(val);
    else S::WriteInt(Keys::Selected_Avtar_ID, val);
    // Publishes what StoredAvatar reads back, not `val`, so a number out of range reaches the
    // others as the default avatar.
    if (S::ReadInt(Keys::ONLINE_MODE) == 1 && Network::isConnected())
        ScoreExtensions::SetAvtar(Network::localPlayer(), StoredAvatar());
}

// ---- Quick match ----

void PhotonManager::SkipUserName() {
    const std::string name = S::ReadString(Keys::MAIN_Player_NAME);
    if (name.empty() || !Network::isConnected()) return;
    // One search at a time: a second press while searching would join a second room.
    if (searching_) return;
    searching_ = true;
    // Has to be cleared before the sequence starts, or a search abandoned earlier would end this
    // one at its first check.
    roomAbandoned_ = false;
    PrepareSimulatedRooms();
    Network::SetNickName(name);
    StartSequence(WaitForServer());
    SetShown(Private_Room_BG, false);
    private_Room = false;
}

Sequence PhotonManager::WaitForServer() {
    Debug::Log(std::string("Client state : ") + NetStateName(Network::state()));
    co_await Wait(kServerWaitSeconds);
    Debug::Log("Connected");
    OnRoomListButtonClicked();
    // The repeating check is set up once and outlives this search, so later searches must not add
    // another.
    if (!lobbyCheckRunning_) {
        lobbyCheckRunning_ = true;
        InvokeRepeating([this] { OnRoomListButtonClicked(); }, kLobbyCheckDelaySeconds, kLobbyCheckSeconds);
    }
    SetShown(loadingEnterName, false);
    if (HomeNameEntry* n = names.Get()) SetShown(n->EnterNameObj, false);
    const double since = Time::realtimeSinceStartup;
    bool told = false;
    // There is no time limit: a slow lobby only brings up one notice, and the loop goes on until
    // the lobby is joined or the player leaves.
    while (!Network::inLobby()) {
        co_await NextFrame();
        // Checked straight after each wake-up, because the player may have left during the frame.
        if (roomAbandoned_) co_return;
        if (!told && Time::realtimeSinceStartup - since >= kLobbyWaitNoticeSeconds) {
            told = true;
            ShowMessage(kLobbySlowText);
        }
    }
    if (roomAbandoned_) co_return;
    CreateRandomRoom();
}

void PhotonManager::OnRoomListButtonClicked() {
    // Joins only from the plain connected state, so the repeated calls do nothing while the client
    // is already in the lobby or a room.
    if (Network::state() == NetState::ConnectedToServer) Network::JoinLobby();
}

void PhotonManager::CreateRandomRoom() {
    Debug::Log("Create Random room");
    PublishLooks();
    ShowRoomPanel();
    // Each search gets its full number of tries.
    randomTries_ = 0;
    Network::JoinRandomRoom();
    SetShown(Private_Room_BG, false);
}

void PhotonManager::OnJoinRandomRoomButtonClicked() { Network::JoinRandomRoom(); }

void PhotonManager::OnJoinRandomFailed(JoinFailure, const std::string& message) {
    Debug::Log("OnJoinRandomFailed " + message);
    if (roomAbandoned_) return;
    // With a limit of 3, the first two failures retry after a pause and the third creates a room
    // instead.
    if (++randomTries_ < kRandomJoinTries) {
        StartSequence(RetryRandomJoin());
        return;
    }
    creating_ = Creating::Quick;
    draws_ = 0;
    CreateQuickRoom();
}

Sequence PhotonManager::RetryRandomJoin() {
    // The random pause keeps two searching devices from retrying in step.
    co_await Wait(Random::Range(kRandomRetryMinSeconds, kRandomRetryMaxSeconds));
    // The state is checked again after the wait, as the player may have left, lost the connection
    // or entered a room meanwhile.
    if (!roomAbandoned_ && Network::isConnected() && !Network::inRoom()) Network::JoinRandomRoom();
}

void PhotonManager::CreateQuickRoom() {
    Network::CreateRoom("Room " + DrawCode(), OptionsFor(kQuickPlayers, true, kQuickMinutes, kQuickPing));
    ShowRoomPanel();
}

void PhotonManager::OnCreateRoomFailed(JoinFailure failure, const std::string& message) {
    Debug::Log("OnCreateRoomFailed" + message);
    const bool drawn = creating_ == Creating::Quick || creating_ == Creating::Code || creating_ == Creating::Challenge;
    // Only a clash of a drawn name is worth another draw. A name the player typed is not replaced,
    // and `draws_` is counted last, so other failures do not use up a try.
    if (failure == JoinFailure::Exists && drawn && !roomAbandoned_ && ++draws_ < kNameDraws) {
        if (creating_ == Creating::Quick) CreateQuickRoom();
        else CreateCodeRoom();
        return;
    }
    creating_ = Creating::None;
    // Releases the guard in SkipUserName, so the player can search again.
    searching_ = false;
}

// ---- The create panel ----

void PhotonManager::BT_Create_Room() { SelectTab(0); }
void PhotonManager::BT_Join_Room() { SelectTab(1); }

// The shared part of both tab buttons. Choosing either one also takes the player out of the
// simulated-room state.
void PhotonManager::SelectTab(int tab) {
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
    SetShown(Create_Room_Can, tab == 0);
    SetShown(Join_Room_Can, tab == 1);
    for (int i = 0; i < 2; ++i) {
        SetShown(Create_Join_selected[size_t(i)], i == tab);
        // The mark is a child of its tab button, so the scale goes to the parent and shrinks the
        // whole unselected button.
        if (GameObject* mark = Create_Join_selected[size_t(i)].Get())
            if (Transform* button = mark->transform().parent())
                button->SetLocalScale(Vector3{1, 1, 1} * (i == tab ? 1.f : kUnselectedTabScale));
    }
}

void PhotonManager::playerSelectDropDownValue(int index) { selectMaxPlayer = EntryOf(selectPlayerList, index); }
void PhotonManager::TimeSelectDropDownValue(int index) { selectedTime = EntryOf(selectTimeList, index); }
void PhotonManager::PingDropDownValue(int index) {
    Debug::Log("Ping : " + std::to_string(index));
    selectedPing = EntryOf(selectPingList, index);
}

void PhotonManager::OnCreateRoomButtonClicked() {
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
    const InputField* field = RoomNameInputField.Get();
    const std::string name = field ? field->text() : "";
    if (Utf8::CodePointCount(name) < kMinRoomNameCharacters) {
        ShowMessage(kInvalidDetailText);
        if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Show_Native_ADS_AllDialog();
        return;
    }
    // `roonInfo` is the last list as received, before closed and hidden rooms are filtered out, so
    // their names count as taken too. A name taken since then is left to the server to refuse.
    for (const RoomListing& room : roonInfo)
        if (room.name == name) {
            Debug::Log("Room Already Exit");
            ShowMessage(kRoomExistsText);
            return;
        }
    // A count that does not fit a byte becomes 0 before the clamp, so 300 ends up as the minimum,
    // not the maximum.
    const int asByte = selectMaxPlayer >= 0 && selectMaxPlayer <= 255 ? selectMaxPlayer : 0;
    creating_ = Creating::Named;
    roomAbandoned_ = false;
    PublishLooks();
    Network::CreateRoom(name, OptionsFor(std::clamp(asByte, kMinPlayers, kMaxPlayers), true, selectedTime, selectedPing));
    ShowRoomPanel();
}

// ---- Private codes ----

void PhotonManager::Create_Or_Join_PrivateRoom() {
    const std::string name = S::ReadString(Keys::MAIN_Player_NAME);
    if (name.empty() || !Network::isConnected()) return;
    Network::SetNickName(name);
    PrepareSimulatedRooms();
    SetShown(Create_Join_WithCode_Can, true);
    private_Room = true;
}

void PhotonManager::Room_Create_Code_2() {
    if (!Network::isConnected()) {
        // The press only starts the connection; the player has to press again once it is up.
        Network::Connect();
        return;
    }
    const std::string name = S::ReadString(Keys::MAIN_Player_NAME);
    if (!name.empty()) Network::SetNickName(name);
    StartCodeRoom(Creating::Code);
    SetShown(RoomCode_Obj, true);
    // The code is shown once the server has made its room.
    SetText(RoomCode_TXT, "");
    SetShown(FB_Friend_BT_Obj, false);
}

// Common start of code and challenge rooms. `creating_` and `draws_` are set before the request
// because OnCreateRoomFailed relies on them. They are set here and not in CreateCodeRoom, since a
// redraw goes through that method and would reset its own count.
void PhotonManager::StartCodeRoom(Creating kind) {
    creating_ = kind;
    roomAbandoned_ = false;
    draws_ = 0;
    CreateCodeRoom();
    private_Room = true;
    Join_Private = false;
    ShowRoomPanel();
    SetShown(Create_Join_WithCode_Can, false);
    SetShown(Private_Room_BG, true);
}

void PhotonManager::CreateCodeRoom() {
    // Drawn anew on each call, so after a clash the pending code is the one of the latest request.
    pendingCode_ = DrawCode();
    Debug::Log("Room code : " + pendingCode_);
    PublishLooks();
    // The room is created hidden, so RebuildRoomList shows no row for it and other players need
    // the code to join.
    Network::CreateRoom(pendingCode_, OptionsFor(kQuickPlayers, false, kQuickMinutes, kQuickPing));
}

void PhotonManager::BT_JoinRoom_WithCode() {
    const InputField* field = RoomCode_NameInput.Get();
    const std::string code = field ? field->text() : "";
    // Cleared before the request, so the success of an earlier join cannot be taken for this one
    // when CheckCodeJoin looks at it.
    Is_Room_Found = false;
    private_Room = true;
    Join_Private = true;
    RoomCode = code;
    roomAbandoned_ = false;
    PublishLooks();
    Network::JoinRoom(code);
    StartSequence(CheckCodeJoin());
}

Sequence PhotonManager::CheckCodeJoin() {
    // The button stays disabled while the answer is awaited, so a second press cannot send another
    // join and start a second check.
    if (Button* b = Button_JoinRoom_Obj.Get()) b->interactable = false;
    co_await Wait(kCodeCheckSeconds);
    if (Button* b = Button_JoinRoom_Obj.Get()) b->interactable = true;
    // The outcome is judged here, after the wait, and not in OnJoinRoomFailed, which would
    // otherwise show a second message for the same wrong code.
    if (Is_Room_Found) {
        SetShown(Create_Join_WithCode_Can, false);
        SetShown(Private_Room_BG, true);
        SetShown(RoomCode_Obj, false);
        SetShown(FB_Friend_BT_Obj, false);
        SetShown(playerList, true);
        Debug::Log("Join Sucess");
    } else {
        ShowMessage(kInvalidDetailText);
    }
}

void PhotonManager::Room_Create_Code_FB_Login() {
    // Signing in and creating the room are separate presses: the first only opens the login, and a
    // later one goes on to the room.
    if (!Facebook_Manager::IsLoggedIn()) {
        if (Facebook_Manager* manager = Facebook_Manager::Instance.Get()) manager->FBLogin();
        return;
    }
    if (S::ReadString(Keys::MAIN_Player_NAME).empty()) return;
    if (!Network::isConnected()) {
        Network::Connect();
        return;
    }
    Network::SetNickName(S::ReadString(Keys::MAIN_Player_NAME));
    StartCodeRoom(Creating::Challenge);
    // The code is hidden for a challenge; the friend list requested next takes its place.
    SetShown(RoomCode_Obj, false);
    if (Facebook_Friend_List* friends = Facebook_Friend_List::Instance.Get()) friends->getFriends_PlayingThisGame();
}

void PhotonManager::OnJoinRoomFailed(JoinFailure, const std::string& message) {
    Debug::Log("OnJoinRoomFailed" + message);
    if (FB_Request_Accept_Join) {
        // Cleared with the first failure, so a later failed join by code is not reported as an
        // expired challenge.
        FB_Request_Accept_Join = false;
        ShowMessage(kChallengeExpiredText);
    }
}

// ---- The room list ----

void PhotonManager::DrawSimulatedRooms() {
    // Makes a fixed number of draws and drops repeats, so the list can come out shorter: A, B, A,
    // C, B leaves three rooms. The name list must not be empty, because an entry is taken on every
    // draw.
    randomFiveRooms.clear();
    for (int i = 0; i < kSimulatedRooms; ++i) {
        const std::string& name = roomNameRandomList[size_t(Random::Range(0, int(roomNameRandomList.size())))];
        if (std::find(randomFiveRooms.begin(), randomFiveRooms.end(), name) == randomFiveRooms.end())
            randomFiveRooms.push_back(name);
    }
}

// One set of figures serves all simulated rows. Time and player count are the first entries of
// their lists; only the ping is drawn at random.
void PhotonManager::PrepareSimulatedFigures() {
    serverTime = EntryOf(selectTimeList, 0);
    serverPing = selectPingList.empty() ? 0 : selectPingList[size_t(Random::Range(0, int(selectPingList.size())))];
    totalPlayer = EntryOf(selectPlayerList, 0);
}

// A row already destroyed elsewhere is skipped. The map is emptied afterwards, so no entry
// outlives its row.
void PhotonManager::ClearRoomListView() {
    for (auto& [name, row] : roomListEntries)
        if (GameObject* r = row.Get()) ::Destroy(r);
    roomListEntries.clear();
}

void PhotonManager::OnLeftLobby() {
    // The simulated rows go from view as well, but their names are kept, so the next rebuild
    // brings them back.
    cachedRoomList.clear();
    ClearRoomListView();
}

void PhotonManager::OnRoomListUpdate(const std::vector<RoomListing>& rooms) {
    // Must come before the final rebuild, so the first list from the server already appears
    // together with the simulated rooms.
    PrepareSimulatedRooms();
    roonInfo = rooms;
    // Chosen: the service hands over the whole list each time, so a room that is not in
    // it has gone, as one marked removed would have.
    std::map<std::string, RoomListing> kept;
    for (const RoomListing& room : rooms) {
        Debug::Log("Room Code : " + room.name + " MMMMM : " + RoomCode);
        // Full or private rooms that are closed or hidden get no row. The map also sorts the rest
        // by name.
        if (room.isOpen && room.isVisible) kept[room.name] = room;
    }
    cachedRoomList = std::move(kept);
    RebuildRoomList();
}

void PhotonManager::RebuildRoomList() {
    // All rows are made again instead of being matched one by one, so `roomListEntries` is empty
    // here and the name check below sees only rows of this pass.
    ClearRoomListView();
    for (const auto& [name, room] : cachedRoomList) {
        const int minutes = ScoreExtensions::IntOf(room.customProperties, RoomProps::currentRoomTime);
        const int ping = ScoreExtensions::IntOf(room.customProperties, RoomProps::MaxPingKey);
        if (GameObject* row = AddRow(name, room.playerCount, room.maxPlayers, minutes, ping, false))
            roomListEntries[name] = row;
    }
    for (const std::string& name : randomFiveRooms) {
        // Chosen: a real room of the same name keeps its row; the simulated one is left out.
        if (roomListEntries.count(name)) continue;
        // A simulated room shows one waiting player, and AddRow marks it offline.
        if (GameObject* row = AddRow(name, 1, totalPlayer, serverTime, serverPing, true)) roomListEntries[name] = row;
    }
}

GameObject* PhotonManager::AddRow(const std::string& name, int players, int maxPlayers, int minutes, int ping,
                                  bool simulated) {
    Transform* content = RoomListContent.Get();
    // Without a container or a registered template no row is made, and the callers then leave the
    // name out of `roomListEntries`.
    if (!content || !Templates::IsRegistered(kRoomListEntryTemplate)) return nullptr;
    GameObject* row = Templates::InstantiateIn(kRoomListEntryTemplate, *content);
    if (!row) return nullptr;
    row->name = kRowNamePrefix + name;
    row->transform().SetLocalScale({1, 1, 1});
    RoomListEntryPrefab* entry = row->GetComponent<RoomListEntryPrefab>();
    if (entry) {
        // The mode is set before Initialize, so it is already in place when the row is filled in.
        entry->mode = simulated ? RoomListEntryPrefab::Mode::offline : RoomListEntryPrefab::Mode::online;
        entry->Initialize(name, players, maxPlayers, minutes, ping);
    }
    return row;
}
