/*
 * Keeps chat presence and undelivered events in maps inside the process, each class under its own
 * mutex. Presence holds a status and a last-heard time per account, and who watches it. The router
 * queues event texts per account: Deliver adds and wakes, Take waits and empties, and WakeAll ends
 * the waiting for good.
 */
#include "server/accounts/chat_hub.h"

#include <chrono>

namespace kite::server::accounts {

void InMemoryPresence::Set(AccountId id, int status, double now) {
    std::lock_guard lock(mutex_);
    entries_[id] = {status, now};
}

void InMemoryPresence::Touch(AccountId id, double now) {
    std::lock_guard lock(mutex_);
    // An unknown id is ignored, so hearing from an account does not create an entry.
    if (auto e = entries_.find(id); e != entries_.end()) e->second.heardAt = now;
}

int InMemoryPresence::Status(AccountId id) {
    std::lock_guard lock(mutex_);
    auto e = entries_.find(id);
    return e == entries_.end() ? 0 : e->second.status;
}

std::vector<AccountId> InMemoryPresence::ExpireSilent(double before) {
    std::lock_guard lock(mutex_);
    std::vector<AccountId> gone;
    for (auto& [id, entry] : entries_) {
        if (entry.status != 0 && entry.heardAt < before) {
            // Cleared under the same lock, so an account is reported once per silence.
            entry.status = 0;
            gone.push_back(id);
        }
    }
    return gone;
}

void InMemoryPresence::Watch(AccountId watcher, AccountId id) {
    std::lock_guard lock(mutex_);
    watchers_[id].insert(watcher);
}

std::vector<AccountId> InMemoryPresence::Watchers(AccountId id) {
    std::lock_guard lock(mutex_);
    auto w = watchers_.find(id);
    return w == watchers_.end() ? std::vector<AccountId>{} : std::vector<AccountId>(w->second.begin(), w->second.end());
}

bool InMemoryRouter::Deliver(AccountId to, const std::string& event) {
    {
        std::lock_guard lock(mutex_);
        std::deque<std::string>& queue = queues_[to];
        // A full queue loses its oldest event to make room.
        if (queue.size() >= kMaxQueued) queue.pop_front();
        queue.push_back(event);
    }
    // Waiters for different accounts share this condition, so waking just one could pick the wrong
    // one.
    changed_.notify_all();
    return true;
}

std::vector<std::string> InMemoryRouter::Take(AccountId id, double seconds) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before sleeping, so queued events return at once, even with a wait
    // of 0.
    changed_.wait_until(lock, deadline, [&] {
        auto q = queues_.find(id);
        return stopping_ || (q != queues_.end() && !q->second.empty());
    });
    std::vector<std::string> out;
    if (auto q = queues_.find(id); q != queues_.end()) {
        out.assign(q->second.begin(), q->second.end());
        q->second.clear();
    }
    return out;
}

void InMemoryRouter::Drop(AccountId id) {
    std::lock_guard lock(mutex_);
    queues_.erase(id);
}

void InMemoryRouter::WakeAll() {
    {
        std::lock_guard lock(mutex_);
        // Not reset here, so later Takes do not wait either.
        stopping_ = true;
    }
    changed_.notify_all();
}

}  // namespace kite::server::accounts
