#pragma once
// Vibration on the desktop: a short shake of the view. Each vibration starts (or
// restarts) a quarter-second shake whose offset and roll die away to nothing; the
// renderer applies it to the view matrix only, so the camera's own transform, which
// the game sets every frame, is never touched. Time is real time, so a shake plays
// out even while the game clock is stopped.

#include "platform/math.h"

class CameraShake {
public:
    static constexpr double kDurationSeconds = 0.25;  // from the vibration to stillness
    static constexpr float kOffsetUnits = 0.04f;      // largest sideways and vertical nudge
    static constexpr float kRollDegrees = 1.2f;       // largest roll about the view axis

    // Where the view is pushed at some moment, in view space.
    struct Offset {
        Vector3 positionUnits{0, 0, 0};  // view-space nudge
        float rollDegrees = 0.f;         // about the view axis
    };

    // Starts a shake at real time `nowSeconds`, cutting short any shake still running.
    void Start(double nowSeconds);
    // The nudge at `nowSeconds`: zero before the first Start and from kDurationSeconds after the latest.
    Offset At(double nowSeconds) const;
    // The nudge as a matrix to apply after the view matrix; identity when still.
    glm::mat4 ViewOffsetAt(double nowSeconds) const;
    // Whether a shake is running at `nowSeconds`.
    bool IsShaking(double nowSeconds) const;

private:
    bool started_ = false;
    double startSeconds_ = 0.0;
};
