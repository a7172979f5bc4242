#pragma once
// The shop's list strip moved by hand: a drag or swipe along the list, the mouse
// wheel (a notch a button) and the keyboard focus (the strip jumps to show the item
// the focus lands on). It sits on the list's viewport, whose child is the strip; it
// moves the strip's left offset between the start (0) and the end
// (Kite_Buy_Select::kStripEndLeftUnits, the last item in view), keeping its right
// offset the list's extra width past it, as the shop's own scrolling does.

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_events.h"
#include "platform/ui_focus.h"
#include "platform/ui_rect.h"

class Kite_Buy_Select;

class StripDrag : public Behaviour, public DragHandler, public ScrollHandler, public FocusScroller {
public:
    Ref<Kite_Buy_Select> shop;  // its easing toward the selected item gives way to the hand; may be null
    Ref<RectTransform> strip;   // the strip this viewport shows

    // The strip's left offset now, in strip units.
    float leftOffset() const;
    // Puts the strip at `left`, held within its two ends; the shop stops easing.
    void MoveTo(float left);

    // A drag moves the strip with the pointer.
    void OnDrag(const PointerEvent& event) override;
    // A wheel notch moves it one item: toward the end for a turn toward the player or to the right.
    void OnScroll(Vector2 notches) override;
    // Moves the strip just enough to show `child` whole.
    void ScrollIntoView(const RectTransform& child) override;

private:
    float UnitsPerPixel() const;
};
