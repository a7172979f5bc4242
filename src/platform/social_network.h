#pragma once
// The social network as the game sees it: its SDK (initialise, log in and out, the
// user id, graph reads, picture downloads, app requests) and its chat service
// (presence and private messages between friends). The app installs the real one
// (platform/accounts/, the game's own account service); without one installed the
// SDK never initialises and the game stays a guest.
//
// Every method is called on the game thread. Answers arrive later, on the game thread:
// the SDK's from Poll, a chat client's from Service.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A downloaded picture: RGBA8, top row first.
struct SocialImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The answer to a graph read or a download.
struct GraphResult {
    std::string error;      // "" when it worked
    std::string rawResult;  // the JSON text of a graph read
    SocialImage texture;    // the picture of a download or a picture read (empty otherwise)
};

// The answer to a login.
struct LoginResult {
    bool cancelled = false;  // the player closed the login screen
    std::string error;       // why the service refused ("" when it worked or was cancelled)
};

// What the chat client reports, on the game thread from Service.
class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
    virtual void OnChatStateChange(const std::string& state) = 0;  // "Connecting", "ConnectedToFrontEnd", ...
    virtual void OnSubscribed(const std::vector<std::string>& channels) = 0;
    // A friend's presence (0 offline, 2 online, other codes as published).
    virtual void OnStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) = 0;
    virtual void OnPrivateMessage(const std::string& sender, const std::string& message, const std::string& channel) = 0;
    virtual void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                               const std::vector<std::string>& messages) = 0;
    virtual void OnUserSubscribed(const std::string& channel, const std::string& user) = 0;
    virtual void OnUserUnsubscribed(const std::string& channel, const std::string& user) = 0;
    // The client's own diagnostics: level 1 error, 2 warning, otherwise plain.
    virtual void DebugReturn(int level, const std::string& message) = 0;
};

// One chat connection. It authenticates with the SDK's session, never with a bare user id.
class ChatClient {
public:
    virtual ~ChatClient() = default;
    // Connects as the logged-in user (`userId` must be that user); false when it cannot start.
    virtual bool Connect(const std::string& appId, const std::string& appVersion, const std::string& userId) = 0;
    // Delivers what arrived to the listener; call once a frame.
    virtual void Service() = 0;
    virtual void Disconnect() = 0;
    virtual bool CanChat() const = 0;  // connected
    // Publishes the own status to the friends who subscribed (0 offline, 2 online).
    virtual void SetOnlineStatus(int status) = 0;
    // Subscribes to the presence of these users (only friends are accepted by the service).
    virtual void AddFriends(const std::vector<std::string>& userIds) = 0;
    // A private message to a friend.
    virtual void SendPrivateMessage(const std::string& target, const std::string& message) = 0;
};

class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;

    virtual bool IsInitialized() const = 0;
    // Starts initialising; `onInitComplete` runs when done (IsInitialized tells how it went),
    // `onAppHidden` when the SDK's own screens cover (false) or uncover (true) the game.
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool shown)> onAppHidden) = 0;
    virtual void ActivateApp() = 0;
    // A session is held (a sign-in that has not expired or been ended).
    virtual bool IsLoggedIn() const = 0;
    // The access token's user id, "" without a session.
    virtual std::string UserId() const = 0;
    // The session's token, "" without one. A secret: only for the game's own services.
    virtual std::string SessionToken() const { return ""; }
    // The login screen's answer: signs `name` in with `password`, making the account first
    // when `create`; `permissions` are those asked for.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, const std::string& name,
                                          const std::string& password, bool create,
                                          std::function<void(const LoginResult&)> callback) = 0;
    // Ends the session (at the service too).
    virtual void LogOut() = 0;
    // A graph read by GET of `query` ("me?fields=name", "/me/friends", "/ID/picture?...").
    virtual void API(const std::string& query, std::function<void(const GraphResult&)> callback) = 0;
    // Downloads the picture at `url` (as a graph answer gives it).
    virtual void DownloadPicture(const std::string& url, std::function<void(const GraphResult&)> callback) = 0;
    // An app request with `message` to the users `to`.
    virtual void AppRequest(const std::string& message, const std::vector<std::string>& to,
                            std::function<void(const GraphResult&)> callback) = 0;
    // Asks for the account named `name` as a friend (or accepts its request).
    virtual void RequestFriend(const std::string& name, std::function<void(const GraphResult&)> callback) = 0;
    // Names the opponent of the current room, whose picture may be read while that player
    // names this one too; "" names none.
    virtual void SetCurrentOpponent(const std::string& userId) = 0;
    // A POST of the JSON object `jsonBody` to `path` of the service, as the signed-in user;
    // the answer's JSON text comes as rawResult. A network without it refuses.
    virtual void Post(const std::string& path, const std::string& jsonBody,
                      std::function<void(const GraphResult&)> callback) {
        (void)path, (void)jsonBody;
        if (callback) callback({"this network takes no posts", "", {}});
    }
    // Runs the callbacks of finished requests; call once a frame.
    virtual void Poll() = 0;
    // A new chat client reporting to `listener` (which must outlive it).
    virtual std::unique_ptr<ChatClient> CreateChatClient(ChatListener& listener) = 0;

    // The installed network, or null.
    static SocialNetwork* Installed() { return installed_.get(); }
    // Installs `network` (null removes it).
    static void Install(std::unique_ptr<SocialNetwork> network) { installed_ = std::move(network); }

private:
    static inline std::unique_ptr<SocialNetwork> installed_;
};
