#pragma once
// The sound manager on the persistent "SOUND" object. For now only the way of play,
// which the kite's death rule reads, and the live instance; the sources and music
// come with the sound work.

#include "platform/behaviour.h"
#include "platform/object.h"

class Sound_Manager : public Behaviour {
public:
    enum class Status { online = 0, Offline = 1 };

    // Chosen: online, the enumeration's zero value, until a way of play is chosen;
    // every way into a play scene sets it first.
    static inline Status currentStatus = Status::online;  // way of play
    static inline Ref<Sound_Manager> instance;  // the live sound manager, null when there is none
    // Back to the initial values (tests).
    static void ResetStatics();

    void Awake() override;
    void OnDestroy() override;
};
