/*
 * Start gives the renderer its own material copy, which Update then shifts vertically by an offset
 * computed from total game time, not accumulated.
 */
#include "decor/new_behaviour_script.h"

#include "decor/own_material.h"
#include "platform/rendering.h"
#include "platform/time.h"

void NewBehaviourScript::Start() { MakeOwnMaterial(GetComponent<Renderer>()); }

void NewBehaviourScript::Update() {
    auto* renderer = GetComponent<Renderer>();
    if (!renderer || !renderer->material()) return;
    renderer->material()->SetTextureOffset(kMainTextureProperty, {0, Time::time * scrollSpeed});
}
