#pragma once
// Interface controls: buttons, sliders, drop-down lists, text fields and the scroll
// strip. Each sits on an element whose graphic takes the pointer hits (see
// ui_events.h) and keeps the state the renderer shows and the tests read.

#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/ui_events.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

// A pressable element. A non-interactable button still takes the hits on its graphic
// (nothing behind it is pressed) but does nothing with them.
class Button : public Behaviour, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    bool interactable = true;  // false: shown disabled, ignores presses
    Event<> onClick;           // a touch pressed and ended over the button

    // Held down by a touch now (false while not interactable).
    bool pressed() const { return pressed_ && interactable; }
    // Drawn as disabled.
    bool disabled() const { return !interactable; }
    // Clicks it as a touch would (the automation driver and key shortcuts); ignored when not interactable.
    void Click();

    // Event handlers (ui_events.h); a switched-off button is no longer pressed.
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

enum class SliderDirection { LeftToRight, BottomToTop };

// A value between minValue and maxValue, set by pressing or dragging along the element.
class Slider : public Behaviour, public PointerDownHandler, public DragHandler {
public:
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Event<float> onValueChanged;  // the value changed (not called when it stays the same)

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // Sets the range (swapped if given upside down) and clamps the value into it.
    void SetRange(float minValue, float maxValue);
    bool wholeNumbers() const { return wholeNumbers_; }
    // Rounds the value to whole numbers from now on.
    void SetWholeNumbers(bool whole);
    float value() const { return value_; }
    // Sets the value, clamped to the range and rounded if whole; notifies a change.
    void SetValue(float value);
    // The same without notifying (restoring stored settings).
    void SetValueWithoutNotify(float value);
    // The value as 0..1 of the range (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    // Event handlers: a press or a drag sets the value from the touch along the element.
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    bool DragsAtOnce() const override { return true; }

private:
    float Constrain(float value) const;
    void SetFromScreenPoint(Vector2 point);
    float minValue_ = 0.f, maxValue_ = 1.f, value_ = 0.f;
    bool wholeNumbers_ = false;
};

// A choice of one option from a list, opened by a click.
class Dropdown : public Behaviour, public PointerClickHandler {
public:
    bool interactable = true;
    std::vector<std::string> options;  // the texts of the choices, in order
    Ref<Text> captionText;             // shows the chosen option, if set
    Event<int> onValueChanged;         // the chosen index changed

    // The chosen index, within the options (0 when there are none).
    int value() const;
    // Chooses option `index`, clamped to the options; notifies a change.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // The list of options is showing.
    bool expanded() const { return expanded_; }
    // Chooses an option from the open list and closes it.
    void Select(int index);
    // Shows the chosen option's text in the caption (after the options were changed).
    void RefreshShownValue();

    // Event handlers: a click opens or closes the list; switching off closes it.
    void OnPointerClick(const PointerEvent& event) override;
    void OnDisable() override { expanded_ = false; }

private:
    int Constrain(int index) const;
    int value_ = 0;
    bool expanded_ = false;
};

// A one-line text entry. Typed text arrives from the back end through InsertText.
class InputField : public Behaviour, public PointerClickHandler {
public:
    bool interactable = true;
    Ref<Text> textComponent;      // shows the text, if set
    Event<std::string> onValueChanged;  // the text changed
    Event<std::string> onEndEdit;       // editing ended (focus left, or submitted)

    const std::string& text() const { return text_; }
    // Replaces the text: malformed UTF-8 is replaced, then cut to the limit; notifies a change.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    // Most code points the text may hold; 0 = no limit.
    int characterLimit() const { return characterLimit_; }
    // Sets the limit (negative counts as 0) and cuts the text to it.
    void SetCharacterLimit(int codePoints);

    // Typed characters (UTF-8) appended at the end while focused; what passes the limit is dropped.
    void InsertText(std::string_view typed);
    // Removes the last code point while focused.
    void Backspace();
    bool isFocused() const { return focused() == this; }
    // Takes the keyboard focus (ends editing in another field).
    void Focus();
    // Leaves the focus, reporting onEndEdit; nothing when not focused.
    void EndEdit();
    // The field being typed in, or null.
    static InputField* focused();

    // Event handlers: a click focuses; switching off ends the edit.
    void OnPointerClick(const PointerEvent& event) override;
    void OnDisable() override { EndEdit(); }

private:
    std::string Constrain(std::string_view text) const;
    void Show();
    std::string text_;
    int characterLimit_ = 0;
};

// A viewport whose content element stacks its active children in a row or a column,
// with a scroll position the touch drags.
class ScrollStrip : public Behaviour, public DragHandler {
public:
    Ref<RectTransform> content;  // the stacking element, a child of this viewport
    bool horizontal = true;      // false: a column, first child at the top
    float spacing = 0.f;         // canvas units between neighbours
    bool clipsContent = true;    // content outside the viewport takes no hits (and is not drawn)
    Event<float> onScroll;       // the scroll position changed

    // Lays the children out again and clamps the scroll; runs every LateUpdate too.
    void Rebuild();
    // Content units scrolled from the start (0 shows the first child).
    float scrollPosition() const { return scroll_; }
    // Scrolls, clamped to 0..maxScroll().
    void SetScrollPosition(float position);
    // How far the content reaches past the viewport (0 when it fits).
    float maxScroll() const;
    // The scroll as 0..1 of maxScroll (0 when it fits).
    float normalizedPosition() const;

    // Event handler: a drag along the strip scrolls it.
    void OnDrag(const PointerEvent& event) override;
    void LateUpdate() override { Rebuild(); }

private:
    void ApplyScroll();
    float scroll_ = 0.f;
    float contentLength_ = 0.f;
};
