#include "content/sound/sound_clips.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "menus/counter.h"
#include "menus/sound_manager.h"
#include "platform/audio.h"
#include "platform/object.h"

namespace SoundClips {
namespace {

// Everything here is made from a few building blocks: a sine table, wavetables of
// chosen harmonics, noise, and two filters (a state-variable filter for bands and a
// resonator for the voice's formants). Loops are made seamless either by writing
// every note's tail round to the loop's start (music, birds) or by cross-fading the
// end of a longer take into its beginning (crowd, wind).

constexpr float kRate = float(kSampleRateHz);
constexpr float kNyquistHz = kRate * 0.5f;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<float>;

std::shared_ptr<AudioClip> Clip(std::string name, Samples samples) {
    for (float& s : samples) s = std::clamp(s, -1.f, 1.f);
    return AudioClip::Create(std::move(name), kSampleRateHz, 1, std::move(samples));
}

size_t FramesOf(float seconds) { return size_t(std::max(0.f, seconds) * kRate + 0.5f); }
Samples Silence(float seconds) { return Samples(FramesOf(seconds), 0.f); }

// Noise of its own, so that making sounds never moves the game's random numbers.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    // White, in -1..1.
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return float(state_ >> 8) / float(1u << 23) - 1.f;
    }
    // In lo..hi.
    float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

private:
    uint32_t state_;
};

// One cycle of a waveform, read with linear interpolation at any phase (in cycles).
class Wave {
public:
    static constexpr int kSize = 2048;
    // The sum of harmonics 1, 2, ... at `amplitudes`, scaled so its peak is 1.
    explicit Wave(const std::vector<float>& amplitudes) : table_(kSize + 1) {
        for (int i = 0; i < kSize; ++i) {
            double v = 0;
            for (size_t h = 0; h < amplitudes.size(); ++h)
                v += amplitudes[h] * std::sin(kTwoPi * double(h + 1) * i / kSize);
            table_[size_t(i)] = float(v);
        }
        float peak = 1e-6f;
        for (float v : table_) peak = std::max(peak, std::fabs(v));
        for (float& v : table_) v /= peak;
        table_[kSize] = table_[0];
    }
    float At(double phase) const {
        double wrapped = phase - std::floor(phase);
        double x = wrapped * kSize;
        int i = std::min(int(x), kSize - 1);  // a phase a hair below a whole cycle rounds up to 1
        float f = float(x - i);
        return table_[size_t(i)] + (table_[size_t(i) + 1] - table_[size_t(i)]) * f;
    }

private:
    std::vector<float> table_;
};

const Wave& SineWave() {
    static const Wave wave({1.f});
    return wave;
}
float Sin(double cycles) { return SineWave().At(cycles); }

// Harmonics falling off as 1 / n^slope, up to `count` of them.
std::vector<float> Harmonics(int count, float slope) {
    std::vector<float> a;
    for (int n = 1; n <= count; ++n) a.push_back(1.f / std::pow(float(n), slope));
    return a;
}

