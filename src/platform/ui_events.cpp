/*
 * Routes each frame's touches and wheel turns to interface elements. Update takes the touches
 * through Press, Move and Release, with one record per finger in pointers_, then releases fingers
 * that vanished, and last handles gestures and the wheel. Raycast picks the graphic that is hit,
 * and HandlerObject climbs from it to the nearest object able to handle the event. Records hold
 * objects rather than handlers, and the handler is looked up again when an event is due, because
 * earlier calls may have switched it off.
 */
#include "platform/ui_events.h"

#include <vector>

#include "platform/engine_internal.h"
#include "platform/input.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

namespace {

std::vector<Ref<EventSystem>>& EventSystems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

bool TakesEvents(const Component& c) {
    // A behaviour must itself be enabled, while other components only need their object to be
    // active.
    if (auto* b = detail::ComponentCast<Behaviour>(&c)) return b->isActiveAndEnabled();
    return c.gameObject().activeInHierarchy();
}

// The first component of handler kind H on `object` that takes events.
template <class H>
H* HandlerOn(GameObject* object) {
    if (!object) return nullptr;
    // An object whose only handler is disabled counts as having none, so HandlerObject goes on to
    // its parent.
    for (auto& c : object->components())
        if (auto* h = detail::ComponentCast<H>(c.get()); h && TakesEvents(*c)) return h;
    return nullptr;
}

// The nearest object at or above `hit` with a handler of kind H.
template <class H>
GameObject* HandlerObject(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (HandlerOn<H>(&t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Clipped away by a scroll strip above it.
bool Clipped(const Graphic& g, Vector2 point) {
    // Starts at the parent, so a strip never clips a graphic on its own object. The walk goes on
    // to the root, so with nested strips each one can clip.
    for (Transform* t = g.transform().parent(); t; t = t->parent()) {
        auto* strip = t->gameObject().GetComponent<ScrollStrip>();
        auto* rt = detail::ComponentCast<RectTransform>(t);
        if (strip && strip->clipsContent && rt && !rt->ScreenRect().Contains(point)) return true;
    }
    return false;
}

PointerEvent EventFor(const Touch& touch, Vector2 pressPosition) {
    return {touch.fingerId, touch.position, touch.deltaPosition, pressPosition, touch.tapCount};
}

// Targets are gathered before the first call, because a handler may switch behaviours on or off
// and disturb the walk. Each is checked again just before its turn, so one disabled by an earlier
// handler is skipped.
template <class H, class F>
void Broadcast(F&& call) {
    std::vector<Ref<Behaviour>> targets;
    detail::ForEachActiveBehaviour([&](Behaviour& b) {
        if (detail::ComponentCast<H>(&b)) targets.push_back(&b);
    });
    for (Ref<Behaviour>& b : targets)
        if (b && b->isActiveAndEnabled()) call(*detail::ComponentCast<H>(b.Get()));
}

}  // namespace

EventSystem* EventSystem::current() {
    // The list is in order of enabling. A system switched off and on again goes to the back,
    // behind others that stayed enabled.
    for (Ref<EventSystem>& s : EventSystems())
        if (s && s->isActiveAndEnabled()) return s.Get();
    return nullptr;
}

GameObject* EventSystem::Raycast(Vector2 screenPoint) {
    std::vector<Graphic*> graphics = GraphicsInDrawOrder();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        // A clipped graphic is passed over rather than ending the search, so something drawn
        // behind it can still take the hit.
        if (g->raycastTarget && g->ContainsScreenPoint(screenPoint) && !Clipped(*g, screenPoint))
            return &g->gameObject();
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    std::erase_if(EventSystems(), [](const Ref<EventSystem>& s) { return !s; });
    EventSystems().push_back(this);
}

void EventSystem::OnDisable() {
    // Lets go of held touches first, so elements get their release and are not left pressed.
    ReleaseAll();
    std::erase_if(EventSystems(), [this](const Ref<EventSystem>& s) { return !s || s.Get() == this; });
}

void EventSystem::Update() {
    // Chosen: a second event system stays idle, so no touch is delivered twice.
    if (current() != this) return;
    Canvas::RefreshAll();
    for (const Touch& touch : Input::touches()) {
        switch (touch.phase) {
            case TouchPhase::Began: Press(touch); break;
            case TouchPhase::Moved: Move(touch); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended: Release(touch, false); break;
            case TouchPhase::Canceled: Release(touch, true); break;
        }
    }
    // Touches that vanished without an end (input reset) let go of their elements.
    std::vector<int> gone;
    // The ids are collected first because Release erases from pointers_, which would invalidate
    // the iterator of this loop.
    for (auto& [id, state] : pointers_) {
        bool present = false;
        for (const Touch& t : Input::touches()) present |= t.fingerId == id;
        if (!present) gone.push_back(id);
    }
    // There is no current position for a vanished touch, so the press position stands in. The
    // release is a cancel, so no click follows.
    for (int id : gone) Release(Touch{id, TouchPhase::Canceled, pointers_[id].pressPosition}, true);
    Gestures();
    Wheel();
}

void EventSystem::Wheel() {
    const Vector2 notches = Input::mouseScrollDelta();
    if (notches == Vector2(0, 0)) return;
    if (auto* h = HandlerOn<ScrollHandler>(HandlerObject<ScrollHandler>(Raycast(Input::mousePosition()))))
        h->OnScroll(notches);
}

void EventSystem::Press(const Touch& touch) {
    // A finger that begins again while still recorded has its old press cancelled, so the earlier
    // element gets its release before the record is replaced.
    if (pointers_.count(touch.fingerId)) Release(touch, true);
    GameObject* hit = Raycast(touch.position);
    PointerEvent event = EventFor(touch, touch.position);

    // A press anywhere but the focused field ends its editing.
    if (InputField* focused = InputField::focused(); focused && HandlerObject<InputField>(hit) != &focused->gameObject())
        focused->EndEdit();

    PointerState state;
    state.pressPosition = touch.position;
    GameObject* down = HandlerObject<PointerDownHandler>(hit);
    state.clicked = HandlerObject<PointerClickHandler>(hit);
    // An element that handles clicks but not presses, such as a Dropdown, still counts as pressed,
    // so a drag on another element can cancel its click.
    state.pressed = down ? down : state.clicked.Get();
    state.dragged = HandlerObject<DragHandler>(hit);
    // Recorded before any handler runs, so IsPointerCaptured is already true inside OnPointerDown.
    pointers_[touch.fingerId] = state;
    if (auto* h = HandlerOn<PointerDownHandler>(down)) h->OnPointerDown(event);
    if (auto* d = HandlerOn<DragHandler>(state.dragged.Get()); d && d->DragsAtOnce()) {
        // Move then finds the drag under way and skips both the threshold and the cancelling of
        // the press.
        pointers_[touch.fingerId].dragging = true;
        d->OnBeginDrag(event);
    }
}

void EventSystem::Move(const Touch& touch) {
    auto it = pointers_.find(touch.fingerId);
    // Only Press makes records, so a touch that began before this system was enabled is ignored.
    if (it == pointers_.end()) return;
    PointerState& state = it->second;
    PointerEvent event = EventFor(touch, state.pressPosition);
    DragHandler* drag = HandlerOn<DragHandler>(state.dragged.Get());
    if (!drag) {
        // The drag target is gone or disabled. If it takes events again, the drag has to begin
        // anew.
        state.dragging = false;
        return;
    }
    if (!state.dragging) {
        // Measured from the press, not the last frame, so slow movement adds up: at 4 pixels a
        // frame the drag begins on the third, at 12.
        if (glm::length(touch.position - state.pressPosition) < kDragThresholdPixels) return;
        state.dragging = true;
        if (state.pressed && state.pressed != state.dragged) {
            GameObject* pressed = state.pressed.Get();
            // Both are cleared before the call, so the later Release sends neither a second
            // OnPointerUp nor a click.
            state.pressed = nullptr;
            state.clicked = nullptr;
            if (auto* up = HandlerOn<PointerUpHandler>(pressed)) up->OnPointerUp(event);
        }
        drag->OnBeginDrag(event);
        // The begin handler may have switched the element off.
        drag = HandlerOn<DragHandler>(state.dragged.Get());
    }
    // The frame that begins a drag also delivers OnDrag, with that frame's delta only and not the
    // whole way from the press.
    if (drag) drag->OnDrag(event);
}

void EventSystem::Release(const Touch& touch, bool canceled) {
    auto it = pointers_.find(touch.fingerId);
    if (it == pointers_.end()) return;
    PointerState state = it->second;
    // The record is copied and erased before any handler runs. A handler that switches the event
    // system off then causes no second release of this touch.
    pointers_.erase(it);
    PointerEvent event = EventFor(touch, state.pressPosition);
    if (state.dragging)
        if (auto* d = HandlerOn<DragHandler>(state.dragged.Get())) d->OnEndDrag(event);
    if (auto* up = HandlerOn<PointerUpHandler>(state.pressed.Get())) up->OnPointerUp(event);
    if (canceled || !state.clicked) return;
    // The hit test is repeated where the touch ended. Climbing to the click handler means that
    // ending on a button's label still counts as ending on the button.
    if (HandlerObject<PointerClickHandler>(Raycast(touch.position)) != state.clicked.Get()) return;
    if (auto* click = HandlerOn<PointerClickHandler>(state.clicked.Get())) click->OnPointerClick(event);
}

void EventSystem::ReleaseAll() {
    std::vector<int> ids;
    for (auto& [id, state] : pointers_) ids.push_back(id);
    for (int id : ids) Release(Touch{id, TouchPhase::Canceled, pointers_[id].pressPosition}, true);
    if (pinching_) {
        // Cleared before the broadcast, so a handler that leads back here does not end the pinch
        // twice.
        pinching_ = false;
        Broadcast<PinchHandler>([](PinchHandler& h) { h.OnPinchEnd(); });
    }
}

void EventSystem::Gestures() {
    for (const Touch& t : Input::touches()) {
        if (t.phase != TouchPhase::Began || t.tapCount != 2) continue;
        PointerEvent event = EventFor(t, t.position);
        Broadcast<DoubleTapHandler>([&](DoubleTapHandler& h) { h.OnDoubleTap(event); });
    }

    const Touch* fingers[2] = {nullptr, nullptr};
    auto find = [](int id) -> const Touch* {
        for (const Touch& t : Input::touches())
            if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
        return nullptr;
    };
    if (pinching_) {
        fingers[0] = find(pinchFingers_[0]);
        fingers[1] = find(pinchFingers_[1]);
        // Returning here means two fingers still down start a new pinch in the next Update at the
        // earliest.
        if (!fingers[0] || !fingers[1]) {
            pinching_ = false;
            Broadcast<PinchHandler>([](PinchHandler& h) { h.OnPinchEnd(); });
            return;
        }
        float distance = glm::length(fingers[0]->position - fingers[1]->position);
        // Fingers on one spot give no ratio; wait until they part.
        if (distance == pinchLastDistance_ || distance <= 0.f || pinchLastDistance_ <= 0.f) {
            // A pinch begun with both fingers on one spot takes its first non-zero distance as the
            // base for both ratios. An unchanged distance sends no event, even if the fingers
            // moved together.
            if (pinchLastDistance_ <= 0.f) pinchLastDistance_ = distance;
            if (pinchStartDistance_ <= 0.f) pinchStartDistance_ = distance;
            return;
        }
        // With 100 pixels at the start, 150 at the last event and 200 now, scaleStep is about 1.33
        // and totalScale is 2.
        PinchEvent event{distance / pinchLastDistance_, distance / pinchStartDistance_,
                         (fingers[0]->position + fingers[1]->position) / 2.f};
        pinchLastDistance_ = distance;
        Broadcast<PinchHandler>([&](PinchHandler& h) { h.OnPinch(event); });
        return;
    }
    // A pinch begins when two touches are down together; the first two in touch order.
    int found = 0;
    // Touches already pressing or dragging an element count too, since pointers_ is not consulted.
    for (const Touch& t : Input::touches()) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        fingers[found++] = &t;
        if (found == 2) break;
    }
    if (found < 2) return;
    pinching_ = true;
    pinchFingers_[0] = fingers[0]->fingerId;
    pinchFingers_[1] = fingers[1]->fingerId;
    // Only the base distances are set in this frame; OnPinch follows in a later one, once the
    // distance changes.
    pinchStartDistance_ = pinchLastDistance_ = glm::length(fingers[0]->position - fingers[1]->position);
}
