#pragma once
// A free-coin countdown label ("MM:SS", empty while the timer is out). It finds its
// timer by the name of its object: "FreeCoin_TIMER_TXT1", "FreeCoin_TIMER_TXT2" or
// "FreeCoin_TIMER_TXT3"; under any other name it keeps showing the last value.

#include <string>

#include "platform/behaviour.h"

class Enable_Time_Lbl : public Behaviour {
  public:
    float secTimer = 0.f;  // seconds left, as last read
    float minutes = 0.f;   // whole minutes of secTimer
    float seconds = 0.f;   // whole seconds past those minutes

    // "MM:SS" for `secondsLeft` above 0 (each part at least two digits), otherwise "".
    static std::string Format(float secondsLeft);

    void Update() override;
};
