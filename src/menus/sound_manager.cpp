/*
 * Plays the game's music, ambience and effects through sources that are balanced by volume. Moving
 * between menu, objective dialog and play area raises one group and sets the others to 0, so a
 * silenced source keeps its place in its track. Music levels are a fixed share of the stored music
 * volume, read at each switch, while effects check the stored effects switch at each call. One
 * instance is claimed on waking, and only that one starts the menu music.
 */
#include "menus/sound_manager.h"

#include "common/stored_keys.h"
#include "platform/persistent_instance.h"
#include "platform/random.h"
#include "platform/stored_settings.h"

namespace {

// Stored switches are inverted: 0 means on, and any other value means off.
bool SoundEffectsOn() {
    return StoredSettings::ReadInt(Keys::SOUND) == 0;
}

bool MusicOn() {
    return StoredSettings::ReadInt(Keys::MUSIC) == 0;
}

float MusicVolume() {
    return StoredSettings::ReadFloat(Keys::MUSIC_VOLUME);
}

void SetVolume(const Ref<AudioSource>& source, float volume) {
    if (AudioSource* s = source.Get()) s->volume = volume;
}

// Chosen: a music source is started only when it is not already sounding, so that
// turning the menu music up again continues the track instead of restarting it.
void KeepPlaying(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.Get(); s && !s->isPlaying()) s->Play();
}

void Play(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.Get()) s->Play();
}

void PlayEffect(const Ref<AudioSource>& source) {
    if (SoundEffectsOn()) Play(source);
}

// Puts one clip of `clips`, drawn at random, on `source`; false when there is none.
bool DrawClip(const Ref<AudioSource>& source, const std::vector<std::shared_ptr<AudioClip>>& clips) {
    // The clip is only assigned, so the caller must still call Play. The index relies on Range
    // leaving out its upper bound: with 3 clips it is 0, 1 or 2.
    AudioSource* s = source.Get();
    if (!s || clips.empty()) return false;
    s->clip = clips[size_t(Random::Range(0, int(clips.size())))];
    return true;
}

}  // namespace

void Sound_Manager::ResetStatics() {
    currentStatus = Status::online;
    instance = nullptr;
}

Sound_Manager* Sound_Manager::Find() {
    GameObject* sound = GameObject::Find(kObjectName);
    return sound ? sound->GetComponent<Sound_Manager>() : nullptr;
}

// The level-complete, game-over and two cry sources are absent on purpose of effect: they follow
// the listener volume, so the game-sound slider reaches them and not these ten.
std::array<Ref<AudioSource>, 10> Sound_Manager::OwnVolumeSources() const {
    return {BG_Sound,  Playarea_BG, Chield_BG_Sound, LVL_ObjectiveDialog_Music, WindSound,
            BirdSound, BT_Sound,    BT_Sound_2,      BT_Buy_Sound,              Coin_Collect};
}

// All four are also in OwnVolumeSources, so the listener volume does not scale them a second time.
std::array<Ref<AudioSource>, 4> Sound_Manager::TapSources() const {
    return {BT_Sound, BT_Sound_2, BT_Buy_Sound, Coin_Collect};
}

void Sound_Manager::Awake() {
    ClaimPersistentInstance(instance, this);
}

void Sound_Manager::Start() {
    // A manager that did not win the claim stops here, so it cannot start a second menu track.
    if (instance.Get() != this) return;
    BG_Play();
    for (const Ref<AudioSource>& source : OwnVolumeSources())
        if (AudioSource* s = source.Get()) s->ignoreListenerVolume = true;
}

void Sound_Manager::OnDestroy() {
    // Cleared only by its owner; a duplicate being destroyed must not drop the reference to the
    // live manager.
    if (instance.Get() == this) instance = nullptr;
}

// Does not read the music switch itself; the loading screen checks it before calling. The volume
// is set before playback begins, so the track never starts at an old level.
void Sound_Manager::BG_Play() {
    SetMenuMusicVolume(MusicVolume());
    KeepPlaying(BG_Sound);
    SetVolume(Playarea_BG, 0.f);
    SetVolume(Chield_BG_Sound, 0.f);
    SetVolume(LVL_ObjectiveDialog_Music, 0.f);
    SetVolume(WindSound, 0.f);
    SetVolume(BirdSound, 0.f);
}

void Sound_Manager::BG_Stop() {
    SetVolume(BG_Sound, 0.f);
    SetVolume(LVL_ObjectiveDialog_Music, 0.f);
}

void Sound_Manager::PlayareaBG_Sound() {
    if (MusicOn()) {
        const float music = MusicVolume();
        // Without a source or a track the music is left as it was, but the ambience below still
        // starts. At a stored volume of 0.8 the music and crowd play at 0.16, wind and birds at
        // 0.08.
        if (DrawClip(Playarea_BG, Playarea_Clip)) {
            SetVolume(Playarea_BG, music * kPlayareaMusicShare);
            Play(Playarea_BG);
        }
        SetVolume(Chield_BG_Sound, music * kCrowdShare);
        Play(Chield_BG_Sound);
        SetVolume(WindSound, music * kWindShare);
        Play(WindSound);
        SetVolume(BirdSound, music * kBirdShare);
        Play(BirdSound);
    }
    // Runs with music off too, so menu and objective music fall silent on entering play either
    // way.
    BG_Stop();
}

// The play-area sources keep running at volume 0; PlayareaBG_Sound brings them back. The menu
// music is not touched here.
void Sound_Manager::Objective_Dialog_Music_Play() {
    SetVolume(LVL_ObjectiveDialog_Music, MusicVolume() * kObjectiveMusicShare);
    Play(LVL_ObjectiveDialog_Music);
    SetVolume(Playarea_BG, 0.f);
    SetVolume(Chield_BG_Sound, 0.f);
    SetVolume(WindSound, 0.f);
    SetVolume(BirdSound, 0.f);
}

void Sound_Manager::BT_CLICK_Sound() { PlayEffect(BT_Sound); }
void Sound_Manager::Alert_Open_Sound() { PlayEffect(BT_Sound_2); }
void Sound_Manager::BT_BUY_CLICK_Sound() { PlayEffect(BT_Buy_Sound); }
void Sound_Manager::LVL_Complete_Sound() { PlayEffect(LVL_Complete); }
void Sound_Manager::GameOver_Sound() { PlayEffect(GAME_OVER); }
void Sound_Manager::Bhaibhai_Sound() { PlayEffect(Bhaibhai); }
void Sound_Manager::CoinCollect_Sound() { PlayEffect(Coin_Collect); }

void Sound_Manager::KaipoChe_Sound() {
    // The switch is tested first, so no clip is drawn while effects are off. A failed draw also
    // ends here, which keeps a clip left on the source from being played.
    if (!SoundEffectsOn() || !DrawClip(Kaipo_Che, Kaipo_Che_Clip)) return;
    Play(Kaipo_Che);
}

void Sound_Manager::SetTapSoundVolume(float tapVolume) {
    for (const Ref<AudioSource>& source : TapSources()) SetVolume(source, tapVolume);
}

void Sound_Manager::SetMenuMusicVolume(float musicVolume) {
    SetVolume(BG_Sound, musicVolume * kMenuMusicShare);
}
