/*
 * Passes the level controller's sound requests to the Sound_Manager, which is looked up afresh on
 * every call, so nothing is kept here between calls. Stings, clicks and music starts go through
 * the manager's own methods, while the silencing and volume functions write directly to the volume
 * of its audio sources.
 */
#include "level/playarea_sound.h"

#include "menus/sound_manager.h"
#include "platform/audio.h"

namespace {

// A source that is not set is skipped, so the remaining ones still get their volume.
void SetVolume(const Ref<AudioSource>& source, float volume) {
    if (AudioSource* s = source.Get()) s->volume = volume;
}

}  // namespace

namespace PlayareaSound {

#define FORWARD(name, op)                                      \
    void name() {                                              \
        if (Sound_Manager* m = Sound_Manager::Find()) m->op(); \
    }
FORWARD(Click, BT_CLICK_Sound)
FORWARD(BuyClick, BT_BUY_CLICK_Sound)
FORWARD(GameOver, GameOver_Sound)
FORWARD(LevelComplete, LVL_Complete_Sound)
FORWARD(MenuMusic, BG_Play)
FORWARD(StopMenuMusic, BG_Stop)
FORWARD(PlayareaMusic, PlayareaBG_Sound)
FORWARD(ObjectiveMusic, Objective_Dialog_Music_Play)
#undef FORWARD

void SilenceBackground() {
    Sound_Manager* m = Sound_Manager::Find();
    if (!m) return;
    SetVolume(m->Playarea_BG, 0.f);
    SetVolume(m->Chield_BG_Sound, 0.f);
    SetVolume(m->WindSound, 0.f);
    SetVolume(m->BirdSound, 0.f);
}

// Crowd, wind and birds keep their volume here; SetMusicVolumes can raise Playarea_BG again but
// never touches BG_Sound.
void SilenceResultMusic() {
    Sound_Manager* m = Sound_Manager::Find();
    if (!m) return;
    SetVolume(m->BG_Sound, 0.f);
    SetVolume(m->Playarea_BG, 0.f);
}

void SetMusicVolumes(float musicVolume) {
    Sound_Manager* m = Sound_Manager::Find();
    if (!m) return;
    SetVolume(m->Playarea_BG, musicVolume * Sound_Manager::kPlayareaMusicShare);
    SetVolume(m->Chield_BG_Sound, musicVolume * Sound_Manager::kCrowdShare);
    SetVolume(m->WindSound, musicVolume * Sound_Manager::kWindShare);
    SetVolume(m->BirdSound, musicVolume * Sound_Manager::kBirdShare);
}

}  // namespace PlayareaSound