// Zavalishin's state-variable filter: low, band and high pass from one state, stable
// while its centre moves.
class Svf {
public:
    void Set(float hz, float q) {
        const float g = std::tan(float(std::numbers::pi) * std::clamp(hz, 20.f, kNyquistHz * 0.95f) / kRate);
        k_ = 1.f / std::max(q, 0.1f);
        a1_ = 1.f / (1.f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // One sample; `low` and `band` hold the other outputs afterwards.
    void Step(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.f * v1 - ic1_;
        ic2_ = 2.f * v2 - ic2_;
        low = v2;
        band = v1;
        high = x - k_ * v1 - v2;
    }
    float low = 0.f, band = 0.f, high = 0.f;

private:
    float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1, ic1_ = 0, ic2_ = 0;
};

// A two-pole resonance with unit gain at 0 Hz, the building block of a formant
// synthesizer: chained, they shape a buzz into a vowel.
class Resonator {
public:
    void Set(float hz, float bandwidthHz) {
        const float r = std::exp(-float(std::numbers::pi) * bandwidthHz / kRate);
        c_ = -r * r;
        b_ = 2.f * r * std::cos(float(kTwoPi) * hz / kRate);
        a_ = 1.f - b_ - c_;
    }
    float Step(float x) {
        const float y = a_ * x + b_ * y1_ + c_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float a_ = 1, b_ = 0, c_ = 0, y1_ = 0, y2_ = 0;
};

// Writes into a buffer; a loop's buffer takes what runs past its end at its start.
class Track {
public:
    Track(Samples& out, bool wraps) : out_(out), wraps_(wraps) {}
    void Add(size_t at, float v) {
        if (at < out_.size())
            out_[at] += v;
        else if (wraps_ && !out_.empty())
            out_[at % out_.size()] += v;
    }
    size_t size() const { return out_.size(); }
    bool wraps() const { return wraps_; }

private:
    Samples& out_;
    bool wraps_;
};

float MidiHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// Scales the clip so its loudest sample is `peak`.
void Normalise(Samples& s, float peak) {
    float loudest = 0.f;
    for (float v : s) loudest = std::max(loudest, std::fabs(v));
    if (loudest <= 1e-6f) return;
    for (float& v : s) v *= peak / loudest;
}

// Scales a loop to a steady loudness (root mean square), its peaks kept under `maxPeak`,
// so that pieces of different density sound alike at one volume.
void NormaliseLoudness(Samples& s, float rms, float maxPeak) {
    double sum = 0;
    float loudest = 0.f;
    for (float v : s) {
        sum += double(v) * v;
        loudest = std::max(loudest, std::fabs(v));
    }
    if (s.empty() || sum <= 0 || loudest <= 1e-6f) return;
    const float now = float(std::sqrt(sum / double(s.size())));
    const float gain = std::min(rms / now, maxPeak / loudest);
    for (float& v : s) v *= gain;
}

// The last moments of a one-shot fade to silence, so whatever still rings there does not
// stop with a click.
void FadeOutEnd(Samples& s) {
    const size_t fade = std::min(s.size(), FramesOf(0.025f));
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / float(fade);
}

// Removes a constant offset (a speaker should not be pushed off centre).
void RemoveOffset(Samples& s) {
    if (s.empty()) return;
    double sum = 0;
    for (float v : s) sum += v;
    float mean = float(sum / double(s.size()));
    for (float& v : s) v -= mean;
}

// A take `fade` longer than the loop: its end is cross-faded into its start at equal
// power (the two halves are unrelated noise), so the loop has no seam.
Samples CloseLoop(Samples take, size_t loopFrames) {
    const size_t fade = take.size() - loopFrames;
    for (size_t i = 0; i < fade; ++i) {
        const float x = float(i) / float(fade);
        const float in = std::sin(x * float(std::numbers::pi) * 0.5f);
        const float out = std::cos(x * float(std::numbers::pi) * 0.5f);
        take[i] = take[i] * in + take[loopFrames + i] * out;
    }
    take.resize(loopFrames);
    return take;
}

// Short echoes off the rooftops around, a little duller than the sound itself.
void AddRooftopEcho(Samples& s) {
    constexpr std::array<std::pair<float, float>, 3> kEchoes{{{0.11f, 0.22f}, {0.19f, 0.12f}, {0.31f, 0.06f}}};
    Samples dry = s;
    for (auto [delay, gain] : kEchoes) {
        const size_t d = FramesOf(delay);
        float y = 0.f;
        for (size_t i = d; i < s.size(); ++i) {
            y += (dry[i - d] - y) * 0.35f;
            s[i] += gain * y;
        }
    }
}

// ---- Percussion: a tabla-like pair of drums, small cymbals, a string snap ----

// A struck membrane or bar: partials at `ratios` of `hz`, each dying away at its own rate.
struct Partial {
    float ratio, amplitude, decaySeconds;
};
void AddStrike(Track& t, float atSeconds, float hz, const std::vector<Partial>& partials, float level,
               float lengthSeconds) {
    const size_t from = FramesOf(atSeconds);
    const size_t count = FramesOf(lengthSeconds);
    for (const Partial& p : partials) {
        if (hz * p.ratio >= kNyquistHz) continue;
        const double step = hz * p.ratio / kRate;
        const float fall = std::exp(-1.f / (p.decaySeconds * kRate));
        float amp = level * p.amplitude;
        for (size_t i = 0; i < count; ++i) {
            // A 1 ms rise keeps the strike from clicking while keeping it sharp.
            const float rise = std::min(1.f, float(i) / (0.001f * kRate));
            t.Add(from + i, amp * rise * Sin(step * double(i)));
            amp *= fall;
        }
    }
}

// A short noise burst through a band, the slap or scrape of a stroke.
void AddNoiseBurst(Track& t, float atSeconds, float seconds, float hz, float q, float level, uint32_t seed) {
    Noise noise(seed);
    Svf band;
    band.Set(hz, q);
    const size_t from = FramesOf(atSeconds), count = FramesOf(seconds);
    for (size_t i = 0; i < count; ++i) {
        band.Step(noise.Next());
        const float f = float(i) / float(std::max<size_t>(count, 1));
        t.Add(from + i, level * band.band * (1.f - f) * (1.f - f));
    }
}

// The bass drum's stroke: a low boom that bends up and settles, as the palm presses the skin.
void AddBayan(Track& t, float atSeconds, float level, float bend) {
    const size_t from = FramesOf(atSeconds), count = FramesOf(0.6f);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float s = float(i) / kRate;
        const float hz = 82.f * (1.f + bend * std::sin(std::min(s / 0.25f, 1.f) * float(std::numbers::pi)));
        phase += hz / kRate;
        const float env = std::min(1.f, s / 0.002f) * std::exp(-s / 0.16f);
        t.Add(from + i, level * env * (Sin(phase) + 0.2f * Sin(2 * phase)));
    }
}

enum class Bol { Dha, Dhin, Ge, Na, Tin, Ka, Ti };

// One stroke of the tabla pair, the treble drum tuned to `saHz`.
void AddBol(Track& t, Bol bol, float atSeconds, float saHz, float level, uint32_t seed) {
    // The treble drum's loaded skin rings in near-harmonic partials.
    static const std::vector<Partial> kRinging{{1.f, 1.f, 0.22f}, {2.f, 0.55f, 0.16f}, {3.f, 0.35f, 0.1f},
                                               {4.05f, 0.2f, 0.06f}};
    static const std::vector<Partial> kDamped{{1.f, 1.f, 0.05f}, {2.f, 0.4f, 0.03f}};
    const bool ring = bol == Bol::Dha || bol == Bol::Na;
    const bool damped = bol == Bol::Dhin || bol == Bol::Tin || bol == Bol::Ti;
    if (ring) {
        AddStrike(t, atSeconds, saHz, kRinging, 0.5f * level, 0.5f);
        AddNoiseBurst(t, atSeconds, 0.006f, 4000.f, 1.f, 0.5f * level, seed);
    }
    if (damped) {
        AddStrike(t, atSeconds, saHz * (bol == Bol::Ti ? 1.5f : 1.f), kDamped, 0.45f * level, 0.15f);
        AddNoiseBurst(t, atSeconds, 0.01f, 3000.f, 0.8f, 0.4f * level, seed);
    }
    if (bol == Bol::Dha || bol == Bol::Dhin || bol == Bol::Ge) AddBayan(t, atSeconds, 0.9f * level, 0.18f);
    if (bol == Bol::Ka) {
        AddNoiseBurst(t, atSeconds, 0.03f, 300.f, 0.7f, 0.9f * level, seed);
        AddStrike(t, atSeconds, 140.f, {{1.f, 1.f, 0.02f}}, 0.4f * level, 0.08f);
    }
}

// Small hand cymbals: high, bright and long.
void AddManjira(Track& t, float atSeconds, float level) {
    static const std::vector<Partial> kMetal{{1.f, 1.f, 0.5f}, {1.51f, 0.6f, 0.35f}, {2.27f, 0.4f, 0.25f},
                                             {2.93f, 0.25f, 0.2f}};
    AddStrike(t, atSeconds, 2650.f, kMetal, level, 0.9f);
}

// The string cut: a crack, then the cut string whipping away and down in pitch.
void AddStringSnap(Track& t, float atSeconds, float level, uint32_t seed) {
    AddNoiseBurst(t, atSeconds, 0.012f, 5000.f, 0.7f, 1.2f * level, seed);
    AddNoiseBurst(t, atSeconds + 0.002f, 0.05f, 1800.f, 1.5f, 0.6f * level, seed + 1);
    const size_t from = FramesOf(atSeconds), count = FramesOf(0.16f);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float s = float(i) / kRate;
        phase += (1400.f * std::exp(-s / 0.05f) + 220.f) / kRate;
        const float env = std::min(1.f, s / 0.001f) * std::exp(-s / 0.045f);
        t.Add(from + i, 0.55f * level * env * (Sin(phase) + 0.4f * Sin(3 * phase)));
    }
}

// ---- Pitched voices ----

// Notes in semitones above the tonic; kRest is silence.
constexpr int kRest = 99;
struct Note {
    int semitones;
    float beats;
};

// A bamboo flute playing `notes` from `atSeconds`: one breath-driven voice that slides
// into each note, with a slow vibrato on held notes and a little breath noise. It
// breathes (falls silent) at each rest and at the end, so a loop of it has no seam.
void AddFlute(Track& t, const std::vector<Note>& notes, float atSeconds, float beatSeconds, float tonicMidi,
              float level, uint32_t seed) {
    static const Wave kFlute({1.f, 0.32f, 0.1f, 0.04f});
    Noise noise(seed);
    Svf breath;
    double phase = 0;
    float vibrato = 1.f;
    float hz = MidiHz(tonicMidi + float(notes.front().semitones == kRest ? 0 : notes.front().semitones));
    float start = atSeconds;
    for (size_t n = 0; n < notes.size(); ++n) {
        const Note& note = notes[n];
        const float seconds = note.beats * beatSeconds;
        if (note.semitones == kRest) {
            start += seconds;
            continue;
        }
        const bool fromSilence = n == 0 || notes[n - 1].semitones == kRest;
        const bool toSilence = n + 1 == notes.size() || notes[n + 1].semitones == kRest;
        const float target = MidiHz(tonicMidi + float(note.semitones));
        breath.Set(target * 2.f, 1.5f);
        const size_t from = FramesOf(start), count = FramesOf(seconds);
        const float attack = fromSilence ? 0.05f : 0.025f;
        const float release = toSilence ? std::min(0.12f, seconds * 0.4f) : 0.02f;
        for (size_t i = 0; i < count; ++i) {
            const float s = float(i) / kRate;
            const float left = seconds - s;
            // A quick slide from the last note, the way a flute player bends into the next.
            hz += (target - hz) * 0.006f;
            if (i % 16 == 0)
                vibrato = 1.f + 0.006f * std::min(1.f, std::max(0.f, s - 0.25f) / 0.3f) *
                                    Sin(5.2 * double(s) + 0.1 * double(n));
            phase += hz * vibrato / kRate;
            // Legato notes only dip between them (a tongued articulation); a breath goes to silence.
            // Legato notes meet at the same level, so the dip between them has no step.
            const float floor = fromSilence ? 0.f : 0.45f;
            float env = std::min(1.f, floor + (1.f - floor) * s / attack) * (1.f - 0.15f * std::min(1.f, s / 1.5f));
            const float tail = toSilence ? 0.f : 0.45f;
            if (left < release) env = tail + (env - tail) * left / release;
            breath.Step(noise.Next());
            t.Add(from + i, level * env * (kFlute.At(phase) + 0.12f * breath.band));
        }
        start += seconds;
    }
}

// A long-necked drone lute: four strings plucked in turn (the fifth below, the tonic
// twice, the low tonic), each a buzzing tone that mellows as it rings.
void AddDrone(Track& t, float tonicMidi, float pluckSeconds, float level) {
    static const Wave kBright(Harmonics(18, 0.7f));
    static const Wave kMellow(Harmonics(6, 1.6f));
    constexpr std::array<float, 4> kStrings{-5.f, 0.f, 0.f, -12.f};
    const size_t ring = FramesOf(pluckSeconds * 3.f), fade = FramesOf(0.3f);
    const float fall = std::exp(-1.f / (pluckSeconds * 1.1f * kRate));
    // Every pluck of a string sounds alike: each string is made once and laid down at its plucks.
    std::array<Samples, 4> strings;
    for (size_t k = 0; k < kStrings.size(); ++k) {
        if (k == 2) {
            strings[k] = strings[1];
            continue;
        }
        const float hz = MidiHz(tonicMidi - 12.f + kStrings[k]);
        strings[k].resize(ring);
        float decay = 1.f;
        for (size_t i = 0; i < ring; ++i, decay *= fall) {
            const float s = float(i) / kRate;
            const float mellow = std::min(1.f, s / 1.8f);
            // Two slightly apart readings give the shimmer of the string against its bridge.
            const double a = hz * double(s), b = hz * 1.0015 * double(s);
            const float v = mellow < 1.f ? (1.f - mellow) * (kBright.At(a) + kBright.At(b)) +
                                               mellow * (kMellow.At(a) + kMellow.At(b))
                                         : kMellow.At(a) + kMellow.At(b);
            const float end = std::min(1.f, float(ring - i) / float(fade));
            strings[k][i] = level * 0.5f * std::min(1.f, s / 0.01f) * decay * end * v;
        }
    }
    const size_t plucks = std::max<size_t>(1, size_t(float(t.size()) / kRate / pluckSeconds + 0.5f));
    for (size_t p = 0; p < plucks; ++p) {
        const size_t from = FramesOf(float(p) * pluckSeconds);
        const Samples& string = strings[p % strings.size()];
        for (size_t i = 0; i < string.size(); ++i) t.Add(from + i, string[i]);
    }
}

// A bright reed-like voice for fanfares.
void AddReedNote(Track& t, float atSeconds, float seconds, float hz, float level) {
    static const Wave kReed({1.f, 0.8f, 0.65f, 0.5f, 0.35f, 0.25f, 0.15f, 0.1f});
    const size_t from = FramesOf(atSeconds), count = FramesOf(seconds);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float s = float(i) / kRate, left = seconds - s;
        const float vibrato = 1.f + 0.008f * std::min(1.f, s / 0.4f) * Sin(5.5 * double(s));
        phase += hz * vibrato / kRate;
        float env = std::min(1.f, s / 0.02f) * std::min(1.f, left / 0.08f);
        t.Add(from + i, level * env * kReed.At(phase));
    }
}

