#pragma once
// The home scene's lobby controller: it keeps the game connected to the multiplayer
// service and in its lobby, publishes the player's name, avatar and country, and runs
// the four ways into a match (quick match, a named room, a private code, the room list,
// whose simulated rows start a match against the AI) and the waiting room that follows a
// join: one entry per member, automatic readiness, the master's start countdown and the
// synced load of the match. Every reference may be left unset; unset ones are skipped.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/network.h"
#include "platform/sequence.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

class HomeNameEntry;
class PlayerListCustom;

class PhotonManager : public NetworkCallbacks {
public:
    static inline Ref<PhotonManager> Instance;
    // Back to no instance (tests).
    static void ResetStatics() { Instance = nullptr; }

    // Templates the scene registers: one room-list row, one waiting-room entry.
    static inline const std::string kRoomListEntryTemplate = "RoomListEntryPrefab";
    static inline const std::string kPlayerListEntryTemplate = "PlayerListEntryPrefab";
    // Rows are named after their room, entries after their actor number (simulated ones
    // after their place, 1 the player, 2 the opponent).
    static inline const std::string kRowNamePrefix = "Row_";
    static inline const std::string kEntryNamePrefix = "Entry_";
    static inline const std::string kSimulatedEntryNamePrefix = "Simulated_";

    static constexpr float kWatchdogSeconds = 1.f;
    // Chosen: a failed connection is retried after 1 s, then twice as long each time up to
    // 30 s, each wait shortened or lengthened by up to a quarter at random, so a server
    // that comes back is not met by every game at once.
    static constexpr float kReconnectFirstSeconds = 1.f;
    static constexpr float kReconnectMaxSeconds = 30.f;
    static constexpr float kReconnectJitter = 0.25f;
    static constexpr float kLobbyCheckDelaySeconds = 5.f;
    static constexpr float kLobbyCheckSeconds = 1.f;
    static constexpr float kServerWaitSeconds = 0.3f;
    // The lobby wait tells the player once it has run this long, and keeps waiting.
    static constexpr float kLobbyWaitNoticeSeconds = 15.f;
    // Chosen: a random join that finds nothing is tried once more after a short random
    // pause before a room is made, so two players searching at once meet in one room.
    static constexpr float kRandomRetryMinSeconds = 0.4f;
    static constexpr float kRandomRetryMaxSeconds = 1.4f;
    static constexpr int kRandomJoinTries = 2;
    // A drawn room code or quick-match name that the server already has is drawn again,
    // this many times at most.
    static constexpr int kNameDraws = 8;
    static constexpr int kCodeMin = 1000, kCodeMax = 9999;
    static constexpr int kQuickPlayers = 2, kQuickMinutes = 2, kQuickPing = 500;
    static constexpr int kMinPlayers = 2, kMaxPlayers = 8;
    static constexpr int kMinRoomNameCharacters = 3;
    static constexpr int kSimulatedRooms = 5;
    static constexpr float kCodeCheckSeconds = 3.f;
    static constexpr float kUnselectedTabScale = 0.8f;
    static constexpr float kSortDelaySeconds = 0.001f;
    static constexpr float kJoinWaitSeconds = 20.f;
    static constexpr float kLeftJoinWaitSeconds = 10.f;
    static constexpr float kCreateBlockSeconds = 2.2f;
    static constexpr int kStartCountdown = 3;
    static constexpr Vector2 kSimulatedPlayerPlace{-250, 45.4f};
    static constexpr Vector2 kSimulatedAiPlace{250, 45.4f};
    static constexpr int kSimulatedAvatars = 4;  // the AI's picture is one of the first four

    static constexpr const char* kInvalidDetailText = "PLEASE ENTER VALID DETAIL.";
    static constexpr const char* kRoomExistsText = "ENTERED ROOM NAME IS ALREADY EXITS";
    static constexpr const char* kChallengeExpiredText = "Your Friend's challenge has expired!";
    static constexpr const char* kLobbySlowText = "STILL LOOKING FOR THE SERVER...\nPLEASE WAIT.";

    // ---- Connection and lobby ----
    int Avtar_ID = 1;
    Ref<HomeNameEntry> names;  // the name fields, avatar glows and message dialog
    Ref<GameObject> loadingEnterName;  // connecting indicator

    void CheckConnection();
    void ReConnectPhoton();
    void OnLoginButtonClicked();
    void BT_Setting_Back_OnSavePlayerName();
    void FB_Login_Photon(const std::string& name);
    void BT_Avtar_Index_SET(int val);
    void SkipUserName();
    void OnRoomListButtonClicked();

