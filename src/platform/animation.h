#pragma once
// Named animation clips for any object (a flier's "dancing", a dialog sliding in),
// attention tweens (a scale punch or a pulsing loop) and the shine effect's flag.
// All run on game time unless told to use real time, so a paused game freezes them.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

// A value at a moment of a clip.
template <class T>
struct Keyframe {
    float timeSeconds = 0;
    T value{};
};

// A timed change of an object: keyframes on an element's anchored position, on scale and
// on alpha, interpolated linearly, and/or a function of normalised time (any object, 3D
// included). Empty tracks leave the object alone.
struct AnimationClip {
    float lengthSeconds = 1.f;  // > 0; a clip of no length jumps to its end
    bool loop = false;          // starts over at the end instead of stopping
    std::vector<Keyframe<Vector2>> anchoredPosition;  // the element's anchored position (local x, y off a canvas)
    std::vector<Keyframe<Vector3>> scale;             // local scale
    std::vector<Keyframe<float>> alpha;               // alpha of every graphic on the element
    std::function<void(GameObject&, float normalizedTime)> sample;  // called with 0..1 each frame, if set
};

// Plays named clips on its object, one at a time.
class Animation : public Behaviour {
public:
    std::string playAutomatically;  // clip started whenever the element is enabled ("" none)
    bool useUnscaledTime = false;   // run on real time (menus over a paused game)

    // Adds or replaces a clip.
    void AddClip(std::string name, AnimationClip clip);
    bool HasClip(std::string_view name) const;
    // Starts a clip from its beginning, showing its first frame at once; false if there is none.
    bool Play(std::string_view name);
    // Stops, leaving the element as it is.
    void Stop();
    // Any clip is playing.
    bool IsPlaying() const { return !playing_.empty(); }
    // This clip is playing.
    bool IsPlaying(std::string_view name) const { return !playing_.empty() && playing_ == name; }
    // Seconds into the playing clip.
    float timeSeconds() const { return time_; }

    // Engine callbacks: enabling starts playAutomatically; Update advances the clip.
    void OnEnable() override;
    void Update() override;

private:
    void Sample(const AnimationClip& clip, float timeSeconds);
    std::map<std::string, AnimationClip, std::less<>> clips_;
    std::string playing_;
    float time_ = 0.f;
};

enum class TweenKind {
    PunchScale,     // out to `toScale` and back along half a sine, over the duration
    PingPongScale,  // from `fromScale` to `toScale` and back, each way over the duration
};

// An attention effect on the element's scale.
class Tween : public Behaviour {
public:
    TweenKind kind = TweenKind::PingPongScale;
    Vector3 fromScale{1, 1, 1};    // PingPong start (PunchScale starts from the scale at Play)
    Vector3 toScale{1.1f, 1.1f, 1.1f};
    float durationSeconds = 0.5f;  // > 0
    bool loop = true;              // repeat until stopped (a punch otherwise runs once)
    bool playOnEnable = false;
    bool useUnscaledTime = false;

    // Starts from the beginning.
    void Play();
    // Stops and puts back the scale it started from.
    void Stop();
    bool isPlaying() const { return playing_; }

    // Engine callbacks: enabling starts it if playOnEnable; disabling stops it.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Apply();
    bool playing_ = false;
    float time_ = 0.f;
    Vector3 startScale_{1, 1, 1};
};

// The glint that sweeps across a picture. The renderer draws it where sweep() says.
class ShineEffect : public Behaviour {
public:
    bool shining = false;         // switched on and off by the game
    float periodSeconds = 2.f;    // one sweep and pause
    // Where the glint is, 0..1 across the picture (0 while off); runs on real time.
    float sweep() const { return shining ? phase_ : 0.f; }

    // Moves the glint on while shining.
    void Update() override;

private:
    float phase_ = 0.f;
};
