/*
 * Drives the sound manager through its operations and reads the outcome back from the audio model,
 * either as recorded starts or as the mix levels of what is playing now. The tests build the
 * "SOUND" object and give it a frame to start before they call an operation. Stored settings steer
 * the result: "MUSIC" and "SOUND" are switches where 0 means on, and the volumes are 0.8 for
 * music, 0.6 for taps and 0.5 for the listener, all different so that a mix-up shows. Table tests
 * call SetUp again for each row, because voices, log and settings are shared by the whole process.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "menus/sound_fixture.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

// Sources that ignore the listener volume once the manager has started. The names are those of the
// children of "SOUND", so a renamed child must be renamed here too.
constexpr std::array<const char*, 10> kOwnVolumeSources{
    "BG_Sound",  "Playarea_BG", "Chield_BG_Sound", "LVL_ObjectiveDialog_Music", "WindSound",
    "BirdSound", "BT_Sound",    "BT_Sound_2",      "BT_Buy_Sound",              "Coin_Collect"};
// Sources that stay under the listener volume: the level stings and the cries.
constexpr std::array<const char*, 4> kListenerSources{"LVL_Complete", "GAME_OVER", "Kaipo_Che", "Bhaibhai"};

// Finds a source by its path under "SOUND". The result is null when the child or its AudioSource
// is missing, so callers assert on it before use.
AudioSource* SourceNamed(const char* name) {
    GameObject* object = GameObject::Find(std::string("SOUND/") + name);
    return object ? object->GetComponent<AudioSource>() : nullptr;
}

}  // namespace

TEST_F(SoundTest, StartMarksExactlyTheTenOwnVolumeSourcesAndPlaysTheMenuMusic) {
    // Built but not yet started: the flags must still be false here, which proves that the
    // manager's start sets them and not the builder.
    BuildSoundObject();
    for (const char* name : kOwnVolumeSources) {
        ASSERT_NE(SourceNamed(name), nullptr) << name;
        EXPECT_FALSE(SourceNamed(name)->ignoreListenerVolume) << name << " before the manager starts";
    }
    Headless::AdvanceFrames(1);
    for (const char* name : kOwnVolumeSources) EXPECT_TRUE(SourceNamed(name)->ignoreListenerVolume) << name;
    for (const char* name : kListenerSources) {
        ASSERT_NE(SourceNamed(name), nullptr) << name;
        EXPECT_FALSE(SourceNamed(name)->ignoreListenerVolume) << name;
    }
    // Menu music at "MUSIC_VOLUME" x 0.5, untouched by the listener's 0.5.
    ASSERT_TRUE(Level("BG_Sound"));
    // 0.8 x 0.5 = 0.4. If the listener counted as well, the level would be 0.2.
    EXPECT_FLOAT_EQ(*Level("BG_Sound"), kMusicVolume * 0.5f);
}

// The six music and ambience sources after an operation: their mix levels, or none
// when the source is not playing. The listener is at 0.5 throughout and must not count.
TEST_F(SoundTest, MusicOperationsSetTheMusicSourcesToTheirShares) {
    using Levels = std::array<std::optional<float>, 6>;
    // The order must match the positions in each row's Levels, since names and levels are paired
    // by index.
    const std::array<const char*, 6> names{"BG_Sound",  "Playarea_BG", "Chield_BG_Sound",
                                           "WindSound", "BirdSound",   "LVL_ObjectiveDialog_Music"};
    const float m = kMusicVolume;
    // "off" means the source is not playing at all, while a level of 0 means it is playing
    // silently. The rows depend on this difference.
    const std::nullopt_t off = std::nullopt;
    struct Case {
        const char* what;
        bool playareaFirst;  // the play-area music sounding before the operation
        int music;           // stored "MUSIC" at the operation
        void (Sound_Manager::*op)();
        Levels expected;
    };
    // BG_Play gives 0.8 x 0.5 = 0.4 with "MUSIC" at 1 too, so it does not consult the switch.
    // PlayareaBG_Sound does: with music on its sources get 0.16 and 0.08, with music off they are
    // not started. In both cases the menu music keeps running at level 0.
    const Case cases[] = {
        {"BG_Play over the play area", true, 0, &Sound_Manager::BG_Play, {m * 0.5f, 0, 0, 0, 0, off}},
        {"BG_Play with music off", true, 1, &Sound_Manager::BG_Play, {m * 0.5f, 0, 0, 0, 0, off}},
        {"BG_Stop", false, 0, &Sound_Manager::BG_Stop, {0, off, off, off, off, off}},
        {"play area, music on", false, 0, &Sound_Manager::PlayareaBG_Sound,
         {0, m * 0.2f, m * 0.2f, m * 0.1f, m * 0.1f, off}},
        {"play area, music off", false, 1, &Sound_Manager::PlayareaBG_Sound, {0, off, off, off, off, off}},
        {"objective over the play area", true, 0, &Sound_Manager::Objective_Dialog_Music_Play,
         {0, 0, 0, 0, 0, m * 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Sound_Manager& manager = StartedManager();
        if (c.playareaFirst) manager.PlayareaBG_Sound();
        // Written after the play-area music has started, because that music would not start with
        // "MUSIC" at 1 and the row would have nothing to silence.
        StoredSettings::WriteInt(Keys::MUSIC, c.music);
        (manager.*c.op)();
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            // An assertion, because the level is dereferenced below when one is expected.
            ASSERT_EQ(Level(names[i]).has_value(), c.expected[i].has_value());
            if (c.expected[i]) {
                EXPECT_FLOAT_EQ(*Level(names[i]), *c.expected[i]);
            }
        }
    }
}

TEST_F(SoundTest, PlayAreaMusicDrawsItsTrackFromTheClipList) {
    Sound_Manager& manager = StartedManager();
    ASSERT_GE(manager.Playarea_Clip.size(), 2u);
    // A fixed seed makes the 30 draws the same on each run, so the test cannot fail by chance.
    Random::InitState(11);
    std::set<std::string> tracks;
    for (int i = 0; i < 30; ++i) {
        manager.PlayareaBG_Sound();
        // Plays lists the oldest start first, so the last entry is the draw just made.
        tracks.insert(Plays("Playarea_BG").back().clip);
    }
    EXPECT_EQ(tracks.size(), manager.Playarea_Clip.size());
    for (const auto& clip : manager.Playarea_Clip) EXPECT_TRUE(tracks.count(clip->name)) << clip->name;
}

// Each effect plays only with "SOUND" 0: the tap sounds at "TAP_SOUND_VOLUME" whatever
// the listener volume, the stings and cries at their volume x the listener volume.
TEST_F(SoundTest, EffectsPlayOnlyWithSoundOnAndAtTheirVolumes) {
    struct Case {
        const char* source;
        void (Sound_Manager::*op)();
        bool tap;
    };
    const Case cases[] = {
        {"BT_Sound", &Sound_Manager::BT_CLICK_Sound, true},
        {"BT_Sound_2", &Sound_Manager::Alert_Open_Sound, true},
        {"BT_Buy_Sound", &Sound_Manager::BT_BUY_CLICK_Sound, true},
        {"Coin_Collect", &Sound_Manager::CoinCollect_Sound, true},
        {"LVL_Complete", &Sound_Manager::LVL_Complete_Sound, false},
        {"GAME_OVER", &Sound_Manager::GameOver_Sound, false},
        {"Kaipo_Che", &Sound_Manager::KaipoChe_Sound, false},
        {"Bhaibhai", &Sound_Manager::Bhaibhai_Sound, false},
    };
    for (const Case& c : cases) {
        // A listener at 0 separates the two groups: a tap sound is still recorded at 0.6, while a
        // sting starts at volume 0.
        for (float listener : {kListenerVolume, 0.f}) {
            for (int sound : {0, 1}) {
                SCOPED_TRACE(std::string(c.source) + " listener " + std::to_string(listener) + " SOUND " +
                             std::to_string(sound));
                SetUp();
                Sound_Manager& manager = StartedManager();
                manager.SetTapSoundVolume(kTapVolume);
                AudioListener::volume = listener;
                StoredSettings::WriteInt(Keys::SOUND, sound);
                (manager.*c.op)();
                const auto plays = Plays(c.source);
                // Switched off means that no start is recorded, not a start at volume 0.
                if (sound == 1) {
                    EXPECT_TRUE(plays.empty());
                    continue;
                }
                ASSERT_EQ(plays.size(), 1u);
                // With the listener at 0.5, "BT_Sound" records 0.6 and "LVL_Complete" records 0.5,
                // its own volume being 1.
                EXPECT_FLOAT_EQ(plays[0].volume, c.tap ? kTapVolume : listener);
            }
        }
    }
}

TEST_F(SoundTest, TheCutCryIsDrawnFromItsClipList) {
    Sound_Manager& manager = StartedManager();
    ASSERT_GE(manager.Kaipo_Che_Clip.size(), 2u);
    Random::InitState(5);
    std::set<std::string> cries;
    for (int i = 0; i < 30; ++i) {
        manager.KaipoChe_Sound();
        cries.insert(Plays("Kaipo_Che").back().clip);
    }
    // Cries are told apart by clip name, so the sizes agree only if the names in the list differ
    // and each one was drawn.
    EXPECT_EQ(cries.size(), manager.Kaipo_Che_Clip.size());
}

TEST_F(SoundTest, EverySourceHasASoundingClip) {
    Sound_Manager& manager = StartedManager();
    std::vector<std::shared_ptr<AudioClip>> clips = manager.Playarea_Clip;
    clips.insert(clips.end(), manager.Kaipo_Che_Clip.begin(), manager.Kaipo_Che_Clip.end());
    // Added to the two random lists because those hold clips that a source may not be carrying at
    // the moment.
    for (const char* name : kOwnVolumeSources) clips.push_back(SourceNamed(name)->clip);
    for (const char* name : kListenerSources) clips.push_back(SourceNamed(name)->clip);
    for (const auto& clip : clips) {
        ASSERT_TRUE(clip);
        SCOPED_TRACE(clip->name);
        EXPECT_GT(clip->lengthSeconds(), 0.04);
        float peak = 0.f;
        for (float s : clip->samples) {
            // Samples must stay within -1 to 1, and the peak must pass 0.05, so a clip of
            // near-silence fails as well.
            ASSERT_TRUE(s >= -1.f && s <= 1.f);
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.05f) << "silent";
    }
}

// Every scene holds its own "SOUND" object; the first one lives on and keeps its music.
TEST_F(SoundTest, ASecondSoundObjectRemovesItselfAfterASceneLoad) {
    // Each load of this scene builds another "SOUND" object, so the second load produces the
    // duplicate.
    SceneManager::Register("WithSound", [] { BuildSoundObject(); });
    SceneManager::LoadScene("WithSound");
    Headless::AdvanceFrames(2);
    GameObject* first = GameObject::Find("SOUND");
    ASSERT_NE(first, nullptr);
    const uint64_t firstId = first->InstanceId();
    Sound_Manager* manager = Sound_Manager::instance.Get();
    ASSERT_EQ(manager, first->GetComponent<Sound_Manager>());
    ASSERT_TRUE(Level("BG_Sound"));
    const double musicAt = SourceNamed("BG_Sound")->time();

    SceneManager::LoadScene("WithSound");
    Headless::AdvanceFrames(3);
    int soundObjects = 0;
    // Counts the "BG_Sound" children across all live sources. A duplicate that had not removed
    // itself would make this 2.
    for (AudioSource* source : AudioSource::All()) soundObjects += source->gameObject().name == "BG_Sound";
    EXPECT_EQ(soundObjects, 1);
    ASSERT_NE(GameObject::Find("SOUND"), nullptr);
    EXPECT_EQ(GameObject::Find("SOUND")->InstanceId(), firstId);
    EXPECT_EQ(Sound_Manager::instance.Get(), manager);
    EXPECT_EQ(Plays("BG_Sound").size(), 1u) << "the menu music was started again";
    // A later playing position, together with the single recorded start, shows that the music ran
    // on through the scene load.
    EXPECT_GT(SourceNamed("BG_Sound")->time(), musicAt);
}
