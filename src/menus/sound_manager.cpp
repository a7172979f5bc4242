#include "menus/sound_manager.h"

void Sound_Manager::ResetStatics() {
    currentStatus = Status::online;
    instance = nullptr;
}

void Sound_Manager::Awake() {
    if (!instance) instance = this;
}

void Sound_Manager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}
