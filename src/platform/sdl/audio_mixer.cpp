/*
 * Turns the game's list of sounding voices into stereo float samples for an SDL device. Update
 * converts the list and gives it to AudioMix::SetVoices, which matches each voice to a playhead,
 * starts new ones and fades out those no longer listed. SDL's audio thread enters through
 * Callback, and Mix advances the playheads and sums them at the device's rate. One mutex guards
 * the mix between the two threads. Playheads run on the device's clock, so SetVoices also keeps
 * steering them toward the positions the game reports.
 */
#include "platform/sdl/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio.h"
#include "platform/debug.h"

namespace {

// One missing-device line a run is enough; the game plays on silent.
bool gSilenceLogged = false;

void LogSilence(const std::string& why) {
    if (gSilenceLogged) return;
    gSilenceLogged = true;
    Debug::Log("audio: no sound device (" + why + "), the game plays silent");
}

// `a - b` on a loop of `length`, in -length/2 .. length/2.
double LoopDifference(double a, double b, double length) {
    if (length <= 0) return a - b;
    // With length 10, a = 0.1 and b = 9.9, fmod gives -9.8 and the fold makes it 0.2: just past
    // the seam, not almost a whole loop behind.
    double d = std::fmod(a - b, length);
    if (d > length * 0.5) d -= length;
    if (d < -length * 0.5) d += length;
    return d;
}

// Channel `channel` of `clip` at fractional frame `at`: a four-point Hermite curve, so a
// clip of another rate is resampled without the buzz of straight lines between samples.
// A loop reads across its seam; elsewhere, outside the clip is silence.
float SampleAt(const AudioClip& clip, int channel, double at, bool loop) {
    const long frames = clip.frameCount();
    const int channels = clip.channels;
    const long whole = long(std::floor(at));
    const float t = float(at - double(whole));
    auto s = [&](long i) -> float {
        if (loop) {
            // % keeps the sign of a negative index, so -1 stays -1 and needs one length added to
            // reach the last frame. frames must be above 0 here; SetVoices skips empty clips.
            i %= frames;
            if (i < 0) i += frames;
        } else if (i < 0 || i >= frames) {
            return 0.f;
        }
        return clip.samples[size_t(i) * size_t(channels) + size_t(channel)];
    };
    // The curve passes through y1 at t = 0 and y2 at t = 1; the outer two samples only set the
    // slopes there.
    const float y0 = s(whole - 1), y1 = s(whole), y2 = s(whole + 1), y3 = s(whole + 2);
    const float c1 = 0.5f * (y2 - y0);
    const float c2 = y0 - 2.5f * y1 + 2.f * y2 - 0.5f * y3;
    const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
    return ((c3 * t + c2) * t + c1) * t + y1;
}

}  // namespace

// ---- AudioMix ----

AudioMix::AudioMix(int deviceRateHz)
    : deviceRateHz_(std::max(deviceRateHz, 1)),
      gainStepPerFrame_(float(1.0 / (kFadeSeconds * double(std::max(deviceRateHz, 1))))) {}

float AudioMix::Limit(float sample) {
    if (std::isnan(sample)) return 0.f;
    const float magnitude = std::fabs(sample);
    if (magnitude <= kLimiterKnee) return sample;
    // tanh leaves the knee with slope 1, so the bend has no corner to hear.
    const float room = 1.f - kLimiterKnee;
    // tanh stays within 1, so however many voices add up, the result does not pass full scale.
    return std::copysign(kLimiterKnee + room * std::tanh((magnitude - kLimiterKnee) / room), sample);
}

// One source can have several one-shots of the same clip sounding at once, so these are told apart
// by start time. Other voices ignore it, so a seek still finds its playhead and SetVoices can
// cross-fade.
bool AudioMix::SameVoice(const Playhead& p, const MixVoice& v) {
    constexpr double kSameStartSeconds = 0.005;
    return p.sourceId == v.sourceId && p.clip == v.clip && p.oneShot == v.oneShot &&
           (!v.oneShot || std::fabs(p.startSeconds - v.startSeconds) < kSameStartSeconds);
}

