/*
 * Advances three frame-driven effects from their Update calls: clip playback, scale tweens and the
 * shine phase. Playing a clip or tween resets its clock and applies the first pose at once; each
 * Update then adds the frame's seconds and writes the new pose straight to the object. Both wrap
 * the clock when looping and otherwise finish through Stop. A finished clip leaves its last pose
 * in place, while a finished tween restores the scale it saved on starting.
 */
#include "platform/animation.h"

#include <cmath>
#include <numbers>

#include "platform/debug.h"
#include "platform/time.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

namespace {

template <class T>
T Interpolate(const std::vector<Keyframe<T>>& keys, float t) {
    if (t <= keys.front().timeSeconds) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe<T>& a = keys[i - 1];
        const Keyframe<T>& b = keys[i];
        if (t > b.timeSeconds) continue;
        float span = b.timeSeconds - a.timeSeconds;
        float f = span > 0 ? (t - a.timeSeconds) / span : 1.f;
        return a.value + (b.value - a.value) * f;
    }
    return keys.back().value;
}

float FrameSeconds(bool unscaled) { return unscaled ? Time::unscaledDeltaTime : Time::deltaTime; }

}  // namespace

// ---- Animation ---------------------------------------------------------------

void Animation::AddClip(std::string name, AnimationClip clip) { clips_[std::move(name)] = std::move(clip); }

bool Animation::HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

bool Animation::Play(std::string_view name) {
    auto it = clips_.find(name);
    // An unknown name leaves the current clip running.
    if (it == clips_.end()) {
        Debug::LogWarning("no animation \"" + std::string(name) + "\" on \"" + gameObject().name + "\"");
        return false;
    }
    playing_ = it->first;
    time_ = 0.f;
    Sample(it->second, 0.f);
    return true;
}

void Animation::Stop() { playing_.clear(); }

void Animation::OnEnable() {
    if (!playAutomatically.empty()) Play(playAutomatically);
}

void Animation::Update() {
    if (playing_.empty()) return;
    auto it = clips_.find(playing_);
    if (it == clips_.end()) return Stop();
    const AnimationClip& clip = it->second;
    time_ += FrameSeconds(useUnscaledTime);
    if (clip.lengthSeconds > 0 && time_ < clip.lengthSeconds) {
        Sample(clip, time_);
        return;
    }
    if (clip.loop && clip.lengthSeconds > 0) {
        // Keeps the overshoot so loops don't drift: 2.3 s into a 2 s clip resumes at 0.3 s.
        time_ = std::fmod(time_, clip.lengthSeconds);
        Sample(clip, time_);
        return;
    }
    // Frames rarely land exactly on the end, so the final pose is applied explicitly.
    Sample(clip, clip.lengthSeconds);
    Stop();
}

void Animation::Sample(const AnimationClip& clip, float t) {
    if (!clip.anchoredPosition.empty()) {
        Vector2 p = Interpolate(clip.anchoredPosition, t);
        if (auto* rt = dynamic_cast<RectTransform*>(&transform())) {
            rt->SetAnchoredPosition(p);
        } else {
            Vector3 local = transform().localPosition();
            transform().SetLocalPosition({p.x, p.y, local.z});
        }
    }
    if (!clip.scale.empty()) transform().SetLocalScale(Interpolate(clip.scale, t));
    if (!clip.alpha.empty()) {
        float a = Interpolate(clip.alpha, t);
        for (Graphic* g : gameObject().GetComponents<Graphic>()) g->color.a = a;
    }
    if (clip.sample) {
        float normalized = clip.lengthSeconds > 0 ? Clamp(t / clip.lengthSeconds, 0.f, 1.f) : 1.f;
        clip.sample(gameObject(), normalized);
    }
}

// ---- Tween ---------------------------------------------------------------------

void Tween::Play() {
    // Replaying mid-tween must keep the first saved scale, or a half-punched size would become the
    // one Stop restores.
    if (!playing_) startScale_ = transform().localScale();
    playing_ = true;
    time_ = 0.f;
    Apply();
}

void Tween::Stop() {
    if (!playing_) return;
    playing_ = false;
    transform().SetLocalScale(startScale_);
}

void Tween::OnEnable() {
    if (playOnEnable) Play();
}

void Tween::OnDisable() { Stop(); }

void Tween::Update() {
    if (!playing_) return;
    time_ += FrameSeconds(useUnscaledTime);
    float cycle = kind == TweenKind::PunchScale ? durationSeconds : 2 * durationSeconds;
    if (cycle <= 0 || time_ >= cycle) {
        if (!loop || cycle <= 0) return Stop();
        time_ = std::fmod(time_, cycle);
    }
    Apply();
}

void Tween::Apply() {
    // Play applies a pose before Update can end a tween of zero duration, so the divisor must not
    // be zero.
    float d = durationSeconds > 0 ? durationSeconds : 1.f;
    if (kind == TweenKind::PunchScale) {
        float bump = std::sin(std::numbers::pi_v<float> * Clamp(time_ / d, 0.f, 1.f));
        transform().SetLocalScale(startScale_ + (toScale - startScale_) * bump);
    } else {
        float phase = time_ / d;  // 0..2
        // Folds 0..2 into there and back: at 0.75 s with d = 0.5, phase 1.5 gives f = 0.5.
        float f = phase <= 1.f ? phase : 2.f - phase;
        transform().SetLocalScale(fromScale + (toScale - fromScale) * Clamp(f, 0.f, 1.f));
    }
}

// ---- ShineEffect ---------------------------------------------------------------

void ShineEffect::Update() {
    if (!shining || periodSeconds <= 0) {
        phase_ = 0.f;
        return;
    }
    phase_ = std::fmod(phase_ + Time::unscaledDeltaTime / periodSeconds, 1.f);
}
