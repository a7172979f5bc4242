#include "content/sound_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>

#include "menus/counter.h"
#include "menus/sound_manager.h"
#include "platform/audio.h"
#include "platform/object.h"

namespace SoundClips {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kRate = float(kSampleRateHz);

using Samples = std::vector<float>;

Samples Silence(float seconds) { return Samples(size_t(seconds * kRate), 0.f); }

std::shared_ptr<AudioClip> Clip(std::string name, Samples samples) {
    for (float& s : samples) s = std::clamp(s, -1.f, 1.f);
    return AudioClip::Create(std::move(name), kSampleRateHz, 1, std::move(samples));
}

// Noise of its own, so that making sounds never moves the game's random numbers.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return float(state_ >> 8) / float(1u << 23) - 1.f;
    }

private:
    uint32_t state_;
};

// A plucked note: a few harmonics under a quick attack and an exponential fade.
void AddNote(Samples& out, float startSeconds, float seconds, float hz, float amplitude, float fadePerSecond = 4.f) {
    const size_t from = size_t(startSeconds * kRate);
    const size_t count = size_t(seconds * kRate);
    constexpr std::array<float, 3> kHarmonics{1.f, 0.45f, 0.2f};
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        const float t = float(i) / kRate;
        const float envelope = std::min(1.f, t * 200.f) * std::exp(-fadePerSecond * t) *
                               std::min(1.f, float(count - i) / (0.01f * kRate));
        float v = 0.f;
        for (size_t h = 0; h < kHarmonics.size(); ++h)
            v += kHarmonics[h] * float(std::sin(kTwoPi * hz * float(h + 1) * t));
        out[from + i] += amplitude * envelope * v;
    }
}

// A tone gliding between two pitches, fading to silence.
void AddGlide(Samples& out, float startSeconds, float seconds, float fromHz, float toHz, float amplitude) {
    const size_t from = size_t(startSeconds * kRate);
    const size_t count = size_t(seconds * kRate);
    double phase = 0;
    for (size_t i = 0; i < count && from + i < out.size(); ++i) {
        const float f = float(i) / float(count);
        phase += kTwoPi * (fromHz + (toHz - fromHz) * f) / kRate;
        const float envelope = std::min(1.f, f * 30.f) * (1.f - f);
        out[from + i] += amplitude * envelope * float(std::sin(phase) + 0.3 * std::sin(2 * phase));
    }
}

float MidiHz(int note) { return 440.f * std::pow(2.f, float(note - 69) / 12.f); }

// A loop of `bars` bars of four beats: a bass note and an arpeggio over each chord.
Samples MusicLoop(const std::vector<std::array<int, 3>>& chords, float beatsPerMinute, float amplitude) {
    const float beat = 60.f / beatsPerMinute;
    Samples out = Silence(float(chords.size()) * 4.f * beat);
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const float barStart = float(bar) * 4.f * beat;
        const auto& chord = chords[bar];
        AddNote(out, barStart, 4.f * beat, MidiHz(chord[0] - 12), amplitude * 0.8f, 1.2f);
        for (int step = 0; step < 8; ++step) {
            const int note = chord[size_t(step % 3)] + (step >= 4 ? 12 : 0);
            AddNote(out, barStart + float(step) * beat * 0.5f, beat * 0.5f, MidiHz(note), amplitude * 0.5f, 6.f);
        }
    }
    return out;
}

// Sustained chords for the level-objective dialog.
Samples Pad(const std::vector<std::array<int, 3>>& chords, float chordSeconds, float amplitude) {
    Samples out = Silence(float(chords.size()) * chordSeconds);
    for (size_t c = 0; c < chords.size(); ++c)
        for (int note : chords[c])
            AddNote(out, float(c) * chordSeconds, chordSeconds, MidiHz(note), amplitude, 0.6f);
    return out;
}

// Noise smoothed by a one-pole filter; a lower `smoothing` keeps more of the highs.
Samples FilteredNoise(float seconds, float smoothing, uint32_t seed) {
    Samples out = Silence(seconds);
    Noise noise(seed);
    float y = 0.f;
    for (float& s : out) {
        y += (noise.Next() - y) * smoothing;
        s = y;
    }
    return out;
}

