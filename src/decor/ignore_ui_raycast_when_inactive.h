#pragma once
// Lets its interface element take pointer hits only while it is active in the hierarchy.

#include "platform/behaviour.h"
#include "platform/math.h"

class IgnoreUiRaycastWhenInactive : public Behaviour {
public:
    // Whether a hit at `screenPoint` may land on this element.
    bool IsRaycastLocationValid(Vector2 screenPoint) const;
};