// A tuned bar or bell: a marimba-like bar with `ratios`, or a bell with inharmonic ones.
void AddBell(Track& t, float atSeconds, float hz, float level, float decaySeconds) {
    AddStrike(t, atSeconds, hz,
              {{1.f, 1.f, decaySeconds}, {2.76f, 0.45f, decaySeconds * 0.5f}, {5.4f, 0.25f, decaySeconds * 0.25f},
               {8.93f, 0.1f, decaySeconds * 0.15f}},
              level, decaySeconds * 4.f);
}

// ---- Music ----

struct Piece {
    float beatsPerMinute;
    float tonicMidi;                 // the melody's tonic; the drone and drums follow it
    std::vector<Note> melody;        // exactly the loop's length in beats
    bool drums = true;
};

float Beats(const std::vector<Note>& notes) {
    float beats = 0;
    for (const Note& n : notes) beats += n.beats;
    return beats;
}

// The eight-beat folk cycle on the tabla: dha ge na ti | na ka dhin na, with a roll of
// strokes closing every fourth cycle.
void AddTheka(Track& t, float beatSeconds, float saHz, float level, uint32_t seed) {
    constexpr std::array<Bol, 8> kCycle{Bol::Dha, Bol::Ge, Bol::Na, Bol::Ti, Bol::Na, Bol::Ka, Bol::Dhin, Bol::Na};
    constexpr std::array<float, 8> kAccent{1.f, 0.6f, 0.75f, 0.55f, 0.8f, 0.55f, 0.85f, 0.65f};
    // Each stroke is made once and laid down at every beat it falls on, louder or softer.
    std::array<Samples, 7> strokes;
    Samples cymbals;
    auto lay = [&](Bol bol, float at, float gain) {
        Samples& stroke = strokes[size_t(bol)];
        if (stroke.empty()) {
            stroke = Silence(0.6f);
            Track own(stroke, false);
            AddBol(own, bol, 0.f, saHz, 1.f, seed + uint32_t(bol));
        }
        const size_t from = FramesOf(at);
        for (size_t i = 0; i < stroke.size(); ++i) t.Add(from + i, gain * stroke[i]);
    };
    Noise feel(seed);
    const size_t beats = size_t(float(t.size()) / kRate / beatSeconds + 0.5f);
    for (size_t b = 0; b < beats; ++b) {
        const size_t inCycle = b % 8;
        const bool closing = (b / 8) % 4 == 3 && inCycle >= 6;
        // A few milliseconds behind the beat, as a relaxed player's hands fall (never ahead,
        // so the loop's first stroke does not land on its very first sample).
        const float at = float(b) * beatSeconds + feel.Range(0.002f, 0.009f);
        const float accent = kAccent[inCycle] * feel.Range(0.9f, 1.05f);
        if (closing) {
            constexpr std::array<Bol, 4> kRoll{Bol::Ti, Bol::Ka, Bol::Ti, Bol::Na};
            for (size_t r = 0; r < kRoll.size(); ++r)
                lay(kRoll[r], at + float(r) * beatSeconds / 4.f, level * (0.6f + 0.1f * float(r)));
        } else {
            lay(kCycle[inCycle], at, level * accent);
        }
        if (inCycle == 0 || inCycle == 4) {
            if (cymbals.empty()) {
                cymbals = Silence(0.9f);
                Track own(cymbals, false);
                AddManjira(own, 0.f, 1.f);
            }
            const size_t from = FramesOf(at);
            for (size_t i = 0; i < cymbals.size(); ++i) t.Add(from + i, level * 0.08f * cymbals[i]);
        }
    }
}

