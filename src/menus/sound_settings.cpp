/*
 * Connects the settings controls to the stored values and to the live sound sources. A handler
 * stores the new value, then updates the icon or the sound manager, which is looked up afresh each
 * time. Storing comes first because the manager reads the music volume back from the store when it
 * starts the menu music. The volume handlers do nothing when their slider is unset, while the
 * switches still work without an icon.
 */
#include "menus/sound_settings.h"

#include "common/stored_keys.h"
#include "menus/sound_manager.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/stored_settings.h"
#include "platform/ui_controls.h"

namespace {

using S = StoredSettings;

// These must match the sound manager and the loading screen, which both compare the stored switch
// with 0 directly.
constexpr int kOn = 0;
constexpr int kOff = 1;

void SetIcon(const Ref<Image>& icon, const SpriteRef& look) {
    if (Image* image = icon.Get()) image->sprite = look;
}

// Setting the value without notifying keeps the slider's change handler from running, so showing a
// stored volume does not write it back.
void ShowSlider(const Ref<Slider>& slider, float value) {
    if (Slider* s = slider.Get()) s->SetValueWithoutNotify(value);
}

void Click() {
    if (Sound_Manager* manager = Sound_Manager::Find()) manager->BT_CLICK_Sound();
}

void MenuMusicOn() {
    if (Sound_Manager* manager = Sound_Manager::Find()) manager->BG_Play();
}

// Silences by volume and leaves the source running, so switching music on again continues the
// track.
void MenuMusicOff() {
    if (Sound_Manager* manager = Sound_Manager::Find()) manager->BG_Stop();
}

}  // namespace

namespace SoundSettingSteps {

void ToggleVibration(const Ref<Image>& icon, const SpriteRef& onLook, const SpriteRef& offLook) {
    Click();
    if (S::ReadInt(Keys::VIBRATE) != kOn) {
        S::WriteInt(Keys::VIBRATE, kOn);
        SetIcon(icon, onLook);
        // Only switching on gives the sample, so the player feels what was just enabled.
        Device::Vibrate();
    } else {
        S::WriteInt(Keys::VIBRATE, kOff);
        SetIcon(icon, offLook);
    }
}

void ShowVolumes(const Ref<Slider>& music, const Ref<Slider>& tapSound, const Ref<Slider>& gameSound) {
    // The listener and the game-sound slider share one stored value, so they start in agreement.
    AudioListener::volume = S::ReadFloat(Keys::SOUND_VOLUME);
    ShowSlider(music, S::ReadFloat(Keys::MUSIC_VOLUME));
    ShowSlider(tapSound, S::ReadFloat(Keys::TAP_SOUND_VOLUME));
    ShowSlider(gameSound, S::ReadFloat(Keys::SOUND_VOLUME));
}

void ApplyGameSoundVolume(const Ref<Slider>& gameSound) {
    Slider* slider = gameSound.Get();
    if (!slider) return;
    S::WriteFloat(Keys::SOUND_VOLUME, slider->value());
    // Reaches only sources that do not ignore the listener volume; music, ambience and tap sounds
    // keep their level.
    AudioListener::volume = slider->value();
}

void ApplyTapSoundVolume(const Ref<Slider>& tapSound) {
    Slider* slider = tapSound.Get();
    if (!slider) return;
    S::WriteFloat(Keys::TAP_SOUND_VOLUME, slider->value());
    // The value is already stored by now, so without a manager it still takes effect when
    // CheckSound_Music next applies it.
    if (Sound_Manager* manager = Sound_Manager::Find()) manager->SetTapSoundVolume(slider->value());
}

}  // namespace SoundSettingSteps

// Music and effects are switched back on at each call, whatever the player had chosen. Vibration
// is only read, so a choice to turn it off is kept.
void Sound_Settings::CheckSound_Music() {
    // 1. Music and effects on:
    S::WriteInt(Keys::MUSIC, kOn);
    S::WriteInt(Keys::SOUND, kOn);
    // 2. The effects' icon:
    SetIcon(Sound, S::ReadInt(Keys::SOUND) != kOn ? Sound_OFF : Sound_ON);
    // 3. Music: the icon, and the menu music stopped or played:
    if (S::ReadInt(Keys::MUSIC) != kOn) {
        SetIcon(Music, Music_OFF);
        MenuMusicOff();
    } else {
        SetIcon(Music, Music_ON);
        MenuMusicOn();
    }
    // 4. The stored volumes on the sliders:
    SoundSettingSteps::ShowVolumes(Music_Slider, TapSound_Slider, Game_Sound_Slider);
    // 5. The button sound at its stored volume:
    if (Sound_Manager* manager = Sound_Manager::Find())
        manager->SetTapSoundVolume(S::ReadFloat(Keys::TAP_SOUND_VOLUME));
    // 6. Vibration's icon:
    SetIcon(Vibrate, S::ReadInt(Keys::VIBRATE) != kOn ? Vibrate_OFF : Vibrate_ON);
}

void Sound_Settings::Sound_BT() {
    // The click comes before the change and so obeys the old setting: switching effects off still
    // clicks, switching them on is silent.
    Click();
    if (S::ReadInt(Keys::SOUND) != kOn) {
        S::WriteInt(Keys::SOUND, kOn);
        SetIcon(Sound, Sound_ON);
    } else {
        S::WriteInt(Keys::SOUND, kOff);
        SetIcon(Sound, Sound_OFF);
    }
}

void Sound_Settings::Music_BT() {
    Click();
    if (S::ReadInt(Keys::MUSIC) != kOn) {
        S::WriteInt(Keys::MUSIC, kOn);
        SetIcon(Music, Music_ON);
        // Starts from the stored music volume, so a level set while music was off applies now.
        MenuMusicOn();
    } else {
        S::WriteInt(Keys::MUSIC, kOff);
        SetIcon(Music, Music_OFF);
        MenuMusicOff();
    }
}

void Sound_Settings::Vibrate_BT() { SoundSettingSteps::ToggleVibration(Vibrate, Vibrate_ON, Vibrate_OFF); }

void Sound_Settings::BT_Sound_Slider_Value_Set() { SoundSettingSteps::ApplyGameSoundVolume(Game_Sound_Slider); }

// Only the menu music follows at once: a slider at 0.6 puts it at 0.3. Play-area and objective
// music pick up the stored value the next time they are started.
void Sound_Settings::BT_Music_Slider_Value_Set() {
    Slider* slider = Music_Slider.Get();
    if (!slider) return;
    S::WriteFloat(Keys::MUSIC_VOLUME, slider->value());
    if (Sound_Manager* manager = Sound_Manager::Find())
        manager->SetMenuMusicVolume(S::ReadFloat(Keys::MUSIC_VOLUME));
}

void Sound_Settings::BT_TapSound_Slider_Value_Set() { SoundSettingSteps::ApplyTapSoundVolume(TapSound_Slider); }
