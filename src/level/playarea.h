#pragma once
// The level controller. For now only the level flags, which the flight model and
// the cut detectors poll; the play flow that writes them comes with the level work.

#include "platform/behaviour.h"
#include "platform/object.h"

class Playarea : public Behaviour {
public:
    static constexpr float kDefaultTimeLeftSeconds = 300.f;
    static constexpr int kDefaultEarnCoin = 100;

    static inline Ref<Playarea> Instance;  // the scene's level controller, null when there is none
    static inline int CHK_ALERT_OPEN = 0;  // 1: a dialog, countdown or result shows; flight frozen
    static inline int CHK_PauseALERT_OPEN = 0;  // 1: the pause or objective dialog shows
    static inline int CHK_LEVEL_Complete = 0;   // 1: the level is complete
    static inline int CHK_GameOver = 0;         // 1: the player's kite is lost
    static inline int CHK_ShowResult = 0;       // 1: the result sequence is requested
    static inline float timeLeft = kDefaultTimeLeftSeconds;  // seconds left on the level clock
    static inline float timeCount = 0.f;                     // seconds played
    static inline int LVL_Earn_Coin = kDefaultEarnCoin;      // coins the level pays
    // Back to the initial values (tests).
    static void ResetStatics();
};
