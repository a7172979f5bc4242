/*
 * The mesh gets its own material once at start, then each frame the horizontal offset is computed
 * from total game time, so nothing accumulates.
 */
#include "decor/arrow_off_set.h"

#include "decor/own_material.h"
#include "platform/rendering.h"
#include "platform/time.h"

void ArrowOffSet::Start() { MakeOwnMaterial(GetComponent<MeshRenderer>()); }

void ArrowOffSet::Update() {
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer || !renderer->material()) return;
    renderer->material()->SetTextureOffset(kMainTextureProperty, {Time::time * scrollSpeed, 0});
}
