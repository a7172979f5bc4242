#pragma once
// The free-coin timer keeper on the persistent "SOUND" object: three one-hour cooldowns
// that run down with game time while the app runs and lose the wall-clock time the app
// spent away when it comes back.

#include "menus/exit_time.h"
#include "platform/behaviour.h"
#include "platform/object.h"

class Counter : public Behaviour {
  public:
    static constexpr float kCooldownSeconds = 3600.f;  // a timer's length when its reward is paid

    static inline Ref<Counter> instance;  // the live keeper, null when there is none
    // Back to the initial values (tests).
    static void ResetStatics();

    float timeLeft_BT_1 = 0.f;              // seconds left on timer 1, as last read into memory
    float timeLeft_BT_2 = 0.f;              // timer 2
    float timeLeft_BT_3 = 0.f;              // timer 3
    LocalClock::local_point CurrentDate{};  // local date-time of the last catch-up

    // Starts timer 1 (kite-and-reel coin video), 2 (level-panel coin video) or 3 (free spin).
    void FreeCoin_Disable();
    void FreeCoin_Disable_2();
    void FreeCoin_Disable_3();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    void ReadTimersIntoMemory();
    void RecordExitTime();
    void CatchUp();
    void CountDown();
};
