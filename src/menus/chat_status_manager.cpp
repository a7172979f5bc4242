#include "menus/chat_status_manager.h"

#include "platform/debug.h"
#include "platform/network.h"

void Chat_Status_Manager::ResetStatics() { instance = nullptr; }

void Chat_Status_Manager::Awake() {
    instance = this;
    StoredSettingsRoutines::CaptureOldData(capture);
    // At wake-up, so that no start-up step of the scene connects with another version.
    Network::SetGameVersion(GameVersionCode);
}

void Chat_Status_Manager::Start() {
    Debug::Log("GameVersionCode : " + GameVersionCode);
}

void Chat_Status_Manager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}
