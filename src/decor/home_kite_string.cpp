#include "decor/home_kite_string.h"

#include "platform/rendering.h"

namespace {
constexpr float kBelowKiteCentreUnits = 6.f;  // where the string is tied, under the kite's middle
}  // namespace

void HomeKiteString::LateUpdate() {
    LineRenderer* line = gameObject().GetComponent<LineRenderer>();
    Transform* k = kite.Get();
    if (!line || !k) return;
    line->SetPosition(0, roofPoint);
    line->SetPosition(1, k->position() - Vector3{0, kBelowKiteCentreUnits, 0});
}
