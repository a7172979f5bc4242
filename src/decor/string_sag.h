#pragma once
// Draws a kite string as a curve: it sags under its own weight, more the longer it is,
// and bows away from the way the kite is moving, so it trails the kite's motion. It
// copies the ends, widths and colours of a straight two-point string, which stays what
// the game measures and fights with, and hides that one.

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

class Camera;
class LineRenderer;

class StringSag : public Behaviour {
public:
    static constexpr int kPoints = 24;
    static constexpr float kSagPerUnit = 0.035f;   // the middle drops this far per unit of string
    static constexpr float kMostSagUnits = 5.f;
    static constexpr float kTrailSeconds = 0.4f;   // the middle lags this much of the kite's motion
    static constexpr float kMostTrailPerUnit = 0.15f;  // of the string's length
    static constexpr float kSmoothingPerSecond = 4.f;  // how fast the bow follows a change of motion

    Ref<GameObject> sourceObject;  // carries the straight string (its LineRenderer), made at its start
    Ref<Transform> startAt;    // optional: the drawn string starts here (the reel in view)
    // Optional: the view it is seen through. As that narrows, the bow and the width at the
    // start shrink with it, so a magnified string keeps the look of an unmagnified one.
    Ref<Camera> view;
    float baseViewDegrees = 60.f;

    // The point a fraction `t` (0 at the start, 1 at the kite) along a string from `from` to
    // `to` with `bow` as the offset of its middle.
    static Vector3 PointAlong(Vector3 from, Vector3 to, Vector3 bow, float t);
    // The middle's offset of a string `lengthUnits` long whose kite moves at `kiteVelocity`.
    static Vector3 BowFor(float lengthUnits, Vector3 kiteVelocity);

    void Start() override;
    void LateUpdate() override;

private:
    Ref<LineRenderer> source_;
    Ref<LineRenderer> drawn_;
    Vector3 lastEnd_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    bool seen_ = false;
};
