/*
 * Turns a moment into the saved text and back, and supplies the clock such moments come from.
 * Encoding counts UTC ticks, wraps a negative count and sets the local mark; decoding checks the
 * mark and range before returning ticks. The mark is only a flag: neither direction shifts the
 * ticks by the zone's offset. LocalNow reads through Now, so a test setting reaches it too.
 */
#include "menus/exit_time.h"

#include <charconv>
#include <ctime>

namespace ExitTime {

int64_t UtcTicksOf(std::chrono::system_clock::time_point moment) {
    // Rounds towards the past on both sides of 1970: 50 nanoseconds before it gives -1 tick, where
    // a plain cast would give 0.
    const auto sinceEpoch = std::chrono::floor<Ticks>(moment.time_since_epoch());
    return kTicksAtUnixEpoch + sinceEpoch.count();
}

std::string Encode(std::chrono::system_clock::time_point moment) {
    return EncodeUtcTicks(UtcTicksOf(moment));
}

std::string EncodeUtcTicks(int64_t utcTicks) {
    const int64_t wrapped = utcTicks < 0 ? utcTicks + kTicksCeiling : utcTicks;
    const uint64_t bits = (uint64_t(wrapped) & kTicksMask) | kLocalMarkBit;
    return std::to_string(static_cast<int64_t>(bits));
}

std::optional<int64_t> DecodeUtcTicks(std::string_view text) {
    const char* first = text.data();
    const char* last = first + text.size();
    uint64_t bits = 0;
    int64_t asSigned = 0;
    // The signed reading comes first because marked values are written as negative numbers. The
    // same bits written unsigned overflow it and are read by the second branch. Both must use up
    // the whole text.
    if (auto [end, error] = std::from_chars(first, last, asSigned);
        error == std::errc{} && end == last) {
        bits = static_cast<uint64_t>(asSigned);
    } else if (auto [uend, uerror] = std::from_chars(first, last, bits);
               uerror != std::errc{} || uend != last) {
        return std::nullopt;
    }
    if ((bits & kLocalMarkBit) == 0) return std::nullopt;
    int64_t ticks = int64_t(bits & kTicksMask);
    // A moment just before 0001-01-01 UTC was wrapped up to the ceiling: unwrap it.
    constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    return ticks;
}

}  // namespace ExitTime

namespace {

std::optional<LocalClock::time_point>& TestNow() {
    static std::optional<LocalClock::time_point> now;
    return now;
}

// The local zone's offset from UTC at `moment`.
std::chrono::seconds LocalOffset(LocalClock::time_point moment) {
#if defined(__cpp_lib_chrono) && __cpp_lib_chrono >= 201907L
    return std::chrono::current_zone()->get_info(moment).offset;
#else
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return std::chrono::seconds{0};
    return std::chrono::seconds{local.tm_gmtoff};
#endif
}

}  // namespace

LocalClock::time_point LocalClock::Now() {
    return TestNow() ? *TestNow() : std::chrono::system_clock::now();
}

LocalClock::local_point LocalClock::LocalNow() {
    return ToLocal(Now());
}

LocalClock::local_point LocalClock::ToLocal(time_point moment) {
    // With an offset of 19800 seconds, 12:00 UTC reads 17:30 here.
    return local_point{moment.time_since_epoch() + LocalOffset(moment)};
}

void LocalClock::SetForTests(time_point moment) {
    TestNow() = moment;
}

void LocalClock::AdvanceForTests(std::chrono::system_clock::duration by) {
    // Now prefers the test setting, so repeated calls add up.
    TestNow() = Now() + by;
}

void LocalClock::ClearForTests() {
    TestNow().reset();
}
