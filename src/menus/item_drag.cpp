#include "menus/item_drag.h"

#include <algorithm>

#include "menus/control_layout.h"
#include "platform/input.h"
#include "platform/ui_rect.h"

RectTransform* ItemDrag::Rect() const {
    return dynamic_cast<RectTransform*>(&transform());
}

void ItemDrag::Awake() {
    if (RectTransform* rect = Rect()) scenePosition_ = rect->anchoredPosition();
    RestoreSavedPosition();
}

void ItemDrag::RestoreSavedPosition() {
    RectTransform* rect = Rect();
    Vector2 saved;
    if (rect && ControlLayout::ReadPosition(btId, ControlLayout::Slot::Saved, saved))
        rect->SetAnchoredPosition(saved);
}

void ItemDrag::SaveData() {
    if (RectTransform* rect = Rect())
        ControlLayout::WritePosition(btId, ControlLayout::Slot::Saved, rect->anchoredPosition());
    if (onPlaceSaved) onPlaceSaved();
}

void ItemDrag::OnDrag(const PointerEvent& event) {
    // Interface world positions are screen pixels, so the pointer is the copy's new place.
    transform().SetPosition({event.position.x, event.position.y, transform().position().z});
}

void ItemDrag::OnEndDrag(const PointerEvent& /*event*/) {
    SaveData();
}

void ItemDrag::OnDoubleTap(const PointerEvent& /*event*/) {
    // Every copy hears the double tap, so each one resetting itself resets them all.
    if (Input::touchCount() == 1) transform().SetLocalScale({1, 1, 1});
}

void ItemDrag::OnPinch(const PinchEvent& event) {
    // Chosen: the step is worked out but not applied. No size of a copy is stored or
    // restored, so a resized copy would not match its control in the next play scene.
    const float current = transform().localScale().x;
    if (event.scaleStep > 1.f)
        pinchScale_ = std::min(current + scale_Factor, maximumScale);
    else if (event.scaleStep < 1.f)
        pinchScale_ = std::max(current - scale_Factor, minimumScale);
}

void ItemDrag::OnPinchEnd() {
    const Vector3 scale = transform().localScale();
    if (scale.x < 1.f || scale.y < 1.f) transform().SetLocalScale({1, 1, 1});
}