AudioMix::Playhead AudioMix::NewPlayhead(const MixVoice& v, double nowSeconds) const {
    Playhead p;
    p.sourceId = v.sourceId;
    p.clip = v.clip;
    p.oneShot = v.oneShot;
    p.loop = v.loop;
    p.startSeconds = v.startSeconds;
    // Position in clip frames, not device frames: 0.5 s into a 44100 Hz clip is frame 22050.
    p.frame = std::max(v.positionSeconds, 0.0) * double(v.clip->sampleRate);
    p.gain = 0.f;  // fades in
    p.targetGain = std::clamp(v.level, 0.f, 1.f);
    p.modelSeconds = v.positionSeconds;
    p.modelAtSeconds = nowSeconds;
    return p;
}

void AudioMix::SetVoices(const std::vector<MixVoice>& voices, double nowSeconds) {
    for (Playhead& p : playheads_) p.matched = false;
    // New playheads wait here until the end, so neither the matching nor the sweep for unlisted
    // playheads sees them.
    std::vector<Playhead> added;
    for (const MixVoice& v : voices) {
        // The rate and the frame count are divisors further on, so a clip with none of either must
        // not get a playhead.
        if (!v.clip || v.clip->frameCount() <= 0 || v.clip->sampleRate <= 0) continue;
        if (!v.loop && v.positionSeconds >= v.clip->lengthSeconds()) continue;
        Playhead* match = nullptr;
        for (Playhead& p : playheads_)
            if (!p.matched && !p.leaving && SameVoice(p, v)) {
                match = &p;
                break;
            }
        if (!match) {
            added.push_back(NewPlayhead(v, nowSeconds));
            continue;
        }
        match->matched = true;
        const double length = v.clip->lengthSeconds();
        const bool wraps = v.loop || match->loop;
        // Where the model's own clock says this voice should be by now: anything else is a
        // restart or a seek.
        double predicted = match->modelSeconds + (nowSeconds - match->modelAtSeconds);
        double off = wraps ? LoopDifference(v.positionSeconds, predicted, length)
                           : v.positionSeconds - std::min(predicted, length);
        double playing = match->frame / double(v.clip->sampleRate);
        double drift = wraps ? LoopDifference(v.positionSeconds, playing, length) : v.positionSeconds - playing;
        // The first test catches a jump in the reported position, the second a playhead too far
        // from it to be pulled back by a small change of speed.
        if (std::fabs(off) > kJumpToleranceSeconds || std::fabs(drift) > kDriftJumpSeconds) {
            // Cross-fade: the old playhead fades out while the voice starts again where the model is.
            match->leaving = true;
            match->targetGain = 0.f;
            added.push_back(NewPlayhead(v, nowSeconds));
            continue;
        }
        Playhead& p = *match;
        p.targetGain = std::clamp(v.level, 0.f, 1.f);
        p.loop = v.loop;
        p.modelSeconds = v.positionSeconds;
        p.modelAtSeconds = nowSeconds;
        bool pulling = p.rateTrim != 1.0;
        // Two thresholds keep the trim from flickering: pulling starts beyond kDriftStartSeconds
        // and, once begun, goes on until the drift is within kDriftDoneSeconds. Positive drift
        // means the playhead is behind, so it runs faster.
        if (std::fabs(drift) > kDriftStartSeconds || (pulling && std::fabs(drift) > kDriftDoneSeconds))
            p.rateTrim = 1.0 + (drift > 0 ? kDriftRateTrim : -kDriftRateTrim);
        else
            p.rateTrim = 1.0;
    }
    for (Playhead& p : playheads_)
        if (!p.matched && !p.leaving) {
            p.leaving = true;
            p.targetGain = 0.f;
        }
    for (Playhead& p : added) playheads_.push_back(std::move(p));
}

// Adds one playhead into `out` and returns false once it is finished, which tells Mix to drop it.
bool AudioMix::MixPlayhead(Playhead& p, float* out, int frames) const {
    const AudioClip& clip = *p.clip;
    const double end = double(clip.frameCount());
    // Clip frames per device frame: a 44100 Hz clip on a 48000 Hz device moves 0.91875 a step
    // while the trim is 1.
    const double step = double(clip.sampleRate) / double(deviceRateHz_) * p.rateTrim;
    const bool stereo = clip.channels >= 2;
    // A leaving playhead is kept out of this shortcut so that it reaches the loop below, where
    // zero gain ends it.
    if (p.gain == 0.f && p.targetGain == 0.f && !p.leaving) {
        // Music switched off by volume keeps its place without being read.
        p.frame += step * frames;
        if (p.loop) p.frame = std::fmod(p.frame, end);
        return p.loop || p.frame < end;
    }
    for (int k = 0; k < frames; ++k) {
        // The gain moves a fixed step per frame, so a change from 0 to 1 takes kFadeSeconds; min
        // and max stop it exactly on the target.
        if (p.gain < p.targetGain)
            p.gain = std::min(p.targetGain, p.gain + gainStepPerFrame_);
        else if (p.gain > p.targetGain)
            p.gain = std::max(p.targetGain, p.gain - gainStepPerFrame_);
        if (p.leaving && p.gain <= 0.f) return false;
        if (!p.loop && p.frame >= end) return false;
        const float left = SampleAt(clip, 0, p.frame, p.loop);
        const float right = stereo ? SampleAt(clip, 1, p.frame, p.loop) : left;
        out[2 * k] += left * p.gain;
        out[2 * k + 1] += right * p.gain;
        p.frame += step;
        if (p.loop) p.frame = std::fmod(p.frame, end);
    }
    return p.loop || p.frame < end;
}

