/*
 * Copies one stored free-coin timer into a text label each frame; it only reads the timer, and the
 * object's name picks which.
 */
#include "menus/enable_time_lbl.h"

#include <cmath>
#include <cstdio>

#include "common/stored_keys.h"
#include "platform/stored_settings.h"
#include "platform/ui_graphic.h"

namespace {

const std::string* TimerKeyForLabel(const std::string& objectName) {
    if (objectName == "FreeCoin_TIMER_TXT1") return &Keys::FREECOIN_ENABLE_TIME;
    if (objectName == "FreeCoin_TIMER_TXT2") return &Keys::FREECOIN_ENABLE_TIME_2;
    if (objectName == "FreeCoin_TIMER_TXT3") return &Keys::FREECOIN_ENABLE_TIME_3;
    return nullptr;
}

}  // namespace

std::string Enable_Time_Lbl::Format(float secondsLeft) {
    if (!(secondsLeft > 0.f)) return "";
    // Both parts are rounded down first, because the print format rounds to nearest: 119.7 seconds
    // shows "01:59", not "02:60".
    const float wholeMinutes = std::floor(secondsLeft / 60.f);
    const float wholeSeconds = std::floor(std::fmod(secondsLeft, 60.f));
    // Printed as floats: a damaged stored value cannot overflow an integer conversion.
    char text[64];
    // Even the largest finite float gives 37 digits of minutes, which fits the buffer with the
    // colon and seconds.
    std::snprintf(text, sizeof text, "%02.0f:%02.0f", double(wholeMinutes), double(wholeSeconds));
    return text;
}

void Enable_Time_Lbl::Update() {
    if (const std::string* key = TimerKeyForLabel(gameObject().name))
        secTimer = StoredSettings::ReadFloat(*key);
    minutes = std::floor(secTimer / 60.f);
    seconds = std::floor(std::fmod(secTimer, 60.f));
    if (Text* label = GetComponent<Text>()) label->text = Format(secTimer);
}
