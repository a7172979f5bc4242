/*
 * Feeds synthetic touches to the event system one frame at a time and checks where presses,
 * clicks, drags, double taps and pinches end up. A test first creates the event system, then lays
 * out elements by lower-left corner and size, and finally reads back button state or a recorder.
 * The recorders either subscribe to a button or sit on an object as a component that implements
 * the handler interfaces. The canvas reference resolution equals the screen size, so touch
 * positions and canvas units are the same numbers.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using UiEventsTest = UiTest;


// Counts the clicks of a button.
struct ClickCounter {
    int clicks = 0;
    explicit ClickCounter(Button* b) {
        // The subscription keeps a pointer to this counter, so it must stay at its address for as
        // long as the button can still be clicked. The tests hold it as a local and do not copy
        // it.
        b->onClick.Subscribe([this] { ++clicks; });
    }
};

TEST_F(UiEventsTest, LaterSiblingAndHigherCanvasTakeTheHit) {
    MakeEventSystem();
    // The higher sorting order is created first, so creation order and sorting order disagree and
    // the test can tell which one decides.
    Canvas* high = MakeCanvas(10);
    Canvas* low = MakeCanvas(0);
    // Earlier spans 100 to 200 on both axes and Later 150 to 250, so (175, 175) lies in both and
    // (120, 120) in Earlier alone.
    Button* earlier = MakeButton("Earlier", low->transform(), {100, 100}, {100, 100});
    Button* later = MakeButton("Later", low->transform(), {150, 150}, {100, 100});
    Button* onTop = MakeButton("OnTop", high->transform(), {400, 100}, {100, 100});
    Button* under = MakeButton("Under", low->transform(), {400, 100}, {100, 100});
    ClickCounter e(earlier), l(later), t(onTop), u(under);

    Tap({175, 175});  // where the siblings overlap
    Tap({120, 120});  // on the earlier one only
    Tap({450, 150});  // the canvas drawn later is hit first, though created first
    EXPECT_EQ(e.clicks, 1);
    EXPECT_EQ(l.clicks, 1);
    EXPECT_EQ(t.clicks, 1);
    EXPECT_EQ(u.clicks, 0);
}

TEST_F(UiEventsTest, WhatTakesTheHitShieldsWhatIsBehind) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    // Behind spans 0 to 300 and is created first, so the siblings below lie over it. Of those,
    // (50, 50) hits just Disabled, (210, 210) just Backdrop and (110, 110) just SeeThrough.
    Button* behind = MakeButton("Behind", canvas->transform(), {0, 0}, {300, 300});
    Button* disabled = MakeButton("Disabled", canvas->transform(), {0, 0}, {100, 100});
    disabled->interactable = false;
    auto* backdrop = MakeElement("Backdrop", canvas->transform(), {200, 200}, {50, 50})->AddComponent<Image>();
    auto* see = MakeElement("SeeThrough", canvas->transform(), {100, 100}, {50, 50})->AddComponent<Image>();
    see->raycastTarget = false;
    ClickCounter b(behind), d(disabled);

    // Sent as two frames rather than with Tap, so that pressed() can be read while the finger is
    // still down.
    TouchFrame(0, TouchPhase::Began, {50, 50});
    EXPECT_FALSE(disabled->pressed());
    EXPECT_FALSE(behind->pressed());
    TouchFrame(0, TouchPhase::Ended, {50, 50});
    EXPECT_EQ(d.clicks, 0);
    EXPECT_EQ(b.clicks, 0) << "a non-interactable button blocks the press";

    Tap({210, 210});
    EXPECT_EQ(b.clicks, 0) << "a backdrop without handler blocks the press";
    // The raycast names the topmost target even when nothing on it handles a click, which is why
    // the press does not fall through to Behind.
    EXPECT_EQ(EventSystem::Raycast({210, 210}), &backdrop->gameObject());

    Tap({110, 110});
    EXPECT_EQ(b.clicks, 1) << "a graphic that is no raycast target lets it through";

    // The same point is tapped again, so the active flag is the one thing that changed and the
    // count goes from 1 to 2.
    backdrop->gameObject().SetActive(false);
    Tap({210, 210});
    EXPECT_EQ(b.clicks, 2) << "an inactive element takes no hits";
}

TEST_F(UiEventsTest, ClickOnlyWhenReleasedOverThePressedElement) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    Button* a = MakeButton("A", canvas->transform(), {0, 0}, {100, 100});
    Button* b = MakeButton("B", canvas->transform(), {200, 0}, {100, 100});
    ClickCounter ca(a), cb(b);

    TouchFrame(0, TouchPhase::Began, {50, 50});
    EXPECT_TRUE(a->pressed());
    // (250, 50) lies inside B, so the release below happens over a button, just not the one that
    // was pressed.
    TouchFrame(0, TouchPhase::Moved, {250, 50});
    EXPECT_TRUE(a->pressed()) << "the press stays with the element it began on";
    TouchFrame(0, TouchPhase::Ended, {250, 50});
    EXPECT_FALSE(a->pressed());
    // The sum covers both buttons: A gets no click for being pressed, and B none for being
    // released over.
    EXPECT_EQ(ca.clicks + cb.clicks, 0);

    // Slid off and back on: still a click.
    TouchFrame(0, TouchPhase::Began, {50, 50});
    TouchFrame(0, TouchPhase::Moved, {250, 50});
    TouchFrame(0, TouchPhase::Moved, {60, 60});
    TouchFrame(0, TouchPhase::Ended, {60, 60});
    EXPECT_EQ(ca.clicks, 1);

    // A cancelled touch never clicks.
    TouchFrame(0, TouchPhase::Began, {50, 50});
    TouchFrame(0, TouchPhase::Canceled, {50, 50});
    EXPECT_EQ(ca.clicks, 1);
    EXPECT_FALSE(a->pressed());
}

// Records the drag callbacks it receives.
class DragRecorder : public Behaviour, public DragHandler {
public:
    std::vector<std::string> calls;
    Vector2 lastPosition{0, 0};
    // Each callback logs its name and overwrites the position, so calls shows the order while
    // lastPosition shows what the latest event carried.
    void OnBeginDrag(const PointerEvent& e) override { calls.push_back("begin"), lastPosition = e.position; }
    void OnDrag(const PointerEvent& e) override { calls.push_back("drag"), lastPosition = e.position; }
    void OnEndDrag(const PointerEvent& e) override { calls.push_back("end"), lastPosition = e.position; }
};

TEST_F(UiEventsTest, DragBeginsPastTheThresholdAndEndsWithTheTouch) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    GameObject* copy = MakeElement("Copy", canvas->transform(), {0, 0}, {100, 100});
    // The image gives the raycast something to hit; the recorder alone has no graphic.
    copy->AddComponent<Image>();
    auto* rec = copy->AddComponent<DragRecorder>();

    TouchFrame(0, TouchPhase::Began, {50, 50});
    TouchFrame(0, TouchPhase::Moved, {55, 50});
    EXPECT_TRUE(rec->calls.empty()) << "5 px is still a press";
    // This move is 30 px from the start and yields both "begin" and "drag" in one frame, so two
    // moves past the threshold make begin, drag, drag.
    TouchFrame(0, TouchPhase::Moved, {80, 50});
    TouchFrame(0, TouchPhase::Moved, {400, 300});  // far off the element: the drag stays with it
    // The release is 10 px beyond the last move, so a final position of (410, 300) proves that the
    // end callback carries the release point.
    TouchFrame(0, TouchPhase::Ended, {410, 300});
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    EXPECT_EQ(rec->lastPosition, Vector2(410, 300));
}

TEST_F(UiEventsTest, DragOfAnAncestorCancelsTheButtonPress) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    GameObject* list = MakeElement("List", canvas->transform(), {0, 0}, {400, 100});
    list->AddComponent<Image>();
    auto* rec = list->AddComponent<DragRecorder>();
    // The row is a child of the list and lies on top of it, so it takes the press while the drag
    // goes up to the recorder on the list.
    Button* row = MakeButton("Row", list->transform(), {0, 0}, {100, 100});
    ClickCounter c(row);

    TouchFrame(0, TouchPhase::Began, {50, 50});
    EXPECT_TRUE(row->pressed());
    TouchFrame(0, TouchPhase::Moved, {80, 50});
    EXPECT_FALSE(row->pressed());
    // Released over the row again, which would count as a click had the drag not cancelled the
    // press.
    TouchFrame(0, TouchPhase::Ended, {50, 50});
    EXPECT_EQ(c.clicks, 0);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"begin", "drag", "end"}));

    Tap({50, 50});  // a plain tap on the row still clicks it
    EXPECT_EQ(c.clicks, 1);
}

// Records the screen-wide gestures.
class GestureRecorder : public Behaviour, public DoubleTapHandler, public PinchHandler {
public:
    int doubleTaps = 0, pinchEnds = 0;
    std::vector<PinchEvent> pinches;
    void OnDoubleTap(const PointerEvent&) override { ++doubleTaps; }
    void OnPinch(const PinchEvent& e) override { pinches.push_back(e); }
    void OnPinchEnd() override { ++pinchEnds; }
};

TEST_F(UiEventsTest, DoubleTapAnywhereReachesEveryHandler) {
    MakeEventSystem();
    // These are plain objects with no canvas or graphic, so the gesture has to reach them without
    // a hit test.
    auto* first = GameObject::Create("One")->AddComponent<GestureRecorder>();
    auto* second = GameObject::Create("Two")->AddComponent<GestureRecorder>();
    Tap({10, 10});
    EXPECT_EQ(first->doubleTaps, 0);
    // The tap count of 2 comes with the touch event itself, so the test does not depend on the
    // time between taps.
    TouchFrame(0, TouchPhase::Began, {10, 10}, 2);
    TouchFrame(0, TouchPhase::Ended, {10, 10});
    EXPECT_EQ(first->doubleTaps, 1);
    EXPECT_EQ(second->doubleTaps, 1);
}

TEST_F(UiEventsTest, PinchReportsSpreadingAndClosing) {
    MakeEventSystem();
    auto* rec = GameObject::Create("Pinch")->AddComponent<GestureRecorder>();
    // Both fingers are queued before one frame advance. Using TouchFrame for each would put a
    // frame between them, and in the moves below that would report an extra step at 150 px apart.
    Input::QueueTouch(0, TouchPhase::Began, {500, 300});
    Input::QueueTouch(1, TouchPhase::Began, {600, 300});
    Headless::AdvanceFrames(1);
    Input::QueueTouch(0, TouchPhase::Moved, {450, 300});
    Input::QueueTouch(1, TouchPhase::Moved, {650, 300});
    Headless::AdvanceFrames(1);  // 100 -> 200 apart
    Headless::AdvanceFrames(1);  // held still: no step
    Input::QueueTouch(1, TouchPhase::Moved, {550, 300});
    Headless::AdvanceFrames(1);  // 200 -> 100
    ASSERT_EQ(rec->pinches.size(), 2u);
    EXPECT_FLOAT_EQ(rec->pinches[0].scaleStep, 2.f);
    EXPECT_FLOAT_EQ(rec->pinches[0].totalScale, 2.f);
    // The centre is the midpoint of the fingers: (450 + 650) / 2 = 550.
    EXPECT_EQ(rec->pinches[0].center, Vector2(550, 300));
    // The step is measured against the previous distance, 100 / 200 = 0.5, while the total is
    // measured against the distance at the start, 100 / 100 = 1.
    EXPECT_FLOAT_EQ(rec->pinches[1].scaleStep, 0.5f);
    EXPECT_FLOAT_EQ(rec->pinches[1].totalScale, 1.f);
    EXPECT_EQ(rec->pinchEnds, 0);
    // Lifting one of the two fingers is enough to end the pinch; the other may go on moving
    // without reporting anything.
    TouchFrame(1, TouchPhase::Ended, {550, 300});
    EXPECT_EQ(rec->pinchEnds, 1);
    TouchFrame(0, TouchPhase::Moved, {300, 300});
    EXPECT_EQ(rec->pinches.size(), 2u) << "one finger is no pinch";
}

}  // namespace
