#include "menus/chat_status_manager.h"

#include "platform/debug.h"
#include "platform/network.h"

void Chat_Status_Manager::ResetStatics() { instance = nullptr; }

void Chat_Status_Manager::Awake() {
    instance = this;
    StoredSettingsRoutines::CaptureOldData(capture);
}

void Chat_Status_Manager::Start() {
    Network::SetGameVersion(GameVersionCode);
    Debug::Log("GameVersionCode : " + GameVersionCode);
}

void Chat_Status_Manager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}
