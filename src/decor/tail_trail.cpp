/*
 * Movement between frames gives a smoothed velocity, HangDirection turns that into the line the
 * ribbon hangs along, and the object is rotated to match. Position is only read here; rotation is
 * all that is written.
 */
#include "decor/tail_trail.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/time.h"

Vector3 TailTrail::HangDirection(Vector3 kiteVelocity) {
    Vector3 pull = -Vectors::up * kHangUnits - kiteVelocity * kDragSecondsPerUnit;
    float size = glm::length(pull);
    // Drag can cancel the downward pull, leaving no direction to normalise, so the ribbon then
    // hangs straight down.
    return size > 1e-5f ? pull / size : -Vectors::up;
}

void TailTrail::LateUpdate() {
    Transform& tail = transform();
    const Vector3 here = tail.position();
    const float dt = Time::deltaTime;
    if (seen_ && dt > 0.f) {
        Vector3 now = (here - lastPosition_) / dt;
        // A sudden jump in position reads as a huge speed, so it is capped before it enters the
        // average.
        if (float speed = glm::length(now); speed > kMostSpeedUnits) now *= kMostSpeedUnits / speed;
        velocity_ += (now - velocity_) * std::min(1.f, kSmoothingPerSecond * dt);
    }
    lastPosition_ = here;
    seen_ = true;

    // The ribbon hangs down its own -Y; its face turns toward the viewer round that line.
    const Vector3 along = HangDirection(velocity_);
    Vector3 facing = Vectors::forward;
    if (Camera* view = Camera::main()) facing = here - view->transform().position();
    // Removing the part along the ribbon leaves a facing square to it, so turning to the viewer
    // doesn't tilt the hang.
    facing -= along * glm::dot(facing, along);
    // Seen end-on, nothing is left of the facing, so an axis not nearly parallel to the ribbon
    // stands in.
    if (glm::length(facing) < 1e-5f) facing = glm::abs(along.y) < 0.9f ? Vectors::up : Vectors::forward;
    tail.SetRotation(LookRotation(facing, -along));
}
