#pragma once
// Small builders the scenes share for their interface elements.

#include <string>

#include "platform/object.h"
#include "platform/ui_rect.h"

// An interface element under `parent`, its pivot on the point `anchor` of the parent
// (0..1 on each axis), placed `position` canvas units from it, `size` big.
GameObject* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);
