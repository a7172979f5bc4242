/*
 * Turns HTTP requests into calls on the account store, the presence directory and the message
 * router, and answers them. Start builds one State, registers the routes, binds the port and then
 * listens on a thread of its own, while a pool runs the handlers. Apart from sign-up and sign-in,
 * the handlers here begin by resolving the bearer token, a step that also expires silent chat
 * users and tells their watching friends. Chat handlers put events into the router and the long
 * poll takes them out. Handlers refer to State directly, so Stop ends the listener before freeing
 * it.
 */
#include "server/accounts/accounts_service.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <map>
#include <mutex>

#include "server/accounts/account_store.h"
#include "server/accounts/chat_hub.h"
#include "server/accounts/options.h"
#include "server/accounts/picture.h"
#include "server/accounts/redis_chat_hub.h"
#include "server/accounts/sign_in_limiter.h"

namespace kite::server::accounts {

namespace {

using json = nlohmann::json;

// Holds for JSON bodies; a picture upload does not pass through ReadObject and is bounded by the
// server's payload limit.
constexpr size_t kMaxJsonBytes = 4096;
// Counted in UTF-8 bytes after JSON unescaping, so a text of two-byte characters holds 256 of
// them.
constexpr size_t kMaxChatTextBytes = 512;
// The body limit can be reached first: 500 quoted five-digit ids take about 4000 bytes and fit,
// six-digit ones take about 4500 and get a 413.
constexpr size_t kMaxSubscriptions = 500;
constexpr double kMaxEventWaitSeconds = 20;
// Chosen: long polls hold a thread each, so the pool is larger than the default.
constexpr size_t kServiceThreads = 64;

// Steady time for the sign-in limiter: it does not jump when the wall clock is set, but its zero
// point is arbitrary, so compare its values only with each other.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Chosen: presence is heard by the wall clock, which front-ends on several machines share.
double PresenceSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
int64_t UnixSeconds() { return int64_t(std::time(nullptr)); }

// dump throws on a string that is not valid UTF-8; inside a handler that ends in the 500 of the
// exception handler.
void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}
// Returns void like the handlers, which lets them refuse and leave in one statement.
void Refuse(httplib::Response& res, int status, const std::string& why) { Answer(res, status, {{"error", why}}); }

// A string keeps ids above 2^53 exact for JSON readers that hold numbers as doubles.
std::string IdText(AccountId id) { return std::to_string(id); }

// A decimal account id, or 0.
AccountId ParseId(const std::string& text) {
    // Eighteen digits stay below the int64_t maximum of about 9.2e18, so the loop cannot overflow;
    // nineteen could.
    if (text.empty() || text.size() > 18) return 0;
    AccountId id = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        // "42" goes 0, 4, 42. Leading zeros are accepted, so "007" is 7, while a sign or a blank
        // has already returned 0.
        id = id * 10 + (c - '0');
    }
    return id;
}

// The JSON object of a request body, or nothing (answered with why).
std::optional<json> ReadObject(const httplib::Request& req, httplib::Response& res) {
    // Tested before parsing, because the server's own limit is set for pictures and may let a
    // larger body through to here.
    if (req.body.size() > kMaxJsonBytes) {
        Refuse(res, 413, "the body is larger than 4096 bytes");
        return std::nullopt;
    }
    // The last argument turns exceptions off: malformed text gives a discarded value instead. An
    // array or a bare number parses, but is refused too, since callers look fields up by key.
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        Refuse(res, 400, "the body is not a JSON object");
        return std::nullopt;
    }
    return body;
}

// The string field `key` of `body`, or nothing (answered with why).
std::optional<std::string> Field(const json& body, const char* key, httplib::Response& res) {
    // Types are not converted: {"id":"7"} passes and {"id":7} is a 400.
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) {
        Refuse(res, 400, std::string("\"") + key + "\" is missing or not a string");
        return std::nullopt;
    }
    return it->get<std::string>();
}

