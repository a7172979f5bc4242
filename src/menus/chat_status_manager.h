#pragma once
// The chat presence manager of the home scene. When it is created, before the home screen
// starts, it copies the earlier version's progress into memory and erases the store, for
// the home screen's start to restore. It carries the game's version code, and it is the
// chat connection of a logged-in player: friends' presence and the challenges they send.
//
// The challenge message is "INVITE_TO_PLAY_PRIVATE;" + name + ";" + code. Chosen: a name
// may hold ";", so in the name "\" is sent as "\\" and ";" as "\;"; the receiver splits
// only at a ";" with no "\" before it and undoes the escapes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "menus/stored_settings_routines.h"
#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/social_network.h"

class Chat_Status_Manager : public Behaviour, public ChatListener {
public:
    static constexpr const char* kInviteTag = "INVITE_TO_PLAY_PRIVATE";
    static constexpr const char* kChatAppVersion = "1.0";
    static constexpr int kStatusOffline = 0, kStatusOnline = 2;

    static inline Ref<Chat_Status_Manager> instance;  // the live manager, null when there is none
    // Back to no manager (tests).
    static void ResetStatics();

    // The game's version code: the multiplayer service's game version from wake-up (games
    // of other versions never meet), logged at start.
    std::string GameVersionCode = "1.0";
    MigrationCapture capture;  // the earlier version's progress, captured at creation
    // The chat application id; empty: no connection is possible (logged at start).
    std::string chatAppId = "kite-chat";
    std::vector<std::string> FriendsList;  // the user ids added as chat friends
    std::unique_ptr<ChatClient> chatClient;
    std::string USER_NAME;                  // the user id this client connected with

    // What the home scene's social behaviours do with what arrives (set by them; may be empty).
    std::function<void(const std::string& user, int status)> onStatusUpdate;
    std::function<void(const std::string& sender)> onChallengeFrom;
    std::function<void(const std::string& type, const std::string& name, const std::string& room, int table)>
        showInvitationDialog;

    // Connects a new chat client as the logged-in user `UserName` (its session authenticates it).
    void Connect(const std::string& UserName);
    void Add_Friend_As_Chat(const std::vector<std::string>& friendsIDs);
    void challengeFriend_Invite(const std::string& id, const std::string& message);

    // "INVITE_TO_PLAY_PRIVATE;" + the escaped name + ";" + code.
    static std::string ChallengeMessage(const std::string& name, const std::string& code);
    // The pieces of a message split at unescaped ";", escapes undone.
    static std::vector<std::string> SplitMessage(const std::string& message);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    void OnConnected() override;
    void OnDisconnected() override;
    void OnChatStateChange(const std::string& state) override;
    void OnSubscribed(const std::vector<std::string>& channels) override;
    void OnStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) override;
    void OnPrivateMessage(const std::string& sender, const std::string& message, const std::string& channel) override;
    void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override;
    void OnUserSubscribed(const std::string& channel, const std::string& user) override;
    void OnUserUnsubscribed(const std::string& channel, const std::string& user) override;
    void DebugReturn(int level, const std::string& message) override;
};