// A seamless loop of a piece: melody, drone, and the drums' cycle under it.
Samples MusicLoop(const Piece& piece, uint32_t seed) {
    const float beatSeconds = 60.f / piece.beatsPerMinute;
    Samples out = Silence(Beats(piece.melody) * beatSeconds);
    Track t(out, true);
    AddDrone(t, piece.tonicMidi - 12.f, beatSeconds * 2.f, 0.16f);
    if (piece.drums) AddTheka(t, beatSeconds, MidiHz(piece.tonicMidi - 12.f), 0.4f, seed);
    AddFlute(t, piece.melody, 0.f, beatSeconds, piece.tonicMidi, 0.32f, seed + 99);
    RemoveOffset(out);
    NormaliseLoudness(out, 0.2f, 0.9f);
    return out;
}

// Tunes on the tonic: the notes of a bright major mode and of its minor and folk cousins.
const std::vector<Note> kMenuTune{
    {4, .5f}, {5, .5f}, {7, 1}, {7, .5f}, {9, .5f}, {7, 1}, {5, .5f}, {4, .5f}, {2, 1}, {4, 2},
    {7, .5f}, {9, .5f}, {12, 1}, {12, .5f}, {14, .5f}, {12, 1}, {10, .5f}, {9, .5f}, {7, 1}, {9, .5f}, {7, .5f}, {5, 1},
    {4, .5f}, {5, .5f}, {7, 1}, {9, .5f}, {7, .5f}, {5, .5f}, {4, .5f}, {2, 1}, {4, .5f}, {2, .5f}, {0, 2},
    {kRest, 1}, {0, .5f}, {2, .5f}, {4, 1}, {0, .5f}, {2, .5f}, {4, 1}, {0, .5f}, {2, .5f}, {4, 1.5f}, {kRest, .5f}};
const std::vector<Note> kPlayTune1{
    {0, .5f}, {4, .5f}, {7, .5f}, {9, .5f}, {7, 1}, {4, 1}, {5, .5f}, {7, .5f}, {4, .5f}, {2, .5f}, {0, 2},
    {7, .5f}, {9, .5f}, {11, .5f}, {12, .5f}, {11, 1}, {9, 1}, {7, .5f}, {9, .5f}, {7, .5f}, {5, .5f}, {4, 2},
    {4, 1}, {5, .5f}, {7, .5f}, {9, 1}, {7, 1}, {5, .5f}, {4, .5f}, {2, 1}, {4, 2},
    {2, .5f}, {4, .5f}, {5, .5f}, {4, .5f}, {2, 1}, {0, 1}, {-1, .5f}, {-3, .5f}, {-1, 1}, {0, 1.5f}, {kRest, .5f}};
const std::vector<Note> kPlayTune2{
    {0, 1}, {3, .5f}, {5, .5f}, {7, 1}, {5, .5f}, {3, .5f}, {5, 1}, {3, .5f}, {2, .5f}, {0, 2},
    {7, .5f}, {10, .5f}, {12, 1}, {10, .5f}, {9, .5f}, {7, 1}, {5, .5f}, {7, .5f}, {3, 1}, {5, 2},
    {12, 1}, {10, .5f}, {12, .5f}, {14, 1}, {12, .5f}, {10, .5f}, {9, 1}, {7, 1}, {5, 2},
    {3, .5f}, {5, .5f}, {7, .5f}, {5, .5f}, {3, 1}, {2, 1}, {0, .5f}, {2, .5f}, {3, 1}, {0, 1.5f}, {kRest, .5f}};
const std::vector<Note> kPlayTune3{
    {7, .5f}, {7, .5f}, {9, .5f}, {7, .5f}, {4, 1}, {7, 1}, {9, .5f}, {12, .5f}, {9, .5f}, {7, .5f}, {4, 2},
    {5, .5f}, {5, .5f}, {7, .5f}, {5, .5f}, {2, 1}, {5, 1}, {7, .5f}, {9, .5f}, {7, .5f}, {5, .5f}, {4, 2},
    {12, 1}, {11, .5f}, {9, .5f}, {7, 1}, {9, 1}, {7, .5f}, {5, .5f}, {4, 1}, {2, 2},
    {0, .5f}, {2, .5f}, {4, .5f}, {5, .5f}, {7, 1}, {kRest, .5f}, {7, .5f}, {9, .5f}, {11, .5f}, {12, 1.5f},
    {kRest, 1.5f}};
const std::vector<Note> kObjectiveTune{{0, 2}, {4, 1}, {7, 1}, {9, 2}, {7, 2}, {5, 1}, {4, 1}, {2, 2}, {0, 3.5f},
                                       {kRest, .5f}};

// ---- Ambience ----

// A smooth wobble that returns to its start after `loopSeconds`: whole cycles only.
float LoopWobble(float s, float loopSeconds, std::initializer_list<std::pair<int, float>> cyclesAndPhases) {
    float v = 0, n = 0;
    for (auto [cycles, phase] : cyclesAndPhases) {
        v += Sin(double(cycles) * s / loopSeconds + phase);
        n += 1;
    }
    return n > 0 ? v / n : 0.f;
}

