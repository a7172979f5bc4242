#include "menus/counter.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/stored_keys.h"
#include "platform/application.h"
#include "platform/debug.h"
#include "platform/progress_dialog.h"
#include "platform/stored_settings.h"
#include "platform/time.h"

namespace {

using S = StoredSettings;

const std::array<const std::string*, 3> kTimerKeys = {
    &Keys::FREECOIN_ENABLE_TIME, &Keys::FREECOIN_ENABLE_TIME_2, &Keys::FREECOIN_ENABLE_TIME_3};

}  // namespace

void Counter::ResetStatics() {
    instance = nullptr;
}

void Counter::Awake() {
    // The sound manager removes a later copy of the "SOUND" object; until it is gone
    // the copy's keeper must not run the timers a second time.
    if (!instance) instance = this;
}

void Counter::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void Counter::Start() {
    if (S::ReadInt(Keys::One_Time_SET) == 0) {
        S::WriteFloat(Keys::FREECOIN_ENABLE_TIME, 0.f);
        S::WriteInt(Keys::FOUCUS_SSS, 0);
        S::WriteInt(Keys::One_Time_SET, 1);
    }
    ReadTimersIntoMemory();
}

void Counter::Update() {
    if (instance.Get() != this) return;
    // Chosen: nothing runs while the app is in the background or quitting, even if
    // frames do; the time away is taken off once, by the catch-up after it comes back.
    if (Application::isPaused() || Application::quitRequested()) return;
    CatchUp();
    CountDown();
}

void Counter::OnApplicationPause(bool paused) {
    if (instance.Get() != this) return;
    ReadTimersIntoMemory();
    if (!paused) return;
    if (S::ReadInt(Keys::FOUCUS_SSS) == 0) RecordExitTime();
    if (ProgressDialog* dialog = ProgressDialog::Installed()) dialog->Hide();
}

void Counter::OnApplicationQuit() {
    if (instance.Get() != this) return;
    ReadTimersIntoMemory();
    if (S::ReadInt(Keys::FOUCUS_SSS) == 0) RecordExitTime();
}

void Counter::FreeCoin_Disable() {
    S::WriteFloat(Keys::FREECOIN_ENABLE_TIME, kCooldownSeconds);
}
void Counter::FreeCoin_Disable_2() {
    S::WriteFloat(Keys::FREECOIN_ENABLE_TIME_2, kCooldownSeconds);
}
void Counter::FreeCoin_Disable_3() {
    S::WriteFloat(Keys::FREECOIN_ENABLE_TIME_3, kCooldownSeconds);
}

void Counter::ReadTimersIntoMemory() {
    timeLeft_BT_1 = S::ReadFloat(Keys::FREECOIN_ENABLE_TIME);
    timeLeft_BT_2 = S::ReadFloat(Keys::FREECOIN_ENABLE_TIME_2);
    timeLeft_BT_3 = S::ReadFloat(Keys::FREECOIN_ENABLE_TIME_3);
}

void Counter::RecordExitTime() {
    S::WriteString(Keys::EXIT_TIME, ExitTime::Encode(LocalClock::Now()));
    S::WriteInt(Keys::FOUCUS_SSS, 1);
}

void Counter::CatchUp() {
    if (S::ReadInt(Keys::FOUCUS_SSS) != 1) return;
    S::WriteInt(Keys::FOUCUS_SSS, 0);
    const LocalClock::time_point now = LocalClock::Now();
    CurrentDate = LocalClock::ToLocal(now);

    const std::string stored = S::ReadString(Keys::EXIT_TIME);
    const std::optional<int64_t> exitTicks = ExitTime::DecodeUtcTicks(stored);
    if (!exitTicks) {
        Debug::LogWarning("EXIT_TIME \"" + stored +
                          "\" is not a date-time: no time away taken off");
        return;
    }
    // Chosen: the time away is measured between the two moments in UTC, so a change of
    // the local offset while away (summer time) neither adds nor removes an hour.
    const int64_t elapsedSeconds =
        (ExitTime::UtcTicksOf(now) - *exitTicks) / ExitTime::kTicksPerSecond;
    // Chosen: a leaving moment later than now (the clock was put back, or the value is
    // damaged) takes nothing off and adds nothing: adding it would lock the buttons for
    // as long as the clock was wrong.
    if (elapsedSeconds < 0) {
        Debug::LogWarning("EXIT_TIME lies in the future: no time away taken off");
        return;
    }

    const std::array<float*, 3> inMemory = {&timeLeft_BT_1, &timeLeft_BT_2, &timeLeft_BT_3};
    for (size_t i = 0; i < kTimerKeys.size(); ++i) {
        if (!(*inMemory[i] > 0.f)) continue;
        const std::string& key = *kTimerKeys[i];
        // A timer never exceeds an hour, so this difference is exact enough in float.
        const double left = double(*inMemory[i]) - double(elapsedSeconds);
        S::WriteFloat(key, left > 0.0 ? float(left) : 0.f);
        *inMemory[i] = S::ReadFloat(key);
        if (!(*inMemory[i] > 0.f)) S::WriteFloat(key, 0.f);
    }
}

void Counter::CountDown() {
    for (const std::string* key : kTimerKeys) {
        const float value = S::ReadFloat(*key);
        S::WriteFloat(*key, value > 0.f ? value - Time::deltaTime : 0.f);
    }
}
