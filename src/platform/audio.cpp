/*
 * Tracks what each source is playing by start times on the real clock and produces no sound
 * itself. Attached sources sit in a shared list; Play and PlayOneShot note a start time, Update
 * retires what has run its length, and Audio::Voices turns the list into positions and levels for
 * a mixer. Starts, stops and ends also go into a bounded event log.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/debug.h"
#include "platform/time.h"

namespace {

// Real time summed from many frames drifts by far less than this.
constexpr double kClockSlackSeconds = 1e-6;

std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> sources;
    return sources;
}

std::vector<AudioEvent>& Events() {
    static std::vector<AudioEvent> events;
    return events;
}

// NaN is turned into silence here, so it cannot spread into mix levels.
float Clamp01(float v) { return std::isnan(v) ? 0.f : Clamp(v, 0.f, 1.f); }

// The slack absorbs rounding: a 1 s clip counts as over at 0.9999995 s instead of lasting one more
// frame.
bool PlayedOut(const AudioClip& clip, double startRealSeconds) {
    return Time::realtimeSinceStartup - startRealSeconds >= clip.lengthSeconds() - kClockSlackSeconds;
}

}  // namespace

// ---- AudioClip ----

AudioClip::AudioClip(std::string name_, int sampleRate_, int channels_, std::vector<float> samples_)
    : name(std::move(name_)),
      sampleRate(std::max(sampleRate_, 0)),
      channels(std::max(channels_, 0)),
      samples(sampleRate_ > 0 && channels_ > 0 ? std::move(samples_) : std::vector<float>{}) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int sampleRate, int channels,
                                             std::vector<float> samples) {
    if (sampleRate <= 0 || channels <= 0)
        Debug::LogError("audio clip \"" + name + "\": rate " + std::to_string(sampleRate) + " with " +
                        std::to_string(channels) + " channels, made empty");
    // A bad rate or channel count still yields a usable, non-null clip; the constructor drops its
    // samples, so its length is 0.
    return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::move(samples));
}

// ---- AudioSource ----

const std::vector<AudioSource*>& AudioSource::All() { return Sources(); }

void AudioSource::OnAttached() {
    Sources().push_back(this);
    Behaviour::OnAttached();
}

void AudioSource::OnDetaching() {
    // The list holds raw pointers, so a source must leave it before it goes away.
    std::erase(Sources(), this);
    Behaviour::OnDetaching();
}

void AudioSource::Start() {
    started_ = true;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnEnable() {
    // OnEnable also runs before the first Start; without started_ a playOnAwake clip would be
    // started and logged twice on first activation.
    if (started_ && playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Checked first so that disabling a silent source adds no Stop event to the log.
    if (playing_ || !oneShots_.empty()) Stop();
}

float AudioSource::EffectiveVolume() const {
    return Clamp01(volume) * (ignoreListenerVolume ? 1.f : Clamp01(AudioListener::volume));
}

bool AudioSource::CanPlay(const AudioClip* what, const char* call) const {
    if (!what) {
        Debug::LogWarning(std::string(call) + " on \"" + gameObject().name + "\" without a clip");
        return false;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(std::string(call) + " on \"" + gameObject().name +
                          "\": the source is not active and enabled");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay(clip.get(), "Play")) return;
    playing_ = true;
    // Calling Play again just moves the start time, which restarts the clip; one-shots already
    // sounding are left alone.
    startRealSeconds_ = Time::realtimeSinceStartup;
    AudioLog::Record({AudioEventKind::Play, gameObject().name, clip->name, EffectiveVolume(), loop, mute,
                      Time::realtimeSinceStartup});
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!CanPlay(oneShot.get(), "PlayOneShot")) return;
    // The scale may exceed 1, as only the product is clamped: volume 0.4 with scale 2 gives 0.8,
    // volume 0.8 gives 1. Negative scales become 0.
    float scale = std::max(volumeScale, 0.f);
    AudioLog::Record({AudioEventKind::PlayOneShot, gameObject().name, oneShot->name,
                      Clamp01(EffectiveVolume() * scale), false, mute, Time::realtimeSinceStartup});
    // Must follow the Record call, which still reads the name through the pointer moved away here.
    oneShots_.push_back({std::move(oneShot), scale, Time::realtimeSinceStartup});
}

void AudioSource::Stop() {
    playing_ = false;
    oneShots_.clear();
    AudioLog::Record({AudioEventKind::Stop, gameObject().name, clip ? clip->name : "", EffectiveVolume(), loop,
                      mute, Time::realtimeSinceStartup});
}

double AudioSource::time() const {
    if (!playing_ || !clip) return 0.0;
    double elapsed = Time::realtimeSinceStartup - startRealSeconds_;
    double length = clip->lengthSeconds();
    // A 2 s loop, 5 s after its start, is at 1 s. The length check keeps an empty clip from making
    // fmod return NaN.
    if (loop && length > 0) return std::fmod(elapsed, length);
    // Capped because the clip may have run past its end before Update notices.
    return std::min(elapsed, length);
}

void AudioSource::Update() {
    auto ended = [this](const std::string& clipName) {
        AudioLog::Record({AudioEventKind::Ended, gameObject().name, clipName, EffectiveVolume(), false, mute,
                          Time::realtimeSinceStartup});
    };
    // The clip may have been swapped while playing; what sounds is the current clip.
    if (playing_ && (!clip || (!loop && PlayedOut(*clip, startRealSeconds_)))) {
        // Also reached when the clip was removed during playback; the event then carries an empty
        // name.
        playing_ = false;
        ended(clip ? clip->name : "");
    }
    // The predicate logs each finished one-shot as it is removed, so one removal gives one Ended
    // event.
    std::erase_if(oneShots_, [&](const OneShot& s) {
        if (!PlayedOut(*s.clip, s.startRealSeconds)) return false;
        ended(s.clip->name);
        return true;
    });
}

// ---- Log and voices ----

const std::vector<AudioEvent>& AudioLog::Events() { return ::Events(); }

// The leading :: picks the file's own mutable list; a plain Events() would find the class's const
// accessor.
void AudioLog::Clear() { ::Events().clear(); }

void AudioLog::Record(AudioEvent event) {
    auto& events = ::Events();
    // A full log of 1024 loses its oldest 256 at once, so the costly shift happens once per 256
    // events, not on each one.
    if (events.size() >= kMaxEvents) events.erase(events.begin(), events.begin() + kMaxEvents / 4);
    events.push_back(std::move(event));
}

std::vector<AudioVoice> Audio::Voices() {
    std::vector<AudioVoice> voices;
    for (AudioSource* s : Sources()) {
        // Muted sources still yield voices, at level 0, so their positions run on and unmuting
        // resumes mid-clip.
        float level = s->mute ? 0.f : s->EffectiveVolume();
        if (s->playing_ && s->clip) voices.push_back({s, s->clip, s->time(), level, s->loop, false});
        for (const AudioSource::OneShot& shot : s->oneShots_) {
            double at = std::min(Time::realtimeSinceStartup - shot.startRealSeconds, shot.clip->lengthSeconds());
            // With volume 0.5, listener 0.5 and scale 2, level is 0.25 and the voice gets 0.5.
            voices.push_back({s, shot.clip, at, Clamp01(level * shot.volumeScale), false, true});
        }
    }
    return voices;
}

void Audio::ResetForTests() {
    AudioListener::ResetForTests();
    AudioLog::Clear();
}
