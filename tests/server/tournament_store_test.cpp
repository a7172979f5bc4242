// The tournament tables and time zone on their own: scores, ties and zone offsets.

#include <gtest/gtest.h>

#include "server/accounts/tournament_store.h"
#include "server/accounts/tournament_zone.h"

namespace {

using namespace kite::server::accounts;

// Days since 1970-01-01: 1797811200 / 86400 = 20808. The store takes this number from its caller
// beside the time of the score.
constexpr int64_t kMonday = 20808;  // 2026-12-21
constexpr int64_t kNoon = 1797811200 + 12 * 3600;

// Account 1 has matches of 3, 1 and 2 on Monday and one of 4 on Tuesday, so its week is 3 + 4 = 7.
// Summing every match would give 10, and taking the best match of the week would give 4 and put
// account 2 first with its 6.
TEST(TournamentStore, ADayKeepsTheBestMatchAndAWeekSumsTheDays) {
    TournamentStore store(":memory:");
    ASSERT_TRUE(store.ok());
    // These cuts carry no id of their own, so each call counts and the match reaches 3.
    for (int i = 0; i < 3; ++i) store.RecordArbitratedCut(1, "Room 1234@1", kMonday, kNoon + i);
    store.RecordArbitratedCut(1, "Room 5678@2", kMonday, kNoon + 10);
    ASSERT_TRUE(store.RecordReportedMatch(1, 2, 60, kMonday, kNoon + 100));
    ASSERT_TRUE(store.RecordReportedMatch(1, 4, 60, kMonday + 1, kNoon + 86400));
    ASSERT_TRUE(store.RecordReportedMatch(2, 6, 60, kMonday + 1, kNoon + 86400));

    std::vector<RankedScore> monday = store.Ranking(kMonday, kMonday);
    ASSERT_EQ(monday.size(), 1u);
    EXPECT_EQ(monday[0].score, 3) << "the best single match of the day, not the day's total";

    // Both ends of the range are included, and days without a score add nothing.
    std::vector<RankedScore> week = store.Ranking(kMonday, kMonday + 5);
    ASSERT_EQ(week.size(), 2u);
    EXPECT_EQ(week[0].account, 1);
    EXPECT_EQ(week[0].score, 7);
    EXPECT_EQ(week[1].account, 2);
    EXPECT_EQ(week[1].rank, 2);
    EXPECT_TRUE(store.Ranking(kMonday + 6, kMonday + 6).empty());
}

// Five sends with three different ids count as 3. A repeated id still returns true, so a sender
// that tries again is told that its cut is recorded.
TEST(TournamentStore, ACutSentAgainUnderItsIdCountsOnce) {
    TournamentStore store(":memory:");
    for (const char* cut : {"p1-0", "p1-1", "p1-0", "p1-1", "p1-2"})
        EXPECT_TRUE(store.RecordArbitratedCut(1, "Room 1234@1", kMonday, kNoon, cut));
    std::vector<RankedScore> monday = store.Ranking(kMonday, kMonday);
    ASSERT_EQ(monday.size(), 1u);
    EXPECT_EQ(monday[0].score, 3);
}

// The scores are equal and were reached at +500, +900 and +200 seconds, so the order must be 9, 7,
// 3. That is neither the order of the calls nor that of rising account numbers.
TEST(TournamentStore, ATieGoesToWhoReachedTheScoreFirstAndRanksNeverRepeat) {
    TournamentStore store(":memory:");
    ASSERT_TRUE(store.RecordReportedMatch(7, 5, 60, kMonday, kNoon + 500));
    ASSERT_TRUE(store.RecordReportedMatch(3, 5, 60, kMonday, kNoon + 900));
    ASSERT_TRUE(store.RecordReportedMatch(9, 5, 60, kMonday, kNoon + 200));
    // A match without cuts is accepted, hence the true, but its player does not appear in the
    // ranking.
    ASSERT_TRUE(store.RecordReportedMatch(4, 0, 60, kMonday, kNoon + 200));
    std::vector<RankedScore> day = store.Ranking(kMonday, kMonday);
    ASSERT_EQ(day.size(), 3u) << "a score of 0 is no entry";
    EXPECT_EQ(day[0].account, 9);
    EXPECT_EQ(day[1].account, 7);
    EXPECT_EQ(day[2].account, 3);
    EXPECT_EQ(day[2].rank, 3);
}

// A reported match covers the seconds before its report. The first one ends at kNoon; one of 100
// seconds reported at +99 would begin a second before that, while one reported at +100 begins
// exactly then and is allowed.
TEST(TournamentStore, ReportedMatchesOfOnePlayerCannotOverlap) {
    TournamentStore store(":memory:");
    ASSERT_TRUE(store.RecordReportedMatch(1, 10, 100, kMonday, kNoon));
    EXPECT_FALSE(store.RecordReportedMatch(1, 10, 100, kMonday, kNoon + 99));
    EXPECT_TRUE(store.RecordReportedMatch(2, 10, 100, kMonday, kNoon + 99)) << "another player's match";
    EXPECT_TRUE(store.RecordReportedMatch(1, 10, 100, kMonday, kNoon + 100));
    // Two accepted matches of 10 on one day still give 10, not 20.
    EXPECT_EQ(store.Ranking(kMonday, kMonday)[0].score, 10);
}

TEST(TournamentStore, RegisteringRewardsOnlyTheFirstTime) {
    TournamentStore store(":memory:");
    ASSERT_TRUE(store.RecordReportedMatch(5, 1, 10, kMonday, kNoon));  // scoring first is no registration
    EXPECT_TRUE(store.Register(5, kNoon));
    EXPECT_FALSE(store.Register(5, kNoon + 1));
}

// Berlin appears twice because its offset changes with the season, so it has to be looked up for
// the given moment and not once per zone. 19800 seconds are 5 hours 30 minutes.
TEST(TournamentZone, OffsetsFollowTheZoneFile) {
    std::string error;
    struct Case {
        const char* zone;
        int64_t utc;
        int32_t offset;
    } cases[] = {
        {"UTC", kNoon, 0},
        {"Asia/Kolkata", kNoon, 19800},
        {"Europe/Berlin", 1768435200, 3600},  // 2026-01-15
        {"Europe/Berlin", 1782864000, 7200},  // 2026-07-01
    };
    for (const Case& c : cases) {
        std::optional<TournamentZone> zone = TournamentZone::Load(c.zone, error);
        ASSERT_TRUE(zone) << c.zone << ": " << error;
        EXPECT_EQ(zone->OffsetAt(c.utc), c.offset) << c.zone;
    }
    // An unknown name, a path that climbs out of the zone directory and an absolute path all yield
    // no zone, whether or not such a file exists.
    for (const char* bad : {"Mars/Olympus", "../../etc/passwd", "/etc/localtime", ""})
        EXPECT_FALSE(TournamentZone::Load(bad, error)) << bad;
}

TEST(TournamentZone, DaysAndWeekdaysFollowTheLocalClock) {
    const TournamentZone kolkata = TournamentZone::Fixed(19800);
    const int64_t mondayEvening = 1797811200 + 20 * 3600;  // 20:00 UTC is 01:30 Tuesday there
    EXPECT_EQ(TournamentZone::Fixed(0).DayOf(mondayEvening), kMonday);
    EXPECT_EQ(kolkata.DayOf(mondayEvening), kMonday + 1);
    EXPECT_EQ(DayText(kMonday), "2026-12-21");
    // Monday is 0 and Sunday is 6. Day 0 was a Thursday, so the plain remainder will not do: 20808
    // % 7 is 4, yet this day must give 0.
    EXPECT_EQ(Weekday(kMonday), 0);
    EXPECT_EQ(Weekday(kMonday + 6), 6);
    EXPECT_EQ(DayText(0), "1970-01-01");
    // One hour behind UTC, the epoch is still the evening before. The division must round down:
    // -3600 / 86400 truncates to 0 in C++, but the day is -1.
    EXPECT_EQ(TournamentZone::Fixed(-3600).DayOf(0), -1);
}

}  // namespace
