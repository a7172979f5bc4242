#pragma once
// The accounts service of kite-server: an HTTP JSON service (TLS when a certificate is
// given) on its own threads, beside the game's ENet loop. Every request but sign-up and
// sign-in carries "Authorization: Bearer TOKEN"; an answer is JSON, an error
// {"error": "why"} with a 4xx status, and a refused request changes nothing.
//
//   POST /signup         {"name","password"}        -> 201 {"id","name"}
//   POST /signin         {"name","password"}        -> {"token","id","name","expires_in"}  (429 when rate-limited)
//   POST /signout                                   -> {}   the token is revoked
//   GET  /me?fields=name                            -> {"id","name"}
//   GET  /me?fields=picture.width(200).height(200)  -> {"picture":{"data":{"url","is_silhouette"}}}
//   PUT  /me/picture     a PNG or JPEG body, or {"avatar":N}  -> {}  (re-encoded, 200x200)
//   GET  /ID/picture[?...]                          -> image/png: own, a friend's or the current opponent's
//   POST /me/opponent    {"id"}                     -> {}   the opponent whose picture may be read, while
//                                                           that opponent names this player too
//   GET  /me/friends                                -> {"data":[{"name","id"}...]}
//   GET  /friends/requests                          -> {"data":[{"name","id"}...]}  asked of this player
//   POST /friends/request {"name"}                  -> {"state":"requested"|"friends"}  (accepts theirs)
//   POST /friends/accept  {"id"}, POST /friends/remove {"id"}  -> {}
//   POST /chat/connect, POST /chat/disconnect       -> {}   presence 0 on disconnect
//   POST /chat/status    {"status":N}               -> {}   seen only by friends who subscribed
//   POST /chat/friends   {"ids":[...]}              -> {"subscribed":[...]}  friends only; their status follows
//   POST /chat/message   {"to","text"}              -> {}   friends only (403 otherwise); 503 when it
//                                                           cannot be queued (Redis away)
//   GET  /chat/events?wait=S                        -> {"events":[{"kind":"status","user","status"} |
//                                                                 {"kind":"message","from","text"}]}
//
// Ids travel as decimal strings.
//
// Chosen: the social id a room sees is the account id, and a picture is served only to the
// player's friends and to an opponent both players name, so the id alone shows nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/accounts/account_store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace kite::server::accounts {

struct AccountsSettings {
    std::string host = "0.0.0.0";
    int port = -1;  // TCP; -1: no accounts service, 0: a free port
    std::string databasePath = "accounts.db";
    std::string tlsCertificate, tlsKey;  // both given: HTTPS
    int sessionSeconds = 7 * 24 * 3600;
    double presenceTimeoutSeconds = 30;  // a chat connection not heard of this long is offline
    std::string redisHost;  // presence and messages on this Redis (redis_chat_hub.h); "" in memory
    uint16_t redisPort = 0;
};

// Takes the accounts options out of `args` (--http-port N, --accounts-db PATH,
// --tls-cert FILE, --tls-key FILE, --session-seconds N, --presence-timeout S) into
// `settings`; false with `error` for a bad value.
bool TakeAccountsOptions(std::vector<std::string>& args, AccountsSettings& settings, std::string& error);
// The lines --help adds for them.
std::string AccountsUsage();

class AccountsService {
public:
    using Log = std::function<void(const std::string&)>;
    AccountsService(AccountsSettings settings, Log log);
    ~AccountsService();
    AccountsService(const AccountsService&) = delete;
    AccountsService& operator=(const AccountsService&) = delete;

    // The signed-in account of a request, or nothing (already answered 401).
    using Authenticate = std::function<std::optional<Account>(const httplib::Request&, httplib::Response&)>;
    using Routes = std::function<void(httplib::Server&, AccountStore&, const Authenticate&)>;
    // Routes of another service on the same server and token check; call before Start.
    void AddRoutes(Routes routes) { extraRoutes_.push_back(std::move(routes)); }

    // Opens the database, binds the port and serves on background threads; false with `error`.
    bool Start(std::string& error);
    int port() const { return port_; }
    // The accounts' store while the service runs (between Start and Stop), else null.
    AccountStore* store();
    void Stop();

private:
    struct State;
    AccountsSettings settings_;
    Log log_;
    std::unique_ptr<State> state_;
    std::vector<Routes> extraRoutes_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace kite::server::accounts
