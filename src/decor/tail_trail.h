#pragma once
// Hangs a kite's tail from its attachment along the way the air pushes it: down under its
// weight and back against the kite's motion, whatever the kite's own roll, turned so its
// face shows to the main camera. Its own wave (the mesh's) keeps swaying it.

#include "platform/behaviour.h"
#include "platform/math.h"

class TailTrail : public Behaviour {
public:
    static constexpr float kHangUnits = 1.f;            // the weight's pull, against...
    static constexpr float kDragSecondsPerUnit = 0.25f;  // ...the kite's motion times this
    static constexpr float kSmoothingPerSecond = 5.f;    // how fast the tail swings to a new way
    static constexpr float kMostSpeedUnits = 30.f;       // a kite put back at its launch point is no gust

    // Where a tail hangs (a unit vector) from a kite moving at `kiteVelocity`.
    static Vector3 HangDirection(Vector3 kiteVelocity);

    void LateUpdate() override;

private:
    Vector3 lastPosition_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    bool seen_ = false;
};
