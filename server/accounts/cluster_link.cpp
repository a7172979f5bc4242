/*
 * Lets a game server ask another process over HTTP whose session token it was handed, and report
 * the cuts it has given; the answering side is here too. AddClusterRoutes serves two POST routes
 * that compare the shared key before parsing the body, and RemoteAccounts sends to them.
 * Authenticate posts on the caller's thread and skips the network for a while after a failure.
 * RecordCut queues in cuts_, and the Work thread sends from the front, backs off after unanswered
 * tries and logs what is lost. mutex_ guards the queue, the stop flag and down_, and is not held
 * during a request.
 */
#include "server/accounts/cluster_link.h"

#include <httplib.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>

#include "server/accounts/options.h"

namespace kite::server::accounts {

namespace {

using json = nlohmann::json;

constexpr const char* kKeyHeader = "X-Kite-Cluster-Key";
constexpr size_t kMaxBodyBytes = 4096;

// Monotonic, so a change of the wall clock moves neither the down time nor a cut's age. Its zero
// means nothing to another process, which is why Send gives an age instead of a time.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Configure(httplib::Client& client, double connectSeconds, double answerSeconds) {
    auto split = [](double seconds) { return std::pair(time_t(seconds), time_t((seconds - time_t(seconds)) * 1e6)); };
    auto [cs, cu] = split(connectSeconds);
    auto [as, au] = split(answerSeconds);
    client.set_connection_timeout(cs, cu);
    client.set_read_timeout(as, au);
    client.set_write_timeout(as, au);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // a request's header and body go in two writes
}

// A positive decimal account id, or 0.
int64_t AccountOf(const std::string& text) {
    int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be the number: "12x" stops early, "" is an error and "-5" parses but is
    // not positive, so all three give 0.
    return ec == std::errc() && end == text.data() + text.size() && id > 0 ? id : 0;
}

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    hex.pop_back();
    return hex;
}

}  // namespace

std::optional<ClusterKey> ClusterKey::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (!file || !(text << file.rdbuf())) {
        error = "cannot read the cluster key file " + path;
        return std::nullopt;
    }
    std::string key = text.str();
    const char* space = " \t\r\n";
    const size_t first = key.find_first_not_of(space);
    key = first == std::string::npos ? "" : key.substr(first, key.find_last_not_of(space) - first + 1);
    if (key.size() < kMinBytes) {
        error = "the cluster key in " + path + " is shorter than " + std::to_string(kMinBytes) + " bytes";
        return std::nullopt;
    }
    // Done before a key can exist: the constructor is private, so whoever holds a ClusterKey may
    // use libsodium, as Matches and RandomHex do. A repeated call returns 1, which is no error.
    if (sodium_init() < 0) {
        error = "libsodium cannot start";
        return std::nullopt;
    }
    return ClusterKey(std::move(key));
}

bool ClusterKey::Matches(const std::string& presented) const {
    // Hashing first gives two equal-length digests, so neither length nor content leaks.
    unsigned char mine[crypto_generichash_BYTES], theirs[crypto_generichash_BYTES];
    crypto_generichash(mine, sizeof mine, reinterpret_cast<const unsigned char*>(key_.data()), key_.size(), nullptr, 0);
    crypto_generichash(theirs, sizeof theirs, reinterpret_cast<const unsigned char*>(presented.data()),
                       presented.size(), nullptr, 0);
    return sodium_memcmp(mine, theirs, sizeof mine) == 0;
}

