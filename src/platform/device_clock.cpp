/*
 * Answers which weekday it is, taken from the device's local time unless an override is stored.
 * Setting, reading and clearing share one optional, so an override lasts until it is cleared.
 */
#include "platform/device_clock.h"

#include <ctime>
#include <optional>
#include <utility>

namespace {

std::optional<std::string>& WeekdayOverride() {
    static std::optional<std::string> name;
    return name;
}

// tm_wday indexes this table, counting from 0 for Sunday to 6 for Saturday, so the order must
// stay.
constexpr const char* kWeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};

}  // namespace

std::string DeviceClock::LocalWeekdayName() {
    if (WeekdayOverride()) return *WeekdayOverride();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return kWeekdayNames[local.tm_wday];
}

void DeviceClock::SetWeekdayOverride(std::string name) {
    WeekdayOverride() = std::move(name);
}

void DeviceClock::ClearOverride() {
    WeekdayOverride().reset();
}
