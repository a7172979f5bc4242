#pragma once
// The game's sounds, synthesized at start: effects, music loops, ambience and the
// two cries; and the persistent "SOUND" object that plays them.

#include <memory>
#include <vector>

class AudioClip;
class GameObject;

namespace SoundClips {

inline constexpr int kSampleRateHz = 22050;

// Every clip the sound manager plays, made once per run and shared.
struct Set {
    std::shared_ptr<AudioClip> click, alert, buy, coin, levelComplete, gameOver;
    std::shared_ptr<AudioClip> menuMusic, objectiveMusic, crowd, wind, birds, bhaibhai;
    std::vector<std::shared_ptr<AudioClip>> playareaMusic;  // a few tracks to choose from
    std::vector<std::shared_ptr<AudioClip>> kaipoChe;       // several cut cries
};
const Set& All();

// From now on All hands out silent clips under the same names until StartMaking's sounds
// are in, so the first frame waits for no synthesis (the desktop game in a window).
void DeferUntilFirstFrame();
// Begins making the deferred sounds on worker threads; nothing when not deferred or begun.
void StartMaking();
// On the game thread, each frame: once the sounds are made, the live sound manager's
// sources and lists get them in place of the silent clips. True once the sounds are in
// (at once when nothing was deferred).
bool InstallIfMade();
// Waits for sounds being made; the game calls it before it exits, since the makers read
// tables that go with the process's statics.
void FinishMaking();
// Forgets the clips and any deferral, waiting for sounds being made (tests).
void ResetForTests();

}  // namespace SoundClips

// A new "SOUND" object: the sound manager with every one of its sources on a child
// object of the source's name, each with its clip. Its manager keeps it across scene
// loads, or removes it when a live manager exists already.
GameObject* BuildSoundObject();
