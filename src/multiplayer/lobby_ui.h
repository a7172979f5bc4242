#pragma once
// Small steps on the lobby's optional interface references: an unset one is skipped.

#include <string>

#include "platform/object.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

namespace LobbyUi {

inline void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}
inline void SetShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.Get()) b->gameObject().SetActive(shown);
}
inline void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->text = value;
}

}  // namespace LobbyUi