// Children and neighbours on the roofs around: a murmur of many far voices, syllables
// coming and going, and now and then a distant cheer.
Samples Crowd(float seconds) {
    constexpr float kFadeSeconds = 0.5f;
    Samples take = Silence(seconds + kFadeSeconds);
    Track t(take, false);
    Noise noise(23u);
    // The murmur: noise in the voices' band, swelling slowly.
    {
        Svf band;
        band.Set(700.f, 0.6f);
        float swell = 1.f;
        for (size_t i = 0; i < take.size(); ++i) {
            if (i % 64 == 0)
                swell = 0.75f + 0.25f * LoopWobble(float(i) / kRate, seconds, {{1, 0.1f}, {3, 0.6f}, {5, 0.3f}});
            band.Step(noise.Next());
            t.Add(i, 0.35f * swell * band.band);
        }
    }
    // The babble: voices of children's pitch, each a buzz through one wandering vowel
    // resonance, speaking in syllables of a few a second.
    static const Wave kBuzz(Harmonics(14, 1.f));
    for (int v = 0; v < 7; ++v) {
        Noise talk(100u + uint32_t(v));
        const float pitch = talk.Range(230.f, 380.f);
        const float syllablesPerSecond = talk.Range(3.f, 5.f);
        const float level = talk.Range(0.05f, 0.1f);
        Svf formant, second;
        double phase = talk.Range(0.f, 1.f);
        float vowelF1 = 600.f, vowelF2 = 1600.f, targetF1 = 600.f, targetF2 = 1600.f;
        float syllable = 0.f, syllableLevel = 0.f, inflection = 1.f;
        for (size_t i = 0; i < take.size(); ++i) {
            const float s = float(i) / kRate;
            syllable += syllablesPerSecond / kRate;
            if (syllable >= 1.f) {
                syllable -= 1.f;
                // Each syllable a new vowel, and some left out, so it never settles into a beat.
                targetF1 = talk.Range(350.f, 850.f);
                targetF2 = talk.Range(1000.f, 2400.f);
                syllableLevel = talk.Next() > -0.3f ? talk.Range(0.4f, 1.f) : 0.f;
            }
            vowelF1 += (targetF1 - vowelF1) * 0.002f;
            vowelF2 += (targetF2 - vowelF2) * 0.002f;
            if (i % 32 == 0) {
                formant.Set(vowelF1, 4.f);
                second.Set(vowelF2, 5.f);
                inflection = 1.f + 0.08f * Sin(0.7 * double(s) + v);
            }
            phase += pitch * inflection / kRate;
            const float buzz = kBuzz.At(phase);
            formant.Step(buzz);
            second.Step(buzz);
            const float shape = Sin(syllable * 0.5);  // rises and falls within the syllable
            t.Add(i, level * syllableLevel * shape * (formant.band + 0.6f * second.band));
        }
    }
    // Two distant cheers, swelling and fading: many voices on an open vowel.
    for (float at : {seconds * 0.3f, seconds * 0.78f}) {
        Svf band;
        band.Set(850.f, 1.2f);
        const size_t from = FramesOf(at), count = FramesOf(1.4f);
        for (size_t i = 0; i < count; ++i) {
            const float f = float(i) / float(count);
            band.Step(noise.Next());
            t.Add(from + i, 0.35f * std::sin(f * float(std::numbers::pi)) * band.band);
        }
    }
    // Far away and heard over the roofs: the highs go.
    float y = 0.f;
    for (float& s : take) {
        y += (s - y) * 0.45f;
        s = y;
    }
    Samples loop = CloseLoop(std::move(take), FramesOf(seconds));
    RemoveOffset(loop);
    Normalise(loop, 0.6f);
    return loop;
}

// Wind across the roof: a hollow rush whose pitch and strength wander with the gusts,
// over a low rumble, with a faint whistle at the strongest gusts.
Samples Wind(float seconds) {
    constexpr float kFadeSeconds = 0.6f;
    Samples take = Silence(seconds + kFadeSeconds);
    Noise noise(7u);
    Svf rush, whistle;
    float rumble = 0.f, rumble2 = 0.f;
    float gust = 0.f;
    for (size_t i = 0; i < take.size(); ++i) {
        if (i % 16 == 0) {
            const float s = float(i) / kRate;
            gust = std::clamp(0.6f + 0.5f * LoopWobble(s, seconds, {{1, 0.f}, {2, 0.35f}, {3, 0.8f}}), 0.15f, 1.f);
            rush.Set(260.f + 520.f * gust * gust, 1.3f);
            whistle.Set(900.f + 450.f * gust, 9.f);
        }
        const float n = noise.Next();
        rush.Step(n);
        whistle.Step(n);
        rumble += (n - rumble) * 0.01f;
        rumble2 += (rumble - rumble2) * 0.01f;
        const float whistleLevel = std::max(0.f, gust - 0.75f) * 1.2f;
        take[i] = gust * (0.8f * rush.band + 6.f * rumble2) + whistleLevel * whistle.band;
    }
    Samples loop = CloseLoop(std::move(take), FramesOf(seconds));
    RemoveOffset(loop);
    Normalise(loop, 0.6f);
    return loop;
}

// One chirp: a whistle sweeping from `fromHz` to `toHz`, shaped like a short swell.
void AddChirp(Track& t, float atSeconds, float seconds, float fromHz, float toHz, float level) {
    const size_t from = FramesOf(atSeconds), count = FramesOf(seconds);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float f = float(i) / float(count);
        // Sweeps bend: most of the glide happens early.
        const float bend = 1.f - (1.f - f) * (1.f - f);
        phase += (fromHz + (toHz - fromHz) * bend) / kRate;
        const float env = std::sin(f * float(std::numbers::pi));
        t.Add(from + i, level * env * env * (Sin(phase) + 0.15f * Sin(2 * phase)));
    }
}

// Birds about the roofs: sparrows' double chirps, a trill, a myna's whistle, a pigeon's coo.
Samples Birds(float seconds) {
    Samples out = Silence(seconds);
    Track t(out, true);
    Noise where(61u);
    // Sparrows: two or three quick down-up chirps.
    for (float at : {0.2f, 2.1f, 4.4f}) {
        const int chirps = 2 + int(where.Range(0.f, 1.99f));
        const float top = where.Range(3800.f, 4600.f);
        for (int c = 0; c < chirps; ++c)
            AddChirp(t, at + 0.09f * float(c), 0.045f, top, top * 0.72f, where.Range(0.5f, 0.8f));
    }
    // A trill of rising notes.
    {
        const float at = 1.1f;
        for (int n = 0; n < 9; ++n)
            AddChirp(t, at + float(n) / 15.f, 0.035f, 2900.f, 3900.f, 0.35f + 0.03f * float(n % 3));
    }
    // A myna's whistle, up then down, answered a little later and farther off.
    for (auto [at, level] : {std::pair{3.1f, 0.6f}, std::pair{5.2f, 0.35f}}) {
        AddChirp(t, at, 0.16f, 1700.f, 2600.f, level);
        AddChirp(t, at + 0.17f, 0.13f, 2600.f, 2000.f, level * 0.9f);
    }
    // A pigeon on the parapet: a low soft "coo-roo".
    AddChirp(t, 3.8f, 0.25f, 380.f, 430.f, 0.25f);
    AddChirp(t, 4.08f, 0.35f, 430.f, 350.f, 0.22f);
    RemoveOffset(out);
    Normalise(out, 0.7f);
    return out;
}

