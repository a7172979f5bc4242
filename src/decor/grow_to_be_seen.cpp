/*
 * While the condition holds and a main camera exists, LateUpdate eases factor_ toward the result
 * of FactorFor, and otherwise back to 1. Scale and collider size are derived from the values saved
 * in Start, so frames don't compound.
 */
#include "decor/grow_to_be_seen.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/time.h"

float GrowToBeSeen::FactorFor(float heightUnits, float minimumPixels, float unitsAway, float viewDegrees) {
    if (heightUnits <= 0.f || unitsAway <= 0.f) return 1.f;
    const float viewHeightUnits = 2.f * unitsAway * std::tan(glm::radians(viewDegrees) * 0.5f);
    const float pixels = heightUnits / viewHeightUnits * kReferenceScreenPixels;
    // With the default height and minimum, at 100 units and 60 degrees, the view is about 115.5
    // units tall, so the object shows 6.2 pixels and the factor is about 6.4.
    return std::max(1.f, minimumPixels / pixels);
}

void GrowToBeSeen::Start() {
    baseScale_ = transform().localScale();
    if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) baseColliderSize_ = box->size;
}

void GrowToBeSeen::LateUpdate() {
    float wanted = 1.f;
    const Camera* view = Camera::main();
    if (when && when() && view)
        wanted = FactorFor(heightUnits, minimumPixels, Distance(view->transform().position(), transform().position()),
                           view->fieldOfViewDegrees);
    if (wanted == 1.f && factor_ == 1.f) return;  // at its own size: nothing to keep up
    factor_ += (wanted - factor_) * std::min(1.f, kGrowthPerSecond * Time::deltaTime);
    // Easing only approaches 1, so the last thousandth is snapped to let the early return take
    // over.
    if (std::fabs(factor_ - 1.f) < 1e-3f && wanted == 1.f) factor_ = 1.f;
    transform().SetLocalScale(baseScale_ * factor_);
    // The object's scale multiplies the collider too; dividing by the same factor cancels that.
    if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->size = baseColliderSize_ / factor_;
}
