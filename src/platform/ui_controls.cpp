/*
 * Turns pointer events into state changes on the controls and announces them to listeners. Slider,
 * Dropdown and InputField pass each new value through their Constrain before storing it, and the
 * notifying setters compare the stored value before and after, so a request that changes nothing
 * stays silent. The fields share one focus reference, so at most one is being edited. ScrollStrip
 * measures its content in Rebuild, and its scroll limit rests on that measurement.
 */
#include "platform/ui_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/utf8.h"

// ---- Button --------------------------------------------------------------------

void Button::Click() {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (interactable) pressed_ = true;
}

void Button::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEvent&) { Click(); }

// ---- Slider --------------------------------------------------------------------

float Slider::Constrain(float v) const {
    // NaN would differ even from itself, so once stored it would make SetValue report a change on
    // each call.
    if (std::isnan(v)) v = minValue_;
    v = Clamp(v, minValue_, maxValue_);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::SetRange(float lo, float hi) {
    if (lo > hi) std::swap(lo, hi);
    minValue_ = lo;
    maxValue_ = hi;
    // Both bounds must be in place before the value is stored again. A value of 0.8 given the
    // range 0..0.5 becomes 0.5, and listeners hear of it.
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    SetValue(value_);
}

void Slider::SetValue(float v) {
    float old = value_;
    SetValueWithoutNotify(v);
    if (value_ != old) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = Constrain(v); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero here.
    return maxValue_ > minValue_ ? (value_ - minValue_) / (maxValue_ - minValue_) : 0.f;
}

void Slider::SetNormalizedValue(float normalized) {
    // With a range of 10..20, 0.25 gives 10 + 10 * 0.25 = 12.5.
    SetValue(minValue_ + (maxValue_ - minValue_) * Clamp(normalized, 0.f, 1.f));
}

void Slider::SetFromScreenPoint(Vector2 point) {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!interactable || !rt) return;
    Rect r = rt->ScreenRect();
    int axis = direction == SliderDirection::LeftToRight ? 0 : 1;
    float length = r.size()[axis];
    if (length <= 0) return;
    // A rectangle starting at 100 and 200 long turns a touch at 150 into 0.25. A drag past either
    // end gives a number outside 0..1, which SetNormalizedValue clamps.
    SetNormalizedValue((point[axis] - r.min()[axis]) / length);
}

void Slider::OnPointerDown(const PointerEvent& event) { SetFromScreenPoint(event.position); }
void Slider::OnDrag(const PointerEvent& event) { SetFromScreenPoint(event.position); }

// ---- Dropdown ------------------------------------------------------------------

int Dropdown::Constrain(int index) const {
    // Without options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options.empty()) return 0;
    return std::clamp(index, 0, int(options.size()) - 1);
}

// The options are public and may shrink after a choice, so the stored index is clamped again on
// each read.
int Dropdown::value() const { return Constrain(value_); }

void Dropdown::SetValue(int index) {
    // The old index is the clamped one. If five options shrank to two while 4 was stored, old is
    // 1, and choosing 1 notifies nobody.
    int old = value();
    SetValueWithoutNotify(index);
    if (value_ != old) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Constrain(index);
    RefreshShownValue();
}

void Dropdown::Select(int index) {
    // Closed before the value is set, so listeners already see the list shut.
    expanded_ = false;
    SetValue(index);
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.Get())
        caption->text = options.empty() ? std::string() : options[size_t(value())];
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (interactable) expanded_ = !expanded_;
}

// ---- InputField ----------------------------------------------------------------

namespace {
Ref<InputField>& FocusedField() {
    static Ref<InputField> field;
    return field;
}
}  // namespace

InputField* InputField::focused() { return FocusedField().Get(); }

std::string InputField::Constrain(std::string_view t) const {
    // Sanitizing comes first, so the limit is applied to text that is already well formed.
    std::string clean = Utf8::Sanitize(t);
    if (characterLimit_ > 0) clean = Utf8::Truncate(clean, size_t(characterLimit_));
    return clean;
}

void InputField::Show() {
    if (Text* shown = textComponent.Get()) shown->text = text_;
}

void InputField::SetText(std::string_view t) {
    std::string old = text_;
    SetTextWithoutNotify(t);
    if (text_ != old) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string_view t) {
    // Constrain builds a separate string before the assignment, so the argument may be a view of
    // text_ itself, as it is when SetCharacterLimit calls SetText.
    text_ = Constrain(t);
    Show();
}

void InputField::SetCharacterLimit(int codePoints) {
    characterLimit_ = std::max(codePoints, 0);
    SetText(text_);
}

