/*
 * Serves the daily and weekly tournaments over HTTP and takes in cuts made in online matches.
 * Reported offline scores and arbitrated cuts both become match rows in the TournamentStore, and
 * the read routes turn its rankings for a span of days into JSON. Nothing is settled when a day or
 * week closes: winners are worked out afresh from the stored matches on request, so which event is
 * current, past or claimable follows from the clock and the time zone. Open must succeed before
 * AddRoutes or RecordArbitratedCut, since both use the store it creates.
 */
#include "server/accounts/tournament_service.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>

#include "server/accounts/options.h"

namespace kite::server::accounts {

namespace {

using json = nlohmann::json;

constexpr int kLoginRewardCoins = 500;
constexpr int kTopListLength = 10;
constexpr int kFightSeconds = 2;  // a cut needs a fight this long
// The HTTP server has read the body by the time this is checked; a longer one is not parsed and
// gets the same 400 as malformed JSON.
constexpr size_t kMaxBodyBytes = 4096;
// Compared with std::string::size(), so these count bytes: an address written in two-byte UTF-8
// letters holds at most 500 of them.
constexpr size_t kMinMobileChars = 10, kMaxMobileChars = 20, kMaxAddressBytes = 1000;
// Weekday's index for the last day of the week, which makes Monday 0; WeekStart relies on the same
// numbering.
constexpr int kSunday = 6;

// What an offline mode allows a single match.
struct ModeBound {
    const char* mode;
    int maxSeconds;
    int maxCuts;  // -1: only the fight time bounds it
};
// Chosen: a level lasts at most its 300-second time limit and ends at its target of at most
// 7 cuts; the simulated room plays 120 s; classic play ends with the first lost kite, so
// only a generous three hours bounds it.
constexpr ModeBound kModeBounds[] = {{"classic", 3 * 3600, -1}, {"level", 300, 7}, {"offline_room", 120, -1}};

void Answer(httplib::Response& res, int status, json body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}
void Refuse(httplib::Response& res, int status, const std::string& why) {
    Answer(res, status, {{"error", true}, {"message", why}});
}
// Null data leaves the "data" key out; the signup and winner routes use that and add their own
// keys at the top level.
json Ok(const std::string& message, json data = nullptr) {
    json body{{"error", false}, {"message", message}};
    if (!data.is_null()) body["data"] = std::move(data);
    return body;
}

// Expects 0 to 86399 seconds: 3661 gives " 01:01:01", whose leading space separates it from the
// day's text.
std::string Stamp(int64_t day, int64_t secondsIntoDay) {
    char time[48];
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", int(secondsIntoDay / 3600), int(secondsIntoDay / 60 % 60),
                  int(secondsIntoDay % 60));
    return DayText(day) + time;
}

// The Monday on or before `day`: a Wednesday has weekday 2, so day 1002 would give 1000.
int64_t WeekStart(int64_t day) { return day - Weekday(day); }

}  // namespace

TournamentService::TournamentService(TournamentZone zone, Clock clock, Log log)
    : zone_(std::move(zone)), clock_(std::move(clock)), log_(std::move(log)) {}

// The file is opened again on each call, so a test moves time by rewriting it, and concurrent
// callers share no stream. A missing or unreadable number falls back to the real clock. The path
// is copied, so `settings` need not outlive the clock.
TournamentService::Clock TournamentService::MakeClock(const TournamentSettings& settings) {
    if (settings.clockFile.empty()) return [] { return int64_t(std::time(nullptr)); };
    return [path = settings.clockFile] {
        std::ifstream file(path);
        long long now = 0;
        return file >> now ? int64_t(now) : int64_t(std::time(nullptr));
    };
}

// Creating the store also creates its tables. On failure the store object stays in place without a
// database, so the caller must heed the false.
bool TournamentService::Open(const std::string& databasePath, std::string& error) {
    store_ = std::make_unique<TournamentStore>(databasePath);
    if (store_->ok()) return true;
    error = "cannot open the tournament tables in " + databasePath;
    return false;
}

bool TournamentService::RecordArbitratedCut(AccountId account, const std::string& match, const std::string& cut,
                                            int64_t ageSeconds) {
    // Chosen: a cut that waited to be sent counts for the day it was made, not the day it came.
    const int64_t made = clock_() - ageSeconds;
    // The store gets the time the cut was made as its "now" too, so ranking ties go by that time
    // and not by the arrival. A cut made at 23:59:50 and sent 30 seconds later is passed on with
    // the day before.
    return store_->RecordArbitratedCut(account, match, zone_.DayOf(made), made, cut);
}

