#pragma once
// Pointer input for the interface: the event system turns this frame's touches
// into presses, releases, clicks and drags on interface elements, and into the
// screen-wide double-tap and pinch gestures.
//
// Hit test: the topmost drawn graphic with raycastTarget under the touch takes
// the hit (reverse draw order: later siblings and higher canvases first); what
// lies behind it gets nothing. The event then goes to the nearest component on
// that element or one of its ancestors that handles that kind of event and is
// active and enabled. A graphic with no handler above it still takes the hit,
// so a dialog's backdrop shields the buttons behind it.
//
// Per touch: press (on Began), then drag (begin once the touch has moved
// kDragThresholdPixels, or at once for handlers that ask), release (Ended or
// Canceled) to the pressed element, and click when a touch ends over the element
// it pressed. A drag that starts on an element other than the pressed one (a
// button inside a scroll strip) cancels the press: release at once, no click.
//
// The mouse wheel goes to the nearest scroll handler at or above the element under the
// pointer, once a frame that it turned.
//
// Gestures are not hit-tested: a touch beginning with tapCount 2 is a double tap,
// and two touches held together are a pinch; both go to every active handler.

#include <map>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"

// One pointer event as handlers see it. Positions are screen pixels, origin bottom left.
struct PointerEvent {
    int pointerId = 0;             // the touch's fingerId
    Vector2 position{0, 0};        // where the touch is now
    Vector2 delta{0, 0};           // moved since the previous frame
    Vector2 pressPosition{0, 0};   // where it went down
    int tapCount = 1;              // 2 for the second tap of a double tap
};

// Handlers are implemented by behaviours on interface elements.
struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    // A touch went down on this element (or a child without its own handler).
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    // The touch that pressed this element ended, wherever it is now.
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    // The touch that pressed this element ended over it.
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    // The drag began; the touch has moved past the threshold (or went down, see below).
    virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
    // The dragging touch moved.
    virtual void OnDrag(const PointerEvent& event) = 0;
    // The dragging touch ended or the element stopped taking events.
    virtual void OnEndDrag(const PointerEvent& /*event*/) {}
    // True: the drag begins with the press, without waiting for the threshold.
    virtual bool DragsAtOnce() const { return false; }
};
struct DoubleTapHandler {
    virtual ~DoubleTapHandler() = default;
    // A touch began with tapCount 2 anywhere on the screen.
    virtual void OnDoubleTap(const PointerEvent& event) = 0;
};

struct ScrollHandler {
    virtual ~ScrollHandler() = default;
    // The wheel turned over this element: `notches` (y > 0 away from the player, x sideways).
    virtual void OnScroll(Vector2 notches) = 0;
};

// A two-finger gesture as handlers see it.
struct PinchEvent {
    float scaleStep = 1.f;   // finger distance now over the previous frame's (>1 spreading, <1 closing)
    float totalScale = 1.f;  // finger distance now over the distance when the pinch began
    Vector2 center{0, 0};    // midpoint of the two touches, pixels
};
struct PinchHandler {
    virtual ~PinchHandler() = default;
    // The two fingers moved.
    virtual void OnPinch(const PinchEvent& event) = 0;
    // One of the two fingers lifted or was cancelled.
    virtual void OnPinchEnd() {}
};

// Turns touches into interface events. One per scene, on an object named "EventSystem";
// runs before other behaviours' Update, so handlers' effects are seen in the same Update.
class EventSystem : public Behaviour {
public:
    static constexpr float kDragThresholdPixels = 10.f;

    // The live event system (the first enabled one), or null.
    static EventSystem* current();
    // The element object that takes a pointer hit at `screenPoint`, or null.
    static GameObject* Raycast(Vector2 screenPoint);
    // Whether touch `pointerId` is pressing or dragging some element.
    bool IsPointerCaptured(int pointerId) const { return pointers_.count(pointerId) > 0; }

    // Engine callbacks: runs first in Update; switching it off releases every touch.
    int ExecutionOrder() const override { return -10000; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct PointerState {
        Ref<GameObject> pressed;  // got the press; gets the release
        Ref<GameObject> clicked;  // gets the click if the touch ends over it
        Ref<GameObject> dragged;  // gets the drag
        bool dragging = false;
        Vector2 pressPosition{0, 0};
    };
    void Press(const Touch& touch);
    void Move(const Touch& touch);
    void Release(const Touch& touch, bool canceled);
    void ReleaseAll();
    void Gestures();
    void Wheel();

    std::map<int, PointerState> pointers_;
    bool pinching_ = false;
    int pinchFingers_[2] = {-1, -1};
    float pinchStartDistance_ = 0.f, pinchLastDistance_ = 0.f;
};
