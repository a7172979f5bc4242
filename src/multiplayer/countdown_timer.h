#pragma once
// The online match clock, on the match controller's object and sharing its match view.
// The master client sends the start time; every device counts the room's match length
// down from it against the network time, shows " MM:SS", and raises the expiry events.
//
// Chosen: the start time travels as a float relative to the room's creation (network
// time minus the room's creation time), not as the raw network time: a float keeps
// milliseconds for hours that way, where the raw clock, running for days on a server,
// would lose whole seconds.
//
// Chosen: the match starts once, at the moment the master first sees both players, and
// that moment is kept in the room property "StartTime" (0: no match started), so a later
// "getPlayer" or a late joiner never restarts the clock; "SendStartTime" carries the same
// value. The master clears it before a rematch reloads the match.

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/object.h"

class NetworkView;
class Text;

class CountdownTimer : public Behaviour {
public:
    static constexpr float kSecondsPerMinute = 60.f;
    static constexpr float kUnsetCountdownSeconds = 5.f;

    bool isTimerRunning = false;
    float startTime = 0.f;  // seconds after the room's creation at which the match started
    Ref<Text> text;         // the clock text (the scene's `Text`)
    float Countdown = kUnsetCountdownSeconds;  // match length in seconds
    Ref<NetworkView> View;  // the match view, taken at wake-up
    bool isTimeAssign = false;  // the start time arrived and the end has not yet been handled
    bool gameIsOver = false;
    bool bothPlayersIn = false;  // set by the match controller: the master may fix the start

    // Raised every frame once the clock has run out (and before any start time came).
    static inline Event<> OnCountdownTimerHasExpired;
    // Raised once when a started match's clock runs out.
    static inline Event<> countdownGameOver;
    // Back to the initial values (tests).
    static void ResetStatics();

    // Sets the length from room property "currentRoomTime" (minutes) and runs the clock;
    // the master client then sends "SendStartTime" with the current time to all.
    void StartTimer();
    // "SendStartTime" handler: `time` is seconds after the room's creation.
    void SendStartTime(float time);
    // Takes a "StartTime" the room now carries (the match controller forwards changes).
    void ReadRoomStartTime();
    // The room's "StartTime", 0 when none is set.
    static float RoomStartTime();
    // Seconds left, by the network time (far below 0 before a start time arrived).
    float Remaining() const;
    // The clock's text for `remainingSeconds`: " " and minutes:seconds, two digits each.
    static std::string ClockText(float remainingSeconds);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Network time as seconds after the current room's creation (0 outside a room).
    static double RoomSeconds();
};