// ---- Cries: a small formant synthesizer ----

// A vowel as its four formant frequencies in hertz (a shouting voice opens them a little).
struct Vowel {
    float f1, f2, f3, f4;
};
constexpr Vowel kA{780, 1250, 2550, 3400}, kI{320, 2250, 2950, 3500}, kO{520, 880, 2500, 3300},
    kE{500, 1850, 2600, 3450}, kClosed{250, 900, 2300, 3300};

Vowel Mix(Vowel a, Vowel b, float t) {
    auto m = [t](float x, float y) { return x + (y - x) * t; };
    return {m(a.f1, b.f1), m(a.f2, b.f2), m(a.f3, b.f3), m(a.f4, b.f4)};
}

// One stretch of a spoken line: voiced or not, a vowel gliding from `from` to `to`,
// a pitch gliding between two multiples of the speaker's, a loudness and a noise share.
struct Segment {
    float seconds;
    Vowel from, to;
    float fromPitch, toPitch;  // multiples of the speaker's pitch
    float voicing;             // 0 silent or unvoiced .. 1 fully voiced
    float noise;               // breath or frication
    float noiseHz;             // where frication sits (0: through the vowel, as aspiration)
};

// A shouting voice speaking `line` at `pitchHz`: a glottal buzz with jitter and a
// vibrato that grows on held vowels, through four formant resonances; consonants are
// noise through a band or through the vowel itself.
Samples Speak(const std::vector<Segment>& line, float pitchHz, uint32_t seed) {
    float total = 0;
    for (const Segment& s : line) total += s.seconds;
    Samples out = Silence(total + 0.05f);
    Noise noise(seed);
    std::array<Resonator, 4> formants;
    Svf frication;
    float phase = 0.f, jitter = 0.f, voicing = 0.f, breath = 0.f, fric = 0.f, tilt = 0.f, lastVoice = 0.f;
    size_t at = 0;
    float held = 0.f;
    for (const Segment& seg : line) {
        const size_t count = FramesOf(seg.seconds);
        if (seg.noiseHz > 0) frication.Set(seg.noiseHz, 2.f);
        for (size_t i = 0; i < count && at < out.size(); ++i, ++at) {
            const float f = float(i) / float(std::max<size_t>(count, 1));
            const float pitchShare = seg.fromPitch + (seg.toPitch - seg.fromPitch) * f;
            held = seg.voicing > 0.5f ? held + 1.f / kRate : 0.f;
            jitter += (noise.Next() * 0.02f - jitter) * 0.01f;
            const float vibrato = 0.025f * std::min(1.f, held / 0.4f) * Sin(5.5 * double(at) / kRate);
            phase += pitchHz * std::max(pitchShare, 0.1f) * (1.f + jitter + vibrato) / kRate;
            phase -= std::floor(phase);
            // The glottal pulse: a sawtooth-like buzz (rounded by the tilt filter below).
            const float buzz = 1.f - 2.f * phase;
            // Voicing and noise move smoothly so segments join without clicks.
            voicing += (seg.voicing - voicing) * 0.01f;
            breath += ((seg.noiseHz > 0 ? 0.f : seg.noise) - breath) * 0.02f;
            fric += ((seg.noiseHz > 0 ? seg.noise : 0.f) - fric) * 0.05f;
            tilt += (buzz - tilt) * 0.5f;
            const float source = voicing * tilt + breath * noise.Next() * 0.6f;
            if (i % 16 == 0) {
                const Vowel v = Mix(seg.from, seg.to, f);
                formants[0].Set(v.f1, 90.f);
                formants[1].Set(v.f2, 110.f);
                formants[2].Set(v.f3, 170.f);
                formants[3].Set(v.f4, 250.f);
            }
            float y = source;
            for (Resonator& r : formants) y = r.Step(y);
            // Sound leaving the lips rises 6 dB an octave: without it the voice is muffled.
            const float radiated = y - lastVoice;
            lastVoice = y;
            frication.Step(noise.Next());
            out[at] += 4.f * radiated + fric * frication.band * 0.25f;
        }
    }
    RemoveOffset(out);
    Normalise(out, 1.f);
    return out;
}

// "Kai po che!": the shout at a cut, rising through "kai", up on "po" and held and
// falling on "che", at a speaker's `pitchHz` and `pace`.
Samples KaipoCheLine(float pitchHz, float pace, uint32_t seed) {
    auto p = [pace](float s) { return s * pace; };
    const std::vector<Segment> line{
        {p(0.035f), kA, kA, 1.f, 1.f, 0.f, 0.f, 0.f},           // k: closed
        {p(0.02f), kA, kA, 1.f, 1.f, 0.f, 1.5f, 1900.f},        // k: the release
        {p(0.03f), kA, kA, 0.95f, 0.95f, 0.f, 0.8f, 0.f},       // aspirated
        {p(0.2f), kA, kA, 0.95f, 1.1f, 1.f, 0.05f, 0.f},        // aa
        {p(0.1f), kA, kI, 1.1f, 1.15f, 1.f, 0.05f, 0.f},        // -i
        {p(0.05f), kI, kO, 1.15f, 1.15f, 0.f, 0.f, 0.f},        // p: closed
        {p(0.015f), kO, kO, 1.2f, 1.2f, 0.f, 1.2f, 900.f},      // p: the release
        {p(0.16f), kO, kO, 1.2f, 1.25f, 1.f, 0.05f, 0.f},       // o
        {p(0.035f), kO, kE, 1.25f, 1.25f, 0.f, 0.f, 0.f},       // ch: closed
        {p(0.09f), kE, kE, 1.3f, 1.3f, 0.f, 1.6f, 3000.f},      // ch: the hiss
        {p(0.45f), kE, kE, 1.4f, 1.3f, 1.f, 0.05f, 0.f},        // e, held high
        {p(0.25f), kE, kE, 1.3f, 0.85f, 0.8f, 0.15f, 0.f},      // ... falling away
        {0.04f, kE, kE, 0.85f, 0.85f, 0.f, 0.f, 0.f},
    };
    return Speak(line, pitchHz, seed);
}