// The handlers run after this returns, on the server's threads. They copy signedIn and the helper
// lambdas below, but refer to this service, its store and `accounts`, which must therefore outlive
// the server. Calling Open again after this would replace the store that the handlers still refer
// to.
void TournamentService::AddRoutes(httplib::Server& http, AccountStore& accounts,
                                  const AccountsService::Authenticate& signedIn) {
    TournamentStore& store = *store_;
    // An account that can no longer be found keeps its place in a ranking, with an empty name.
    // Values the service does not have are sent as empty strings, so the keys are the same for
    // each record.
    auto winnerRecord = [&accounts](int64_t account, int score, int rank) {
        const std::optional<Account> a = accounts.Find(account);
        const std::string id = std::to_string(account), name = a ? a->name : "";
        return json{{"id", account},
                    {"user_id", id},
                    {"user_fname", name},
                    {"user_lname", ""},
                    {"user_name", name},
                    {"user_location", ""},
                    {"user_verification_status", "1"},
                    {"user_profile_img", "/" + id + "/picture?type=square&height=200&width=200"},
                    {"user_creation_time", ""},
                    {"user_updated_time", ""},
                    {"user_time_stamp", ""},
                    {"data_user_id", id},
                    {"user_score", score},
                    {"user_rank", rank}};
    };
    auto topList = [winnerRecord](const std::vector<RankedScore>& ranking, size_t length) {
        // Made an array explicitly, so that an empty ranking is sent as [] and not as null.
        json list = json::array();
        for (size_t i = 0; i < ranking.size() && i < length; ++i)
            list.push_back(winnerRecord(ranking[i].account, ranking[i].score, ranking[i].rank));
        return list;
    };
    // Searches the whole ranking, not the shortened list, so a player in 57th place still sees
    // that rank. One without a counted cut gets score 0 and rank 0.
    auto ownEntry = [winnerRecord](const std::vector<RankedScore>& ranking, AccountId me) {
        for (const RankedScore& r : ranking)
            if (r.account == me) return winnerRecord(me, r.score, r.rank);
        return winnerRecord(me, 0, 0);
    };
    // The week whose winner is announced: on Sunday the one just closed, else the one before.
    auto lastWeekStart = [](int64_t today) {
        // With this week's Monday at day M, a Wednesday gives M - 7, while Sunday, day M + 6,
        // gives M.
        return Weekday(today) == kSunday ? WeekStart(today) : WeekStart(today) - 7;
    };
    // `endDay` is exclusive: the event ends at 00:00 of that day. Rankings take an inclusive last
    // day instead, so a week from Monday M ends at M + 6 here but is ranked from M to M + 5.
    auto event = [this](const std::string& id, const char* heading, int type, int64_t first, int64_t endDay,
                        bool running, int64_t now, const std::string& winner) {
        // Local seconds since the epoch; taking off the whole local days leaves the time of day.
        // At 23:00 UTC with an offset of 7200, the local day is already the next one and 3600
        // seconds remain, shown as 01:00:00.
        const int64_t local = now + zone_.OffsetAt(now);
        return json{{"id", id},
                    {"event_id", id},
                    {"heading", heading},
                    {"body_text", type == 1 ? "Cut the most kites in one match today" : "Cut the most kites this week"},
                    {"status", running ? 1 : 0},
                    {"start_date", Stamp(first, 0)},
                    {"end_date", Stamp(endDay, 0)},
                    {"event_type", type},
                    {"server_time", Stamp(zone_.DayOf(now), local - zone_.DayOf(now) * 86400)},
                    {"winner_json", winner}};
    };
    // These ids are also the keys that prize claims are stored under, so a changed format would no
    // longer match the claims already kept.
    auto dailyId = [](int64_t day) { return "daily-" + DayText(day); };
    auto weeklyId = [](int64_t monday) { return "weekly-" + DayText(monday); };

    http.Post("/tournament/signup", [this, &store, signedIn, winnerRecord](const httplib::Request& req,
                                                                         httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        // True once per account, even for a player who reported matches before signing up, so
        // repeating the request pays no second reward.
        const bool first = store.Register(me->id, clock_());
        json user = winnerRecord(me->id, 0, 0);
        json data;
        // Copies the profile part of the record, leaving out score, rank and data_user_id.
        for (const char* key : {"user_id", "user_fname", "user_lname", "user_name", "user_location",
                                "user_verification_status", "user_profile_img", "user_creation_time",
                                "user_updated_time", "user_time_stamp"})
            data[key] = user[key];
        // A string here, whereas the winner records carry "id" as a number.
        data["id"] = std::to_string(me->id);
        data["user_email_id"] = "";
        data["user_mobile_no"] = "";
        json body = Ok(first ? "registered" : "already registered");
        body["user_data"] = data;
        body["login_reward"] = first ? kLoginRewardCoins : 0;
        if (first) log_("tournament: registered account " + std::to_string(me->id));
        Answer(res, 200, body);
    });

    http.Get("/tournament/events", [this, &store, signedIn, event, dailyId, weeklyId, lastWeekStart, topList](
                                       const httplib::Request& req, httplib::Response& res) {
        if (!signedIn(req, res)) return;
        // The clock is read once and the days derive from that reading, so a midnight during the
        // request cannot mix two days in one answer.
        const int64_t now = clock_(), today = zone_.DayOf(now), monday = WeekStart(today);
        const bool resultsDay = Weekday(today) == kSunday;
        // The daily event runs on Sunday as well, while the weekly one then has status 0.
        json data{{"daily", json::array({event(dailyId(today), "Daily Tournament", 1, today, today + 1, true, now, "")})},
                  {"weekly", json::array({event(weeklyId(monday), "Weekly Tournament", 2, monday, monday + 6,
                                                !resultsDay, now, "")})},
                  {"last_week_winner", json::array()}};
        if (resultsDay) {
            // On a Sunday this is the current week's Monday, so the ranking covers Monday to
            // Saturday.
            const int64_t closed = lastWeekStart(today);
            const json winner = topList(store.Ranking(closed, closed + 5), 1);
            // The winner travels as JSON text inside a string, which the client has to parse a
            // second time; it is empty when nobody scored.
            data["last_week_winner"].push_back(event(weeklyId(closed), "Weekly Tournament", 2, closed, closed + 6,
                                                     false, now, winner.empty() ? "" : winner[0].dump()));
        }
        Answer(res, 200, Ok("events", data));
    });

    http.Get("/tournament/winners", [this, &store, signedIn, topList, ownEntry, lastWeekStart](
                                        const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        const int64_t today = zone_.DayOf(clock_()), monday = WeekStart(today), lastWeek = lastWeekStart(today);
        // Sunday lies outside the weekly span, so its matches count for that day's event alone. On
        // Sunday this span and last week's are the same.
        const std::vector<RankedScore> daily = store.Ranking(today, today), weekly = store.Ranking(monday, monday + 5);
        json data{{"daily_winners", topList(daily, kTopListLength)},
                  {"weekly_winners", topList(weekly, kTopListLength)},
                  {"yesterday_winner", topList(store.Ranking(today - 1, today - 1), 1)},
                  {"last_week_winner", topList(store.Ranking(lastWeek, lastWeek + 5), 1)},
                  {"user_daily_rank", ownEntry(daily, me->id)},
                  {"user_weekly_rank", ownEntry(weekly, me->id)}};
        Answer(res, 200, Ok("winners", data));
    });

    http.Post("/tournament/score", [this, &store, signedIn](const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        // With exceptions off, bad JSON gives a discarded value and an oversized body gives null;
        // both fail the is_object test next.
        json body = req.body.size() > kMaxBodyBytes ? json() : json::parse(req.body, nullptr, false);
        // is_object comes first because value() throws on anything else. A missing key reads as
        // null and fails its type check, and 5.0 is not an integer.
        if (!body.is_object() || !body.value("mode", json()).is_string() || !body.value("cuts", json()).is_number_integer() ||
            !body.value("seconds", json()).is_number_integer())
            return Refuse(res, 400, "the body is {\"mode\", \"cuts\", \"seconds\"}");
        const std::string mode = body["mode"];
        const int64_t cuts = body["cuts"], seconds = body["seconds"];
        const ModeBound* bound = nullptr;
        for (const ModeBound& b : kModeBounds)
            if (mode == b.mode) bound = &b;
        if (!bound) return Refuse(res, 400, "mode is classic, level or offline_room");
        // The time is checked before the cuts because it sets their limit: 7 seconds allow 3 cuts,
        // and 1 second allows none. A level of 300 seconds would allow 150 by time, but its own
        // limit of 7 holds.
        std::string why;
        if (seconds < 1 || seconds > bound->maxSeconds)
            why = "a " + mode + " match lasts 1 to " + std::to_string(bound->maxSeconds) + " seconds";
        else if (cuts < 0 || cuts > seconds / kFightSeconds)
            why = "a match of " + std::to_string(seconds) + " seconds has at most " +
                  std::to_string(seconds / kFightSeconds) + " cuts";
        else if (bound->maxCuts >= 0 && cuts > bound->maxCuts)
            why = "a " + mode + " match has at most " + std::to_string(bound->maxCuts) + " cuts";
        if (!why.empty()) {
            log_("tournament: refused a score from account " + std::to_string(me->id) + ": " + why);
            return Refuse(res, 400, why);
        }
        // The report carries no time of its own: the match is taken to end now, and counts for
        // today even if it began before midnight.
        const int64_t now = clock_();
        // The casts lose nothing, since the checks above leave at most 10800 seconds and 5400
        // cuts.
        if (!store.RecordReportedMatch(me->id, int(cuts), int(seconds), zone_.DayOf(now), now))
            return Refuse(res, 409, "this match overlaps the last one reported");
        Answer(res, 200, Ok("recorded"));
    });

    http.Post("/tournament/winner", [this, &store, signedIn, dailyId, weeklyId, lastWeekStart](
                                        const httplib::Request& req, httplib::Response& res) {
        auto me = signedIn(req, res);
        if (!me) return;
        json body = req.body.size() > kMaxBodyBytes ? json() : json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.value("event", json()).is_string() ||
            !body.value("mobile", json()).is_string() || !body.value("address", json()).is_string())
            return Refuse(res, 400, "the body is {\"event\", \"mobile\", \"address\"}");
        const std::string which = body["event"], mobile = body["mobile"], address = body["address"];
        if (which != "yesterday" && which != "last_week") return Refuse(res, 400, "event is yesterday or last_week");
        // The length includes any plus sign, spaces and hyphens, not just the digits.
        if (mobile.size() < kMinMobileChars || mobile.size() > kMaxMobileChars ||
            mobile.find_first_not_of("+0123456789 -") != std::string::npos)
            return Refuse(res, 400, "the mobile number is 10 to 20 digits");
        if (address.empty() || address.size() > kMaxAddressBytes)
            return Refuse(res, 400, "the address is 1 to 1000 bytes");
        // The claimable events move with the day. Yesterday's prize can be claimed until midnight;
        // a week's from its Sunday to the following Saturday, because lastWeekStart gives the same
        // Monday throughout.
        const int64_t today = zone_.DayOf(clock_()), lastWeek = lastWeekStart(today);
        const bool daily = which == "yesterday";
        const std::string eventId = daily ? dailyId(today - 1) : weeklyId(lastWeek);
        const std::vector<RankedScore> ranking =
            daily ? store.Ranking(today - 1, today - 1) : store.Ranking(lastWeek, lastWeek + 5);
        // The ranking breaks ties, so its first entry is the single winner. An empty one must be
        // caught before front() is called.
        if (ranking.empty() || ranking.front().account != me->id)
            return Refuse(res, 403, "only the winner of yesterday's or last week's event claims its prize");
        // A repeated claim replaces the earlier details, so a winner can correct them while the
        // event is still claimable.
        store.Claim(me->id, eventId, mobile, address, clock_());
        // The details themselves are never logged.
        log_("tournament: prize claim for " + eventId + " from account " + std::to_string(me->id));
        json answer = Ok("claim received");
        answer["event_id"] = eventId;
        Answer(res, 200, answer);
    });
}

bool TakeTournamentOptions(std::vector<std::string>& args, TournamentSettings& settings, std::string& error) {
    // Any name other than --tournament-tz is taken as the clock file, so a further option in the
    // list below needs its own branch here. Values are stored unchecked.
    auto take = [&settings](const std::string& name, const std::string& value) {
        (name == "--tournament-tz" ? settings.zone : settings.clockFile) = value;
        return true;
    };
    return TakeOptions(args, {"--tournament-tz", "--tournament-clock-file"}, take, error);
}

std::string TournamentUsage() {
    return "  --tournament-tz NAME  the time zone whose days and weeks the tournaments follow (default UTC)\n"
           "  --tournament-clock-file PATH  read the tournaments' Unix time from this file (tests)\n";
}

}  // namespace kite::server::accounts