    // ---- Rooms ----
    std::map<std::string, RoomListing> cachedRoomList;
    std::map<std::string, Ref<GameObject>> roomListEntries;
    std::vector<RoomListing> roonInfo;
    Ref<Transform> RoomListContent;
    // Chosen: 2 to 4 players, matches of 2, 3 or 5 minutes, and ping labels of 100, 300 or
    // 500 ms, the quick match's own figures among them.
    std::vector<int> selectPlayerList{2, 3, 4}, selectTimeList{2, 3, 5}, selectPingList{100, 300, 500};
    int selectMaxPlayer = 2, selectedTime = 2, selectedPing = 100;
    Ref<Dropdown> playerSelect, TimeDrop, pingDrop;
    static const std::array<std::string, 25> roomNameRandomList;
    static const std::array<std::string, 50> playerNameRandomListIndia;
    static const std::array<std::string, 50> playerNameRandomListPakistan;
    static const std::array<std::string, 15> playerNameRandomList;
    std::vector<std::string> randomFiveRooms;
    int totalPlayer = 0, serverTime = 0, serverPing = 0;
    bool private_Room = false, Join_Private = false, Is_Room_Found = false;
    std::string RoomCode;
    bool FB_Request_Accept_Join = false;
    Ref<GameObject> Create_Room_Can, Join_Room_Can;
    std::array<Ref<GameObject>, 2> Create_Join_selected;
    Ref<GameObject> createJoin, playerList, Create_Join_WithCode_Can, Private_Room_BG, RoomCode_Obj;
    Ref<Text> RoomCode_TXT;
    Ref<GameObject> FB_Friend_BT_Obj;
    Ref<InputField> RoomNameInputField, RoomCode_NameInput;
    Ref<Button> Button_JoinRoom_Obj;

    void BT_Create_Room();
    void BT_Join_Room();
    void playerSelectDropDownValue(int index);
    void TimeSelectDropDownValue(int index);
    void PingDropDownValue(int index);
    void OnCreateRoomButtonClicked();
    void CreateRandomRoom();
    void OnJoinRandomRoomButtonClicked();
    void Create_Or_Join_PrivateRoom();
    void Room_Create_Code_2();
    void BT_JoinRoom_WithCode();
    void Room_Create_Code_FB_Login();
    void customRooms(const std::string& nickName, int avtar, int country);
    // Rows of the room list: the real rooms of the cache, then the simulated ones.
    void RebuildRoomList();
    // Draws the simulated rooms and builds their rows, once per home scene.
    void PrepareSimulatedRooms();
    void ClearRoomListView();

    // ---- Waiting room ----
    std::optional<std::map<int, Ref<PlayerListCustom>>> playerListEntries;
    Ref<Transform> InsideRoomPanel;
    Ref<Button> StartGameButton, RoomCreateButton;
    Vector3 right{0, 0, 0}, left{0, 0, 0};
    Ref<GameObject> Wait_Join_Demo_Player;
    bool joinTimerStart = false;
    float joinTimeValue = kJoinWaitSeconds;
    Ref<Text> joinTimeShow, gameStartTxt;
    int startWait_Time = kStartCountdown;
    bool checkbothReady = false;
    Ref<GameObject> backBtStart;

    void OnLeaveGameButtonClicked();
    // A room is asked for again (a room-list row): an earlier leave no longer turns it away.
    void WantRoom() { roomAbandoned_ = false; }
    void OnStartGameButtonClicked();
    bool CheckPlayersReady() const;
    void LocalPlayerPropertiesUpdated();
    // Starts the start countdown unless one is counting already.
    void StartCountdown();

    // ---- Engine and service ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnConnectedToServer() override;
    void OnLeftLobby() override;
    void OnRoomListUpdate(const std::vector<RoomListing>& rooms) override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;
    void OnCreateRoomFailed(JoinFailure failure, const std::string& message) override;
    void OnJoinRoomFailed(JoinFailure failure, const std::string& message) override;
    void OnJoinRandomFailed(JoinFailure failure, const std::string& message) override;
    void OnPlayerEnteredRoom(const NetMember& member) override;
    void OnPlayerLeftRoom(const NetMember& member) override;
    void OnMasterClientSwitched(NetPlayer master) override;
    void OnPlayerPropertiesUpdate(NetPlayer player, const NetProperties& changed) override;

    static inline int avatarCount = 8;  // avatars the scene offers, numbered from 1
    // The stored avatar, or the default when it is outside the avatars (1..avatarCount).
    static int StoredAvatar();
    // The stored theme as a country, or India when it is neither.
    static int StoredCountry();
    // Publishes the local "Avtar" and "Country".
    static void PublishLooks();

private:
    void BindDropdowns();
    // The create (0) or join (1) tab.
    void SelectTab(int tab);
    Sequence WaitForServer();
    Sequence CheckCodeJoin();
    Sequence StartCountdownSteps();
    Sequence CustomRoomCountdown();
    Sequence RetryRandomJoin();
    Sequence UnblockCreateLater();
    void ShowMessage(const std::string& text);
    void ShowRoomPanel();
    void CreateQuickRoom();
    // The room being made, so a name the server already has is drawn again.
    enum class Creating { None, Quick, Code, Challenge, Named };
    // Makes a private room with a fresh code and shows its waiting room.
    void StartCodeRoom(Creating kind);
    void CreateCodeRoom();
    void DrawSimulatedRooms();
    void PrepareSimulatedFigures();
    GameObject* AddRow(const std::string& name, int players, int maxPlayers, int minutes, int ping, bool simulated);
    void AddEntry(const NetMember& member);
    void RunJoinTimer();
    void ConsumeMasterPosition();
    void DestroyEntries();
    void ClearSimulatedEntries();

    Creating creating_ = Creating::None;
    int draws_ = 0;
    std::string pendingCode_;
    bool searching_ = false;
    bool roomAbandoned_ = false;  // the player left the waiting room before its room came
    bool simulatedDrawn_ = false;
    int randomTries_ = 0;
    bool lobbyCheckRunning_ = false;
    float reconnectWait_ = 0.f;
    double nextReconnectAt_ = 0.0;
    bool countdownRunning_ = false;
    bool customRoomRunning_ = false;
    std::vector<Ref<GameObject>> simulatedEntries_;
};
