#pragma once
// The device's local calendar, as the game needs it.

#include <string>

class DeviceClock {
  public:
    // Today's English weekday name from the local date, "Sunday" to "Saturday"
    // (or the override while one is set).
    static std::string LocalWeekdayName();
    // Tests only: LocalWeekdayName returns `name` until ClearOverride.
    static void SetWeekdayOverride(std::string name);
    // Tests only: back to the device's own date.
    static void ClearOverride();
};
