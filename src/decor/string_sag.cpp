/*
 * Each LateUpdate reads the straight string's ends, estimates the kite's velocity from how far the
 * last point moved, and turns length and velocity into a bow that PointAlong spreads over the
 * drawn points. The velocity is smoothed across frames, so the curve depends on earlier frames as
 * well as the current one.
 */
#include "decor/string_sag.h"

#include <algorithm>
#include <cmath>

#include "decor/view_anchored_model.h"
#include "platform/rendering.h"
#include "platform/time.h"

// The bow's weight is 0 at both ends, 0.75 at t = 0.25 and 1 at t = 0.5.
Vector3 StringSag::PointAlong(Vector3 from, Vector3 to, Vector3 bow, float t) {
    // A parabola through both ends, its middle displaced by the whole bow.
    return from + (to - from) * t + bow * (4.f * t * (1.f - t));
}

// For a 100-unit string the sag is 3.5; a kite moving at 50 units per second would trail 20, which
// is cut to the limit of 15.
Vector3 StringSag::BowFor(float lengthUnits, Vector3 kiteVelocity) {
    Vector3 sag = -Vectors::up * std::min(lengthUnits * kSagPerUnit, kMostSagUnits);
    Vector3 trail = -kiteVelocity * kTrailSeconds;
    float most = lengthUnits * kMostTrailPerUnit;
    if (float size = glm::length(trail); size > most && size > 0.f) trail *= most / size;
    return sag + trail;
}

void StringSag::Start() {
    auto* drawn = gameObject().AddComponent<LineRenderer>();
    drawn->SetPositionCount(kPoints);
    drawn_ = drawn;
}

void StringSag::LateUpdate() {
    // Retried each frame until found, since the source makes its line at its own start, which may
    // come later.
    if (!source_ && sourceObject) source_ = sourceObject->GetComponent<LineRenderer>();
    LineRenderer* straight = source_.Get();
    LineRenderer* drawn = drawn_.Get();
    if (!straight || !drawn || straight->positionCount() < 2) return;
    // Repeated every frame, so the straight line stays hidden even if something enables it again;
    // its points are still read below.
    straight->enabled = false;
    const float narrowing = view ? ViewNarrowing(*view, baseViewDegrees) : 1.f;
    drawn->startWidth = straight->startWidth * narrowing;
    drawn->endWidth = straight->endWidth;
    drawn->startColor = straight->startColor;
    drawn->endColor = straight->endColor;
    if (drawn->materials.empty()) drawn->materials = straight->materials;

    const Vector3 to = straight->GetPosition(straight->positionCount() - 1);
    const float dt = Time::deltaTime;
    // The first frame has no earlier end to compare with, and a zero time step can't be divided
    // by.
    if (seen_ && dt > 0.f) {
        Vector3 now = (to - lastEnd_) / dt;
        velocity_ += (now - velocity_) * std::min(1.f, kSmoothingPerSecond * dt);
    }
    lastEnd_ = to;
    seen_ = true;

    Vector3 from = straight->GetPosition(0);
    // A string gathered into the kite (cut) stays gathered, wherever the reel is.
    const bool collapsed = Distance(from, to) < 1e-4f;
    // The collapse test comes first, on the straight string's own ends, because moving the start
    // to the reel would hide that they coincide.
    if (!collapsed && startAt) from = startAt->position();
    const float length = Distance(from, to);
    const Vector3 bow = collapsed ? Vector3{0, 0, 0} : BowFor(length, velocity_) * narrowing;
    for (int i = 0; i < kPoints; ++i)
        drawn->SetPosition(i, PointAlong(from, to, bow, float(i) / float(kPoints - 1)));
}
