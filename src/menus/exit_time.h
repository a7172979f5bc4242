#pragma once
// "EXIT_TIME", the moment the app last went away, and the wall clock it is read from.
//
// Stored form: the decimal text of a signed 64-bit binary date-time. Bits 0-61 hold
// the moment in UTC as 100-nanosecond ticks since 0001-01-01 00:00:00 (a moment before
// that wraps by adding 2^62); bit 63 is set to mark the value as a local time, so the
// text is negative for every moment of our era. Players' saved values are in this form:
// keep it bit for bit.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ExitTime {

// 100-nanosecond ticks.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;  // 1970-01-01 00:00:00
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
inline constexpr int64_t kTicksCeiling = int64_t(1) << 62;       // the wrap of a negative moment
inline constexpr uint64_t kLocalMarkBit = uint64_t(1) << 63;
inline constexpr uint64_t kTicksMask = (uint64_t(1) << 62) - 1;

// Ticks since 0001-01-01 UTC of `moment`, rounded down to a whole tick.
int64_t UtcTicksOf(std::chrono::system_clock::time_point moment);
// The stored text of `moment`: its UTC ticks, marked local.
std::string Encode(std::chrono::system_clock::time_point moment);
// The stored text of a moment given as UTC ticks (may be negative: it wraps).
std::string EncodeUtcTicks(int64_t utcTicks);
// The UTC ticks of a stored text; nothing when the text is not a whole 64-bit number
// (signed, or the same bits written unsigned), is not marked local, or lies outside
// 0001-01-01 .. 9999-12-31.
std::optional<int64_t> DecodeUtcTicks(std::string_view text);

}  // namespace ExitTime

// The device's wall clock as the free-coin timers read it; tests set it.
class LocalClock {
  public:
    using time_point = std::chrono::system_clock::time_point;
    using local_point = std::chrono::local_time<std::chrono::system_clock::duration>;

    // Now, from the device (or the test setting while one is made).
    static time_point Now();
    // Now on the device's local calendar.
    static local_point LocalNow();
    // `moment` on the device's local calendar (the zone's offset at that moment).
    static local_point ToLocal(time_point moment);

    // Tests only: Now returns `moment` until moved or cleared.
    static void SetForTests(time_point moment);
    // Tests only: moves the test setting on (from the device's now if none was set).
    static void AdvanceForTests(std::chrono::system_clock::duration by);
    // Tests only: back to the device's clock.
    static void ClearForTests();
};
