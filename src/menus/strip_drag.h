#pragma once
// A menu's list strip moved by hand: a drag or swipe along the list, the mouse wheel
// (a notch a button) and the keyboard focus (the strip jumps to show the control the
// focus lands on). It sits on the list's viewport, whose child is the strip, and moves
// the strip's left offset between the start (0) and `endLeftUnits` (the last item in
// view), keeping its right offset `extraWidthUnits` past it, as the menus' own easing
// toward the selected item does.

#include <functional>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_events.h"
#include "platform/ui_focus.h"
#include "platform/ui_rect.h"

class StripDrag : public Behaviour, public DragHandler, public ScrollHandler, public FocusScroller {
public:
    Ref<RectTransform> strip;      // the strip this viewport shows
    float endLeftUnits = 0.f;      // the left offset at the strip's end (0 or below)
    float extraWidthUnits = 0.f;   // right offset = left offset + this
    float stepUnits = 0.f;         // one wheel notch: one item
    std::function<void()> onMoved;  // the hand moved the strip (its owner stops easing); may be empty

    // The strip's left offset now, in strip units.
    float leftOffset() const;
    // Puts the strip at `left`, held within its two ends, and reports the move.
    void MoveTo(float left);

    // A drag moves the strip with the pointer.
    void OnDrag(const PointerEvent& event) override;
    // A notch moves it one item: toward the end for a turn toward the player or to the right.
    void OnScroll(Vector2 notches) override;
    // Moves the strip just enough to show `child` whole.
    void ScrollIntoView(const RectTransform& child) override;

private:
    float UnitsPerPixel() const;
};
