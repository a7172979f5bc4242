/*
 * Builds an interface element with a RectTransform from the start, which is what makes the
 * static_cast valid; both anchors coincide, so the size delta is the element's size.
 */
#include "content/ui/ui_building.h"

#include <memory>

GameObject* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* element = GameObject::CreateWith(name, std::make_unique<RectTransform>(), parent);
    auto& rect = static_cast<RectTransform&>(element->transform());
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return element;
}
