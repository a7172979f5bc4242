/*
 * Runs the match clock from a start time shared through the room. StartTimer sets the length and,
 * on the master client, fixes or repeats the start; SendStartTime and ReadRoomStartTime both
 * deliver it to the device. Update then shows what Remaining computes and ends the match once,
 * guarded by isTimeAssign and gameIsOver.
 */
#include "multiplayer/countdown_timer.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "common/network_names.h"
#include "platform/debug.h"
#include "platform/network.h"
#include "platform/ui_graphic.h"

void CountdownTimer::ResetStatics() {
    OnCountdownTimerHasExpired.Clear();
    countdownGameOver.Clear();
}

double CountdownTimer::RoomSeconds() {
    const NetRoom* room = Network::room();
    return room ? Network::time() - room->createdAt : 0.0;
}

void CountdownTimer::Awake() {
    View = gameObject().GetComponent<NetworkView>();
    if (NetworkView* view = View.Get()) view->On(Calls::SendStartTime, this, &CountdownTimer::SendStartTime);
}

void CountdownTimer::Start() {
    if (!text) Debug::LogError("Reference to 'Text' is not set. Please set a valid reference.");
    ReadRoomStartTime();
}

float CountdownTimer::RoomStartTime() {
    const NetRoom* room = Network::room();
    if (!room) return 0.f;
    auto it = room->customProperties.find(RoomProps::StartTime);
    if (it == room->customProperties.end()) return 0.f;
    const double* time = std::get_if<double>(&it->second);
    // A property of another type counts as no start time, the same as a missing one.
    return time ? float(*time) : 0.f;
}

void CountdownTimer::ReadRoomStartTime() {
    const float time = RoomStartTime();
    // After the end a start time still in the room is ignored, otherwise the finished match would
    // be started again.
    if (time <= 0.f || gameIsOver) return;
    Debug::Log("TRUE");
    startTime = time;
    isTimeAssign = true;
    isTimerRunning = true;
}

void CountdownTimer::StartTimer() {
    int minutes = 0;
    if (const NetRoom* room = Network::room()) {
        auto it = room->customProperties.find(RoomProps::currentRoomTime);
        if (it != room->customProperties.end())
            if (const int* value = std::get_if<int>(&it->second)) minutes = *value;
    }
    // Without a length property this is 0, which replaces the default length.
    Countdown = float(minutes) * kSecondsPerMinute;
    isTimerRunning = true;
    if (!Network::isMasterClient()) return;
    float start = RoomStartTime();
    // Only a missing start is fixed here. A repeated call finds the stored one and sends it again,
    // so the clock does not restart.
    if (start <= 0.f && bothPlayersIn) {
        start = float(RoomSeconds());
        Network::SetRoomProperties({{RoomProps::StartTime, double(start)}});
    }
    if (start > 0.f)
        if (NetworkView* view = View.Get()) view->RPC(Calls::SendStartTime, RpcTarget::All, start);
}

void CountdownTimer::SendStartTime(float time) {
    // A late message must not set isTimeAssign again, or Update would raise the game-over event a
    // second time.
    if (gameIsOver) return;
    startTime = time;
    isTimeAssign = true;
}

float CountdownTimer::Remaining() const {
    // Before a start time arrived the clock counts as long run out, as it would against
    // a start of zero on a network clock that has run for hours.
    if (!isTimeAssign && !gameIsOver) return -std::numeric_limits<float>::infinity();
    // With a length of 120, a start at 20 and the room now at 35 seconds, 105 are left.
    return Countdown - float(RoomSeconds() - double(startTime));
}

std::string CountdownTimer::ClockText(float remainingSeconds) {
    // Rounding up keeps the last second on show until it is over: 125.2 becomes 126 and reads
    // 02:06, and 59.5 reads 01:00. Minutes wrap at 60.
    const double t = std::ceil(double(remainingSeconds));
    const int seconds = int(std::floor(std::fmod(t, 60.0)));
    const int minutes = int(std::floor(std::fmod(t / 60.0, 60.0)));
    char clock[16];
    std::snprintf(clock, sizeof clock, " %02d:%02d", minutes, seconds);
    return clock;
}

void CountdownTimer::Update() {
    if (!isTimerRunning) return;
    const float remaining = Remaining();
    if (remaining > 0.f) {
        if (Text* t = text.Get()) t->text = ClockText(remaining);
        return;
    }
    if (isTimeAssign) {
        // Both flags change before the event, so its handlers already see a finished match and the
        // next frame does not raise it again.
        gameIsOver = true;
        isTimeAssign = false;
        countdownGameOver.Invoke();
    }
    if (Text* t = text.Get()) t->text = "";
    OnCountdownTimerHasExpired.Invoke();
}
