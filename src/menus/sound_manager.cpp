#include "menus/sound_manager.h"

#include "menus/stored_keys.h"
#include "platform/random.h"
#include "platform/stored_settings.h"

namespace {

bool SoundEffectsOn() {
    return StoredSettings::ReadInt(Keys::SOUND) == 0;
}

}  // namespace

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

void Sound_Manager::KaipoChe_Sound() {
    if (!SoundEffectsOn() || !Kaipo_Che || Kaipo_Che_Clip.empty()) return;
    Kaipo_Che->clip = Kaipo_Che_Clip[size_t(Random::Range(0, int(Kaipo_Che_Clip.size())))];
    Kaipo_Che->Play();
}

void Sound_Manager::Bhaibhai_Sound() {
    if (!SoundEffectsOn() || !Bhaibhai) return;
    Bhaibhai->Play();
}
