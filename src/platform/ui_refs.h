#pragma once
// Small steps on optional interface references: an unset or destroyed one is skipped, so a
// scene may leave out what it does not show.

#include <string>

#include "platform/object.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

namespace UiRefs {

inline void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}
inline void SetShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.Get()) b->gameObject().SetActive(shown);
}
// Shown by its own switch (an inactive parent may still hide it).
inline bool Shown(const Ref<GameObject>& object) {
    GameObject* o = object.Get();
    return o && o->activeSelf();
}
inline void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->text = value;
}

}  // namespace UiRefs
