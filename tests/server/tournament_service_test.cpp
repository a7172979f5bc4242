// The tournaments as players reach them: a real kite-server whose tournament clock is a file
// the test writes, several accounts scoring across a day and a week boundary.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "accounts_fixture.h"

namespace {

using kite::server::testing::AccountsClient;
using kite::server::testing::AccountsServer;
using json = nlohmann::json;

// A whole number of UTC days since the epoch (20808 * 86400), so adding multiples of kDay stays on
// midnight and adding kHour multiples gives the hour of the day directly.
constexpr int64_t kMondayMidnight = 1797811200;  // 2026-12-21 00:00 UTC
constexpr int64_t kHour = 3600, kDay = 86400;

// The process id keeps test processes running side by side apart, and the counter keeps fixtures
// within one process apart, so no server reads another one's clock.
std::string ClockPath() {
    static int counter = 0;
    return ::testing::TempDir() + "tournament-clock-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Each test gets a new fixture, and with it its own server and clock file. A test moves time by
// rewriting that file between requests, so a week passes without waiting.
class Tournaments : public ::testing::Test {
protected:
    // ServerArgs also writes the clock file, and it runs before server_ is constructed, so the
    // file already holds a time when the server is given its path.
    explicit Tournaments(std::vector<std::string> extra = {})
        : clockPath_(ClockPath()), server_(ServerArgs(clockPath_, extra)) {}
    ~Tournaments() override { std::remove(clockPath_.c_str()); }
    // Port 0 is taken to mean that the server did not come up. A fatal failure here keeps the test
    // body from running, and the server's log is printed as the reason.
    void SetUp() override { ASSERT_NE(server_.httpPort(), 0) << server_.process().Log(); }

    // Static because it runs inside the constructor's initialiser list, before the members after
    // clockPath_ exist. Every test therefore begins at Monday 10:00 UTC unless it sets the clock
    // itself.
    static std::vector<std::string> ServerArgs(const std::string& clock, std::vector<std::string> extra) {
        SetClockFile(clock, kMondayMidnight + 10 * kHour);
        extra.insert(extra.end(), {"--tournament-clock-file", clock});
        return extra;
    }
    // The temporary stream replaces the old content and is closed at the end of the statement, so
    // the new time is on disk before the next request is sent.
    static void SetClockFile(const std::string& path, int64_t now) { std::ofstream(path) << now << "\n"; }
    void SetClock(int64_t now) { SetClockFile(clockPath_, now); }

    // Uses EXPECT because ASSERT returns without a value and cannot be used in a function that
    // returns a client.
    AccountsClient Player(const std::string& name) {
        AccountsClient client(server_.httpPort());
        EXPECT_NE(client.Join(name), "") << name;
        return client;
    }
    // Reports a match of the given length as just finished and returns only the HTTP status, so
    // that callers can compare refusals directly.
    static int Score(AccountsClient& player, int cuts, int seconds, const std::string& mode = "classic") {
        return player.Post("/tournament/score", {{"mode", mode}, {"cuts", cuts}, {"seconds", seconds}}).status;
    }
    // Flattens a ranking into name:score strings in its own order, so one comparison checks who is
    // listed, with what score and in which place. A missing field shows up as ? or -1 instead of
    // ending the test with an exception.
    static std::vector<std::string> Names(const json& list) {
        std::vector<std::string> names;
        for (const json& w : list) names.push_back(w.value("user_fname", "?") + ":" + std::to_string(w.value("user_score", -1)));
        return names;
    }

    // Must stay declared before server_: members are initialised in declaration order, and the
    // server's arguments are built from this path.
    std::string clockPath_;
    AccountsServer server_;
};

using List = std::vector<std::string>;

// One timeline whose clock only moves forward. Later steps rest on the scores of earlier ones:
// bilal's 5 on Monday and 3 on Tuesday make the 8 that wins the week over asha's 5.
TEST_F(Tournaments, RankingsFollowTheDaysAndTheWeekOfSeveralPlayers) {
    AccountsClient asha = Player("asha"), bilal = Player("bilal"), chand = Player("chand");
    AccountsClient::Reply signup = asha.Post("/tournament/signup", json::object());
    ASSERT_EQ(signup.status, 200) << signup.raw;
    EXPECT_EQ(signup.body["user_data"]["user_id"], asha.id);
    EXPECT_EQ(signup.body["user_data"]["user_name"], "asha");
    EXPECT_EQ(signup.body["login_reward"], 500);
    EXPECT_EQ(asha.Post("/tournament/signup", json::object()).body["login_reward"], 0) << "the reward is once";

    // Monday: asha and bilal tie at 5, asha first.
    SetClock(kMondayMidnight + 10 * kHour);
    // This 2 is replaced by the 5 an hour later, not added to it: the list below shows asha at 5,
    // not 7. It also means that asha reaches 5 at 11:00, an hour before bilal, which settles the
    // tie.
    ASSERT_EQ(Score(asha, 2, 60), 200);
    SetClock(kMondayMidnight + 11 * kHour);
    ASSERT_EQ(Score(asha, 5, 60), 200);
    ASSERT_EQ(Score(chand, 1, 60), 200);
    SetClock(kMondayMidnight + 12 * kHour);
    ASSERT_EQ(Score(bilal, 5, 60), 200);
    json monday = chand.Get("/tournament/winners").body["data"];
    EXPECT_EQ(Names(monday["daily_winners"]), (List{"asha:5", "bilal:5", "chand:1"}));
    // The rank belongs to the account that asks, here chand in third place, while the list is the
    // same ranking for everybody.
    EXPECT_EQ(monday["user_daily_rank"]["user_rank"], 3);
    EXPECT_EQ(monday["user_daily_rank"]["user_id"], chand.id);
    EXPECT_TRUE(monday["yesterday_winner"].empty());

    json events = asha.Get("/tournament/events").body["data"];
    EXPECT_EQ(events["daily"][0]["status"], 1);
    EXPECT_EQ(events["daily"][0]["event_id"], "daily-2026-12-21");
    EXPECT_EQ(events["weekly"][0]["status"], 1);
    EXPECT_TRUE(events["last_week_winner"].empty());

    // Tuesday, one second after midnight: a new day, the same week.
    SetClock(kMondayMidnight + kDay + 1);
    json tuesday = bilal.Get("/tournament/winners").body["data"];
    EXPECT_TRUE(tuesday["daily_winners"].empty());
    // Only one winner is named although bilal also scored 5, because the tie was already decided
    // by time.
    EXPECT_EQ(Names(tuesday["yesterday_winner"]), (List{"asha:5"}));
    EXPECT_EQ(tuesday["user_daily_rank"]["user_rank"], 0) << "no score today, no rank";
    ASSERT_EQ(Score(bilal, 3, 60), 200);
    tuesday = bilal.Get("/tournament/winners").body["data"];
    EXPECT_EQ(Names(tuesday["weekly_winners"]), (List{"bilal:8", "asha:5", "chand:1"}));
    EXPECT_EQ(tuesday["user_weekly_rank"]["user_rank"], 1);

    // Only yesterday's winner claims, with a full mobile number; the details are not logged.
    const json claim{{"event", "yesterday"}, {"mobile", "9876543210"}, {"address", "12 Pol Lane"}};
    // Having the same score as the winner is not enough to claim; bilal lost the tie.
    EXPECT_EQ(bilal.Post("/tournament/winner", claim).status, 403);
    // Nine digits instead of ten. Asha, who is entitled to claim, sends it, so the 400 can only
    // come from the number and not from the account.
    json shortMobile = claim;
    shortMobile["mobile"] = "987654321";
    EXPECT_EQ(asha.Post("/tournament/winner", shortMobile).status, 400);
    AccountsClient::Reply claimed = asha.Post("/tournament/winner", claim);
    EXPECT_EQ(claimed.status, 200) << claimed.raw;
    // The claim says only "yesterday"; the server turns that into Monday's event, counted from the
    // clock's Tuesday.
    EXPECT_EQ(claimed.body.value("event_id", ""), "daily-2026-12-21");
    // Both the number and a part of the address are searched for, since either could be written
    // out separately from the other.
    EXPECT_EQ(server_.process().Log().find("9876543210"), std::string::npos);
    EXPECT_EQ(server_.process().Log().find("Pol Lane"), std::string::npos);

    // Sunday: the week is closed and only its winner is shown.
    SetClock(kMondayMidnight + 6 * kDay + kHour);
    // Six days after Monday. The weekly event is already closed, and the week named as last is the
    // one that has just ended, still identified by its Monday.
    events = asha.Get("/tournament/events").body["data"];
    EXPECT_EQ(events["weekly"][0]["status"], 0);
    ASSERT_EQ(events["last_week_winner"].size(), 1u);
    EXPECT_EQ(events["last_week_winner"][0]["event_id"], "weekly-2026-12-21");
    // winner_json is a string that holds JSON, so it is parsed a second time. The defaults turn a
    // missing field into a failed comparison instead of a parse error.
    EXPECT_EQ(json::parse(events["last_week_winner"][0].value("winner_json", "{}")).value("user_id", ""), bilal.id);
    EXPECT_EQ(Names(asha.Get("/tournament/winners").body["data"]["last_week_winner"]), (List{"bilal:8"}));

    // The next Monday: a new week with an empty list; last week's winner may claim.
    SetClock(kMondayMidnight + 7 * kDay + kHour);
    json next = asha.Get("/tournament/winners").body["data"];
    EXPECT_TRUE(next["weekly_winners"].empty());
    EXPECT_EQ(Names(next["last_week_winner"]), (List{"bilal:8"}));
    // The two routes differ here: events no longer shows last week's winner once the new week is
    // open, while winners still does.
    EXPECT_TRUE(asha.Get("/tournament/events").body["data"]["last_week_winner"].empty());
    json weekClaim = claim;
    weekClaim["event"] = "last_week";
    // Asha won Monday but not the week, so a daily win gives no right to the weekly prize.
    EXPECT_EQ(asha.Post("/tournament/winner", weekClaim).status, 403);
    EXPECT_EQ(bilal.Post("/tournament/winner", weekClaim).body.value("event_id", ""), "weekly-2026-12-21");
}

// Accepted cases sit right beside refused ones to pin the limits from both sides: classic takes 60
// cuts in 120 seconds but not 61, and level takes 7 cuts in 300 seconds but neither 8 cuts nor 301
// seconds.
TEST_F(Tournaments, AnOfflineScoreBeyondWhatItsModeAllowsIsRefused) {
    AccountsClient player = Player("dev");
    struct Case {
        const char* mode;
        int cuts, seconds, status;
    } cases[] = {
        {"classic", 60, 120, 200},  {"classic", 61, 120, 400},  {"classic", 1, 0, 400},
        {"classic", -1, 60, 400},   {"level", 7, 300, 200},     {"level", 8, 300, 400},
        {"level", 3, 301, 400},     {"offline_room", 60, 120, 200}, {"offline_room", 10, 121, 400},
        {"bogus", 1, 60, 400},
    };
    int64_t now = kMondayMidnight + 10 * kHour;
    for (const Case& c : cases) {
        // Without this gap a match could be refused with 409 for overlapping an earlier one, which
        // would hide the answer the case is about.
        now += 2 * kHour;  // far enough apart that no two matches overlap
        SetClock(now);
        EXPECT_EQ(Score(player, c.cuts, c.seconds, c.mode), c.status) << c.mode << " " << c.cuts << "/" << c.seconds;
    }
    // A number sent as a string is refused, not converted.
    EXPECT_EQ(player.Post("/tournament/score", {{"mode", "classic"}, {"cuts", "9"}, {"seconds", 60}}).status, 400);

    // A second match cannot have been played while the first one was.
    SetClock(now + kDay);
    // A day after the last case, so this match is free of all the earlier ones. The next report
    // comes 50 seconds later but claims 100 seconds of play, so it would have begun 50 seconds
    // before this match ended.
    ASSERT_EQ(Score(player, 10, 100), 200);
    SetClock(now + kDay + 50);
    EXPECT_EQ(Score(player, 10, 100), 409);

    // This client never joined, so it has no account. The score itself is within the limits, which
    // leaves the missing sign-in as the reason for the 401.
    AccountsClient stranger(server_.httpPort());
    EXPECT_EQ(Score(stranger, 1, 60), 401);
    EXPECT_EQ(stranger.Get("/tournament/winners").status, 401);
    EXPECT_EQ(stranger.Get("/tournament/events").status, 401);
}

// The same server and clock with one more pair of arguments. Kolkata is 5 hours 30 minutes ahead
// of UTC, so its midnight falls at 18:30 UTC.
class KolkataTournaments : public Tournaments {
protected:
    KolkataTournaments() : Tournaments({"--tournament-tz", "Asia/Kolkata"}) {}
};

TEST_F(KolkataTournaments, TheDayTurnsAtMidnightInTheServersZone) {
    AccountsClient player = Player("esha");
    // The two clock settings are only two minutes apart and lie on the same UTC day, so a server
    // that counted days in UTC would still list the score as today's.
    SetClock(kMondayMidnight + 18 * kHour + 29 * 60);  // 23:59 in Kolkata
    EXPECT_EQ(player.Get("/tournament/events").body["data"]["daily"][0]["event_id"], "daily-2026-12-21");
    ASSERT_EQ(Score(player, 4, 60), 200);
    SetClock(kMondayMidnight + 18 * kHour + 31 * 60);  // 00:01 Tuesday there, still Monday in UTC
    json data = player.Get("/tournament/winners").body["data"];
    EXPECT_TRUE(data["daily_winners"].empty());
    EXPECT_EQ(Names(data["yesterday_winner"]), (List{"esha:4"}));
}

}  // namespace
