/*
 * Scales a camera child's sideways offset and size by the ratio of view tangents, always from the
 * values taken in Start, so nothing accumulates. Going from 60 to 30 degrees gives 0.268 / 0.577,
 * about 0.46; depth stays.
 */
#include "decor/view_anchored_model.h"

#include <cmath>

#include "platform/object.h"
#include "platform/rendering.h"

float ViewNarrowing(const Camera& view, float baseViewDegrees) {
    return std::tan(glm::radians(view.fieldOfViewDegrees) * 0.5f) / std::tan(glm::radians(baseViewDegrees) * 0.5f);
}

void ViewAnchoredModel::Start() {
    basePosition_ = transform().localPosition();
    baseScale_ = transform().localScale();
}

void ViewAnchoredModel::LateUpdate() {
    Transform* holder = transform().parent();
    Camera* view = holder ? holder->gameObject().GetComponent<Camera>() : nullptr;
    if (!view) return;
    const float k = ViewNarrowing(*view, baseViewDegrees);
    transform().SetLocalPosition({basePosition_.x * k, basePosition_.y * k, basePosition_.z});
    transform().SetLocalScale(baseScale_ * k);
}
