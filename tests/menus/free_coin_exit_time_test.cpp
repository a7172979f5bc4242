// The stored form of the leaving moment: a local-marked binary date-time as decimal text.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "menus/exit_time.h"

namespace {

using namespace std::chrono;

// 2024-01-01 00:00:00 UTC.
constexpr sys_seconds kNewYear2024{seconds{1'704'067'200}};
constexpr int64_t kNewYear2024Ticks = 638'396'640'000'000'000;

TEST(ExitTimeTest, KnownMomentEncodesAsTheSignedLocalMarkedBinaryForm) {
    EXPECT_EQ(ExitTime::UtcTicksOf(kNewYear2024), kNewYear2024Ticks);
    // The ticks with bit 63 set, read as a signed 64-bit number.
    EXPECT_EQ(ExitTime::Encode(kNewYear2024), "-8584975396854775808");
    EXPECT_EQ(ExitTime::DecodeUtcTicks("-8584975396854775808"), kNewYear2024Ticks);
    // The same bits written unsigned are read too.
    EXPECT_EQ(ExitTime::DecodeUtcTicks("9861768676854775808"), kNewYear2024Ticks);
    EXPECT_EQ(ExitTime::UtcTicksOf(system_clock::time_point{}), ExitTime::kTicksAtUnixEpoch);
}

TEST(ExitTimeTest, RoundTripKeepsEveryWholeTick) {
    const system_clock::time_point moments[] = {
        kNewYear2024 + nanoseconds{123'456'789},  // sub-tick part dropped
        system_clock::time_point{} - hours{24 * 365 * 30},
        sys_days{year{2099} / 12 / 31} + hours{23} + minutes{59},
    };
    for (const auto& m : moments) {
        const int64_t ticks = ExitTime::UtcTicksOf(m);
        EXPECT_EQ(ExitTime::DecodeUtcTicks(ExitTime::Encode(m)), ticks);
    }
    EXPECT_EQ(ExitTime::UtcTicksOf(kNewYear2024 + nanoseconds{123'456'789}),
              kNewYear2024Ticks + 1'234'567);
}

TEST(ExitTimeTest, MomentBeforeYearOneWrapsByTwoToTheSixtySecond) {
    // -1 tick wraps to 2^62 - 1, then bit 63 is set.
    EXPECT_EQ(ExitTime::EncodeUtcTicks(-1), "-4611686018427387905");
    EXPECT_EQ(ExitTime::EncodeUtcTicks(0), "-9223372036854775808");
}

TEST(ExitTimeTest, TextThatIsNoLocalDateTimeIsRefused) {
    const char* bad[] = {
        "",
        "abc",
        " -8584975396854775808",
        "-8584975396854775808x",
        "638396640000000000",       // ticks without the local mark
        "5250082658427387904",      // marked UTC (bit 62), not local
        "-4611686018427387905",     // a moment before year 1
        "-6067993060854775808",     // past 9999-12-31 (marked ticks above the last)
        "99999999999999999999999",  // beyond 64 bits
        "-99999999999999999999999",
        "1.5",
    };
    for (const char* text : bad) EXPECT_FALSE(ExitTime::DecodeUtcTicks(text)) << '"' << text << '"';
}

TEST(ExitTimeTest, TestClockStandsStillAndMovesOnlyWhenTold) {
    LocalClock::SetForTests(kNewYear2024);
    EXPECT_EQ(LocalClock::Now(), system_clock::time_point{kNewYear2024});
    LocalClock::AdvanceForTests(minutes{40});
    EXPECT_EQ(LocalClock::Now(), kNewYear2024 + minutes{40});
    LocalClock::ClearForTests();
    EXPECT_GT(LocalClock::Now(), system_clock::time_point{kNewYear2024});
}

}  // namespace
