#pragma once
// Presence and the message router on Redis, so that several accounts front-ends share them
// and a restarted one finds them again. Keys:
//
//   kite:chat:status:ID  string  the account's status; expires a retention time after it was
//                                last set or heard, so a cluster that went away leaves none
//   kite:chat:heard      zset    each online account -> the Unix time it was last heard
//   kite:chat:watchers:ID set    the accounts that follow ID's status
//   kite:chat:queue:ID   list    events waiting for the account's chat connection, oldest
//                                first, at most InMemoryRouter::kMaxQueued (the oldest go)
//
// A waiting Take blocks on its own queue (BLPOP) in short slices, so a Deliver on any
// front-end wakes it at once and a stop within a slice. Chosen: a blocking pop rather than
// pub/sub, since the list that wakes the waiter is also what keeps an undelivered message.
// Every command is an argument array. While Redis does not answer, presence reads as
// offline, Deliver fails and Take waits out its time; that is logged once per outage.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/accounts/chat_hub.h"
#include "server/cluster/redis_connection.h"

namespace kite::server::accounts {

// Connections to one Redis shared by the service's threads: one at a time per caller.
class RedisPool {
public:
    using Log = std::function<void(const std::string&)>;
    RedisPool(std::string host, uint16_t port, Log log);

    // Runs `use` on an idle connection (dialled when none is); false when Redis cannot be
    // reached or the connection broke meanwhile.
    bool With(const std::function<void(cluster::RedisConnection&)>& use);
    // One command; nothing when Redis cannot be reached.
    std::optional<cluster::RedisReply> Command(const std::vector<std::string>& argv);

private:
    void Note(bool reached, const std::string& why);

    const std::string host_;
    const uint16_t port_;
    Log log_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<cluster::RedisConnection>> idle_;
    bool down_ = false;
};

class RedisPresence : public PresenceDirectory {
public:
    // `retentionSeconds`: how long a status outlives its last word from the account.
    RedisPresence(std::shared_ptr<RedisPool> redis, double retentionSeconds);
    void Set(AccountId id, int status, double now) override;
    void Touch(AccountId id, double now) override;
    int Status(AccountId id) override;
    std::vector<AccountId> ExpireSilent(double before) override;
    void Watch(AccountId watcher, AccountId id) override;
    std::vector<AccountId> Watchers(AccountId id) override;

private:
    std::shared_ptr<RedisPool> redis_;
    const std::string retention_;
};

class RedisRouter : public MessageRouter {
public:
    explicit RedisRouter(std::shared_ptr<RedisPool> redis);
    bool Deliver(AccountId to, const std::string& event) override;
    std::vector<std::string> Take(AccountId id, double seconds) override;
    void Drop(AccountId id) override;
    void WakeAll() override;

private:
    std::shared_ptr<RedisPool> redis_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

}  // namespace kite::server::accounts
