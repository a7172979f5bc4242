#pragma once
// The daily and weekly tournaments, served on the accounts service's HTTP server. Every
// request carries the account's "Authorization: Bearer TOKEN"; answers are JSON objects with
// "error" (bool) and "message", a refusal also a 4xx status.
//
//   POST /tournament/signup   {}  -> {"error","message","user_data":{UserData},"login_reward":500|0}
//                                    the reward is 500 the first time an account registers
//   GET  /tournament/events       -> {"error","message","data":{"daily":[EventData],
//                                    "weekly":[EventData],"last_week_winner":[EventData]}}
//   GET  /tournament/winners      -> {"error","message","data":{"daily_winners","weekly_winners",
//                                    "yesterday_winner","last_week_winner":[WinnersData],
//                                    "user_daily_rank","user_weekly_rank":WinnersData}}
//   POST /tournament/score    {"mode":"classic"|"level"|"offline_room","cuts":N,"seconds":S}
//                              -> {"error":false,"message"}  a finished offline match; 400 beyond
//                                 what the mode allows, 409 when it overlaps the last one
//   POST /tournament/winner   {"event":"yesterday"|"last_week","mobile","address"}
//                              -> {"error":false,"message","event_id"}  403 unless the player won
//                                 that event; mobile 10 to 20 digits (+, spaces and - allowed)
//
// Days and weeks are those of the tournament's time zone. A daily event runs every day from
// 00:00 to 24:00; the weekly event from Monday 00:00 to Sunday 00:00, and Sunday shows only
// the week's winner. A day's score is the player's best match that day; a week's, the sum
// of its days' scores. A tie goes to whoever reached the score first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/accounts/accounts_service.h"
#include "server/accounts/tournament_store.h"
#include "server/accounts/tournament_zone.h"

namespace kite::server::accounts {

struct TournamentSettings {
    std::string zone = "UTC";
    std::string clockFile;  // a file holding the Unix time to use instead of the real clock (tests)
};

// Takes --tournament-tz NAME and --tournament-clock-file PATH out of `args`.
bool TakeTournamentOptions(std::vector<std::string>& args, TournamentSettings& settings, std::string& error);
std::string TournamentUsage();

class TournamentService {
public:
    using Clock = std::function<int64_t()>;  // Unix seconds
    using Log = std::function<void(const std::string&)>;

    TournamentService(TournamentZone zone, Clock clock, Log log);
    // A clock reading `settings.clockFile`, or the real one.
    static Clock MakeClock(const TournamentSettings& settings);

    // Opens its tables in the accounts' database; false with `error`.
    bool Open(const std::string& databasePath, std::string& error);
    // Adds the routes above; `accounts` must outlive the server.
    void AddRoutes(httplib::Server& http, AccountStore& accounts, const AccountsService::Authenticate& signedIn);

    // One cut the game server's fight arbiter gave `account` in the match `match` (any key
    // unique to that match, such as the room name and its start time), made `ageSeconds` ago;
    // a non-empty `cut` id counts once. False when it could not be stored. Any thread.
    bool RecordArbitratedCut(AccountId account, const std::string& match, const std::string& cut = "",
                             int64_t ageSeconds = 0);

private:
    TournamentZone zone_;
    Clock clock_;
    Log log_;
    std::unique_ptr<TournamentStore> store_;
};

}  // namespace kite::server::accounts
