/*
 * Keeps one chat client at a time and passes what it reports to the home scene's callbacks, where
 * these are set. Connect replaces the client, Update services it each frame, and the listener
 * methods receive its events. ChallengeMessage builds the text that OnPrivateMessage later takes
 * apart with SplitMessage, so the two must change together. Without a client nothing is sent, but
 * the friends list is kept for OnConnected.
 */
#include "menus/chat_status_manager.h"

#include "platform/debug.h"
#include "platform/network.h"

void Chat_Status_Manager::ResetStatics() { instance = nullptr; }

void Chat_Status_Manager::Awake() {
    instance = this;
    StoredSettingsRoutines::CaptureOldData(capture);
    // At wake-up, so that no start-up step of the scene connects with another version.
    Network::SetGameVersion(GameVersionCode);
}

void Chat_Status_Manager::Start() {
    Debug::Log("GameVersionCode : " + GameVersionCode);
    if (chatAppId.empty()) Debug::LogError("You need to set the chat app ID in the chat settings in order to continue.");
}

void Chat_Status_Manager::Connect(const std::string& UserName) {
    SocialNetwork* network = SocialNetwork::Installed();
    // Returns before touching a client that already exists, so a call that cannot succeed leaves
    // the present connection alone.
    if (chatAppId.empty() || !network) return;
    if (chatClient) chatClient->Disconnect();
    chatClient = network->CreateChatClient(*this);
    // Set before connecting, because OnConnected logs it and OnPrivateMessage compares senders
    // with it.
    USER_NAME = UserName;
    if (!chatClient->Connect(chatAppId, kChatAppVersion, UserName)) {
        Debug::LogWarning("Chat: cannot connect as " + UserName);
        // A null client is the mark of no connection that Update and the sending methods test.
        chatClient.reset();
    }
}

void Chat_Status_Manager::Update() {
    if (chatClient) chatClient->Service();
}

void Chat_Status_Manager::OnDestroy() {
    if (chatClient) chatClient->Disconnect();
    chatClient.reset();
    // Cleared only by the manager it points to: if a newer one woke before this one was destroyed,
    // that one stays registered.
    if (instance.Get() == this) instance = nullptr;
}

void Chat_Status_Manager::OnApplicationQuit() {
    if (chatClient) chatClient->Disconnect();
}

void Chat_Status_Manager::Add_Friend_As_Chat(const std::vector<std::string>& friendsIDs) {
    // Each call replaces the earlier list, so OnConnected asks only for the latest one.
    FriendsList = friendsIDs;
    if (chatClient) chatClient->AddFriends(friendsIDs);
}

void Chat_Status_Manager::challengeFriend_Invite(const std::string& id, const std::string& message) {
    Debug::Log("Chat: a challenge to " + id + (chatClient ? "" : " not sent: no chat connection"));
    if (chatClient) chatClient->SendPrivateMessage(id, message);
}

std::string Chat_Status_Manager::ChallengeMessage(const std::string& name, const std::string& code) {
    std::string escaped;
    for (char c : name) {
        if (c == '\\' || c == ';') escaped += '\\';
        escaped += c;
    }
    // The name "a;b" with the code "42" gives the tag, then ";a\;b;42", which SplitMessage turns
    // back into three pieces.
    return std::string(kInviteTag) + ";" + escaped + ";" + code;
}

std::vector<std::string> Chat_Status_Manager::SplitMessage(const std::string& message) {
    // Starting with one empty piece means an empty message gives one piece, and "a;" gives two,
    // the last one empty.
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < message.size(); ++i) {
        // The character after a backslash is taken as it stands; a backslash that ends the message
        // has nothing to escape and is kept.
        if (message[i] == '\\' && i + 1 < message.size()) {
            pieces.back() += message[++i];
        } else if (message[i] == ';') {
            pieces.emplace_back();
        } else {
            pieces.back() += message[i];
        }
    }
    return pieces;
}

void Chat_Status_Manager::OnConnected() {
    Debug::Log("Chat connected as " + USER_NAME);
    if (chatClient) chatClient->SetOnlineStatus(kStatusOnline);
    // Friends added before the connection was up are asked for again.
    if (chatClient && !FriendsList.empty()) chatClient->AddFriends(FriendsList);
}

void Chat_Status_Manager::OnDisconnected() { Debug::Log("Chat disconnected"); }

void Chat_Status_Manager::OnChatStateChange(const std::string& state) { Debug::Log("Chat state: " + state); }

void Chat_Status_Manager::OnSubscribed(const std::vector<std::string>&) {
    if (chatClient) chatClient->SetOnlineStatus(kStatusOnline);
}

void Chat_Status_Manager::OnStatusUpdate(const std::string& user, int status, bool, const std::string&) {
    Debug::Log("Status change for: " + user + " to: " + std::to_string(status));
    if (onStatusUpdate) onStatusUpdate(user, status);
}

void Chat_Status_Manager::OnPrivateMessage(const std::string& sender, const std::string& message, const std::string&) {
    Debug::Log("Chat: a private message from " + sender);
    if (sender == USER_NAME || message.find(kInviteTag) == std::string::npos) return;
    // Reported before the split, so a tagged message with fewer than three pieces still reaches
    // this callback but opens no dialog.
    if (onChallengeFrom) onChallengeFrom(sender);
    const std::vector<std::string> pieces = SplitMessage(message);
    if (pieces.size() < 3) return;
    if (showInvitationDialog) showInvitationDialog("invited", pieces[1], pieces[2], 0);
}

void Chat_Status_Manager::OnGetMessages(const std::string&, const std::vector<std::string>&,
                                        const std::vector<std::string>&) {}
void Chat_Status_Manager::OnUserSubscribed(const std::string&, const std::string&) {}
void Chat_Status_Manager::OnUserUnsubscribed(const std::string&, const std::string&) {}

void Chat_Status_Manager::DebugReturn(int level, const std::string& message) {
    if (level == 1) Debug::LogError(message);
    else if (level == 2) Debug::LogWarning(message);
    else Debug::Log(message);
}