// "Bhai bhai!": two breathy syllables, the second falling.
Samples BhaibhaiLine(float pitchHz, uint32_t seed) {
    const std::vector<Segment> line{
        {0.04f, kClosed, kClosed, 1.f, 1.f, 0.35f, 0.f, 0.f},   // b: voiced behind closed lips
        {0.015f, kA, kA, 1.f, 1.f, 0.f, 1.f, 700.f},            // the release
        {0.05f, kA, kA, 1.05f, 1.1f, 0.6f, 0.6f, 0.f},          // h: breathy
        {0.2f, kA, kA, 1.1f, 1.25f, 1.f, 0.05f, 0.f},           // aa
        {0.1f, kA, kI, 1.25f, 1.3f, 1.f, 0.05f, 0.f},           // -i
        {0.06f, kClosed, kClosed, 1.2f, 1.2f, 0.3f, 0.f, 0.f},  // b
        {0.015f, kA, kA, 1.2f, 1.2f, 0.f, 1.f, 700.f},
        {0.05f, kA, kA, 1.25f, 1.3f, 0.6f, 0.6f, 0.f},
        {0.26f, kA, kA, 1.35f, 1.2f, 1.f, 0.05f, 0.f},
        {0.22f, kA, kI, 1.2f, 0.8f, 0.8f, 0.15f, 0.f},
        {0.04f, kI, kI, 0.8f, 0.8f, 0.f, 0.f, 0.f},
    };
    return Speak(line, pitchHz, seed);
}

// A cry as heard at a cut: the string's snap, then the shout(s), then the roofs' echo.
Samples CutCry(const std::vector<std::pair<Samples, float>>& voices) {
    constexpr float kShoutAfterSeconds = 0.12f;
    size_t longest = 0;
    for (const auto& [voice, delay] : voices) longest = std::max(longest, voice.size() + FramesOf(delay));
    Samples out(FramesOf(kShoutAfterSeconds) + longest + FramesOf(0.35f), 0.f);
    Track t(out, false);
    AddStringSnap(t, 0.f, 0.9f, 5u);
    for (const auto& [voice, delay] : voices) {
        const size_t from = FramesOf(kShoutAfterSeconds + delay);
        const float gain = delay > 0 ? 0.55f : 0.8f;
        for (size_t i = 0; i < voice.size(); ++i) t.Add(from + i, gain * voice[i]);
    }
    AddRooftopEcho(out);
    RemoveOffset(out);
    Normalise(out, 0.9f);
    FadeOutEnd(out);
    return out;
}

// ---- Effects ----

Samples ClickSound() {
    Samples out = Silence(0.07f);
    Track t(out, false);
    // A small wooden knock: two short partials and a tick.
    AddStrike(t, 0.f, 1500.f, {{1.f, 1.f, 0.012f}, {2.1f, 0.5f, 0.006f}}, 0.8f, 0.07f);
    AddNoiseBurst(t, 0.f, 0.003f, 5000.f, 0.8f, 0.5f, 3u);
    Normalise(out, 0.8f);
    FadeOutEnd(out);
    return out;
}

Samples AlertSound() {
    Samples out = Silence(0.55f);
    Track t(out, false);
    // Two soft bars, a fourth apart, the second answering the first.
    AddBell(t, 0.f, 880.f, 0.6f, 0.12f);
    AddBell(t, 0.13f, 1175.f, 0.6f, 0.14f);
    Normalise(out, 0.75f);
    FadeOutEnd(out);
    return out;
}

Samples BuySound() {
    Samples out = Silence(1.f);
    Track t(out, false);
    // A quick rising chime, the last note ringing with a shimmer over it.
    AddBell(t, 0.f, MidiHz(84), 0.5f, 0.07f);
    AddBell(t, 0.06f, MidiHz(88), 0.5f, 0.08f);
    AddBell(t, 0.12f, MidiHz(91), 0.6f, 0.16f);
    AddManjira(t, 0.12f, 0.25f);
    AddNoiseBurst(t, 0.f, 0.004f, 4000.f, 0.8f, 0.5f, 9u);
    Normalise(out, 0.8f);
    FadeOutEnd(out);
    return out;
}

Samples CoinSound() {
    Samples out = Silence(0.65f);
    Track t(out, false);
    // Coins dropping onto a pile: metallic clinks, each a little softer.
    constexpr std::array<std::pair<float, float>, 5> kClinks{
        {{0.f, 2300.f}, {0.06f, 2650.f}, {0.13f, 2450.f}, {0.22f, 2800.f}, {0.3f, 2550.f}}};
    for (size_t i = 0; i < kClinks.size(); ++i) {
        auto [at, hz] = kClinks[i];
        const float level = 0.8f * std::pow(0.78f, float(i));
        AddStrike(t, at, hz, {{1.f, 1.f, 0.09f}, {2.32f, 0.6f, 0.06f}, {4.25f, 0.3f, 0.03f}}, level, 0.3f);
        AddNoiseBurst(t, at, 0.003f, 6000.f, 1.f, level * 0.6f, 11u + uint32_t(i));
    }
    Normalise(out, 0.8f);
    FadeOutEnd(out);
    return out;
}

Samples LevelCompleteSound() {
    Samples out = Silence(2.f);
    Track t(out, false);
    // A fanfare: the drums strike, a reed climbs the major chord to the high tonic and
    // holds it over a ringing chord and the cymbals.
    const float tonic = 72.f;
    AddBol(t, Bol::Dha, 0.f, MidiHz(tonic - 12.f), 0.8f, 31u);
    AddBol(t, Bol::Na, 0.15f, MidiHz(tonic - 12.f), 0.5f, 32u);
    AddBol(t, Bol::Dha, 0.45f, MidiHz(tonic - 12.f), 0.9f, 33u);
    constexpr std::array<float, 4> kClimb{0.f, 4.f, 7.f, 12.f};
    for (size_t i = 0; i < kClimb.size(); ++i) {
        const bool last = i + 1 == kClimb.size();
        AddReedNote(t, 0.15f * float(i), last ? 1.3f : 0.16f, MidiHz(tonic + kClimb[i]), 0.28f);
    }
    for (float note : {tonic, tonic + 7.f, tonic + 12.f}) AddBell(t, 0.45f, MidiHz(note), 0.22f, 0.35f);
    AddManjira(t, 0.45f, 0.3f);
    AddManjira(t, 0.9f, 0.15f);
    Normalise(out, 0.85f);
    FadeOutEnd(out);
    return out;
}

Samples GameOverSound() {
    Samples out = Silence(2.1f);
    Track t(out, false);
    // A falling phrase in a minor mode, ending on the low tonic over the drum's last boom.
    const float tonic = 67.f;
    AddFlute(t, {{12, 1}, {8, 1}, {7, 1}, {3, 1}, {0, 3.5f}}, 0.f, 0.3f, tonic, 0.5f, 41u);
    AddBayan(t, 1.2f, 0.6f, -0.15f);
    AddDrone(t, tonic - 12.f, 1.05f, 0.1f);
    RemoveOffset(out);
    Normalise(out, 0.6f);
    FadeOutEnd(out);
    return out;
}

// Makes every job's samples, the slowest first, on as many threads as the machine has.
std::vector<Samples> MakeSideBySide(const std::vector<std::function<Samples()>>& jobs) {
    std::vector<Samples> made(jobs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) made[i] = jobs[i]();
    };
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, jobs.size());
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    return made;
}

