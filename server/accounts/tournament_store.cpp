/*
 * Keeps tournament players, matches, counted cut ids and prize claims in SQLite, and works out
 * rankings from the matches. Online cuts add up one by one in a match's row, while an offline
 * match arrives as one finished row; Ranking reads both alike. One connection is shared by the
 * calling threads, so the methods that query it hold the mutex throughout. Their statements are
 * declared after the lock and so are finalised before it is released.
 */
#include "server/accounts/tournament_store.h"

#include <algorithm>
#include <tuple>

#include "server/accounts/sqlite_statement.h"

namespace kite::server::accounts {

TournamentStore::TournamentStore(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed. A null db_ afterwards marks the store as unusable.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS tournament_players(account INTEGER PRIMARY KEY, registered_at INTEGER,"
        " reward_given INTEGER, reported_until INTEGER);"
        "CREATE TABLE IF NOT EXISTS tournament_matches(account INTEGER, match TEXT, day INTEGER, cuts INTEGER,"
        " reported INTEGER, at INTEGER, PRIMARY KEY(account, match));"
        "CREATE INDEX IF NOT EXISTS tournament_matches_day ON tournament_matches(day);"
        "CREATE TABLE IF NOT EXISTS tournament_cuts(cut TEXT PRIMARY KEY, at INTEGER);"
        "CREATE INDEX IF NOT EXISTS tournament_cuts_at ON tournament_cuts(at);"
        "CREATE TABLE IF NOT EXISTS tournament_claims(account INTEGER, event_id TEXT, mobile TEXT, address TEXT,"
        " at INTEGER, PRIMARY KEY(account, event_id));";
    if (sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

TournamentStore::~TournamentStore() { sqlite3_close(db_); }

bool TournamentStore::Register(int64_t account, int64_t now) {
    std::lock_guard lock(mutex_);
    // A player who scored before registering has a row already, but no reward yet.
    Statement insert(db_,
                     "INSERT INTO tournament_players(account, registered_at, reward_given, reported_until)"
                     " VALUES(?, ?, 1, 0) ON CONFLICT(account) DO UPDATE SET reward_given = 1,"
                     " registered_at = excluded.registered_at WHERE reward_given = 0");
    insert.Bind(account).Bind(now).Run();
    // No row changes when the reward was already given, because the WHERE then skips the update.
    // The count belongs to the connection, so it must be read under the same lock as the insert.
    return insert.Changes() == 1;
}

bool TournamentStore::RecordArbitratedCut(int64_t account, const std::string& match, int64_t day, int64_t now,
                                          const std::string& cut) {
    // Ids more than seven days older than the cut being recorded are deleted, so the table does
    // not grow without end.
    constexpr int64_t kCutIdSeconds = 7 * 86400;
    std::lock_guard lock(mutex_);
    // One transaction: the id and the count are kept together or not at all, in one sync.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool counted = true, fresh = true;
    // A cut without an id cannot be recognised again and is counted each time it comes.
    if (!cut.empty()) {
        counted = Statement(db_, "DELETE FROM tournament_cuts WHERE at < ?").Bind(now - kCutIdSeconds).Run();
        Statement seen(db_, "INSERT OR IGNORE INTO tournament_cuts(cut, at) VALUES(?, ?)");
        counted = counted && seen.Bind(cut).Bind(now).Run();
        // An id already present is ignored and changes no row. The cut is then not counted, yet
        // the call returns true, as there is nothing left to store.
        fresh = seen.Changes() == 1;
    }
    if (counted && fresh) {
        // The day is not updated on conflict, so a match that runs past midnight stays whole on
        // the day of its first recorded cut.
        Statement upsert(db_,
                         "INSERT INTO tournament_matches(account, match, day, cuts, reported, at) VALUES(?, ?, ?, 1, 0, ?)"
                         " ON CONFLICT(account, match) DO UPDATE SET cuts = cuts + 1, at = excluded.at");
        // The "online:" and "reported:" prefixes keep the two kinds of match from sharing a key.
        counted = upsert.Bind(account).Bind("online:" + match).Bind(day).Bind(now).Run();
    }
    if (counted && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // Also needed after a failed COMMIT: a transaction left open would make the next BEGIN on this
    // connection fail.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool TournamentStore::RecordReportedMatch(int64_t account, int cuts, int seconds, int64_t day, int64_t now) {
    std::lock_guard lock(mutex_);
    Statement last(db_, "SELECT reported_until FROM tournament_players WHERE account = ?");
    last.Bind(account);
    // A player without a row has reported nothing, and 0 lets the first match through. If the last
    // report came at 1000, a 60-second match reported at 1050 began at 990 and is refused; at 1060
    // it is accepted.
    const int64_t reportedUntil = last.Row() ? last.Int(0) : 0;
    // Two matches of one player cannot have been played at the same time.
    if (now - seconds < reportedUntil) return false;
    // A new row gets reward_given 0, so that a later Register still pays the reward; an existing
    // row keeps its flag.
    Statement mark(db_,
                   "INSERT INTO tournament_players(account, registered_at, reward_given, reported_until)"
                   " VALUES(?, ?, 0, ?) ON CONFLICT(account) DO UPDATE SET reported_until = excluded.reported_until");
    mark.Bind(account).Bind(now).Bind(now).Run();
    Statement insert(db_, "INSERT OR REPLACE INTO tournament_matches(account, match, day, cuts, reported, at)"
                          " VALUES(?, ?, ?, ?, 1, ?)");
    insert.Bind(account).Bind("reported:" + std::to_string(now)).Bind(day).Bind(cuts).Bind(now).Run();
    return true;
}

std::vector<RankedScore> TournamentStore::Ranking(int64_t firstDay, int64_t lastDay) {
    std::lock_guard lock(mutex_);
    // SQLite gives the bare column `at` from the row holding MAX(cuts): when the best was reached.
    Statement query(db_,
                    "SELECT account, SUM(best), MAX(reached) FROM"
                    " (SELECT account, MAX(cuts) AS best, at AS reached FROM tournament_matches"
                    "  WHERE day BETWEEN ? AND ? GROUP BY account, day)"
                    " WHERE best > 0 GROUP BY account");
    query.Bind(firstDay).Bind(lastDay);
    struct Row {
        int64_t account, score, reached;
    };
    std::vector<Row> rows;
    while (query.Row()) rows.push_back({query.Int(0), query.Int(1), query.Int(2)});
    // Highest score first, then the earlier time; the account number makes the order the same on
    // each call even if both are equal.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tuple(-a.score, a.reached, a.account) < std::tuple(-b.score, b.reached, b.account);
    });
    std::vector<RankedScore> ranking;
    // The rank is the position in that order, from 1, so tied scores still get different ranks.
    for (const Row& r : rows)
        ranking.push_back({r.account, int(std::min<int64_t>(r.score, INT32_MAX)), int(ranking.size()) + 1});
    return ranking;
}

void TournamentStore::Claim(int64_t account, const std::string& eventId, const std::string& mobile,
                            const std::string& address, int64_t now) {
    std::lock_guard lock(mutex_);
    // The key is account and event, so a second claim overwrites the first.
    Statement insert(db_, "INSERT OR REPLACE INTO tournament_claims(account, event_id, mobile, address, at)"
                          " VALUES(?, ?, ?, ?, ?)");
    insert.Bind(account).Bind(eventId).Bind(mobile).Bind(address).Bind(now).Run();
}

std::string TournamentStore::ClaimedMobile(int64_t account, const std::string& eventId) {
    std::lock_guard lock(mutex_);
    Statement query(db_, "SELECT mobile FROM tournament_claims WHERE account = ? AND event_id = ?");
    query.Bind(account).Bind(eventId);
    return query.Row() ? query.Text(0) : "";
}

}  // namespace kite::server::accounts
