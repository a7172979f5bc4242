#pragma once
// The chat presence manager of the home scene. So far its one duty is the data
// migration's capture: when it is created, before the home screen starts, it copies
// the earlier version's progress into memory and erases the store, for the home
// screen's start to restore. It also carries the game's version code.

#include <string>

#include "menus/stored_settings_routines.h"
#include "platform/behaviour.h"
#include "platform/object.h"

class Chat_Status_Manager : public Behaviour {
public:
    static inline Ref<Chat_Status_Manager> instance;  // the live manager, null when there is none
    // Back to no manager (tests).
    static void ResetStatics();

    // The game's version code: the multiplayer service's game version from wake-up (games
    // of other versions never meet), logged at start.
    std::string GameVersionCode = "1.0";
    MigrationCapture capture;  // the earlier version's progress, captured at creation

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
