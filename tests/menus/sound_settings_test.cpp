/*
 * Tests the settings dialog's handlers by calling them directly on a Sound_Settings whose icons
 * and sliders are built in SetUp, with no scene around them. A handler reads a slider or flips a
 * stored switch, updates the icon, and passes the change on to the sound manager and the listener,
 * so the tests check the store, the dialog and the audio model side by side. Tests that listen for
 * sound must start the manager first; the last test leaves it out on purpose. In the stored
 * switches 0 is on and 1 is off.
 */
#include <memory>
#include <string>

#include "menus/sound_fixture.h"
#include "menus/sound_settings.h"
#include "platform/device.h"
#include "platform/ui_controls.h"
#include "platform/ui_rect.h"

namespace {

// Makes a sprite that carries nothing but a name, which is enough for IconOf to tell which look an
// icon shows.
SpriteRef Look(const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    return sprite;
}

}  // namespace

class SoundSettingsTest : public SoundTest {
protected:
    // The base SetUp must run first, since it resets the world in which the dialog's objects are
    // then created.
    void SetUp() override {
        SoundTest::SetUp();
        settings = {};
        GameObject* dialog = GameObject::CreateWith("Setting_Dialog", std::make_unique<RectTransform>());
        auto image = [dialog](const char* name) {
            return GameObject::CreateWith(name, std::make_unique<RectTransform>(), &dialog->transform())
                ->AddComponent<Image>();
        };
        auto slider = [dialog](const char* name) {
            return GameObject::CreateWith(name, std::make_unique<RectTransform>(), &dialog->transform())
                ->AddComponent<Slider>();
        };
        settings.Sound = image("Sound");
        settings.Music = image("Music");
        settings.Vibrate = image("Vibrate");
        settings.Sound_ON = Look("Sound_ON");
        settings.Sound_OFF = Look("Sound_OFF");
        settings.Music_ON = Look("Music_ON");
        settings.Music_OFF = Look("Music_OFF");
        settings.Vibrate_ON = Look("Vibrate_ON");
        settings.Vibrate_OFF = Look("Vibrate_OFF");
        settings.Music_Slider = slider("Music_Slider");
        settings.TapSound_Slider = slider("TapSound_Slider");
        settings.Game_Sound_Slider = slider("Game_Sound_Slider");
    }

    // Gives an empty string for an icon without a sprite, so a look that was not set fails the
    // comparison instead of crashing.
    static std::string IconOf(const Ref<Image>& icon) { return icon->sprite ? icon->sprite->name : ""; }

    Sound_Settings settings;
};

TEST_F(SoundSettingsTest, TheCheckSwitchesSoundAndMusicOnAndAppliesTheStoredVolumes) {
    Sound_Manager& manager = StartedManager();
    StoredSettings::WriteInt(Keys::SOUND, 1);
    StoredSettings::WriteInt(Keys::MUSIC, 1);
    StoredSettings::WriteInt(Keys::VIBRATE, 1);
    // Together with the switches at 1 and the listener at 1, this puts the state away from what is
    // expected below, so the check itself must bring it about.
    manager.BG_Stop();
    AudioListener::volume = 1.f;

    settings.CheckSound_Music();
    EXPECT_EQ(StoredSettings::ReadInt(Keys::SOUND), 0);
    EXPECT_EQ(StoredSettings::ReadInt(Keys::MUSIC), 0);
    EXPECT_EQ(IconOf(settings.Sound), "Sound_ON");
    EXPECT_EQ(IconOf(settings.Music), "Music_ON");
    // Vibration is shown as stored and not switched on, unlike sound and music.
    EXPECT_EQ(IconOf(settings.Vibrate), "Vibrate_OFF");
    ASSERT_TRUE(Level("BG_Sound"));
    EXPECT_FLOAT_EQ(*Level("BG_Sound"), kMusicVolume * 0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume, kListenerVolume);
    EXPECT_FLOAT_EQ(settings.Music_Slider->value(), kMusicVolume);
    EXPECT_FLOAT_EQ(settings.TapSound_Slider->value(), kTapVolume);
    EXPECT_FLOAT_EQ(settings.Game_Sound_Slider->value(), kListenerVolume);
    for (const Ref<AudioSource>& tap : manager.TapSources()) EXPECT_FLOAT_EQ(tap->volume, kTapVolume);
}

