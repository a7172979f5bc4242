/*
 * Answers from the object's active state alone; the screen point plays no part.
 */
#include "decor/ignore_ui_raycast_when_inactive.h"

#include "platform/object.h"

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(Vector2 /*screenPoint*/) const {
    return gameObject().activeInHierarchy();
}
