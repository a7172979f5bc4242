#pragma once
// The audio model: clips, sources and the listener's global volume.
//
// A source's effective volume is volume x (ignoreListenerVolume ? 1 : the
// listener volume), each factor clamped to 0..1; a muted source is silent.
// Playback runs in real time (a paused game clock does not stop music): a
// non-looping source stops in the first frame at which its clip has played
// out, and so does each one-shot. A source whose object is switched off, or
// which is disabled, stops.
//
// Every Play, PlayOneShot, Stop and natural end is recorded in AudioLog, so
// tests and the automation driver can read what played at which volume.
// Nothing is mixed here: a back end reads Audio::Voices() every frame and
// mixes them at their levels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"

// Sampled sound made by content code.
class AudioClip : public Object {
public:
    // A clip of interleaved float samples (-1..1); a rate or channel count below 1 makes it empty.
    static std::shared_ptr<AudioClip> Create(std::string name, int sampleRate, int channels,
                                             std::vector<float> samples);

    const std::string name;           // for the log and tests
    const int sampleRate;             // frames per second
    const int channels;               // 1 mono, 2 stereo
    const std::vector<float> samples; // interleaved, channels per frame

    // Frames (samples per channel).
    int frameCount() const { return channels > 0 ? int(samples.size()) / channels : 0; }
    // Seconds it lasts at its rate.
    double lengthSeconds() const { return sampleRate > 0 ? double(frameCount()) / sampleRate : 0.0; }

    // Public for make_shared; use Create.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
};

// The one listener's global volume.
struct AudioListener {
    static inline float volume = 1.f;  // 0..1, multiplies every source that does not ignore it
    // Back to the start value (tests).
    static void ResetForTests() { volume = 1.f; }
};

// Plays clips from its object.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;    // what Play plays; may be null
    float volume = 1.f;                 // 0..1 (read clamped)
    bool loop = false;                  // Play repeats the clip until Stop
    bool ignoreListenerVolume = false;  // true: AudioListener::volume does not apply
    bool mute = false;                  // silent, but time runs on
    bool playOnAwake = false;           // plays `clip` at Start and each time it becomes active again

    // Starts `clip` from its beginning (restarting it if playing). Logged and ignored without a
    // clip or while the source is not active and enabled.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // The clip started by Play is sounding (one-shots do not count).
    bool isPlaying() const { return playing_; }
    // Plays `oneShot` once over whatever plays, at volume x volumeScale; `loop` does not apply.
    // Logged and ignored without a clip or while not active and enabled.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.f);
    // One-shots still sounding.
    int oneShotCount() const { return int(oneShots_.size()); }
    // Seconds into the clip started by Play (wrapped for a loop); 0 when not playing.
    double time() const;
    // volume x (ignoreListenerVolume ? 1 : listener volume), clamped; mute is not applied.
    float EffectiveVolume() const;

    // Every live source in order of attachment.
    static const std::vector<AudioSource*>& All();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    void OnAttached() override;
    void OnDetaching() override;

private:
    friend struct Audio;
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale;
        double startRealSeconds;
    };
    bool CanPlay(const AudioClip* what, const char* call) const;
    bool playing_ = false;
    bool started_ = false;
    double startRealSeconds_ = 0.0;
    std::vector<OneShot> oneShots_;
};

// What happened to a source, as recorded.
enum class AudioEventKind { Play, PlayOneShot, Stop, Ended };

// One recorded audio event.
struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Play;
    std::string source;         // the source's object name
    std::string clip;           // clip name ("" for a Stop of a source without a clip)
    float volume = 0.f;         // effective volume at the time (x volumeScale for a one-shot)
    bool loop = false;          // the source looped (always false for a one-shot)
    bool muted = false;         // the source was muted
    double realSeconds = 0.0;   // Time::realtimeSinceStartup when it happened
};

// The recent audio events, oldest first.
class AudioLog {
public:
    static constexpr size_t kMaxEvents = 1024;  // older events are dropped beyond this
    static const std::vector<AudioEvent>& Events();
    // Forgets every event (tests).
    static void Clear();
    // Engine: appends one event.
    static void Record(AudioEvent event);
};

// One sound a back end should be mixing now.
struct AudioVoice {
    Ref<AudioSource> source;           // whose it is
    std::shared_ptr<AudioClip> clip;   // what sounds
    double positionSeconds = 0.0;      // where in the clip (wrapped when looping)
    float level = 0.f;                 // 0..1: effective volume (x volumeScale), 0 when muted
    bool loop = false;                 // repeats
    bool oneShot = false;              // from PlayOneShot
};

struct Audio {
    // Every sound playing now with its current mix level (volumes read live, so a source
    // turned down while playing is mixed lower at once).
    static std::vector<AudioVoice> Voices();
    // Listener volume back to 1 and the log cleared (tests).
    static void ResetForTests();
};
