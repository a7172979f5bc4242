#pragma once
// The sound manager on the persistent "SOUND" object. For now the way of play, which
// the kite's death rule reads, the live instance and the two cries of a string fight;
// the other sources and the music come with the sound work.

#include <memory>
#include <vector>

#include "platform/audio.h"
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

    Ref<AudioSource> Kaipo_Che;  // the cut cry
    std::vector<std::shared_ptr<AudioClip>> Kaipo_Che_Clip;  // cut cries, one played at random
    Ref<AudioSource> Bhaibhai;   // the second cry, for the player's own lost kite

    // A random cut cry, if sound effects are on.
    void KaipoChe_Sound();
    // The second cry, if sound effects are on.
    void Bhaibhai_Sound();

    void Awake() override;
    void OnDestroy() override;
};
