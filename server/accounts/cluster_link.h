#pragma once
// How the kite-server processes of a cluster reach the one that keeps the accounts: routes
// on its HTTP service open only to a request carrying the cluster's shared key in the header
// "X-Kite-Cluster-Key" (the key is read from a file, never given on a command line or logged).
//
//   POST /cluster/authenticate {"token"}        -> {"account":"ID"|null}  null: unknown or expired
//   POST /cluster/cut {"account","match","cut","age_seconds"}
//                                               -> {}  one cut a fight arbiter gave the account in
//                                                  `match`; a `cut` id seen before is not counted
//                                                  again, so a sender may retry freely
//
// A missing or wrong key is 403. Without a key file the routes are not served at all.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
class Client;
}  // namespace httplib

namespace kite::server::accounts {

using Log = std::function<void(const std::string&)>;

struct AccountsLinkSettings {
    std::string accountsUrl;  // --accounts-url: the accounts process's HTTP service
    std::string keyFile;      // --cluster-key-file
    double cutRetrySeconds = 600;  // --cut-retry-seconds: how long an unsent cut is retried
};

// Takes --accounts-url URL, --cluster-key-file PATH and --cut-retry-seconds S out of `args`;
// false with `error` for a bad value.
bool TakeAccountsLinkOptions(std::vector<std::string>& args, AccountsLinkSettings& settings, std::string& error);
std::string AccountsLinkUsage();

class ClusterKey {
public:
    static constexpr size_t kMinBytes = 16;
    // The key in the file at `path`, white space around it dropped; nothing with `error` when
    // it cannot be read or is shorter than kMinBytes.
    static std::optional<ClusterKey> Load(const std::string& path, std::string& error);
    // Whether `presented` is the key, in a time that does not tell where they differ.
    bool Matches(const std::string& presented) const;
    // Only for the header of a request to the cluster.
    const std::string& secret() const { return key_; }

private:
    explicit ClusterKey(std::string key) : key_(std::move(key)) {}
    std::string key_;
};

struct ClusterHandlers {
    // The account of a live session token.
    std::function<std::optional<int64_t>(const std::string& token)> authenticate;
    // Records one arbitrated cut made `ageSeconds` ago, once per `cut` id; false when it
    // could not be stored.
    std::function<bool(int64_t account, const std::string& match, const std::string& cut, int64_t ageSeconds)>
        recordCut;
};
// Adds the routes above to `http`; `key` must outlive it.
void AddClusterRoutes(httplib::Server& http, const ClusterKey& key, ClusterHandlers handlers, Log log);

// A game server's side of those routes. Authenticate answers on the calling thread within a
// short time-out; cuts are queued and sent by a worker thread of its own, retried until the
// accounts process takes them or they are older than the retry time, and then reported lost.
//
// Chosen: the sign-in check is synchronous rather than answered later on the loop: on the
// cluster's network it takes a fraction of a millisecond, a silent accounts process costs at
// most one time-out before sign-ins skip it for a while, and the game server's handling of a
// sign-in stays as it is.
class RemoteAccounts {
public:
    struct Timing {
        double connectSeconds = 0.3, answerSeconds = 1.0;  // one sign-in check at most
        double downSeconds = 5;  // after no answer, sign-ins are guests without asking for this long
        double firstRetrySeconds = 0.25, lastRetrySeconds = 8;
        double retrySeconds = 600;  // a cut not taken by then is lost
        double stopSeconds = 2;     // what is queued at Stop gets this long to go
    };
    static constexpr size_t kMaxQueuedCuts = 100000;  // beyond it the oldest is lost

    RemoteAccounts(std::string url, ClusterKey key, Timing timing, Log log);
    ~RemoteAccounts();
    RemoteAccounts(const RemoteAccounts&) = delete;
    RemoteAccounts& operator=(const RemoteAccounts&) = delete;

    // The account of a live token; nothing for an unknown one, and nothing at once while the
    // accounts process does not answer. One thread at a time.
    std::optional<int64_t> Authenticate(const std::string& token);
    // Queues one cut for the worker; any thread.
    void RecordCut(int64_t account, const std::string& match);
    // Gives what is queued its last chance, reports the rest lost and ends the worker.
    void Stop();

private:
    struct Cut {
        int64_t account;
        std::string match, id;
        double queuedAt;
    };
    enum class Sent { Taken, Refused, NoAnswer };
    void Work();
    Sent Send(httplib::Client& client, const Cut& cut, std::string& why);
    void NoteAnswer(bool answered);

    const std::string url_;
    const ClusterKey key_;
    const Timing timing_;
    Log log_;
    std::string idPrefix_;
    uint64_t nextCut_ = 0;
    std::unique_ptr<httplib::Client> signIns_;
    double downUntil_ = 0;

    std::mutex mutex_;  // guards what follows
    std::condition_variable changed_;
    std::deque<Cut> cuts_;
    bool stopping_ = false, down_ = false;
    std::thread worker_;
};

}  // namespace kite::server::accounts