void AddClusterRoutes(httplib::Server& http, const ClusterKey& key, ClusterHandlers handlers, Log log) {
    // The body of an internal request from a process holding the key, or nothing (answered).
    auto body = [&key, log](const httplib::Request& req, httplib::Response& res) -> std::optional<json> {
        if (!key.Matches(req.get_header_value(kKeyHeader))) {
            log("accounts: refused a cluster request from " + req.remote_addr + ": wrong cluster key");
            Answer(res, 403, {{"error", "wrong cluster key"}});
            return std::nullopt;
        }
        // With exceptions off, malformed text gives a discarded value; that, an oversized body's
        // null and an array or number all fail is_object and get the same 400.
        json parsed = req.body.size() > kMaxBodyBytes ? json() : json::parse(req.body, nullptr, false);
        if (!parsed.is_object()) {
            Answer(res, 400, {{"error", "the body is not a JSON object"}});
            return std::nullopt;
        }
        return parsed;
    };
    http.Post("/cluster/authenticate", [body, handlers](const httplib::Request& req, httplib::Response& res) {
        std::optional<json> asked = body(req, res);
        if (!asked) return;
        auto token = asked->find("token");
        if (token == asked->end() || !token->is_string())
            return Answer(res, 400, {{"error", "\"token\" is missing or not a string"}});
        std::optional<int64_t> account = handlers.authenticate(token->get<std::string>());
        Answer(res, 200, {{"account", account ? json(std::to_string(*account)) : json(nullptr)}});
    });
    http.Post("/cluster/cut", [body, handlers](const httplib::Request& req, httplib::Response& res) {
        std::optional<json> asked = body(req, res);
        if (!asked) return;
        const json& a = *asked;
        // contains must come first, since operator[] on a const object requires the key to be
        // there, and the type checks keep the conversions below from throwing. When one fails,
        // account is 0 and age_seconds is not read.
        const bool fits = a.contains("account") && a["account"].is_string() && a.contains("match") &&
                          a["match"].is_string() && a.contains("cut") && a["cut"].is_string() &&
                          a.contains("age_seconds") && a["age_seconds"].is_number_integer();
        const int64_t account = fits ? AccountOf(a["account"]) : 0;
        if (account == 0 || a["age_seconds"].get<int64_t>() < 0)
            return Answer(res, 400, {{"error", "a cut is {\"account\",\"match\",\"cut\",\"age_seconds\"}"}});
        // Send treats a 500 as no answer, so the worker tries the same cut again, while a 400 or
        // 403 makes it give the cut up.
        if (!handlers.recordCut(account, a["match"], a["cut"], a["age_seconds"]))
            return Answer(res, 500, {{"error", "the cut could not be stored"}});
        Answer(res, 200, json::object());
    });
}

// The random prefix keeps cut ids apart between runs, as nextCut_ starts from 0 in each: an id is
// 16 hex digits, then "-0", "-1" and so on. The worker starts in the body, when the members it
// uses exist.
RemoteAccounts::RemoteAccounts(std::string url, ClusterKey key, Timing timing, Log log)
    : url_(std::move(url)), key_(std::move(key)), timing_(timing), log_(std::move(log)),
      idPrefix_(RandomHex(8)), signIns_(std::make_unique<httplib::Client>(url_)) {
    Configure(*signIns_, timing_.connectSeconds, timing_.answerSeconds);
    worker_ = std::thread([this] { Work(); });
}

RemoteAccounts::~RemoteAccounts() { Stop(); }

// Logs only when the state flips, however many requests fail in a row. Both the sign-in thread and
// the worker come here, and it locks mutex_, so a caller must not hold it.
void RemoteAccounts::NoteAnswer(bool answered) {
    std::lock_guard lock(mutex_);
    if (answered == !down_) return;
    down_ = !answered;
    log_(answered ? "the accounts service at " + url_ + " answers again"
                  : "the accounts service at " + url_ + " does not answer; sign-ins are guests until it does");
}

std::optional<int64_t> RemoteAccounts::Authenticate(const std::string& token) {
    const double now = SteadySeconds();
    if (now < downUntil_) return std::nullopt;
    httplib::Headers headers{{kKeyHeader, key_.secret()}};
    httplib::Result result = signIns_->Post("/cluster/authenticate", headers, json{{"token", token}}.dump(),
                                            "application/json");
    if (!result || result->status >= 500) {
        downUntil_ = SteadySeconds() + timing_.downSeconds;
        NoteAnswer(false);
        return std::nullopt;
    }
    NoteAnswer(true);
    json answer = json::parse(result->body, nullptr, false);
    // A refusal such as 403 is still an answer: it sets no pause, so the next sign-in asks again.
    if (result->status != 200 || !answer.is_object()) {
        log_("the accounts service refused a sign-in check (status " + std::to_string(result->status) +
             "); is the cluster key the same?");
        return std::nullopt;
    }
    auto account = answer.find("account");
    const int64_t id = account != answer.end() && account->is_string() ? AccountOf(*account) : 0;
    if (id == 0) return std::nullopt;
    return id;
}

void RemoteAccounts::RecordCut(int64_t account, const std::string& match) {
    {
        std::lock_guard lock(mutex_);
        if (cuts_.size() >= kMaxQueuedCuts) {
            log_("lost a cut for account " + std::to_string(cuts_.front().account) + ": too many cuts wait");
            cuts_.pop_front();
        }
        // The id and the time are fixed here, so every retry carries the same id and an age that
        // keeps growing.
        cuts_.push_back({account, match, idPrefix_ + "-" + std::to_string(nextCut_++), SteadySeconds()});
    }
    changed_.notify_all();
}

