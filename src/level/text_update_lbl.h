#pragma once
// A label that shows one of the game's numbers, chosen by the name of the object that
// carries it ("LVL_NO_TXT", "Time_Target_Info", ...), refreshed every frame. An object
// of any other name keeps whatever text it has.

#include <optional>
#include <string>
#include <string_view>

#include "platform/behaviour.h"

// Minutes and seconds of a clock reading, both rounded down; 0:0 for no time left.
struct ClockParts {
    int minutes;
    int seconds;
};
// Splits `seconds` into whole minutes and the whole seconds left over; a reading at or
// below 0 (or not a number) gives 0 and 0, one above 999:59 gives 999 and 59.
ClockParts SplitClock(float seconds);
// `seconds` as "mm:ss", each part at least two digits ("05:00", "02:10"); "00:00" at or below 0.
std::string ClockText(float seconds);

// The text a label on an object called `objectName` shows now, from the stored settings,
// the flight state and the level flags; nothing for a name that is not a label's.
std::optional<std::string> LabelText(std::string_view objectName);

class TEXT_Update_LBL : public Behaviour {
public:
    // Writes LabelText of the object's name into the object's Text, if it has one.
    void Update() override;
};
