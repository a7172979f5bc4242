/*
 * Each frame the target date is parsed afresh, the current time is subtracted and the span is
 * written to the label; a missing label or an unreadable date leaves the text as it was.
 */
#include "social/event_timer.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
constexpr int64_t kSecondsPerHour = 3600, kSecondsPerDay = 86400;

// At least two digits, the sign in front, as "{0:00}" writes a negative number.
std::string TwoDigits(int64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02lld", value < 0 ? "-" : "", static_cast<long long>(std::llabs(value)));
    return text;
}
}  // namespace

std::string Event_Timer::LabelFor(int64_t span) {
    const std::string prefix = "tournament start after - ";
    // Whole hours decide the form: a span of 86399 ends in "23:59:59", 86400 in "1 Days ", and a
    // passed target, being negative, stays in the clock form.
    if (span / kSecondsPerHour < 24) {
        const int64_t hours = span / kSecondsPerHour % 24, minutes = span / 60 % 60, seconds = span % 60;
        return prefix + TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
    }
    return prefix + std::to_string(span / kSecondsPerDay) + " Days ";
}

bool Event_Timer::ParseTarget(const std::string& text, int64_t& unixSeconds) {
    std::tm local{};
    char tail = 0;
    // The closing %c has to stay unmatched: any character after the seconds raises the count to 7
    // and the text is refused.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &local.tm_mday, &local.tm_mon, &local.tm_year,
                    &local.tm_hour, &local.tm_min, &local.tm_sec, &tail) != 6)
        return false;
    local.tm_mon -= 1;
    local.tm_year -= 1900;
    // A negative value makes mktime work out for itself whether daylight saving applies on that
    // date.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == std::time_t(-1)) return false;
    unixSeconds = int64_t(t);
    return true;
}

void Event_Timer::Update() {
    Text* label = timerLabel.Get();
    int64_t target = 0;
    if (!label || !ParseTarget(targetDate, target)) return;
    label->text = LabelFor(target - int64_t(std::time(nullptr)));
}