Samples Wind(float seconds) {
    Samples out = FilteredNoise(seconds, 0.02f, 7u);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate;
        // Gusts that come back to the same level at the loop's end.
        const float gust = 0.6f + 0.4f * float(std::sin(kTwoPi * t / seconds * 2.0));
        out[i] *= 3.f * gust;
    }
    return out;
}

Samples Birds(float seconds) {
    Samples out = Silence(seconds);
    constexpr std::array<float, 7> kChirpStarts{0.1f, 0.25f, 0.9f, 1.05f, 1.7f, 2.3f, 2.45f};
    for (size_t c = 0; c < kChirpStarts.size(); ++c) {
        const float top = 3200.f + 400.f * float(c % 3);
        AddGlide(out, kChirpStarts[c] * seconds / 3.f, 0.09f, top, top * 1.4f, 0.25f);
    }
    return out;
}

// Vocal-tract resonances: a vowel is three formant centres in hertz.
struct Vowel {
    float f1, f2, f3;
};
constexpr Vowel kA{800, 1200, 2500}, kI{300, 2300, 3000}, kO{500, 900, 2400}, kE{450, 1900, 2600};

Vowel Mix(Vowel a, Vowel b, float t) {
    return {a.f1 + (b.f1 - a.f1) * t, a.f2 + (b.f2 - a.f2) * t, a.f3 + (b.f3 - a.f3) * t};
}

float FormantGain(float hz, Vowel v) {
    auto peak = [hz](float centre, float width) {
        const float d = (hz - centre) / width;
        return 1.f / (1.f + d * d);
    };
    return peak(v.f1, 90.f) + 0.7f * peak(v.f2, 120.f) + 0.4f * peak(v.f3, 160.f);
}

// One syllable of a shout: a voiced tone whose harmonics are shaped by a vowel gliding
// from `from` to `to`, over a pitch gliding from `fromHz` to `toHz`.
void AddVoiced(Samples& out, float startSeconds, float seconds, Vowel from, Vowel to, float fromHz, float toHz,
               float amplitude) {
    const size_t start = size_t(startSeconds * kRate);
    const size_t count = size_t(seconds * kRate);
    double phase = 0;
    for (size_t i = 0; i < count && start + i < out.size(); ++i) {
        const float f = float(i) / float(count);
        const float pitch = fromHz + (toHz - fromHz) * f;
        phase += kTwoPi * pitch / kRate;
        const Vowel v = Mix(from, to, f);
        float sample = 0.f;
        for (int h = 1; float(h) * pitch < 4000.f; ++h)
            sample += FormantGain(float(h) * pitch, v) * float(std::sin(double(h) * phase)) / std::sqrt(float(h));
        const float envelope = std::min(1.f, f * 12.f) * std::min(1.f, (1.f - f) * 6.f);
        out[start + i] += amplitude * envelope * sample * 0.25f;
    }
}

// A consonant: a burst of noise, brighter for a lower `smoothing`.
void AddBurst(Samples& out, float startSeconds, float seconds, float smoothing, float amplitude, uint32_t seed) {
    Noise noise(seed);
    const size_t start = size_t(startSeconds * kRate);
    const size_t count = size_t(seconds * kRate);
    float y = 0.f, previous = 0.f;
    for (size_t i = 0; i < count && start + i < out.size(); ++i) {
        y += (noise.Next() - y) * smoothing;
        const float bright = y - previous * 0.9f;
        previous = y;
        const float f = float(i) / float(count);
        out[start + i] += amplitude * bright * (1.f - f);
    }
}