json AccountList(const std::vector<Account>& accounts) {
    // Starting from an array makes an empty list come out as [] and not as null.
    json data = json::array();
    for (const Account& a : accounts) data.push_back({{"name", a.name}, {"id", IdText(a.id)}});
    return {{"data", data}};
}

}  // namespace

// What the handlers share, from Start until Stop. The store does its own locking, so the mutex
// here is for the opponents alone and need not be held across store calls.
struct AccountsService::State {
    State(const AccountsSettings& s, const Log& log) : store(s.databasePath) {
        // Without a Redis host, presence and queued events live in this process and are gone when
        // it ends.
        if (s.redisHost.empty()) {
            presence = std::make_unique<InMemoryPresence>();
            router = std::make_unique<InMemoryRouter>();
            return;
        }
        // Both halves share one pool, which lives until the later of them is destroyed. With the
        // default time-out of 30 seconds, the status lifetime passed below is 120.
        auto redis = std::make_shared<RedisPool>(s.redisHost, s.redisPort, log);
        // A status outlives its connection's time-out a while, so a restart finds it.
        presence = std::make_unique<RedisPresence>(redis, 4 * s.presenceTimeoutSeconds);
        router = std::make_unique<RedisRouter>(redis);
    }
    AccountStore store;
    SignInLimiter limiter;
    std::unique_ptr<PresenceDirectory> presence;
    std::unique_ptr<MessageRouter> router;
    // Declared after the store, presence and router, so it is destroyed before them.
    std::unique_ptr<httplib::Server> http;
    std::mutex mutex;                          // guards the map below
    std::map<AccountId, AccountId> opponents;  // player -> the opponent it names
};

AccountsService::AccountsService(AccountsSettings settings, Log log)
    : settings_(std::move(settings)), log_(std::move(log)) {}

// Destroying a thread that is still joinable would terminate the program, so destruction goes
// through Stop, which does nothing when it has already run.
AccountsService::~AccountsService() { Stop(); }

// The pointer is into State, so it must not be kept across Stop.
AccountStore* AccountsService::store() { return state_ ? &state_->store : nullptr; }

// The order matters. A long poll can sit in the router for up to 20 seconds and the listening
// thread ends only after its workers do, so the polls are woken first. Then the server stops, the
// thread is joined, and only then is the State freed that handlers were using.
void AccountsService::Stop() {
    if (!state_) return;
    state_->router->WakeAll();
    // The server is null when Start gave up at the database or the certificate; the thread is then
    // not joinable either.
    if (state_->http) state_->http->stop();
    if (thread_.joinable()) thread_.join();
    state_.reset();
}

