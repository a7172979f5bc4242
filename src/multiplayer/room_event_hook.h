#pragma once
// The game's extension of the service's notifications about room members: it writes
// the stored flags through which the match controller and the waiting room learn that
// someone entered or left. Lives on a persistent object, so it hears in every scene.

#include <optional>

#include "platform/network.h"

class RoomEventHook : public NetworkCallbacks {
public:
    static inline Ref<RoomEventHook> instance;  // the run's hook, null before the first scene
    // The last member who left the current room, whatever scene was showing; cleared on
    // joining a room. The match reads it when it starts with its opponent already gone.
    static inline std::optional<NetMember> lastLeft;
    // Back to the initial values (tests).
    static void ResetStatics() {
        instance = nullptr;
        lastLeft.reset();
    }
    // Stores the leaver's name, "Country", "score" and "Avtar" for the match, then closes
    // and hides the room.
    static void StoreLeaver(const NetMember& member);

    void Awake() override;
    void OnDestroy() override;

    // Logs "New player : " + nickname and stores "Connnected" = 1.
    void OnPlayerEnteredRoom(const NetMember& member) override;
    // Logs "lEFT PLAYER : " + nickname. In the match scene, stores the leaver's name,
    // "Country", "score" and "Avtar" (0 for a property it no longer had) and then closes and
    // hides the room; in the home scene, stores "ChangeMasterPosition" = 1.
    void OnPlayerLeftRoom(const NetMember& member) override;
    void OnJoinedRoom() override;
};
