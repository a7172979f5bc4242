#pragma once
// Watches internet reachability in a scene: every second it raises the internet on or off
// event, and while the player is online or in a simulated room it shows the no-internet
// panel when the internet is gone. The panel's own buttons decide what follows.

#include <memory>

#include "multiplayer/delegate_handler.h"
#include "platform/behaviour.h"
#include "platform/object.h"

class InternetEvent : public Behaviour {
public:
    static constexpr float kPollSeconds = 1.f;

    std::unique_ptr<DelegateHandler> handler;  // made at wake-up
    Ref<GameObject> NO_Internet_Can_Obj;       // the no-internet panel, may be absent

    // Raises on() when any reachability is reported, else off().
    void CheckInternet();
    void checkInternetIsOn() {}
    // Shows the panel when "ONLINE_MODE" or "OFFLINE_ROOM_JOIN" is 1.
    void checkInternetIsOff();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    DelegateMulticast::HandlerId onId_ = 0, offId_ = 0;
};
