#pragma once
// Playing the interface without a pointer: a focus that the keys (or a game
// controller's D-pad, which plays as the arrows) move between the controls a touch
// could press now, a press of the focused control, and key shortcuts for controls.
//
// Focusable: an active, enabled, interactable Button, InputField, Slider or Dropdown,
// not below a NoFocus element, whose rectangle has a size and that a touch at its centre
// would reach (so a dialog's backdrop keeps the focus inside the dialog, and hidden or
// covered controls are skipped). A control inside a FocusScroller counts as reached when
// the scroller's own centre is: the scroller brings the control into view when the
// focus lands on it.
//
// Keys: the arrows move to the nearest focusable control that way; Tab and Shift+Tab
// go to the next and previous in reading order (rows from the top, left to right),
// wrapping around. Return or Space presses the focused control: a button clicks, a text
// field takes the typing, a drop-down list steps to its next option; on a slider the
// left and right arrows move its value a tenth of its range instead of the focus.
// Escape is not read here: it is the back key, which the scenes' back handlers read.
//
// When the focused control stops being focusable (its panel closed, a dialog opened over
// it) the focus moves to the first focusable control marked `FocusStart`, else to the
// first in reading order; a control that was only covered gets the focus back once it
// is uncovered, unless the player moved the focus since. The highlight is drawn once a navigation key has been pressed
// and stays until a touch begins, so pointer players never see it.

#include <vector>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

// Marks an element whose subtree the focus never enters (in-play controls that have keys
// of their own).
class NoFocus : public Component {};

// Marks the control the focus starts on when its panel opens: on the control itself, or
// on a child that is shown only on the one control to start on.
class FocusStart : public Component {};

// An element that scrolls its content, asked to show a descendant the focus moved to.
struct FocusScroller {
    virtual ~FocusScroller() = default;
    // Scroll so that `child` (a descendant) is in view.
    virtual void ScrollIntoView(const RectTransform& child) = 0;
};

// The focus of a scene. One per scene, best beside its EventSystem; runs right after it.
class FocusNavigator : public Behaviour {
public:
    static constexpr float kSliderStepFraction = 0.1f;  // one arrow press on a slider

    SpriteRef highlightSprite;              // the outline drawn over the focused control
    Color highlightColor{1, 1, 1, 1};
    float highlightPaddingPixels = 8.f;     // the outline stands out this far around the control

    // The live navigator, or null.
    static FocusNavigator* current();
    // Whether `element` is focusable now (see the top of this file).
    static bool IsFocusable(const GameObject& element);
    // Every focusable control in reading order.
    static std::vector<GameObject*> FocusableInReadingOrder();
    // Whether a touch at `element`'s centre would reach it (or its scroller), the rule the
    // focus and the key shortcuts share.
    static bool IsReachable(const GameObject& element);

    // The focused control, or null when nothing is focusable.
    GameObject* focused() const { return focused_.Get(); }
    // Moves the focus to `element` if it is focusable; false (focus kept) otherwise.
    bool Focus(GameObject* element);
    // Whether the highlight is showing.
    bool highlightShown() const;

    // Engine callbacks: keys in Update, the highlight follows the control in LateUpdate.
    int ExecutionOrder() const override { return -9990; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    enum class Direction { Up, Down, Left, Right };
    void KeepFocusValid();
    void Move(Direction direction);
    void Step(int by);
    void PressFocused();
    bool SliderTakes(Direction direction);
    void EnsureHighlight();

    Ref<GameObject> focused_;
    bool placedByNavigator_ = false;       // the focus was put there for the player, not moved by them
    std::vector<Ref<GameObject>> covered_;  // focused controls a dialog covered, newest last
    Ref<GameObject> highlight_;  // root of the outline's own canvas
    Ref<Image> outline_;
    bool navigating_ = false;    // a navigation key was pressed since the last touch
};

// Plays a control from keys: on a Button a key going down clicks it; on a
// PressReleaseRelay the first key down presses it and the last key up releases it.
// Acts only while the control is reachable (IsReachable), so a covered control is as
// dead to its key as to a touch.
class KeyShortcut : public Behaviour {
public:
    std::vector<KeyCode> keys;

    void Update() override;
    void OnDisable() override;

private:
    bool holding_ = false;
};