void InputField::InsertText(std::string_view typed) {
    if (!isFocused() || !interactable) return;
    // The joined text is cut as a whole: with a limit of 5, typing "xyz" after "abcd" leaves
    // "abcdx".
    SetText(text_ + std::string(typed));
}

void InputField::Backspace() {
    if (!isFocused() || !interactable) return;
    SetText(Utf8::DropLast(text_));
}

void InputField::Focus() {
    if (!interactable || !isActiveAndEnabled() || isFocused()) return;
    // The other field must end its edit while it still holds the focus, because EndEdit does
    // nothing for an unfocused field.
    if (InputField* other = focused()) other->EndEdit();
    FocusedField() = this;
}

void InputField::EndEdit() {
    if (!isFocused()) return;
    // Cleared before the event, so a listener that calls EndEdit again stops at the check above
    // instead of recursing.
    FocusedField() = nullptr;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEvent&) { Focus(); }

// ---- ScrollStrip ---------------------------------------------------------------

void ScrollStrip::Rebuild() {
    RectTransform* box = content.Get();
    auto* viewport = dynamic_cast<RectTransform*>(&transform());
    if (!box || !viewport) return;
    Vector2 view = viewport->size();
    // Chosen: the strip owns the stacking geometry: content and rows hang from the top left.
    if (box->anchorMin() != Vector2(0, 1) || box->anchorMax() != Vector2(0, 1)) box->SetAnchors({0, 1}, {0, 1});
    if (box->pivot() != Vector2(0, 1)) box->SetPivot({0, 1});
    // The running offset along the strip. Three children 40 long with spacing 10 land at 0, 50 and
    // 100, and the content is 140 long.
    float along = 0.f;
    bool first = true;
    for (int i = 0; i < box->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(box->GetChild(i));
        // Inactive children take neither room nor spacing, so the rest close up.
        if (!child || !child->gameObject().activeSelf()) continue;
        if (!first) along += spacing;
        first = false;
        if (child->anchorMin() != Vector2(0, 1) || child->anchorMax() != Vector2(0, 1))
            child->SetAnchors({0, 1}, {0, 1});
        if (child->pivot() != Vector2(0, 1)) child->SetPivot({0, 1});
        Vector2 scale(child->localScale());
        if (horizontal) {
            child->SetAnchoredPosition({along, 0});
            // A child takes its scaled size: 100 units at scale 0.5 advance the offset by 50.
            along += child->size().x * scale.x;
        } else {
            // Canvas y grows upwards, so later rows need more negative positions.
            child->SetAnchoredPosition({0, -along});
            along += child->size().y * scale.y;
        }
    }
    // Stored before SetScrollPosition below, whose limit comes from maxScroll and so from this
    // length.
    contentLength_ = along;
    Vector2 contentSize = horizontal ? Vector2(along, view.y) : Vector2(view.x, along);
    if (box->sizeDelta() != contentSize) box->SetSizeDelta(contentSize);
    // Content may have shrunk. With a view of 200, going from 500 to 400 long pulls a scroll of
    // 300 back to 200 and fires onScroll.
    SetScrollPosition(scroll_);
}

float ScrollStrip::maxScroll() const {
    auto* viewport = dynamic_cast<RectTransform*>(&transform());
    if (!viewport) return 0.f;
    float view = viewport->size()[horizontal ? 0 : 1];
    return std::max(0.f, contentLength_ - view);
}

float ScrollStrip::normalizedPosition() const {
    float most = maxScroll();
    return most > 0 ? scroll_ / most : 0.f;
}

void ScrollStrip::SetScrollPosition(float position) {
    float old = scroll_;
    scroll_ = std::isnan(position) ? 0.f : Clamp(position, 0.f, maxScroll());
    // Runs even when the scroll is unchanged, so each Rebuild also puts the content back in its
    // place.
    ApplyScroll();
    if (scroll_ != old) onScroll.Invoke(scroll_);
}

void ScrollStrip::ApplyScroll() {
    if (RectTransform* box = content.Get())
        box->SetAnchoredPosition(horizontal ? Vector2(-scroll_, 0) : Vector2(0, scroll_));
}

void ScrollStrip::OnDrag(const PointerEvent& event) {
    auto* viewport = dynamic_cast<RectTransform*>(&transform());
    if (!viewport) return;
    Vector2 pixelsPerUnit = viewport->ScreenScale();
    // The delta is in pixels and the scroll in canvas units. Dragging 30 pixels left at 2 pixels
    // per unit scrolls forward by 15, so the content follows the finger.
    if (horizontal && pixelsPerUnit.x != 0) SetScrollPosition(scroll_ - event.delta.x / pixelsPerUnit.x);
    if (!horizontal && pixelsPerUnit.y != 0) SetScrollPosition(scroll_ + event.delta.y / pixelsPerUnit.y);
}
