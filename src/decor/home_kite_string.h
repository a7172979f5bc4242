#pragma once
// A string from a roof to its kite behind the home screen, redrawn every frame as the kite
// bobs.

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

class HomeKiteString : public Behaviour {
  public:
    Ref<Transform> kite;         // the kite the string goes up to; unset: the line stays put
    Vector3 roofPoint{0, 0, 0};  // world position of the string's end on the roof

    // Draws this object's two-point line from the roof to just under the kite; needs both.
    void LateUpdate() override;
};
