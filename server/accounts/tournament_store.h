#pragma once
// The tournaments on SQLite, in the accounts' database. Schema (created on open):
//
//   tournament_players(account INTEGER PRIMARY KEY, registered_at INTEGER,
//                      reward_given INTEGER, reported_until INTEGER)
//   tournament_matches(account INTEGER, match TEXT, day INTEGER, cuts INTEGER,
//                      reported INTEGER, at INTEGER, PRIMARY KEY(account, match))
//       day: the tournament zone's day number; reported 1: counted by the player's game,
//       0: arbitrated by the server; at: when the count last grew
//   tournament_cuts(cut TEXT PRIMARY KEY, at INTEGER)
//       the ids of cuts sent from other processes, kept a week so a resent one counts once
//   tournament_claims(account INTEGER, event_id TEXT, mobile TEXT, address TEXT, at INTEGER,
//                     PRIMARY KEY(account, event_id))
//
// A day's score is the player's best single match of that day; a week's is the sum of its
// days' scores. Every method is safe to call from several threads; times are passed in
// (Unix seconds).

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kite::server::accounts {

struct RankedScore {
    int64_t account = 0;
    int score = 0;
    int rank = 0;  // 1-based
};

class TournamentStore {
public:
    explicit TournamentStore(const std::string& path);
    ~TournamentStore();
    TournamentStore(const TournamentStore&) = delete;
    TournamentStore& operator=(const TournamentStore&) = delete;
    bool ok() const { return db_ != nullptr; }

    // Registers the account; true only the first time (when the login reward is due).
    bool Register(int64_t account, int64_t now);

    // One cut the server's arbiter decided in `match`, on `day`. A non-empty `cut` id is
    // counted once however often it comes. False when it could not be stored.
    bool RecordArbitratedCut(int64_t account, const std::string& match, int64_t day, int64_t now,
                             const std::string& cut = "");
    // A whole match's count from the player's game, played for `seconds` up to `now`. False
    // (and nothing kept) when it overlaps the last reported match.
    bool RecordReportedMatch(int64_t account, int cuts, int seconds, int64_t day, int64_t now);

    // Every scoring account of the days [firstDay, lastDay], best first; a tie goes to who
    // reached the score first, then to the lower account id, so ranks never repeat.
    std::vector<RankedScore> Ranking(int64_t firstDay, int64_t lastDay);

    // Keeps a winner's prize details for `eventId` (replacing an earlier claim).
    void Claim(int64_t account, const std::string& eventId, const std::string& mobile, const std::string& address,
               int64_t now);
    // The mobile number of a claim, "" when none (for the prize desk and tests).
    std::string ClaimedMobile(int64_t account, const std::string& eventId);

private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace kite::server::accounts