struct Job {
    const char* name;
    std::function<Samples()> make;
};

// Every clip's name and maker.
const std::vector<Job>& Jobs() {
    static const std::vector<Job> jobs{
        {"Playarea_Music_2", [] { return MusicLoop({104.f, 69.f, kPlayTune2}, 3u); }},
        {"Menu_Music", [] { return MusicLoop({112.f, 72.f, kMenuTune}, 1u); }},
        {"Playarea_Music_1", [] { return MusicLoop({126.f, 74.f, kPlayTune1}, 2u); }},
        {"Playarea_Music_3", [] { return MusicLoop({138.f, 76.f, kPlayTune3}, 4u); }},
        {"Crowd", [] { return Crowd(8.f); }},
        {"Objective_Music", [] { return MusicLoop({76.f, 72.f, kObjectiveTune, false}, 5u); }},
        {"Wind", [] { return Wind(8.f); }},
        // Two friends shouting together, the second a little late and higher.
        {"KaipoChe_3", [] { return CutCry({{KaipoCheLine(220.f, 1.1f, 303u), 0.f}, {KaipoCheLine(285.f, 1.05f, 304u), 0.06f}}); }},
        {"KaipoChe_1", [] { return CutCry({{KaipoCheLine(250.f, 1.f, 101u), 0.f}}); }},
        {"KaipoChe_2", [] { return CutCry({{KaipoCheLine(300.f, 0.9f, 202u), 0.f}}); }},
        {"Bhaibhai", [] { return CutCry({{BhaibhaiLine(240.f, 401u), 0.f}}); }},
        {"Game_Over", GameOverSound},
        {"Birds", [] { return Birds(6.f); }},
        {"Level_Complete", LevelCompleteSound},
        {"Buy", BuySound},
        {"Coin_Chime", CoinSound},
        {"Alert", AlertSound},
        {"Click", ClickSound},
    };
    return jobs;
}

// Every clip's samples, in the order of Jobs. Touches no engine object, so it may run
// on any thread. Chosen: the samples are made side by side on worker threads, since each
// clip is independent (and deterministic, so the result does not depend on the threads).
std::vector<Samples> MakeSamples() {
    std::vector<std::function<Samples()>> makers;
    for (const Job& job : Jobs()) makers.push_back(job.make);
    return MakeSideBySide(makers);
}

// The set of clips made of `made` (in the order of Jobs), on the game thread, which owns
// the table of engine objects.
Set ToSet(std::vector<Samples> made) {
    const std::vector<Job>& jobs = Jobs();
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    for (size_t i = 0; i < jobs.size(); ++i) clips[jobs[i].name] = Clip(jobs[i].name, std::move(made[i]));
    Set set;
    set.click = clips.at("Click");
    set.alert = clips.at("Alert");
    set.buy = clips.at("Buy");
    set.coin = clips.at("Coin_Chime");
    set.levelComplete = clips.at("Level_Complete");
    set.gameOver = clips.at("Game_Over");
    set.menuMusic = clips.at("Menu_Music");
    set.playareaMusic = {clips.at("Playarea_Music_1"), clips.at("Playarea_Music_2"), clips.at("Playarea_Music_3")};
    set.objectiveMusic = clips.at("Objective_Music");
    set.crowd = clips.at("Crowd");
    set.wind = clips.at("Wind");
    set.birds = clips.at("Birds");
    set.kaipoChe = {clips.at("KaipoChe_1"), clips.at("KaipoChe_2"), clips.at("KaipoChe_3")};
    set.bhaibhai = clips.at("Bhaibhai");
    return set;
}

struct Synthesis {
    std::optional<Set> clips;
    bool deferred = false;
    std::future<std::vector<Samples>> pending;
};

Synthesis& State() {
    static Synthesis state;
    return state;
}

// A moment of silence under every clip's name, in place of the clips until they are made.
Set Silent() {
    std::vector<Samples> silence(Jobs().size(), Samples(1, 0.f));
    return ToSet(std::move(silence));
}

}  // namespace

// Chosen: the sounds are made once per run and shared by every "SOUND" object, so
// that a scene reload costs no synthesis.
const Set& All() {
    Synthesis& state = State();
    if (!state.clips) state.clips = state.deferred ? Silent() : ToSet(MakeSamples());
    return *state.clips;
}

void FinishMaking() {
    if (State().pending.valid()) State().pending.wait();
}

void ResetForTests() {
    FinishMaking();
    State() = Synthesis{};
}

void DeferUntilFirstFrame() {
    if (!State().clips) State().deferred = true;
}

void StartMaking() {
    Synthesis& state = State();
    if (!state.deferred || state.pending.valid()) return;
    state.pending = std::async(std::launch::async, MakeSamples);
}

bool InstallIfMade() {
    Synthesis& state = State();
    if (!state.deferred) return true;
    if (!state.pending.valid() || state.pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    const Set silent = All();
    state.clips = ToSet(state.pending.get());
    state.deferred = false;
    std::map<const AudioClip*, std::shared_ptr<AudioClip>> real;
    auto pair = [&real](const std::shared_ptr<AudioClip>& from, const std::shared_ptr<AudioClip>& to) {
        real[from.get()] = to;
    };
    const Set& made = *state.clips;
    for (auto member : {&Set::click, &Set::alert, &Set::buy, &Set::coin, &Set::levelComplete, &Set::gameOver,
                        &Set::menuMusic, &Set::objectiveMusic, &Set::crowd, &Set::wind, &Set::birds, &Set::bhaibhai})
        pair(silent.*member, made.*member);
    for (size_t i = 0; i < made.playareaMusic.size(); ++i) pair(silent.playareaMusic[i], made.playareaMusic[i]);
    for (size_t i = 0; i < made.kaipoChe.size(); ++i) pair(silent.kaipoChe[i], made.kaipoChe[i]);
    auto swap = [&real](std::shared_ptr<AudioClip>& clip) {
        if (auto it = real.find(clip.get()); it != real.end()) clip = it->second;
    };
    // Every source and list that holds a silent clip (chosen at random or not) gets its real one.
    if (Sound_Manager* manager = Sound_Manager::instance.Get()) {
        for (std::shared_ptr<AudioClip>& clip : manager->Playarea_Clip) swap(clip);
        for (std::shared_ptr<AudioClip>& clip : manager->Kaipo_Che_Clip) swap(clip);
        for (Ref<AudioSource>* source :
             {&manager->BG_Sound, &manager->Playarea_BG, &manager->Chield_BG_Sound, &manager->WindSound,
              &manager->BirdSound, &manager->LVL_ObjectiveDialog_Music, &manager->BT_Sound, &manager->BT_Sound_2,
              &manager->BT_Buy_Sound, &manager->Coin_Collect, &manager->LVL_Complete, &manager->GAME_OVER,
              &manager->Kaipo_Che, &manager->Bhaibhai})
            if (AudioSource* live = source->Get()) swap(live->clip);
    }
    return true;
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
