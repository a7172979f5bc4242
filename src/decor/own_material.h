#pragma once
// Gives a renderer its own copy of its first material, so that a scrolling offset set on
// it moves this object's texture only and not every object sharing the material.

#include "platform/rendering.h"

inline void MakeOwnMaterial(Renderer* renderer) {
    if (!renderer || !renderer->material()) return;
    renderer->materials.front() = Material::Instantiate(*renderer->material());
}