// Routes are registered before the port is bound, and the port is bound before the thread starts,
// so no request meets a half-filled route table and a failed bind can be returned to the caller.
bool AccountsService::Start(std::string& error) {
    state_ = std::make_unique<State>(settings_, log_);
    State& st = *state_;
    if (!st.store.ok()) {
        error = "cannot open the accounts database " + settings_.databasePath;
        return false;
    }
    // TakeAccountsOptions refuses one without the other, so from the command line both are set or
    // neither.
    const bool tls = !settings_.tlsCertificate.empty() && !settings_.tlsKey.empty();
    if (tls) {
        auto secure = std::make_unique<httplib::SSLServer>(settings_.tlsCertificate.c_str(), settings_.tlsKey.c_str());
        // The constructor reports an unusable certificate or key through is_valid, so this has to
        // be asked before the server is used.
        if (!secure->is_valid()) {
            error = "cannot load the TLS certificate or key";
            return false;
        }
        // SSLServer derives from Server, so the rest of Start is the same for both.
        st.http = std::move(secure);
    } else {
        st.http = std::make_unique<httplib::Server>();
    }
    httplib::Server& http = *st.http;
    // The server takes ownership of the raw pointer and deletes the pool.
    http.new_task_queue = [] { return new httplib::ThreadPool(kServiceThreads); };
    http.set_payload_max_length(kMaxUploadBytes);
    http.set_read_timeout(5, 0);
    // Chosen: an idle kept-alive connection (a cluster member's) closes after a second, since
    // each one holds up a stop until it does.
    http.set_keep_alive_timeout(1);
    // A reply goes out in more than one write; Nagle's wait on the second costs 40 ms.
    http.set_tcp_nodelay(true);
    // Copied to locals so that the lambdas below capture values and not `this`.
    const double presenceTimeout = settings_.presenceTimeoutSeconds;
    const int sessionSeconds = settings_.sessionSeconds;
    Log log = log_;

    // Tells `id`'s watchers who are still its friends of its status.
    auto announce = [&st](AccountId id, int status) {
        // Ending a friendship leaves the watch in place, so friendship is checked again at each
        // delivery. The event text is the same for each watcher and is built once.
        const std::vector<AccountId> watchers = st.presence->Watchers(id);
        const std::string event = json{{"kind", "status"}, {"user", IdText(id)}, {"status", status}}.dump();
        for (AccountId w : watchers)
            if (st.store.AreFriends(w, id)) st.router->Deliver(w, event);
    };
    // Runs at the head of signed-in requests, not on a timer. With a time-out of 30 and the clock
    // at 1000, accounts last heard before 970 are set to 0 and announced.
    auto sweep = [&st, announce, presenceTimeout] {
        for (AccountId gone : st.presence->ExpireSilent(PresenceSeconds() - presenceTimeout)) announce(gone, 0);
    };
    // The status test keeps a second disconnect, or a sign-out after one, from announcing 0 again.
    // Undelivered events are discarded in either case.
    auto endChat = [&st, announce](AccountId id) {
        if (st.presence->Status(id) != 0) {
            st.presence->Set(id, 0, PresenceSeconds());
            announce(id, 0);
        }
        st.router->Drop(id);
    };
    // The signed-in account of the request, or nothing (answered 401).
    auto signedIn = [&st, sweep](const httplib::Request& req, httplib::Response& res) -> std::optional<Account> {
        // Comes before the handler's own Touch, so a caller that was silent past the time-out is
        // itself announced offline first, and must set its status again.
        sweep();
        const std::string header = req.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        // rfind from position 0 is a starts-with test. A missing header reads as an empty string
        // and fails here too.
        if (header.rfind(prefix, 0) != 0) {
            Refuse(res, 401, "sign in first");
            return std::nullopt;
        }
        // The store gives nothing for an unknown and for an expired token alike, hence one message
        // for both. The 401 is written by then, so a caller that gets nothing just returns.
        std::optional<Account> account = st.store.Authenticate(header.substr(prefix.size()), UnixSeconds());
        if (!account) Refuse(res, 401, "the session is unknown or has expired");
        return account;
    };
    // The signed-in account and the string field `key` of the body, or nothing (answered).
    auto signedInWith = [signedIn](const httplib::Request& req, httplib::Response& res,
                                   const char* key) -> std::optional<std::pair<Account, std::string>> {
        // The token comes first, so a caller who is not signed in gets a 401 whatever the body
        // holds. Each step that fails has already answered.
        auto me = signedIn(req, res);
        if (!me) return std::nullopt;
        auto body = ReadObject(req, res);
        if (!body) return std::nullopt;
        auto value = Field(*body, key, res);
        if (!value) return std::nullopt;
        return std::make_pair(*me, *value);
    };

    // Creates no session: the client signs in afterwards to get a token.
    http.Post("/signup", [&st, log](const httplib::Request& req, httplib::Response& res) {
        auto body = ReadObject(req, res);
        if (!body) return;
        auto name = Field(*body, "name", res);
        if (!name) return;
        auto password = Field(*body, "password", res);
        if (!password) return;
        std::string why;
        std::optional<Account> account = st.store.SignUp(*name, *password, why);
        // The status hangs on the exact wording SignUp puts in `why`; if that text changes there,
        // a taken name answers 400 instead of 409.
        if (!account) return Refuse(res, why == "the name is taken" ? 409 : 400, why);
        log("accounts: signed up account " + IdText(account->id));
        Answer(res, 201, {{"id", IdText(account->id)}, {"name", account->name}});
    });
    http.Post("/signin", [&st, log, sessionSeconds](const httplib::Request& req, httplib::Response& res) {
        auto body = ReadObject(req, res);
        if (!body) return;
        auto name = Field(*body, "name", res);
        if (!name) return;
        auto password = Field(*body, "password", res);
        if (!password) return;
        // Names are unique without regard to case, so "Anna" and "ANNA" must share one limiter
        // key. The cast is needed because tolower is undefined for a negative char.
        std::string key = *name;
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        // Asked before the store, so a refused attempt costs no password hashing.
        if (!st.limiter.Allow(key, req.remote_addr, SteadySeconds())) {
            log("accounts: refused a sign-in from " + req.remote_addr + ": too many attempts");
            return Refuse(res, 429, "too many sign-in attempts; wait a minute");
        }
        const int64_t now = UnixSeconds();
        std::optional<Session> session = st.store.SignIn(*name, *password, now, sessionSeconds);
        // An unknown name and a wrong password get the same answer, which does not tell the two
        // apart.
        if (!session) return Refuse(res, 401, "the name or the password is wrong");
        // The session holds only the id. Looking the account up returns the name as stored, so
        // signing in as "anna" can answer "Anna".
        std::optional<Account> account = st.store.Find(session->account);
        Answer(res, 200,
               {{"token", session->token}, {"id", IdText(session->account)}, {"name", account ? account->name : ""},
                {"expires_in", sessionSeconds}});
    });
    http.Post("/signout", [&st, signedIn, endChat](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        // Friends see the player go offline now and not after the presence time-out.
        endChat(me->id);
        // 7 is the length of "Bearer ", which signedIn has already found at the start of the
        // header, so substr stays in range.
        st.store.SignOut(req.get_header_value("Authorization").substr(7), UnixSeconds());
        Answer(res, 200, json::object());
    });

    http.Get("/me", [signedIn](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        const std::string fields = req.get_param_value("fields");
        if (fields == "name") return Answer(res, 200, {{"id", IdText(me->id)}, {"name", me->name}});
        // A prefix test, so "picture.width(200).height(200)" matches; the size asked for is not
        // read, and the URL names 200 by 200 whatever it was.
        if (fields.rfind("picture", 0) == 0) {
            const std::string url = "/" + IdText(me->id) + "/picture?type=square&height=200&width=200";
            return Answer(res, 200, {{"picture", {{"data", {{"url", url}}}}}, {"id", IdText(me->id)}});
        }
        Refuse(res, 400, "fields is name or picture");
    });
    http.Put("/me/picture", [&st, signedIn](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        // The content type picks the branch, also with a suffix such as "; charset=utf-8". Other
        // types go to the picture decoder.
        if (req.get_header_value("Content-Type").rfind("application/json", 0) == 0) {
            auto body = ReadObject(req, res);
            if (!body) return;
            auto avatar = body->find("avatar");
            // The tests depend on their order: presence, then type, then range. The range is
            // tested on the JSON value, so 5000000000 is refused before get<int> could narrow it.
            if (avatar == body->end() || !avatar->is_number_integer() || *avatar < 1 || *avatar > 99)
                return Refuse(res, 400, "\"avatar\" is a whole number from 1");
            st.store.SetAvatar(me->id, avatar->get<int>());
            return Answer(res, 200, json::object());
        }
        std::string why;
        // An empty result means failure, with the reason in `why`. What gets stored is the
        // re-encoded picture, not the uploaded bytes.
        std::vector<uint8_t> png = ReencodePicture(req.body, why);
        if (png.empty()) return Refuse(res, 400, why);
        st.store.SetPicture(me->id, png);
        Answer(res, 200, json::object());
    });
    http.Get(R"(/(\d{1,18})/picture)", [&st, signedIn](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        // The route admits 1 to 18 digits, the same bound as ParseId, so the result is 0 only for
        // a path of zeros.
        const AccountId id = ParseId(req.matches[1]);
        bool allowed = id == me->id || st.store.AreFriends(me->id, id);
        if (!allowed) {
            std::lock_guard lock(st.mutex);
            // Both entries must point at each other: for player 7 to read 9's picture, 7 must name
            // 9 and 9 must name 7. find is used because operator[] would add entries for ids
            // merely asked about.
            auto mine = st.opponents.find(me->id);
            auto theirs = st.opponents.find(id);
            allowed = mine != st.opponents.end() && mine->second == id && theirs != st.opponents.end() &&
                      theirs->second == me->id;
        }
        // Refused before the picture is looked up, so a stranger gets 403 whether or not there is
        // one; the 404 is for those allowed to see it.
        if (!allowed) return Refuse(res, 403, "only a friend's or the current opponent's picture");
        std::vector<uint8_t> png = st.store.Picture(id);
        if (png.empty()) return Refuse(res, 404, "no picture");
        res.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
    });
    // A route whose body names one other account by "id"; `act` answers for the two.
    using ActOnAccount = std::function<void(AccountId me, AccountId other, httplib::Response&)>;
    // An id that does not parse reaches `act` as 0, so each `act` has to cope with that value.
    auto postNamingAccount = [&http, signedInWith](const char* path, ActOnAccount act) {
        http.Post(path, [signedInWith, act](const httplib::Request& req, httplib::Response& res) {
            if (auto asked = signedInWith(req, res, "id")) act(asked->first.id, ParseId(asked->second), res);
        });
    };
    postNamingAccount("/me/opponent", [&st](AccountId me, AccountId other, httplib::Response& res) {
        std::lock_guard lock(st.mutex);
        // Overwrites the earlier choice, so naming someone else, or an id that parses to 0, ends
        // the old pairing for both players' picture access.
        st.opponents[me] = other;
        Answer(res, 200, json::object());
    });

    http.Get("/me/friends", [&st, signedIn](const httplib::Request& req, httplib::Response& res) {
        if (auto me = signedIn(req, res)) Answer(res, 200, AccountList(st.store.Friends(me->id)));
    });
    http.Get("/friends/requests", [&st, signedIn](const httplib::Request& req, httplib::Response& res) {
        if (auto me = signedIn(req, res)) Answer(res, 200, AccountList(st.store.IncomingRequests(me->id)));
    });
    http.Post("/friends/request", [&st, signedInWith](const httplib::Request& req, httplib::Response& res) {
        auto asked = signedInWith(req, res, "name");
        if (!asked) return;
        // The answer gives the state reached, so becoming friends now and having been friends
        // before look alike to the client.
        switch (st.store.RequestFriend(asked->first.id, asked->second, nullptr)) {
            case FriendRequestResult::Requested: return Answer(res, 200, {{"state", "requested"}});
            case FriendRequestResult::BecameFriends:
            case FriendRequestResult::AlreadyFriends: return Answer(res, 200, {{"state", "friends"}});
            case FriendRequestResult::NoSuchAccount: return Refuse(res, 404, "no account has that name");
            case FriendRequestResult::Yourself: return Refuse(res, 400, "that is your own name");
        }
    });
    postNamingAccount("/friends/accept", [&st](AccountId me, AccountId other, httplib::Response& res) {
        // The signed-in player is passed as the receiver, so a player can accept only requests
        // made to them, not their own.
        if (!st.store.AcceptFriend(me, other)) return Refuse(res, 404, "no such request");
        Answer(res, 200, json::object());
    });
    postNamingAccount("/friends/remove", [&st](AccountId me, AccountId other, httplib::Response& res) {
        // RemoveFriend covers pending requests in both directions, so this route also declines a
        // request or withdraws one.
        if (!st.store.RemoveFriend(me, other)) return Refuse(res, 404, "not a friend");
        Answer(res, 200, json::object());
    });

    http.Post("/chat/connect", [&st, signedIn](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        // The in-memory directory renews a known entry here but creates none; a new player shows
        // up with the first /chat/status.
        st.presence->Touch(me->id, PresenceSeconds());
        Answer(res, 200, {{"user", IdText(me->id)}});
    });
    http.Post("/chat/disconnect", [signedIn, endChat](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        // Unlike /signout this leaves the token valid, so the client can connect again without
        // signing in.
        endChat(me->id);
        Answer(res, 200, json::object());
    });
    http.Post("/chat/status", [&st, signedIn, announce](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = ReadObject(req, res);
        if (!body) return;
        auto status = body->find("status");
        if (status == body->end() || !status->is_number_integer() || *status < 0 || *status > 9)
            return Refuse(res, 400, "\"status\" is a whole number 0 to 9");
        // Stored before it is announced, so a friend who subscribes in between reads the new
        // value. Status 0 counts as offline, but queued events are kept, unlike in endChat.
        st.presence->Set(me->id, status->get<int>(), PresenceSeconds());
        announce(me->id, status->get<int>());
        Answer(res, 200, json::object());
    });
    http.Post("/chat/friends", [&st, signedIn](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = ReadObject(req, res);
        if (!body) return;
        auto ids = body->find("ids");
        if (ids == body->end() || !ids->is_array() || ids->size() > kMaxSubscriptions)
            return Refuse(res, 400, "\"ids\" is a list of at most 500 ids");
        json subscribed = json::array();
        for (const json& text : *ids) {
            // Entries that are not strings, do not parse or name no friend are skipped without an
            // error; the client learns from "subscribed" which ids were taken.
            const AccountId id = text.is_string() ? ParseId(text.get<std::string>()) : 0;
            if (id == 0 || !st.store.AreFriends(me->id, id)) continue;  // presence is for friends only
            // Watching comes before reading the status: a change in between is then announced,
            // perhaps twice, while the other order could miss it.
            st.presence->Watch(me->id, id);
            subscribed.push_back(IdText(id));
            // Offline friends get no event, so a subscribed id without one means status 0.
            if (int status = st.presence->Status(id); status != 0)
                st.router->Deliver(me->id, json{{"kind", "status"}, {"user", IdText(id)}, {"status", status}}.dump());
        }
        Answer(res, 200, {{"subscribed", subscribed}});
    });
    http.Post("/chat/message", [&st, signedIn](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        auto body = ReadObject(req, res);
        if (!body) return;
        auto to = Field(*body, "to", res);
        if (!to) return;
        auto text = Field(*body, "text", res);
        if (!text) return;
        if (text->size() > kMaxChatTextBytes) return Refuse(res, 400, "a message is at most 512 bytes");
        const AccountId id = ParseId(*to);
        // Asked for each message, so ending a friendship stops messages at once.
        if (!st.store.AreFriends(me->id, id)) return Refuse(res, 403, "messages go only to friends");
        // "from" is taken from the token and not from the body, so a client cannot choose the
        // sender. The in-memory router always returns true; the 503 is for a router that can fail.
        if (!st.router->Deliver(id, json{{"kind", "message"}, {"from", IdText(me->id)}, {"text", *text}}.dump()))
            return Refuse(res, 503, "the message could not be passed on; try again");
        Answer(res, 200, json::object());
    });
    http.Get("/chat/events", [&st, signedIn](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        double wait = 0;
        // Text that is not a number reads as 0, which polls without waiting; after the clamp -5 is
        // 0 and 60 is 20.
        if (req.has_param("wait")) wait = std::atof(req.get_param_value("wait").c_str());
        wait = std::clamp(wait, 0.0, kMaxEventWaitSeconds);
        // Touched on both sides of the wait, so silence counts from the end of the poll; otherwise
        // a 20-second wait would use up most of the default 30.
        st.presence->Touch(me->id, PresenceSeconds());
        json events = json::array();
        // The queue holds JSON texts; parsing them nests objects in the answer instead of escaped
        // strings. Take has emptied the queue, so each event is handed out once.
        for (const std::string& e : st.router->Take(me->id, wait)) events.push_back(json::parse(e));
        st.presence->Touch(me->id, PresenceSeconds());
        Answer(res, 200, {{"events", events}});
    });

    // The Authenticate argument is a temporary made for this call, so a route has to capture a
    // copy of it, not a reference.
    for (const Routes& routes : extraRoutes_) routes(http, st.store, signedIn);

    // Catches what handlers throw, such as a failed JSON parse; the exception's own text goes
    // neither to the client nor to the log.
    http.set_exception_handler([log](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        log("accounts: a request failed inside the service");
        Refuse(res, 500, "the service failed");
    });

    // Both ways of binding end in one number: the port in use, or -1 on failure.
    port_ = settings_.port == 0 ? http.bind_to_any_port(settings_.host.c_str())
                                : (http.bind_to_port(settings_.host.c_str(), settings_.port) ? settings_.port : -1);
    if (port_ <= 0) {
        error = "cannot bind TCP port " + std::to_string(settings_.port) + " on " + settings_.host;
        return false;
    }
    // listen_after_bind blocks until the server is stopped, hence the thread. The captured
    // reference stays valid because Stop joins before it frees State.
    thread_ = std::thread([&http] { http.listen_after_bind(); });
    log_(std::string("accounts service listening on ") + settings_.host + " port " + std::to_string(port_) +
         (tls ? " (https)" : " (http)"));
    return true;
}