// "Kai-po-che!" shouted at base pitch `hz`, a little faster or slower by `pace`.
Samples KaipoCheCry(float hz, float pace, uint32_t seed) {
    Samples out = Silence(1.15f * pace);
    float t = 0.f;
    AddBurst(out, t, 0.03f * pace, 0.6f, 0.5f, seed);  // k
    t += 0.03f * pace;
    AddVoiced(out, t, 0.28f * pace, kA, kI, hz, hz * 1.15f, 0.9f);  // ai
    t += 0.3f * pace;
    AddBurst(out, t, 0.02f * pace, 0.8f, 0.5f, seed + 1);  // p
    t += 0.02f * pace;
    AddVoiced(out, t, 0.18f * pace, kO, kO, hz * 1.1f, hz * 1.2f, 0.9f);  // o
    t += 0.2f * pace;
    AddBurst(out, t, 0.07f * pace, 0.9f, 0.6f, seed + 2);  // ch
    t += 0.07f * pace;
    AddVoiced(out, t, 0.4f * pace, kE, kE, hz * 1.35f, hz * 0.9f, 1.f);  // e, held and falling
    return out;
}

// "Bhai-bhai!": two syllables, the second lower.
Samples BhaibhaiCry(float hz) {
    Samples out = Silence(0.8f);
    AddBurst(out, 0.f, 0.02f, 0.3f, 0.4f, 41u);
    AddVoiced(out, 0.02f, 0.3f, kA, kI, hz * 1.2f, hz * 1.3f, 0.9f);
    AddBurst(out, 0.38f, 0.02f, 0.3f, 0.4f, 42u);
    AddVoiced(out, 0.4f, 0.38f, kA, kI, hz * 1.1f, hz * 0.85f, 0.9f);
    return out;
}

Samples Crowd(float seconds) {
    // Many far-off voices: a few slow babbling syllables over a murmur.
    Samples out = FilteredNoise(seconds, 0.08f, 23u);
    for (float& s : out) s *= 0.6f;
    constexpr std::array<Vowel, 4> kVowels{kA, kO, kE, kI};
    for (int v = 0; v < 10; ++v) {
        const float start = seconds * float(v) / 10.f;
        AddVoiced(out, start, 0.25f, kVowels[size_t(v) % 4], kVowels[size_t(v + 1) % 4],
                  180.f + 25.f * float(v % 5), 200.f + 20.f * float(v % 3), 0.15f);
    }
    return out;
}

