/*
 * Turns drags, wheel notches and focus changes into one left offset for the strip. All three
 * inputs end in MoveTo, which holds the limits and tells the owner.
 */
#include "menus/strip_drag.h"

#include "platform/math.h"

float StripDrag::leftOffset() const {
    return strip ? strip->offsetMin().x : 0.f;
}

void StripDrag::MoveTo(float left) {
    RectTransform* s = strip.Get();
    if (!s) return;
    // Needs endLeftUnits at 0 or below, as it is the lower bound. Both offsets then move together,
    // so the strip's width stays the same.
    left = Clamp(left, endLeftUnits, 0.f);
    s->SetOffsetMin({left, s->offsetMin().y});
    s->SetOffsetMax({left + extraWidthUnits, s->offsetMax().y});
    if (onMoved) onMoved();
}

float StripDrag::UnitsPerPixel() const {
    const float pixels = strip ? strip->ScreenScale().x : 0.f;
    // A missing strip or zero scale gives 0, so a drag moves nothing instead of dividing by zero.
    return pixels > 0.f ? 1.f / pixels : 0.f;
}

void StripDrag::OnDrag(const PointerEvent& event) {
    MoveTo(leftOffset() + event.delta.x * UnitsPerPixel());
}

void StripDrag::OnScroll(Vector2 notches) {
    MoveTo(leftOffset() + (notches.y - notches.x) * stepUnits);
}

void StripDrag::ScrollIntoView(const RectTransform& child) {
    auto* view = dynamic_cast<RectTransform*>(&transform());
    if (!view || !strip) return;
    const Rect shown = view->ScreenRect();
    const Rect item = child.ScreenRect();
    // Stays 0 when the item is already whole in view. An item from 90 to 130 in a view from 0 to
    // 100 gives -30.
    float shiftPixels = 0.f;
    if (item.x < shown.x)
        shiftPixels = shown.x - item.x;
    else if (item.x + item.width > shown.x + shown.width)
        shiftPixels = (shown.x + shown.width) - (item.x + item.width);
    // Chosen: the strip jumps rather than eases, so the outline lands on the item at once.
    if (shiftPixels != 0.f) MoveTo(leftOffset() + shiftPixels * UnitsPerPixel());
}
