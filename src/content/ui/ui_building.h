#pragma once
// Small builders the scenes share for their interface elements.

#include <functional>
#include <string>

#include "platform/object.h"
#include "platform/ui_rect.h"

// An interface element under `parent`, its pivot on the point `anchor` of the parent
// (0..1 on each axis), placed `position` canvas units from it, `size` big.
GameObject* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);

// A click action that calls `handler` on `target` through a checked handle, so a press after
// the target is gone does nothing.
template <class T>
std::function<void()> CallOn(Ref<T> target, void (T::*handler)()) {
    return [target, handler] {
        if (T* t = target.Get()) (t->*handler)();
    };
}