RemoteAccounts::Sent RemoteAccounts::Send(httplib::Client& client, const Cut& cut, std::string& why) {
    const json body{{"account", std::to_string(cut.account)},
                    {"match", cut.match},
                    {"cut", cut.id},
                    {"age_seconds", int64_t(SteadySeconds() - cut.queuedAt)}};
    httplib::Headers headers{{kKeyHeader, key_.secret()}};
    httplib::Result result = client.Post("/cluster/cut", headers, body.dump(), "application/json");
    if (!result) {
        why = "no answer (" + httplib::to_string(result.error()) + ")";
        return Sent::NoAnswer;
    }
    if (result->status == 200) return Sent::Taken;
    why = "status " + std::to_string(result->status);
    return result->status >= 500 ? Sent::NoAnswer : Sent::Refused;
}

void RemoteAccounts::Work() {
    // A client of its own, since Authenticate may be using signIns_ at the same moment. No sign-in
    // waits on this thread, so its time-outs are at least 1 and 5 seconds.
    httplib::Client client(url_);
    Configure(client, std::max(timing_.connectSeconds, 1.0), std::max(timing_.answerSeconds, 5.0));
    double retry = timing_.firstRetrySeconds;
    double stopBy = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !cuts_.empty(); });
        // 0 means the stop has not been noticed yet; the deadline is set once, on the first pass
        // after it.
        if (stopping_ && stopBy == 0) stopBy = SteadySeconds() + timing_.stopSeconds;
        if (cuts_.empty() || (stopping_ && SteadySeconds() >= stopBy)) break;
        const Cut cut = cuts_.front();
        lock.unlock();
        std::string why;
        const Sent sent = Send(client, cut, why);
        // Comes before lock.lock(), as NoteAnswer takes mutex_ itself.
        NoteAnswer(sent != Sent::NoAnswer);
        const double age = SteadySeconds() - cut.queuedAt;
        const std::string account = std::to_string(cut.account);
        lock.lock();
        if (sent == Sent::NoAnswer && age < timing_.retrySeconds) {
            const double wait = stopping_ ? std::min(retry, std::max(0.0, stopBy - SteadySeconds())) : retry;
            // The predicate cuts the wait short once, when the stop is first seen. After stopBy is
            // set it stays false, so the remaining tries keep their spacing instead of spinning.
            changed_.wait_for(lock, std::chrono::duration<double>(wait), [&] { return stopping_ && stopBy == 0; });
            // With the default timing the waits are 0.25, 0.5, 1, 2, 4 and then 8 seconds.
            retry = std::min(retry * 2, timing_.lastRetrySeconds);
            continue;
        }
        retry = timing_.firstRetrySeconds;
        cuts_.pop_front();
        if (sent == Sent::Taken)
            log_("a cut for account " + account + " recorded by the accounts service");
        else
            log_("lost a cut for account " + account + ": " +
                 (sent == Sent::Refused ? "the accounts service refused it (" + why + ")"
                                        : "no answer for " + std::to_string(int(age)) + " s (" + why + ")"));
    }
    if (!cuts_.empty())
        log_("lost " + std::to_string(cuts_.size()) + " cuts: the accounts service did not take them before the stop");
    cuts_.clear();
}

// Setting the flag under the lock keeps the worker from missing it between its check and its
// sleep. A second call, as from the destructor after an explicit Stop, finds the thread already
// joined.
void RemoteAccounts::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool TakeAccountsLinkOptions(std::vector<std::string>& args, AccountsLinkSettings& settings, std::string& error) {
    auto take = [&settings](const std::string& name, const std::string& value) {
        if (name == "--accounts-url") {
            std::string& url = settings.accountsUrl;
            url = value;
            while (url.size() > 8 && url.back() == '/') url.pop_back();
        } else if (name == "--cluster-key-file") {
            settings.keyFile = value;
        } else {
            // TakeOptions passes only the listed names, so this is --cut-retry-seconds, and its
            // value is not empty. The end check refuses "10m"; the range is above 0 and up to
            // 604800, seven days.
            char* end = nullptr;
            settings.cutRetrySeconds = std::strtod(value.c_str(), &end);
            return *end == '\0' && settings.cutRetrySeconds > 0 && settings.cutRetrySeconds <= 7 * 86400;
        }
        return true;
    };
    return TakeOptions(args, {"--accounts-url", "--cluster-key-file", "--cut-retry-seconds"}, take, error);
}

// The 16 and the 600 in the text repeat kMinBytes and the default of cutRetrySeconds; change them
// together.
std::string AccountsLinkUsage() {
    return "  --accounts-url URL   the cluster's account service (http(s)://HOST:PORT), named to games in\n"
           "                       their welcome; without --http-port sign-ins and cuts go there\n"
           "  --cluster-key-file PATH  the key the cluster's processes share (16 bytes or more); without it\n"
           "                       the accounts process serves no cluster routes\n"
           "  --cut-retry-seconds S  how long a cut the accounts service has not taken is retried (600)\n";
}

}  // namespace kite::server::accounts
