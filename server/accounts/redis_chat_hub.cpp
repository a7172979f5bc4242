/*
 * Keeps chat presence and event queues in Redis, so several front-ends see the same state. A key
 * per account holds its status, the sorted set kHeard scores the accounts that are not offline by
 * when they were last heard, and each account has a set of watchers and a list of events.
 * RedisPool lends a connection for one callback and takes it back unless it broke; RedisPresence
 * and RedisRouter run their commands through it. When Redis is away, reads come back empty or 0.
 * Take blocks in short slices so that WakeAll can end it.
 */
#include "server/accounts/redis_chat_hub.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace kite::server::accounts {

namespace {

using cluster::RedisConnection;
using cluster::RedisReply;

constexpr double kReplySeconds = 2;         // a Redis reply; longer than a blocking slice
constexpr double kBlockSliceSeconds = 0.5;  // how long a Take blocks before it looks at a stop
const std::string kHeard = "kite:chat:heard";

std::string Key(const char* kind, AccountId id) {
    std::string key = kind;
    key += std::to_string(id);
    return key;
}
std::string StatusKey(AccountId id) { return Key("kite:chat:status:", id); }
std::string QueueKey(AccountId id) { return Key("kite:chat:queue:", id); }
std::string WatchersKey(AccountId id) { return Key("kite:chat:watchers:", id); }

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The whole number a reply holds as text or as an integer, else `fallback`.
int64_t IntOf(const RedisReply& reply, int64_t fallback) {
    if (reply.kind == RedisReply::Kind::Integer) return reply.integer;
    int64_t value = fallback;
    if (reply.kind == RedisReply::Kind::String) {
        auto [end, ec] = std::from_chars(reply.text.data(), reply.text.data() + reply.text.size(), value);
        if (ec != std::errc() || end != reply.text.data() + reply.text.size()) return fallback;
    }
    return value;
}

// The elements of a MULTI ... EXEC, all of them run; false when any went wrong.
bool Transaction(RedisConnection& redis, const std::vector<std::vector<std::string>>& commands) {
    if (!redis.Command({"MULTI"})) return false;
    for (const auto& argv : commands)
        if (!redis.Command(argv)) return false;
    std::optional<RedisReply> done = redis.Command({"EXEC"});
    return done && done->kind == RedisReply::Kind::Array;
}

}  // namespace

RedisPool::RedisPool(std::string host, uint16_t port, Log log)
    : host_(std::move(host)), port_(port), log_(std::move(log)) {}

void RedisPool::Note(bool reached, const std::string& why) {
    std::lock_guard lock(mutex_);
    if (reached == !down_) return;
    down_ = !reached;
    log_(reached ? "chat: Redis answers again" : "chat: Redis does not answer (" + why + "); chat waits for it");
}

// A borrowed connection belongs to one caller, so a blocking command or a slow connect holds up no
// one else. `use` may have run, wholly or in part, even when this returns false, so callers look
// at what it stored.
bool RedisPool::With(const std::function<void(RedisConnection&)>& use) {
    std::unique_ptr<RedisConnection> redis;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            redis = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    std::string error;
    if (!redis) redis = RedisConnection::Connect(host_, port_, kReplySeconds, error);
    if (!redis) {
        Note(false, error);
        return false;
    }
    use(*redis);
    if (redis->broken()) {
        Note(false, redis->error());
        return false;
    }
    // Must come before the lock below: Note takes mutex_ too, and one thread cannot lock a
    // std::mutex twice.
    Note(true, "");
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(redis));
    return true;
}

std::optional<RedisReply> RedisPool::Command(const std::vector<std::string>& argv) {
    std::optional<RedisReply> reply;
    if (!With([&](RedisConnection& redis) { reply = redis.Command(argv); })) return std::nullopt;
    return reply;
}

// Whole seconds and at least 1, since Redis refuses an EX of 0: a retention of 0.4 would become 0
// without the max.
RedisPresence::RedisPresence(std::shared_ptr<RedisPool> redis, double retentionSeconds)
    : redis_(std::move(redis)), retention_(std::to_string(std::max<int64_t>(1, int64_t(retentionSeconds)))) {}

void RedisPresence::Set(AccountId id, int status, double now) {
    const std::string member = std::to_string(id);
    redis_->With([&](RedisConnection& redis) {
        // One transaction keeps the key and the set in step. Going offline leaves kHeard, so
        // ExpireSilent does not report the account again, and a status key that runs out reads as
        // 0.
        Transaction(redis, {{"SET", StatusKey(id), std::to_string(status), "EX", retention_},
                            status != 0 ? std::vector<std::string>{"ZADD", kHeard, Number(now), member}
                                        : std::vector<std::string>{"ZREM", kHeard, member}});
    });
}

