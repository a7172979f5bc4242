/*
 * Compares the weekday name DeviceClock gives with one worked out from the C library's local time,
 * then checks that an override replaces it until cleared. The override is static state, so the
 * test clears it first and last.
 */
#include "platform/device_clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// Indexed by tm_wday, which counts from 0 for Sunday.
const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                              "Thursday", "Friday", "Saturday"};

std::string LocalName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return kNames[local.tm_wday];
}

// Around midnight the day may turn between two readings.
void ExpectToday() {
    const std::string before = LocalName();
    const std::string name = DeviceClock::LocalWeekdayName();
    const std::string after = LocalName();
    EXPECT_TRUE(name == before || name == after) << name;
}

TEST(DeviceClockTest, TodaysNameComesFromTheLocalDateUnlessOverridden) {
    DeviceClock::ClearOverride();
    ExpectToday();
    // Picks a name that cannot be today's.
    const std::string other = LocalName() == "Monday" ? "Tuesday" : "Monday";
    DeviceClock::SetWeekdayOverride(other);
    EXPECT_EQ(DeviceClock::LocalWeekdayName(), other);
    DeviceClock::ClearOverride();
    ExpectToday();
}

}  // namespace
