/*
 * Each frame moves the scale a fraction of the way to the current target and flips direction at a
 * threshold.
 */
#include "decor/scalling.h"

#include "platform/math.h"

void Scalling::Update() {
    Vector3 scale = transform().localScale();
    if (Scaling) {
        scale = Lerp(scale, Vector3{kGrowTarget, kGrowTarget, kGrowTarget}, Speed);
        // The threshold lies short of the target because easing by a fraction approaches 1.3
        // without arriving.
        if (scale.x >= kGrowTurnX) Scaling = false;
    } else {
        scale = Lerp(scale, Vector3{kShrinkTarget, kShrinkTarget, kShrinkTarget}, Speed);
        if (scale.x <= kShrinkTurnX) Scaling = true;
    }
    transform().SetLocalScale(scale);
}
