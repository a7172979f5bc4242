/*
 * Replaces the platform's social network in tests by recording calls in public fields and queuing
 * the replies. Login, picture and graph replies all wait in one queue until Poll runs them in
 * order, so a test decides when they arrive. The login state is nothing more than userId, which a
 * successful login fills and LogOut clears. Chat clients belong to whoever asked for them; the
 * network keeps only a pointer to the newest.
 */
#pragma once
// A social network whose answers the test writes: graph reads answer from a table by
// query (or stay pending), a login succeeds or fails as told, and the chat client records
// what it is asked to send. Answers are delivered on Poll, as the real one delivers them.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/social_network.h"

// Being connected means that connectedAs is not empty, so connecting with an empty user id still
// returns true but leaves CanChat false.
class ScriptedChat : public ChatClient {
public:
    bool Connect(const std::string&, const std::string&, const std::string& userId) override {
        connectedAs = userId;
        return true;
    }
    void Service() override {}
    void Disconnect() override { connectedAs.clear(); }
    bool CanChat() const override { return !connectedAs.empty(); }
    void SetOnlineStatus(int status) override { statuses.push_back(status); }
    // Replaces the earlier list, while statuses and messages pile up in order.
    void AddFriends(const std::vector<std::string>& ids) override { friends = ids; }
    void SendPrivateMessage(const std::string& target, const std::string& message) override {
        sent.emplace_back(target, message);
    }
    std::string connectedAs;
    std::vector<int> statuses;
    std::vector<std::string> friends;
    std::vector<std::pair<std::string, std::string>> sent;
};

class ScriptedSocialNetwork : public SocialNetwork {
public:
    bool IsInitialized() const override { return true; }
    void Init(std::function<void()> done, std::function<void(bool)>) override { Later([done] { done(); }); }
    void ActivateApp() override {}
    bool IsLoggedIn() const override { return !userId.empty(); }
    std::string UserId() const override { return userId; }
    void LogInWithReadPermissions(const std::vector<std::string>&, const std::string& name, const std::string&,
                                  bool, std::function<void(const LoginResult&)> callback) override {
        logins.push_back(name);
        // The fields are read when Poll runs this, so a test can still change loginAs or
        // loginError after the call. userId is set before the callback, which therefore already
        // sees the session.
        Later([this, callback] {
            if (loginError.empty()) userId = loginAs;
            callback({false, loginError});
        });
    }
    void LogOut() override {
        userId.clear();
        ++logouts;
    }
    void API(const std::string& query, std::function<void(const GraphResult&)> callback) override {
        queries.push_back(query);
        auto answer = answers.find(query);
        if (answer == answers.end()) return;  // never answered
        // Copied now, so changing the table later does not alter an answer already queued.
        GraphResult result = answer->second;
        Later([callback, result] { callback(result); });
    }
    void DownloadPicture(const std::string& url, std::function<void(const GraphResult&)> callback) override {
        API(url, std::move(callback));
    }
    void AppRequest(const std::string&, const std::vector<std::string>&, std::function<void(const GraphResult&)>) override {}
    void RequestFriend(const std::string&, std::function<void(const GraphResult&)>) override {}
    void SetCurrentOpponent(const std::string& id) override { opponent = id; }
    void Poll() override {
        // Swapped out first because a callback may queue further work; that work waits for the
        // next Poll.
        std::deque<std::function<void()>> ready;
        ready.swap(pending_);
        for (auto& f : ready) f();
    }
    std::unique_ptr<ChatClient> CreateChatClient(ChatListener&) override {
        auto chat = std::make_unique<ScriptedChat>();
        lastChat = chat.get();
        return chat;
    }

    std::string userId;                     // "" : no session
    std::string loginAs = "7", loginError;  // what the next login does
    std::map<std::string, GraphResult> answers;
    std::vector<std::string> queries, logins;
    std::string opponent;
    int logouts = 0;
    // Not owned, and valid only while the receiver of the client keeps it.
    ScriptedChat* lastChat = nullptr;

private:
    void Later(std::function<void()> f) { pending_.push_back(std::move(f)); }
    std::deque<std::function<void()>> pending_;
};