bool TakeAccountsOptions(std::vector<std::string>& args, AccountsSettings& settings, std::string& error) {
    // The final assignment sends a name not tested before it to tlsKey, so an option added to the
    // list below needs its own branch here.
    auto take = [&settings](const std::string& name, const std::string& value) {
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        const bool whole = end && *end == '\0';
        if (name == "--http-port") {
            // Assigned before the range is judged, so after a false return the settings may hold a
            // bad value and must not be used.
            settings.port = int(number);
            return whole && number >= 0 && number <= 65535;
        }
        if (name == "--session-seconds") {
            settings.sessionSeconds = int(number);
            // The upper bound is 31536000 seconds, a year, which fits the int it is stored in.
            return whole && number >= 1 && number <= 365L * 24 * 3600;
        }
        if (name == "--presence-timeout") {
            settings.presenceTimeoutSeconds = double(number);
            return whole && number >= 1 && number <= 3600;
        }
        (name == "--accounts-db" ? settings.databasePath
         : name == "--tls-cert"  ? settings.tlsCertificate
                                 : settings.tlsKey) = value;
        return true;
    };
    if (!TakeOptions(args,
                     {"--http-port", "--accounts-db", "--tls-cert", "--tls-key", "--session-seconds",
                      "--presence-timeout"},
                     take, error))
        return false;
    // Checked after the whole command line is read, because the two options may come in either
    // order.
    if (settings.tlsCertificate.empty() != settings.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    return true;
}

std::string AccountsUsage() {
    // The defaults quoted here repeat those in AccountsSettings and have to be changed with them.
    return "  --http-port N   TCP port of the accounts service (0 picks a free one; default: no service)\n"
           "  --accounts-db PATH   its SQLite database (default accounts.db)\n"
           "  --tls-cert FILE --tls-key FILE   serve it over HTTPS with this certificate\n"
           "  --session-seconds N  how long a sign-in lasts (default a week)\n"
           "  --presence-timeout S a chat connection silent this long is offline (default 30)\n";
}

}  // namespace kite::server::accounts