void AudioMix::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * size_t(frames), 0.f);
    // The predicate does the mixing, so each playhead is mixed once and removed in the same pass.
    // Limiting waits until after it because only the full sum shows how loud the output is.
    std::erase_if(playheads_, [&](Playhead& p) { return !MixPlayhead(p, out, frames); });
    for (int i = 0; i < 2 * frames; ++i) out[i] = Limit(out[i]);
}

double AudioMix::PlayheadSeconds(uint64_t sourceId) const {
    // During a cross-fade two playheads share the source's id; the leaving one is passed over.
    for (const Playhead& p : playheads_)
        if (p.sourceId == sourceId && !p.leaving) return p.frame / double(p.clip->sampleRate);
    return -1.0;
}

// ---- AudioMixer ----

AudioMixer::AudioMixer() = default;

AudioMixer::~AudioMixer() { Close(); }

void AudioMixer::ResetForTests() { gSilenceLogged = false; }

bool AudioMixer::Open() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogSilence(SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kPreferredRateHz;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &AudioMixer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Chosen: any rate the device prefers (44.1 or 48 kHz in practice), since the mixer
    // resamples anyway; format and channels are ours and SDL converts if it must.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        LogSilence(SDL_GetError());
        // SDL counts subsystem starts, so the successful init above needs its own quit on this
        // path; Close does the same for an opened device.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mix_ = std::make_unique<AudioMix>(have.freq);
    }
    device_ = device;
    const char* driver = SDL_GetCurrentAudioDriver();
    Debug::Log(std::string("audio: ") + (driver ? driver : "?") + ", " + std::to_string(have.freq) +
               " Hz stereo");
    // SDL opens a device paused, so the callback first runs after this, when mix_ already exists.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioMixer::Close() {
    if (!device_) return;
    // The mutex must not be held here: the callback takes it too, and waiting for the callback
    // while holding it would deadlock.
    SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    device_ = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mix_.reset();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioMixer::deviceRateHz() const { return device_ && mix_ ? mix_->deviceRateHz() : 0; }

std::vector<MixVoice> AudioMixer::ToMixVoices(const std::vector<AudioVoice>& voices, double nowSeconds) {
    std::vector<MixVoice> out;
    out.reserve(voices.size());
    for (const AudioVoice& v : voices) {
        const AudioSource* source = v.source.Get();
        // The last field is the start time, which stays steady while a voice plays: 12.50 - 0.50
        // and 12.52 - 0.52 both give 12.00. SameVoice relies on that for one-shots.
        out.push_back({source ? source->InstanceId() : 0, v.clip, v.positionSeconds, v.level, v.loop, v.oneShot,
                       nowSeconds - v.positionSeconds});
    }
    return out;
}

void AudioMixer::Update(const std::vector<AudioVoice>& voices, double nowSeconds) {
    if (!device_) return;
    // Converted before locking, so the audio thread is held up only while SetVoices runs.
    std::vector<MixVoice> mixVoices = ToMixVoices(voices, nowSeconds);
    std::lock_guard<std::mutex> lock(mutex_);
    if (mix_) mix_->SetVoices(mixVoices, nowSeconds);
}

void AudioMixer::Callback(void* self, uint8_t* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(self);
    // A frame is two floats, 8 bytes, so a 4096-byte buffer holds 512 frames.
    const int frames = bytes / int(2 * sizeof(float));
    std::lock_guard<std::mutex> lock(mixer->mutex_);
    if (mixer->mix_)
        mixer->mix_->Mix(reinterpret_cast<float*>(stream), frames);
    else
        std::fill(stream, stream + bytes, uint8_t(0));
}
