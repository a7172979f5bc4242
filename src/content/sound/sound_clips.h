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

}  // namespace SoundClips

// A new "SOUND" object: the sound manager with every one of its sources on a child
// object of the source's name, each with its clip. Its manager keeps it across scene
// loads, or removes it when a live manager exists already.
GameObject* BuildSoundObject();
