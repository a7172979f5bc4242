/*
 * Turns the name of a label's object into the text it shows. On each frame TEXT_Update_LBL asks
 * LabelText for the current text, which comes from the stored settings, the camera's cut counters
 * or the level flags; clock values pass through SplitClock and ClockText on the way. Nothing is
 * cached, so a changed value shows at the label's next Update.
 */
#include "level/text_update_lbl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/flight_state.h"
#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "flight/player_camera.h"
#include "platform/stored_settings.h"
#include "platform/ui_graphic.h"

namespace {
constexpr float kSecondsPerMinute = 60.f;
constexpr float kLongestClockSeconds = 999.f * kSecondsPerMinute + 59.f;  // keeps the parts in int range

bool InClassicMode() {
    return StoredSettings::ReadInt(Keys::MODE_SELECT) == WayOfPlay::Classic;
}

std::string StoredNumber(const std::string& key) {
    return std::to_string(StoredSettings::ReadInt(key));
}

}  // namespace

ClockParts SplitClock(float seconds) {
    // The negated test also catches NaN, which fails every comparison and would otherwise reach
    // the casts to int, where its result is undefined.
    if (!(seconds > 0.f)) return {0, 0};
    seconds = std::min(seconds, kLongestClockSeconds);
    // For 130 seconds this gives 2 minutes and leaves 130 - 120 = 10 seconds, shown as "02:10".
    const float minutes = std::floor(seconds / kSecondsPerMinute);
    const float rest = std::floor(seconds - minutes * kSecondsPerMinute);
    return {int(minutes), int(rest)};
}

std::string ClockText(float seconds) {
    const ClockParts parts = SplitClock(seconds);
    char text[32];
    // The 02 is a minimum width, so minutes from 100 up take three digits.
    std::snprintf(text, sizeof text, "%02d:%02d", parts.minutes, parts.seconds);
    return text;
}

std::optional<std::string> LabelText(std::string_view objectName) {
    if (objectName == "TotalCoin_TXT") return StoredNumber(Keys::TOTAL_COIN);
    if (objectName == "LVL_NO_TXT")
        return InClassicMode() ? std::string("Quick Mode") : "LEVEL - " + StoredNumber(Keys::LVL_NO);
    if (objectName == "ModeName_TXT")
        return StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT) == Theme::India ? "INDIA" : "PAKISTAN";
    if (objectName == "CAM_VIEW_TXT") return "CAM - " + StoredNumber(Keys::SCENE_NO);
    if (objectName == "TotalTime_TXT") return ClockText(LevelFlags::timeCount) + " <size=60>min</size>";
    // With 2 kites cut and a target of 5 this reads "2/5"; classic mode shows just "2".
    if (objectName == "KiteCut_TXT") {
        std::string cut = std::to_string(Player_Camera::TotalKite_Cutting);
        if (InClassicMode()) return cut;
        return cut + "/" + std::to_string(Player_Camera::Kite_LVL_Target);
    }
    if (objectName == "EarnCoin_TXT") return std::to_string(LevelFlags::LVL_Earn_Coin);
    if (objectName == "Kite_Target_Info")
        return std::to_string(Player_Camera::Kite_LVL_Target) + " <size=60>Kite Cut</size>";
    if (objectName == "Time_Target_Info") return ClockText(LevelFlags::timeLeft) + " <size=60>min</size>";
    if (objectName == "HighScore_TXT") return StoredNumber(Keys::Mode_1_HighScore);
    if (objectName == "UserName_TXT") return StoredSettings::ReadString(Keys::User_Name);
    if (objectName == "TOTAL_SPIN_TXT") return "FREE SPIN - " + StoredNumber(Keys::TOTAL_SPIN);
    if (objectName == "TOTAL_SPIN_NOTIFY_TXT") return StoredNumber(Keys::TOTAL_SPIN);
    return std::nullopt;
}

void TEXT_Update_LBL::Update() {
    Text* label = GetComponent<Text>();
    if (!label) return;
    std::optional<std::string> text = LabelText(gameObject().name);
    // The text is built anew every frame but assigned only when it differs from what the label
    // already holds.
    if (text && label->text != *text) label->text = std::move(*text);
}