TEST_F(SoundSettingsTest, SwitchesFlipTheirSettingAndIconAndClickFirst) {
    StartedManager();
    settings.CheckSound_Music();

    // Pointers to the handler, the key and the icon member let one loop body serve the three
    // switches.
    struct Case {
        void (Sound_Settings::*handler)();
        const std::string* key;
        Ref<Image> Sound_Settings::*icon;
        const char* offLook;
        const char* onLook;
    };
    const Case cases[] = {
        {&Sound_Settings::Sound_BT, &Keys::SOUND, &Sound_Settings::Sound, "Sound_OFF", "Sound_ON"},
        {&Sound_Settings::Music_BT, &Keys::MUSIC, &Sound_Settings::Music, "Music_OFF", "Music_ON"},
        {&Sound_Settings::Vibrate_BT, &Keys::VIBRATE, &Sound_Settings::Vibrate, "Vibrate_OFF", "Vibrate_ON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.key);
        StoredSettings::WriteInt(Keys::SOUND, 0);  // so that each press clicks
        StoredSettings::WriteInt(*c.key, 0);
        // The click count must rise even for the press that turns sound off, so the click has to
        // come before the switch flips. The second press is not counted, because in the sound row
        // it arrives with "SOUND" at 1, when no click plays.
        const size_t clicks = Plays("BT_Sound").size();
        (settings.*c.handler)();
        EXPECT_EQ(StoredSettings::ReadInt(*c.key), 1);
        EXPECT_EQ(IconOf(settings.*c.icon), c.offLook);
        EXPECT_EQ(Plays("BT_Sound").size(), clicks + 1);
        (settings.*c.handler)();
        EXPECT_EQ(StoredSettings::ReadInt(*c.key), 0);
        EXPECT_EQ(IconOf(settings.*c.icon), c.onLook);
    }
}

TEST_F(SoundSettingsTest, MusicOffSilencesTheMenuMusicAtOnceAndOnBringsItBack) {
    StartedManager();
    settings.CheckSound_Music();
    settings.Music_BT();
    ASSERT_TRUE(Level("BG_Sound"));
    // The source is still playing, only at level 0, which is why the second press can bring it
    // back to 0.4 without a new start.
    EXPECT_FLOAT_EQ(*Level("BG_Sound"), 0.f);
    settings.Music_BT();
    EXPECT_FLOAT_EQ(*Level("BG_Sound"), kMusicVolume * 0.5f);
    EXPECT_EQ(Plays("BG_Sound").size(), 1u) << "the menu music is switched by volume, not restarted";
}

TEST_F(SoundSettingsTest, OnlyTurningVibrationOnVibrates) {
    StartedManager();
    // Starts from on, so the first press goes 0 to 1 without vibrating and the second goes 1 to 0
    // and vibrates once.
    StoredSettings::WriteInt(Keys::VIBRATE, 0);
    settings.Vibrate_BT();  // off
    EXPECT_EQ(Device::vibrationCount(), 0);
    settings.Vibrate_BT();  // on
    EXPECT_EQ(Device::vibrationCount(), 1);
}

TEST_F(SoundSettingsTest, SlidersStoreTheirValueAndSetTheirSources) {
    Sound_Manager& manager = StartedManager();
    // Moves the slider without raising its change event, so the stored value can only come from
    // the handler called next.
    settings.Game_Sound_Slider->SetValueWithoutNotify(0.3f);
    settings.BT_Sound_Slider_Value_Set();
    EXPECT_FLOAT_EQ(StoredSettings::ReadFloat(Keys::SOUND_VOLUME), 0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f);

    settings.Music_Slider->SetValueWithoutNotify(0.4f);
    settings.BT_Music_Slider_Value_Set();
    EXPECT_FLOAT_EQ(StoredSettings::ReadFloat(Keys::MUSIC_VOLUME), 0.4f);
    // 0.4 x 0.5: the menu music takes half of the slider's value.
    EXPECT_FLOAT_EQ(*Level("BG_Sound"), 0.2f);

    settings.TapSound_Slider->SetValueWithoutNotify(0.9f);
    settings.BT_TapSound_Slider_Value_Set();
    EXPECT_FLOAT_EQ(StoredSettings::ReadFloat(Keys::TAP_SOUND_VOLUME), 0.9f);
    for (const Ref<AudioSource>& tap : manager.TapSources()) EXPECT_FLOAT_EQ(tap->volume, 0.9f);
    // The click ignores the listener, now at 0.3.
    manager.BT_CLICK_Sound();
    // Scaled by the listener this would be 0.9 x 0.3 = 0.27.
    EXPECT_FLOAT_EQ(Plays("BT_Sound").back().volume, 0.9f);
}

TEST_F(SoundSettingsTest, WithoutASoundObjectTheSettingsAreStillStored) {
    // No manager exists here, so the handlers must cope with finding none. The check sets both
    // switches to 0 and the two presses turn them to 1.
    settings.CheckSound_Music();
    settings.Sound_BT();
    settings.Music_BT();
    settings.TapSound_Slider->SetValueWithoutNotify(0.2f);
    settings.BT_TapSound_Slider_Value_Set();
    EXPECT_EQ(StoredSettings::ReadInt(Keys::SOUND), 1);
    EXPECT_EQ(StoredSettings::ReadInt(Keys::MUSIC), 1);
    EXPECT_FLOAT_EQ(StoredSettings::ReadFloat(Keys::TAP_SOUND_VOLUME), 0.2f);
    EXPECT_TRUE(AudioLog::Events().empty());
}
