#pragma once
// Grows its object while `when` holds until it shows at least `minimumPixels` tall on the
// main camera's view (a cut kite falling far away), keeping the world size of its box
// collider, so only the look changes. It never shrinks the object below its own scale.

#include <functional>

#include "platform/behaviour.h"
#include "platform/math.h"

class GrowToBeSeen : public Behaviour {
public:
    static constexpr float kReferenceScreenPixels = 720.f;  // the view's height it is sized for
    static constexpr float kGrowthPerSecond = 4.f;           // how fast it swells to its size

    float heightUnits = 1.f;       // the object's height at its own scale
    float minimumPixels = 40.f;
    std::function<bool()> when;    // null: never

    // The scale factor (at least 1) that shows `heightUnits` at `unitsAway` as `minimumPixels`
    // through a vertical view of `viewDegrees`.
    static float FactorFor(float heightUnits, float minimumPixels, float unitsAway, float viewDegrees);

    void Start() override;
    void LateUpdate() override;

private:
    Vector3 baseScale_{1, 1, 1};
    Vector3 baseColliderSize_{0, 0, 0};
    float factor_ = 1.f;
};
