#pragma once
// Presence and private messages between friends, for the chat connections of the
// accounts service. Two interfaces hold the shared state, so several server processes
// can share one directory and one router; their embedded form is in memory, their shared
// one on Redis (redis_chat_hub.h).
//
// Chosen: chat travels inside the HTTP service, as a long-polled events endpoint
// authenticated by the session token, so the game's wire protocol carries no chat.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kite::server::accounts {

using AccountId = int64_t;

// Who is online: a status per account with the time it was last heard of.
class PresenceDirectory {
public:
    virtual ~PresenceDirectory() = default;
    // Sets `id`'s status (0 offline, 2 online, other codes as given), heard at `now` (Unix
    // seconds, so that front-ends on several machines agree).
    virtual void Set(AccountId id, int status, double now) = 0;
    // Marks `id` heard at `now` without changing its status.
    virtual void Touch(AccountId id, double now) = 0;
    // The status of `id` (0 when unknown).
    virtual int Status(AccountId id) = 0;
    // The online accounts not heard of since `before`, now set offline.
    virtual std::vector<AccountId> ExpireSilent(double before) = 0;
    // `watcher` follows `id`'s status from now on.
    virtual void Watch(AccountId watcher, AccountId id) = 0;
    // Who follows `id`'s status.
    virtual std::vector<AccountId> Watchers(AccountId id) = 0;
};

// Hands events (one JSON object each, as text) to an account's chat connection.
class MessageRouter {
public:
    virtual ~MessageRouter() = default;
    // Queues `event` for `to`; false when it could not be kept.
    virtual bool Deliver(AccountId to, const std::string& event) = 0;
    // Waits up to `seconds` of wall-clock time for events of `id`, and takes them all.
    virtual std::vector<std::string> Take(AccountId id, double seconds) = 0;
    // Drops what waits for `id` (its chat connection ended).
    virtual void Drop(AccountId id) = 0;
    // Wakes every waiting Take (the service stops).
    virtual void WakeAll() = 0;
};

class InMemoryPresence : public PresenceDirectory {
public:
    void Set(AccountId id, int status, double now) override;
    void Touch(AccountId id, double now) override;
    int Status(AccountId id) override;
    std::vector<AccountId> ExpireSilent(double before) override;
    void Watch(AccountId watcher, AccountId id) override;
    std::vector<AccountId> Watchers(AccountId id) override;

private:
    struct Entry {
        int status = 0;
        double heardAt = 0;
    };
    std::mutex mutex_;
    std::map<AccountId, Entry> entries_;
    std::map<AccountId, std::set<AccountId>> watchers_;
};

class InMemoryRouter : public MessageRouter {
public:
    static constexpr size_t kMaxQueued = 256;  // a connection that never reads loses the oldest

    bool Deliver(AccountId to, const std::string& event) override;
    std::vector<std::string> Take(AccountId id, double seconds) override;
    void Drop(AccountId id) override;
    void WakeAll() override;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<AccountId, std::deque<std::string>> queues_;
    bool stopping_ = false;
};

}  // namespace kite::server::accounts
