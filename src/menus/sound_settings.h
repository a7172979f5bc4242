#pragma once
// The home screen's sound settings: the three switches with their icons, the three
// volume sliders, and the check that brings them and the sound manager's sources in
// line with the stored values. The home screen holds one and binds its buttons and
// sliders to these handlers. Without a "SOUND" object the source steps are skipped;
// the stored values still change.

#include "platform/object.h"
#include "platform/ui_graphic.h"

class Slider;

// The steps the home screen's and the play scene's settings share.
namespace SoundSettingSteps {
// Click, then vibration on (one sample vibration) when off, off when on, with the icon's look.
void ToggleVibration(const Ref<Image>& icon, const SpriteRef& onLook, const SpriteRef& offLook);
// The listener volume from "SOUND_VOLUME", and the three sliders showing the stored volumes.
void ShowVolumes(const Ref<Slider>& music, const Ref<Slider>& tapSound, const Ref<Slider>& gameSound);
// "SOUND_VOLUME" and the listener volume from the game-sound slider.
void ApplyGameSoundVolume(const Ref<Slider>& gameSound);
// "TAP_SOUND_VOLUME" and the click, alert, purchase and coin volumes from the tap-sound slider.
void ApplyTapSoundVolume(const Ref<Slider>& tapSound);
}  // namespace SoundSettingSteps

struct Sound_Settings {
    Ref<Image> Sound, Music, Vibrate;  // the switch icons
    SpriteRef Sound_ON, Sound_OFF, Music_ON, Music_OFF, Vibrate_ON, Vibrate_OFF;  // their looks
    Ref<Slider> Music_Slider, TapSound_Slider, Game_Sound_Slider;

    // At every home-screen start: music and effects on, icons, sliders, listener and tap volumes.
    void CheckSound_Music();
    // Click, then effects on when off and off when on.
    void Sound_BT();
    // Click, then music on (menu music plays) when off, off (menu music silent) when on.
    void Music_BT();
    // Click, then vibration on (one sample vibration) when off, off when on.
    void Vibrate_BT();
    // "SOUND_VOLUME" and the listener volume from the game-sound slider.
    void BT_Sound_Slider_Value_Set();
    // "MUSIC_VOLUME" and the menu music's volume from the music slider.
    void BT_Music_Slider_Value_Set();
    // "TAP_SOUND_VOLUME" and the click, alert, purchase and coin volumes from the tap-sound slider.
    void BT_TapSound_Slider_Value_Set();
};