void RedisPresence::Touch(AccountId id, double now) {
    // XX updates a member that is there and adds none, so a late Touch cannot bring back an
    // account that ExpireSilent took out.
    redis_->With([&](RedisConnection& redis) {
        Transaction(redis, {{"ZADD", kHeard, "XX", Number(now), std::to_string(id)},
                            {"EXPIRE", StatusKey(id), retention_}});
    });
}

int RedisPresence::Status(AccountId id) {
    std::optional<RedisReply> reply = redis_->Command({"GET", StatusKey(id)});
    return reply ? int(IntOf(*reply, 0)) : 0;
}

std::vector<AccountId> RedisPresence::ExpireSilent(double before) {
    std::vector<AccountId> gone;
    redis_->With([&](RedisConnection& redis) {
        std::string below = Number(before);
        below.insert(0, 1, '(');  // exclusive
        std::optional<RedisReply> silent = redis.Command({"ZRANGEBYSCORE", kHeard, "-inf", below});
        if (!silent || silent->kind != RedisReply::Kind::Array) return;
        for (const RedisReply& member : silent->elements) {
            const AccountId id = IntOf(member, 0);
            // Only the front-end whose ZREM takes the account announces it offline.
            std::optional<RedisReply> taken = redis.Command({"ZREM", kHeard, member.text});
            // ZREM answers 1 to the one caller that removed the member; the others get 0 and skip
            // it. A member that is no positive id is removed but not reported.
            if (id <= 0 || !taken || IntOf(*taken, 0) != 1) continue;
            redis.Command({"SET", StatusKey(id), "0", "EX", retention_});
            gone.push_back(id);
        }
    });
    return gone;
}

void RedisPresence::Watch(AccountId watcher, AccountId id) {
    redis_->Command({"SADD", WatchersKey(id), std::to_string(watcher)});
}

std::vector<AccountId> RedisPresence::Watchers(AccountId id) {
    std::vector<AccountId> watchers;
    std::optional<RedisReply> members = redis_->Command({"SMEMBERS", WatchersKey(id)});
    if (members && members->kind == RedisReply::Kind::Array)
        for (const RedisReply& m : members->elements)
            if (AccountId w = IntOf(m, 0); w > 0) watchers.push_back(w);
    return watchers;
}

RedisRouter::RedisRouter(std::shared_ptr<RedisPool> redis) : redis_(std::move(redis)) {}

bool RedisRouter::Deliver(AccountId to, const std::string& event) {
    const std::string queue = QueueKey(to);
    bool stored = false;
    redis_->With([&](RedisConnection& redis) {
        // Negative indexes count from the end: keeping -256 to -1 leaves the newest 256, so the
        // 257th event pushes out the oldest.
        stored = Transaction(redis, {{"RPUSH", queue, event},
                                     {"LTRIM", queue, std::to_string(-int64_t(InMemoryRouter::kMaxQueued)), "-1"}});
    });
    return stored;
}

std::vector<std::string> RedisRouter::Take(AccountId id, double seconds) {
    const std::string queue = QueueKey(id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::string> out;
    auto takeAll = [&](RedisConnection& redis) {
        std::optional<RedisReply> rest =
            redis.Command({"LPOP", queue, std::to_string(InMemoryRouter::kMaxQueued)});
        if (rest && rest->kind == RedisReply::Kind::Array)
            for (const RedisReply& e : rest->elements) out.push_back(e.text);
    };
    for (;;) {
        // A look without blocking comes first, so `seconds` of 0 still returns what waits.
        const bool reached = redis_->With(takeAll);
        if (!out.empty()) return out;
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        {
            std::unique_lock lock(mutex_);
            if (stopping_ || left <= 0) return out;
            // Redis away: wait out a slice here rather than spin on it.
            if (!reached)
                stopped_.wait_for(lock, std::chrono::duration<double>(std::min(left, kBlockSliceSeconds)),
                                  [&] { return stopping_; });
        }
        if (!reached) continue;
        redis_->With([&](RedisConnection& redis) {
            // Slices of at most 0.5 s keep the reply inside kReplySeconds and let a stop be
            // noticed. The floor of 0.01 matters because BLPOP takes 0 as waiting without end, and
            // Number would turn 0.0004 into "0.000".
            std::optional<RedisReply> first =
                redis.Command({"BLPOP", queue, Number(std::clamp(left, 0.01, kBlockSliceSeconds))});
            // BLPOP answers with the queue's name and one event, or nil after the slice; takeAll
            // then fetches what is behind it, in order.
            if (!first || first->kind != RedisReply::Kind::Array || first->elements.size() != 2) return;
            out.push_back(first->elements[1].text);
            takeAll(redis);
        });
        if (!out.empty()) return out;
    }
}

void RedisRouter::Drop(AccountId id) { redis_->Command({"DEL", QueueKey(id)}); }

// The flag stays set, so a later Take looks once and returns. A Take inside BLPOP sees it when its
// slice ends.
void RedisRouter::WakeAll() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
}

}  // namespace kite::server::accounts