Set Make() {
    Set set;
    {
        Samples s = Silence(0.06f);
        AddNote(s, 0.f, 0.06f, 1400.f, 0.6f, 60.f);
        set.click = Clip("Click", std::move(s));
    }
    {
        Samples s = Silence(0.35f);
        AddNote(s, 0.f, 0.15f, 880.f, 0.5f, 12.f);
        AddNote(s, 0.15f, 0.2f, 1175.f, 0.5f, 10.f);
        set.alert = Clip("Alert", std::move(s));
    }
    {
        Samples s = Silence(0.3f);
        for (int i = 0; i < 3; ++i) AddNote(s, 0.07f * float(i), 0.15f, MidiHz(76 + 4 * i), 0.45f, 14.f);
        set.buy = Clip("Buy", std::move(s));
    }
    {
        Samples s = Silence(0.6f);
        AddNote(s, 0.f, 0.6f, 988.f, 0.45f, 6.f);
        AddNote(s, 0.08f, 0.52f, 1319.f, 0.45f, 6.f);
        set.coin = Clip("Coin_Chime", std::move(s));
    }
    {
        Samples s = Silence(1.4f);
        constexpr std::array<int, 4> kJingle{72, 76, 79, 84};
        for (size_t i = 0; i < kJingle.size(); ++i)
            AddNote(s, 0.15f * float(i), i + 1 == kJingle.size() ? 0.8f : 0.2f, MidiHz(kJingle[i]), 0.45f, 3.f);
        set.levelComplete = Clip("Level_Complete", std::move(s));
    }
    {
        Samples s = Silence(1.3f);
        AddGlide(s, 0.f, 1.3f, 620.f, 140.f, 0.5f);
        set.gameOver = Clip("Game_Over", std::move(s));
    }
    set.menuMusic = Clip("Menu_Music", MusicLoop({{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, 120.f, 0.3f));
    set.playareaMusic = {
        Clip("Playarea_Music_1", MusicLoop({{62, 66, 69}, {59, 62, 66}, {55, 59, 62}, {57, 61, 64}}, 132.f, 0.3f)),
        Clip("Playarea_Music_2", MusicLoop({{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}, 110.f, 0.3f)),
        Clip("Playarea_Music_3", MusicLoop({{64, 67, 71}, {60, 64, 67}, {62, 65, 69}, {59, 62, 67}}, 144.f, 0.3f)),
    };
    set.objectiveMusic = Clip("Objective_Music", Pad({{60, 64, 67}, {65, 69, 72}, {67, 71, 74}, {60, 64, 67}}, 1.f, 0.18f));
    set.crowd = Clip("Crowd", Crowd(3.f));
    set.wind = Clip("Wind", Wind(4.f));
    set.birds = Clip("Birds", Birds(3.f));
    set.kaipoChe = {
        Clip("KaipoChe_1", KaipoCheCry(220.f, 1.f, 101u)),
        Clip("KaipoChe_2", KaipoCheCry(260.f, 0.9f, 202u)),
        Clip("KaipoChe_3", KaipoCheCry(190.f, 1.1f, 303u)),
    };
    set.bhaibhai = Clip("Bhaibhai", BhaibhaiCry(210.f));
    return set;
}

}  // namespace

// Chosen: the sounds are made once per run and shared by every "SOUND" object, so
// that a scene reload costs no synthesis.
const Set& All() {
    static const Set set = Make();
    return set;
}

}  // namespace SoundClips

namespace {

constexpr float kEffectVolume = 1.f;  // stings and cries; the listener volume scales them
constexpr float kTapVolume = 0.5f;    // until the settings check sets "TAP_SOUND_VOLUME"

AudioSource* Source(GameObject& sound, const char* name, std::shared_ptr<AudioClip> clip, float volume,
                    bool loop) {
    auto* source = GameObject::Create(name, &sound.transform())->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->volume = volume;
    source->loop = loop;
    return source;
}

}  // namespace

GameObject* BuildSoundObject() {
    const SoundClips::Set& clips = SoundClips::All();
    GameObject* sound = GameObject::Create(Sound_Manager::kObjectName);
    // Wired while switched off, so that the manager wakes (and decides whether this
    // object stays) only once every source is in place.
    sound->SetActive(false);
    auto* manager = sound->AddComponent<Sound_Manager>();
    sound->AddComponent<Counter>();  // the free-coin timers run on this object too
    // Music and ambience start silent; the manager's start and the scenes give them their volumes.
    manager->BG_Sound = Source(*sound, "BG_Sound", clips.menuMusic, 0.f, true);
    manager->Playarea_BG = Source(*sound, "Playarea_BG", clips.playareaMusic.front(), 0.f, true);
    manager->Playarea_Clip = clips.playareaMusic;
    manager->Chield_BG_Sound = Source(*sound, "Chield_BG_Sound", clips.crowd, 0.f, true);
    manager->WindSound = Source(*sound, "WindSound", clips.wind, 0.f, true);
    manager->BirdSound = Source(*sound, "BirdSound", clips.birds, 0.f, true);
    manager->LVL_ObjectiveDialog_Music = Source(*sound, "LVL_ObjectiveDialog_Music", clips.objectiveMusic, 0.f, true);
    manager->BT_Sound = Source(*sound, "BT_Sound", clips.click, kTapVolume, false);
    manager->BT_Sound_2 = Source(*sound, "BT_Sound_2", clips.alert, kTapVolume, false);
    manager->BT_Buy_Sound = Source(*sound, "BT_Buy_Sound", clips.buy, kTapVolume, false);
    manager->Coin_Collect = Source(*sound, "Coin_Collect", clips.coin, kTapVolume, false);
    manager->LVL_Complete = Source(*sound, "LVL_Complete", clips.levelComplete, kEffectVolume, false);
    manager->GAME_OVER = Source(*sound, "GAME_OVER", clips.gameOver, kEffectVolume, false);
    manager->Kaipo_Che = Source(*sound, "Kaipo_Che", clips.kaipoChe.front(), kEffectVolume, false);
    manager->Kaipo_Che_Clip = clips.kaipoChe;
    manager->Bhaibhai = Source(*sound, "Bhaibhai", clips.bhaibhai, kEffectVolume, false);
    sound->SetActive(true);
    return sound;
}
