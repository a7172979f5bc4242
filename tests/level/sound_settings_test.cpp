// The level controller against the real "SOUND" object: the sliders' shares, the
// pause silence and its undoing, and the result stings.

#include <algorithm>
#include <string>

#include "content/sound/sound_clips.h"
#include "level_fixture.h"
#include "menus/sound_manager.h"
#include "platform/audio.h"

namespace {

class LevelSoundTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The log keeps growing, so plays from an earlier test would otherwise make Played return
        // true.
        AudioLog::Clear();
        // Zero means switched on for these two keys; the pause test below sees MUSIC become 1 when
        // the music is turned off.
        S::WriteInt(Keys::SOUND, 0);
        S::WriteInt(Keys::MUSIC, 0);
        S::WriteFloat(Keys::SOUND_VOLUME, 1.f);
        // Half volume makes a source's level differ from its bare share, so a check can tell
        // whether the setting was multiplied in.
        S::WriteFloat(Keys::MUSIC_VOLUME, 0.5f);
        S::WriteFloat(Keys::TAP_SOUND_VOLUME, 0.5f);
        BuildSoundObject();
    }
    // Dereferences the result of Find directly, so it may be called only after BuildSoundObject
    // has run in SetUp.
    static Sound_Manager& Manager() { return *Sound_Manager::Find(); }
    static float Volume(const Ref<AudioSource>& source) { return source->volume; }
    // Matches by object name and covers the whole log since SetUp, so it tells that a sound was
    // played at some point, not that it is playing now.
    static bool Played(const std::string& sourceName) {
        const auto& events = AudioLog::Events();
        return std::any_of(events.begin(), events.end(), [&](const AudioEvent& e) {
            return e.source == sourceName && (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::PlayOneShot);
        });
    }
};

TEST_F(LevelSoundTest, SlidersSetTheSourcesAtTheirShares) {
    ClassicMode();
    Build();
    // At full slider the volumes equal the shares themselves: 0.2 for the two play tracks and 0.1
    // for wind and birds. The tap slider below passes its value on unscaled.
    area->Music_Slider->SetValue(1.f);
    EXPECT_FLOAT_EQ(Volume(Manager().Playarea_BG), 0.2f);
    EXPECT_FLOAT_EQ(Volume(Manager().Chield_BG_Sound), 0.2f);
    EXPECT_FLOAT_EQ(Volume(Manager().WindSound), 0.1f);
    EXPECT_FLOAT_EQ(Volume(Manager().BirdSound), 0.1f);
    area->TapSound_Slider->SetValue(0.7f);
    EXPECT_FLOAT_EQ(Volume(Manager().BT_Sound), 0.7f);
    EXPECT_FLOAT_EQ(Volume(Manager().BT_Sound_2), 0.7f);
    EXPECT_FLOAT_EQ(Volume(Manager().BT_Buy_Sound), 0.7f);
}

TEST_F(LevelSoundTest, PauseSilencesTheSceneAndResumeBringsItBack) {
    ClassicMode();
    Build();
    EXPECT_FLOAT_EQ(Volume(Manager().Playarea_BG), 0.5f * 0.2f) << "the play music starts with the scene";
    area->BT_Pause();
    // The pause works at two levels, the listener and each source, and resuming has to restore
    // both.
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.f);
    for (const Ref<AudioSource>& s : {Manager().Playarea_BG, Manager().Chield_BG_Sound, Manager().WindSound,
                                      Manager().BirdSound})
        EXPECT_FLOAT_EQ(Volume(s), 0.f);
    area->BT_Resume();
    EXPECT_FLOAT_EQ(AudioListener::volume, 1.f);
    EXPECT_FLOAT_EQ(Volume(Manager().Playarea_BG), 0.5f * 0.2f);
    EXPECT_FLOAT_EQ(Volume(Manager().WindSound), 0.5f * 0.1f);

    // Music switched off in the pause dialog stays off after it.
    area->BT_Pause();
    // Turned off while everything is already silent, so only the stored switch can tell BT_Resume
    // to leave the music at zero.
    area->Music_BT();
    area->BT_Resume();
    EXPECT_EQ(S::ReadInt(Keys::MUSIC), 1);
    EXPECT_FLOAT_EQ(Volume(Manager().Playarea_BG), 0.f);
}

TEST_F(LevelSoundTest, GameOverPlaysItsStingAndSilencesTheMusic) {
    ClassicMode();
    Build();
    Playarea::CHK_GameOver = 1;
    // 0.9 s and then 1.1 s bracket the sting, which comes about one second after the game is over.
    GameSeconds(0.9);
    EXPECT_FALSE(Played(Manager().GAME_OVER->gameObject().name));
    GameSeconds(0.2);
    EXPECT_TRUE(Played(Manager().GAME_OVER->gameObject().name));
    EXPECT_FLOAT_EQ(Volume(Manager().Playarea_BG), 0.f);
    EXPECT_FLOAT_EQ(Volume(Manager().BG_Sound), 0.f);
    // Brings the total to 7.1 s, just past the return of the menu music at its share of 0.5, so
    // 0.25.
    GameSeconds(6.0);
    EXPECT_FLOAT_EQ(Volume(Manager().BG_Sound), 0.5f * 0.5f) << "the menu music comes back at 7 s";
}

TEST_F(LevelSoundTest, LevelModePlaysTheObjectiveMusicUntilTheDialogCloses) {
    LevelMode(2);
    Build();
    EXPECT_FLOAT_EQ(Volume(Manager().LVL_ObjectiveDialog_Music), 0.5f * 0.5f);
    // Closing the dialog hands over from one track to the other: the objective music falls from
    // 0.25 to 0 and the play music stands at 0.1.
    StartLevel();
    EXPECT_FLOAT_EQ(Volume(Manager().LVL_ObjectiveDialog_Music), 0.f);
    EXPECT_FLOAT_EQ(Volume(Manager().Playarea_BG), 0.5f * 0.2f);
}

}  // namespace
