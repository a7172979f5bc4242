/*
 * Talks to an account service over HTTP for sign-in, JSON and picture requests, and chat. Requests
 * run on a background worker, which queues a closure for each answer; the network object's Poll
 * runs those closures, so callbacks and changes to the session stay on the game thread. Chat has
 * its own polling thread and sender, and hands events over in the same way through Service.
 * Session requests copy the token and address when they are posted, so a later sign-out does not
 * alter them.
 */
#include "platform/accounts/accounts_network.h"

#include <httplib.h>
#include <stb/stb_image.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>

#include "platform/accounts/background_worker.h"

namespace accounts {

namespace {

using json = nlohmann::json;
using Log = std::function<void(const std::string&)>;

constexpr int kConnectTimeoutSeconds = 5;
constexpr int kEventWaitSeconds = 10;      // one long poll; the service holds it at most 20
// Must stay longer than the long poll: 20 s against a wait of 10 s, so a poll without events ends
// with the service's answer and not with a timeout.
constexpr int kReadTimeoutSeconds = kEventWaitSeconds + 10;
constexpr int kRetryMilliseconds = 1000;  // after a failed poll

// A client for the service; KITE_ACCOUNTS_CA names a certificate file to trust for https.
std::unique_ptr<httplib::Client> MakeClient(const std::string& baseUrl) {
    // Each request job makes its own client, so jobs share no connection state; the chat's event
    // loop keeps one client for its whole run.
    auto client = std::make_unique<httplib::Client>(baseUrl);
    client->set_connection_timeout(kConnectTimeoutSeconds);
    client->set_read_timeout(kReadTimeoutSeconds);
    if (const char* ca = std::getenv("KITE_ACCOUNTS_CA")) client->set_ca_cert_path(ca);
    return client;
}

httplib::Headers Bearer(const std::string& token) {
    httplib::Headers headers;
    // Without a token the header is left out altogether, not sent empty.
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return headers;
}

// The service's reason for a refusal, or the transport's.
std::string ErrorOf(const httplib::Result& result) {
    // A result without a response must not be dereferenced, so the transport failure is tested
    // first. An empty return means a status from 200 to 299, and callers use it as their test for
    // success.
    if (!result) return "the account service cannot be reached (" + httplib::to_string(result.error()) + ")";
    if (result->status >= 200 && result->status < 300) return "";
    // With exceptions off, a body that is not JSON parses to a discarded value; it is no object,
    // so the message falls back to the status number, for example 502.
    json body = json::parse(result->body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"];
    return "the account service answered " + std::to_string(result->status);
}

// A graph answer from an HTTP one: a picture is decoded, JSON is kept as text.
GraphResult ToGraphResult(const httplib::Result& result) {
    GraphResult answer;
    answer.error = ErrorOf(result);
    if (!answer.error.empty()) return answer;
    // rfind from position 0 is a prefix test: "image/png" goes on to the decoder,
    // "application/json" is returned as text.
    if (result->get_header_value("Content-Type").rfind("image/", 0) != 0) {
        answer.rawResult = result->body;
        return answer;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the picture holds, so the buffer is w * h
    // * 4 bytes; 50 by 50 gives 10000. `channels` receives the picture's own count, which is not
    // needed here.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(result->body.data()),
                                            int(result->body.size()), &w, &h, &channels, 4);
    if (!pixels) {
        answer.error = "the picture cannot be decoded";
        return answer;
    }
    answer.texture.width = w;
    answer.texture.height = h;
    // Copied before the free, because the buffer belongs to the decoder. Converting w first makes
    // the whole product size_t instead of int.
    answer.texture.rgba.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return answer;
}

// "me/friends" becomes "/me/friends", an empty query becomes "/", and a path that starts with a
// slash is unchanged.
std::string AsPath(const std::string& query) { return query.empty() || query.front() != '/' ? "/" + query : query; }

// A chat connection: one thread long-polls the events, another sends; what arrives
// waits for Service on the game thread.
class AccountsChat : public ChatClient {
public:
    // The listener is kept by reference and called from Service, so it must live for as long as
    // Service may be called.
    AccountsChat(std::string baseUrl, std::string token, std::string userId, ChatListener& listener, Log log)
        : baseUrl_(std::move(baseUrl)), token_(std::move(token)), userId_(std::move(userId)), listener_(listener),
          log_(std::move(log)) {}
    ~AccountsChat() override { Disconnect(); }

    bool Connect(const std::string&, const std::string&, const std::string& userId) override {
        // Refuses a second connection, an empty token, and a user other than the one this client
        // was made for.
        if (running_ || token_.empty() || userId != userId_) return false;
        // Set before the thread starts, since the loop in Poll ends as soon as it reads false.
        running_ = true;
        poller_ = std::thread([this] { Poll(); });
        return true;
    }
    void Service() override {
        std::deque<std::function<void()>> ready;
        {
            // Only the swap happens under the lock. A listener may call back into this object, for
            // instance Disconnect, which takes the same mutex and would deadlock if it were still
            // held. What arrives during the calls waits for the next Service.
            std::lock_guard lock(mutex_);
            ready.swap(arrived_);
        }
        for (auto& call : ready) call();
    }
    void Disconnect() override {
        if (!running_) return;
        // The flag goes down first, so the loop cannot take another turn after its request is
        // stopped. Taking the mutex before the notify also means a poller about to wait either
        // sees the flag or is already waiting, so the wake-up is not lost.
        running_ = false;
        {
            std::lock_guard lock(mutex_);
            // The pointer refers to a client local to Poll. Poll sets and clears it under this
            // mutex, so it is not used once that client is gone.
            if (pollClient_) pollClient_->stop();
        }
        wake_.notify_all();
        if (poller_.joinable()) poller_.join();
        sender_.reset();  // its jobs finish first
        auto client = MakeClient(baseUrl_);
        // This request runs on the calling thread, so it gets a read timeout of 5 s in place of
        // the usual 20.
        client->set_read_timeout(kConnectTimeoutSeconds);
        client->Post("/chat/disconnect", Bearer(token_), "{}", "application/json");
        connected_ = false;
        // The listener hears of it at the next Service; when the destructor disconnects, the call
        // is dropped with the queue.
        Arrive([this] { listener_.OnDisconnected(); });
    }
    bool CanChat() const override { return connected_; }
    void SetOnlineStatus(int status) override { Send("/chat/status", {{"status", status}}); }
    void AddFriends(const std::vector<std::string>& userIds) override { Send("/chat/friends", {{"ids", userIds}}); }
    void SendPrivateMessage(const std::string& target, const std::string& message) override {
        Send("/chat/message", {{"to", target}, {"text", message}});
    }

private:
    void Arrive(std::function<void()> call) {
        std::lock_guard lock(mutex_);
        arrived_.push_back(std::move(call));
    }
    void Debug(int level, const std::string& text) {
        // The log runs at once on the current thread, which may be the poller or the sender, so it
        // must accept calls from several threads. The listener is told later, from Service.
        log_(text);
        Arrive([this, level, text] { listener_.DebugReturn(level, text); });
    }
    void Send(const std::string& path, const json& body) {
        if (!sender_) sender_ = std::make_unique<BackgroundWorker>();
        // The body is turned into text before posting, so the job owns what it sends and the
        // caller's JSON may go away.
        sender_->Post([this, path, text = body.dump()] {
            const std::string error = ErrorOf(MakeClient(baseUrl_)->Post(path.c_str(), Bearer(token_), text, "application/json"));
            if (!error.empty()) Debug(2, "chat: " + path + " refused: " + error);
        });
    }
    // The event loop of the connection.
    void Poll() {
        std::unique_ptr<httplib::Client> client = MakeClient(baseUrl_);
        {
            std::lock_guard lock(mutex_);
            pollClient_ = client.get();
        }
        Arrive([this] { listener_.OnChatStateChange("ConnectingToFrontEnd"); });
        // Decides what each turn asks for: /chat/connect until that has succeeded once, then
        // events. A failed poll does not reset it, so the listener is told of the connection only
        // once per Connect.
        bool announced = false;
        while (running_) {
            httplib::Result result =
                announced ? client->Get(("/chat/events?wait=" + std::to_string(kEventWaitSeconds)).c_str(), Bearer(token_))
                          : client->Post("/chat/connect", Bearer(token_), "{}", "application/json");
            // Checked again because stopping the client makes the request return an error, which
            // would otherwise be reported as a failure.
            if (!running_) break;
            // The token is fixed for this client, so the loop ends instead of retrying. running_
            // stays true, which lets Disconnect still join the thread.
            if (result && result->status == 401) {
                Debug(1, "chat: the session is no longer valid");
                break;
            }
            const std::string error = ErrorOf(result);
            if (!error.empty()) {
                Debug(2, "chat: " + error);
                std::unique_lock lock(mutex_);
                // A timed wait on the condition, not a sleep, so Disconnect can cut the second
                // short.
                wake_.wait_for(lock, std::chrono::milliseconds(kRetryMilliseconds), [this] { return !running_; });
                continue;
            }
            if (!announced) {
                announced = true;
                // Set on the polling thread, so CanChat may turn true shortly before the listener
                // receives OnConnected.
                connected_ = true;
                Arrive([this] {
                    listener_.OnChatStateChange("ConnectedToFrontEnd");
                    listener_.OnConnected();
                });
                continue;
            }
            json answer = json::parse(result->body, nullptr, false);
            // An answer without an events array is skipped, and the next poll follows without the
            // retry delay.
            if (!answer.is_object() || !answer["events"].is_array()) continue;
            for (const json& e : answer["events"]) Deliver(e);
        }
        std::lock_guard lock(mutex_);
        pollClient_ = nullptr;
    }
    void Deliver(const json& e) {
        if (!e.is_object()) return;
        const std::string kind = e.value("kind", "");
        if (kind == "status" && e["user"].is_string() && e["status"].is_number_integer()) {
            // The fields are copied out of the JSON, because the answer holding it is gone by the
            // time Service runs the call.
            Arrive([this, user = e["user"].get<std::string>(), status = e["status"].get<int>()] {
                listener_.OnStatusUpdate(user, status, false, "");
            });
        } else if (kind == "message" && e["from"].is_string() && e["text"].is_string()) {
            Arrive([this, from = e["from"].get<std::string>(), text = e["text"].get<std::string>()] {
                // The third argument joins the local id and the sender's: user "u7" hearing from
                // "u9" gets "u7:u9".
                listener_.OnPrivateMessage(from, text, userId_ + ":" + from);
            });
        }
    }

    std::string baseUrl_, token_, userId_;
    ChatListener& listener_;
    Log log_;
    // Atomic because the polling thread and the calling thread both use them without taking the
    // mutex.
    std::atomic<bool> running_{false}, connected_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> arrived_;
    httplib::Client* pollClient_ = nullptr;
    std::thread poller_;
    std::unique_ptr<BackgroundWorker> sender_;
};

class AccountsNetwork : public SocialNetwork {
public:
    AccountsNetwork(std::shared_ptr<const ServiceAddress> address, Log log)
        : address_(std::move(address)), log_(std::move(log)) {}
    ~AccountsNetwork() override {
        // Only posts the sign-out; the worker then sends it while it is being destroyed.
        if (!token_.empty()) LogOut();
    }

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onAppHidden) override {
        onAppHidden_ = std::move(onAppHidden);
        // Chosen: the SDK is ready once it knows where the service is; whether it answers
        // shows at the first request.
        initialized_ = true;
        // Goes through the queue, so the callback comes from a later Poll and not from inside
        // Init.
        if (onInitComplete) completions_.Push(std::move(onInitComplete));
    }
    void ActivateApp() override {}
    bool IsLoggedIn() const override { return !token_.empty(); }
    std::string SessionToken() const override { return token_; }
    std::string UserId() const override { return userId_; }

    // With `create`, the account is made first with the same name and password. A refused sign-up
    // skips the sign-in, and its reason reaches the callback as the result's error.
    void LogInWithReadPermissions(const std::vector<std::string>&, const std::string& name,
                                  const std::string& password, bool create,
                                  std::function<void(const LoginResult&)> callback) override {
        worker_.Post([this, name, password, create, callback] {
            // Read once, so sign-up, sign-in and the session kept afterwards all use the same
            // address even if the shared one changes meanwhile.
            const std::string url = address_->url();
            auto client = MakeClient(url);
            const std::string body = json{{"name", name}, {"password", password}}.dump();
            LoginResult result;
            if (create) result.error = ErrorOf(client->Post("/signup", body, "application/json"));
            std::string token, id;
            if (result.error.empty()) {
                httplib::Result in = client->Post("/signin", body, "application/json");
                result.error = ErrorOf(in);
                json answer = result.error.empty() ? json::parse(in->body, nullptr, false) : json();
                if (result.error.empty() && answer.is_object()) {
                    token = answer.value("token", "");
                    id = answer.value("id", "");
                }
                // A successful status without both token and id counts as a failure, so half a
                // session is not stored.
                if (result.error.empty() && (token.empty() || id.empty())) result.error = "the sign-in answer is not one";
            }
            if (!result.error.empty()) log_("accounts: sign-in refused: " + result.error);
            completions_.Push([this, result, token, id, url, callback] {
                // Runs from Poll, so the session changes on the game thread. It is set before the
                // callback, which can use it at once; after a failure, an earlier session stays as
                // it was.
                if (result.error.empty()) {
                    token_ = token;
                    userId_ = id;
                    sessionUrl_ = url;
                }
                if (callback) callback(result);
            });
        });
    }
    void LogOut() override {
        if (token_.empty()) return;
        // Token and address are copied because the members are cleared right below. The local
        // session ends at once, whatever the service answers; a refusal is only logged.
        worker_.Post([this, token = token_, url = sessionUrl_] {
            const std::string error = ErrorOf(MakeClient(url)->Post("/signout", Bearer(token), "{}", "application/json"));
            if (!error.empty()) log_("accounts: sign-out: " + error);
        });
        token_.clear();
        userId_.clear();
    }
    void API(const std::string& query, std::function<void(const GraphResult&)> callback) override {
        Get(AsPath(query), std::move(callback));
    }
    void DownloadPicture(const std::string& url, std::function<void(const GraphResult&)> callback) override {
        // Chosen: pictures come only from the account service, so a graph answer cannot
        // send the game to fetch from anywhere else.
        if (url.empty() || url.front() != '/') {
            // Even an immediate refusal is queued, so the caller's callback does not run inside
            // its own request.
            completions_.Push([callback] {
                if (callback) callback({"only the account service's pictures are downloaded", "", {}});
            });
            return;
        }
        Get(url, std::move(callback));
    }
    void AppRequest(const std::string&, const std::vector<std::string>&,
                    std::function<void(const GraphResult&)> callback) override {
        completions_.Push([callback] {
            if (callback) callback({"the account service sends no app requests", "", {}});
        });
    }
    void RequestFriend(const std::string& name, std::function<void(const GraphResult&)> callback) override {
        PostJson("/friends/request", {{"name", name}}, std::move(callback));
    }
    void SetCurrentOpponent(const std::string& userId) override {
        // The empty callback means the answer is ignored; the completion tests for it before
        // calling.
        PostJson("/me/opponent", {{"id", userId}}, {});
    }
    void Post(const std::string& path, const std::string& jsonBody,
              std::function<void(const GraphResult&)> callback) override {
        // Parsed here so that a malformed body, or an array, is refused without a request.
        // PostJson writes the parsed value out again, so its spacing may differ from the caller's
        // text.
        json body = json::parse(jsonBody, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            completions_.Push([callback] {
                if (callback) callback({"the body is not a JSON object", "", {}});
            });
            return;
        }
        PostJson(AsPath(path), body, std::move(callback));
    }
    // Has to be called regularly on the game thread, since the request callbacks run only from
    // here.
    void Poll() override { completions_.RunAll(); }
    std::unique_ptr<ChatClient> CreateChatClient(ChatListener& listener) override {
        // The chat client takes its own copy of the session, so a new sign-in needs a new client.
        // One made before sign-in has an empty token, and its Connect returns false.
        return std::make_unique<AccountsChat>(SessionUrl(), token_, userId_, listener, log_);
    }

private:
    void Get(const std::string& path, std::function<void(const GraphResult&)> callback) {
        // The captures are evaluated on the calling thread, so the worker does not read the
        // session members while the game thread may change them.
        worker_.Post([this, path, token = token_, url = SessionUrl(), callback] {
            GraphResult answer = ToGraphResult(MakeClient(url)->Get(path.c_str(), Bearer(token)));
            completions_.Push([answer = std::move(answer), callback] {
                if (callback) callback(answer);
            });
        });
    }
    void PostJson(const std::string& path, const json& body, std::function<void(const GraphResult&)> callback) {
        worker_.Post([this, path, text = body.dump(), token = token_, url = SessionUrl(), callback] {
            GraphResult answer =
                ToGraphResult(MakeClient(url)->Post(path.c_str(), Bearer(token), text, "application/json"));
            completions_.Push([answer = std::move(answer), callback] {
                if (callback) callback(answer);
            });
        });
    }

    // Where a request of the session goes: the service that signed it in.
    std::string SessionUrl() const { return token_.empty() ? address_->url() : sessionUrl_; }

    std::shared_ptr<const ServiceAddress> address_;
    Log log_;
    bool initialized_ = false;
    std::function<void(bool)> onAppHidden_;
    std::string token_, userId_, sessionUrl_;  // the session; game thread only
    Completions completions_;
    BackgroundWorker worker_;  // last: it stops (finishing its jobs) before the rest goes
};

}  // namespace

// Destroying the returned object can take as long as its unfinished requests, because its worker
// completes them first.
std::unique_ptr<SocialNetwork> MakeAccountsNetwork(std::shared_ptr<const ServiceAddress> address, Log log) {
    return std::make_unique<AccountsNetwork>(std::move(address), std::move(log));
}

}  // namespace accounts
