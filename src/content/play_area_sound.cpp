/*
 * Synthesizes the cries as short mono clips and hangs them on one sound object that outlives scene
 * loads. EnsureSoundObject searches by name first, so a later call gets the live object back
 * instead of building a second. Otherwise it adds the manager, gives each cry a child source, and
 * fills both from Glide.
 */
#include "content/play_area_sound.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "menus/sound_manager.h"
#include "platform/audio.h"
#include "platform/object.h"

namespace {

constexpr int kSampleRateHz = 22050;
constexpr float kCryVolume = 0.8f;

// A tone gliding from `fromHz` to `toHz` with a quick attack and a fading tail.
std::shared_ptr<AudioClip> Glide(std::string name, float fromHz, float toHz, float seconds) {
    const int frames = int(seconds * kSampleRateHz);
    std::vector<float> samples(static_cast<size_t>(frames));
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        float t = float(i) / float(frames);
        float hz = fromHz + (toHz - fromHz) * t;
        // Summing the phase step by step keeps the pitch true; multiplying the changing hz by
        // elapsed time would end a 440 to 880 glide near 1320 Hz.
        phase += 2.0 * std::numbers::pi * hz / kSampleRateHz;
        // The attack ends 5% in, 30 ms of a 0.6 s clip, and the tail nears zero, so neither end
        // clicks.
        float envelope = std::min(1.f, t * 20.f) * (1.f - t);
        samples[size_t(i)] = 0.5f * envelope * float(std::sin(phase));
    }
    return AudioClip::Create(std::move(name), kSampleRateHz, 1, std::move(samples));
}

AudioSource* CrySource(const char* name, GameObject& sound) {
    GameObject* holder = GameObject::Create(name, &sound.transform());
    auto* source = holder->AddComponent<AudioSource>();
    source->volume = kCryVolume;
    return source;
}

}  // namespace

GameObject* EnsureSoundObject() {
    if (GameObject* existing = GameObject::Find(kSoundObjectName)) return existing;
    GameObject* sound = GameObject::Create(kSoundObjectName);
    auto* manager = sound->AddComponent<Sound_Manager>();

    AudioSource* kaipoChe = CrySource("Kaipo_Che", *sound);
    manager->Kaipo_Che = kaipoChe;
    manager->Kaipo_Che_Clip = {Glide("KaipoChe_1", 440.f, 880.f, 0.6f),
                               Glide("KaipoChe_2", 523.f, 1046.f, 0.5f)};
    kaipoChe->clip = manager->Kaipo_Che_Clip.front();

    AudioSource* bhaibhai = CrySource("Bhaibhai", *sound);
    bhaibhai->clip = Glide("Bhaibhai", 660.f, 220.f, 0.7f);
    manager->Bhaibhai = bhaibhai;

    DontDestroyOnLoad(sound);
    return sound;
}
