#pragma once
// The desktop back end's sound: the audio model's voices mixed into SDL's own audio
// device (float stereo), by a mixer of our own on SDL's audio thread.
//
// Every frame the game thread hands over Audio::Voices(). The mixer keeps one playhead
// per voice, matched from frame to frame by source, clip and (for one-shots) start
// time, and runs it on the device's clock, so a voice that keeps playing never jumps.
// It follows the model where the two part: a position that no longer fits the model's
// own clock (a restart, a seek) makes the voice jump there; a slow drift is pulled in
// by running that voice a little faster or slower. Voices that appear, disappear, jump
// or change level are faded over a few milliseconds so nothing clicks; the sum passes
// a soft limiter that keeps it inside -1..1.
//
// AudioMix is the mixing itself, with no device, so tests can run it sample by sample;
// AudioMixer is the device around it. With no sound device the game runs silent and
// says so once in the log.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class AudioClip;
struct AudioVoice;

// One voice as the mixer takes it from the model.
struct MixVoice {
    uint64_t sourceId = 0;                   // the playing source's instance id
    std::shared_ptr<const AudioClip> clip;   // what sounds; null or empty is skipped
    double positionSeconds = 0.0;            // where the model says it is (wrapped when looping)
    float level = 0.f;                       // 0..1, listener volume already applied
    bool loop = false;                       // wraps at the clip's end
    bool oneShot = false;                    // from PlayOneShot
    double startSeconds = 0.0;               // model time it started (tells one-shots apart)
};

// The mixer's state and its mixing; not thread-safe (AudioMixer locks around it).
class AudioMix {
public:
    static constexpr double kFadeSeconds = 0.008;          // a full-scale level change takes this long
    static constexpr double kJumpToleranceSeconds = 0.03;  // a model position further off its own clock is a jump
    static constexpr double kDriftStartSeconds = 0.06;     // playhead this far from the model: start pulling in
    static constexpr double kDriftDoneSeconds = 0.015;     // ... until this close
    static constexpr double kDriftJumpSeconds = 0.25;      // further than this: jump instead
    static constexpr double kDriftRateTrim = 0.01;         // pulling in runs a voice 1 % fast or slow
    static constexpr float kLimiterKnee = 0.7f;            // the sum passes unchanged below this

    // A mixer for a device running at `deviceRateHz` frames a second (at least 1).
    explicit AudioMix(int deviceRateHz);

    // Takes the voices the model plays as of its real time `nowSeconds` (which only grows).
    void SetVoices(const std::vector<MixVoice>& voices, double nowSeconds);
    // Writes `frames` interleaved stereo frames to `out` (overwriting it) and moves every playhead on.
    void Mix(float* out, int frames);

    // Playheads sounding, fading out ones included.
    int playheadCount() const { return int(playheads_.size()); }
    // Seconds into its clip of the first live playhead of `sourceId`, or -1 when it has none.
    double PlayheadSeconds(uint64_t sourceId) const;
    // The device frames a second it mixes for.
    int deviceRateHz() const { return deviceRateHz_; }

    // The soft limiter: identity below kLimiterKnee, then bending smoothly toward +-1.
    static float Limit(float sample);

private:
    struct Playhead {
        uint64_t sourceId = 0;
        std::shared_ptr<const AudioClip> clip;
        bool oneShot = false;
        bool loop = false;
        double startSeconds = 0.0;
        double frame = 0.0;            // position in the clip's frames
        float gain = 0.f;              // now
        float targetGain = 0.f;        // where the gain is heading
        bool leaving = false;          // fading out, then gone
        bool matched = false;          // scratch for SetVoices
        double modelSeconds = 0.0;     // last position the model gave
        double modelAtSeconds = 0.0;   // the model's clock then
        double rateTrim = 1.0;         // drift correction
    };
    static bool SameVoice(const Playhead& p, const MixVoice& v);
    Playhead NewPlayhead(const MixVoice& v, double nowSeconds) const;
    void Follow(Playhead& p, const MixVoice& v, double nowSeconds);
    // Mixes one playhead into `out`; false once it has played out or faded away.
    bool MixPlayhead(Playhead& p, float* out, int frames) const;

    int deviceRateHz_;
    float gainStepPerFrame_;
    std::vector<Playhead> playheads_;
};

// SDL's audio device playing an AudioMix.
class AudioMixer {
public:
    static constexpr int kPreferredRateHz = 48000;  // asked of the device; it may give another
    static constexpr int kBufferFrames = 512;       // a callback's share, about 11 ms at 48 kHz

    // Closed until Open.
    AudioMixer();
    // Closes the device.
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Opens the default device and starts it; false when there is none (the first time in
    // the process this is logged, later failures are not).
    bool Open();
    // Stops and closes the device; nothing when not open.
    void Close();
    // Whether a device plays.
    bool isOpen() const { return device_ != 0; }
    // The device's frames a second; 0 when not open.
    int deviceRateHz() const;
    // Hands the model's voices at its real time `nowSeconds` to the audio thread; nothing when not open.
    void Update(const std::vector<AudioVoice>& voices, double nowSeconds);

    // The model's voices as the mixer takes them.
    static std::vector<MixVoice> ToMixVoices(const std::vector<AudioVoice>& voices, double nowSeconds);
    // Forgets that the missing device was logged (tests).
    static void ResetForTests();

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    bool subsystemOpen_ = false;
    std::mutex mutex_;
    std::unique_ptr<AudioMix> mix_;
};
