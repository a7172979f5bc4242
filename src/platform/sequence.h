#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour.
//
//   Sequence Playarea::GameOver() {
//       co_await Wait(1.0f);          // game seconds; frozen while timeScale is 0
//       Play(GameOver_Sound);
//       co_await WaitRealtime(1.5f);  // real seconds
//       co_await NextFrame();
//       co_await WaitUntil([this] { return ready; });
//   }
//   StartSequence(GameOver());
//
// A sequence runs at once up to its first co_await; afterwards it resumes in the
// frame phase after Update (EndOfFrame: after rendering). It never resumes in the
// frame in which it suspended, except for EndOfFrame. Disabling or destroying the
// owner stops it: the coroutine frame is destroyed, so locals are released.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace detail {
enum class WakeKind { Now, NextFrame, GameTime, RealTime, EndOfFrame, Until };
struct Wake {
    WakeKind kind = WakeKind::Now;
    double at = 0;                      // game or real seconds, for the timed kinds
    std::function<bool()> until;        // for Until
    int suspendedFrame = 0;             // Time::frameCount when it suspended
};
}  // namespace detail

// The return type of a sequence coroutine. Move-only; start it with StartSequence.
class Sequence {
public:
    struct promise_type {
        detail::Wake wake;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // A sequence that throws is a game bug; stop the game loudly.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Sequence() { Reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Runs to the next co_await (or the end).
    void Resume() { handle_.resume(); }
    const detail::Wake& wake() const { return handle_.promise().wake; }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

namespace detail {
// Awaiter that records how the sequence wants to be woken.
struct WakeAwaiter {
    WakeKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume after `seconds` of game time (at the first frame at or past that moment).
inline detail::WakeAwaiter Wait(double seconds) { return {detail::WakeKind::GameTime, seconds, {}}; }
// Resume after `seconds` of real time, whatever the time scale.
inline detail::WakeAwaiter WaitRealtime(double seconds) {
    return {detail::WakeKind::RealTime, seconds, {}};
}
// Resume in the next frame.
inline detail::WakeAwaiter NextFrame() { return {detail::WakeKind::NextFrame, 0, {}}; }
// Resume at the end of this frame, after rendering.
inline detail::WakeAwaiter EndOfFrame() { return {detail::WakeKind::EndOfFrame, 0, {}}; }
// Resume at the first later frame in which `condition` holds.
inline detail::WakeAwaiter WaitUntil(std::function<bool()> condition) {
    return {detail::WakeKind::Until, 0, std::move(condition)};
}
