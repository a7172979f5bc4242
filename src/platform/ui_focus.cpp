/*
 * Keeps a keyboard focus on one control at a time and lets keys play the interface as touches
 * would. Each frame the current navigator's Update first repairs the focus, then turns at most one
 * key action into a step, a move, a slider change or a press; LateUpdate then lays the outline
 * over the result. Candidates are gathered afresh on each move from the active behaviours and
 * filtered by a raycast at their centre, so what covers a control also hides it from the keys. Key
 * shortcuts share that reachability test but not the focus itself.
 */
#include "platform/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine_internal.h"
#include "platform/screen.h"
#include "platform/ui_controls.h"
#include "platform/ui_events.h"
#include "platform/ui_press_release.h"

namespace {

// Over every other canvas, so the outline is never hidden by what it marks.
constexpr int kHighlightSortingOrder = 30000;
// Centres closer than this in height read as one row.
constexpr float kRowTolerancePixels = 24.f;
// A control off the axis of a move counts this many times its sideways distance.
constexpr float kSidewaysWeight = 2.f;

// Holds the enabled navigators in the order they were enabled. The entries are weak in effect: one
// can read as null once its object is gone, so readers test each before using it.
std::vector<Ref<FocusNavigator>>& Navigators() {
    static std::vector<Ref<FocusNavigator>> navigators;
    return navigators;
}

RectTransform* RectOf(const GameObject& element) {
    return detail::ComponentCast<RectTransform>(&element.transform());
}

// The identity test comes first so that an object counts as at itself, whatever IsChildOf says of
// that case.
bool IsAtOrBelow(const GameObject& object, const GameObject& ancestor) {
    return &object == &ancestor || object.transform().IsChildOf(ancestor.transform());
}

// The first active, enabled control found decides, in the order below. A disabled component is
// passed over, so another control on the same object can still answer.
bool Interactable(const GameObject& element) {
    if (auto* b = element.GetComponent<Button>(); b && b->isActiveAndEnabled()) return b->interactable;
    if (auto* f = element.GetComponent<InputField>(); f && f->isActiveAndEnabled()) return f->interactable;
    if (auto* s = element.GetComponent<Slider>(); s && s->isActiveAndEnabled()) return s->interactable;
    if (auto* d = element.GetComponent<Dropdown>(); d && d->isActiveAndEnabled()) return d->interactable;
    return false;
}

// The nearest scroller at or above `element`, with its object.
FocusScroller* ScrollerAbove(const GameObject& element, GameObject*& owner) {
    // The walk starts at the element itself. `owner` is written only on a find, so callers set it
    // to null beforehand and read null as "no scroller".
    for (Transform* t = &element.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* s = detail::ComponentCast<FocusScroller>(c.get())) {
                owner = &t->gameObject();
                return s;
            }
    return nullptr;
}

bool OnScreen(Vector2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= float(Screen::width) && p.y <= float(Screen::height);
}

Vector2 CentreOf(const GameObject& element) {
    RectTransform* rt = RectOf(element);
    return rt ? rt->ScreenRect().center() : Vector2{0, 0};
}

// Marked itself, or through a shown child (a list's "selected" marker).
bool IsStart(const GameObject& element) {
    // Looks one level down only, so a marker deeper in the subtree does not count, and one on a
    // hidden child is ignored.
    if (element.GetComponent<FocusStart>()) return true;
    for (int i = 0; i < element.transform().childCount(); ++i) {
        const GameObject& child = element.transform().GetChild(i)->gameObject();
        if (child.activeInHierarchy() && child.GetComponent<FocusStart>()) return true;
    }
    return false;
}

}  // namespace

// Probes with a real raycast instead of comparing canvases, so anything that would take the touch
// counts as a cover. Inside a scroller the scroller's centre is probed in place of the element's:
// a row scrolled out of view still qualifies, because Focus can bring it into view.
bool FocusNavigator::IsReachable(const GameObject& element) {
    RectTransform* rt = RectOf(element);
    if (!rt || !element.activeInHierarchy()) return false;
    Rect r = rt->ScreenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    GameObject* owner = nullptr;
    ScrollerAbove(element, owner);
    const GameObject& probed = owner ? *owner : element;
    RectTransform* probedRect = RectOf(probed);
    if (!probedRect) return false;
    Vector2 probe = probedRect->ScreenRect().center();
    if (!OnScreen(probe)) return false;
    GameObject* hit = EventSystem::Raycast(probe);
    // The hit is often a child, such as a button's label, so anything at or below the probed
    // object passes. A hit on another branch means something lies over it.
    return hit && IsAtOrBelow(*hit, probed);
}

// NoFocus is looked for on the element and up through its ancestors. The raycast comes last, as
// the costliest of the tests.
bool FocusNavigator::IsFocusable(const GameObject& element) {
    if (!element.activeInHierarchy() || !Interactable(element)) return false;
    for (const Transform* t = &element.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<NoFocus>()) return false;
    return IsReachable(element);
}

std::vector<GameObject*> FocusNavigator::FocusableInReadingOrder() {
    std::vector<GameObject*> found;
    detail::ForEachActiveBehaviour([&](Behaviour& b) {
        if (!detail::ComponentCast<Button>(&b) && !detail::ComponentCast<InputField>(&b) &&
            !detail::ComponentCast<Slider>(&b) && !detail::ComponentCast<Dropdown>(&b))
            return;
        GameObject* element = &b.gameObject();
        // An object carrying several control components is visited once for each, but must appear
        // once or Step would stop on it twice.
        if (std::find(found.begin(), found.end(), element) == found.end()) found.push_back(element);
    });
    // Comes before the filter and the sorts, since both read screen rectangles.
    Canvas::RefreshAll();
    std::erase_if(found, [](GameObject* e) { return !IsFocusable(*e); });

    // Rows from the top, each left to right.
    std::stable_sort(found.begin(), found.end(),
                     [](GameObject* a, GameObject* b) { return CentreOf(*a).y > CentreOf(*b).y; });
    std::vector<GameObject*> ordered;
    for (size_t rowStart = 0; rowStart < found.size();) {
        size_t rowEnd = rowStart + 1;
        // The row is measured from its topmost control, not from neighbour to neighbour. Centres
        // at heights 100, 80 and 70 give a row of 100 and 80, and 70 starts the next: it is 30
        // below the top, over the tolerance, though only 10 below its neighbour.
        const float rowY = CentreOf(*found[rowStart]).y;
        while (rowEnd < found.size() && rowY - CentreOf(*found[rowEnd]).y <= kRowTolerancePixels) ++rowEnd;
        std::vector<GameObject*> row(found.begin() + long(rowStart), found.begin() + long(rowEnd));
        std::stable_sort(row.begin(), row.end(),
                         [](GameObject* a, GameObject* b) { return CentreOf(*a).x < CentreOf(*b).x; });
        ordered.insert(ordered.end(), row.begin(), row.end());
        rowStart = rowEnd;
    }
    return ordered;
}

// With several navigators enabled, the earliest enabled one wins and the others idle, since Update
// and LateUpdate return at once for them.
FocusNavigator* FocusNavigator::current() {
    for (Ref<FocusNavigator>& n : Navigators())
        if (n && n->isActiveAndEnabled()) return n.Get();
    return nullptr;
}

// Nothing changes on failure, which Move relies on when it passes null for "no candidate".
// placedByNavigator_ is left to the callers.
bool FocusNavigator::Focus(GameObject* element) {
    if (!element || !IsFocusable(*element)) return false;
    focused_ = element;
    GameObject* owner = nullptr;
    if (FocusScroller* scroller = ScrollerAbove(*element, owner))
        if (RectTransform* rt = RectOf(*element)) scroller->ScrollIntoView(*rt);
    return true;
}

bool FocusNavigator::highlightShown() const {
    return outline_ && outline_->gameObject().activeInHierarchy();
}

void FocusNavigator::OnEnable() {
    std::erase_if(Navigators(), [](const Ref<FocusNavigator>& n) { return !n; });
    Navigators().push_back(this);
}

// The outline is hidden here because LateUpdate, which would otherwise hide it, no longer runs its
// course for a disabled navigator.
void FocusNavigator::OnDisable() {
    std::erase_if(Navigators(), [this](const Ref<FocusNavigator>& n) { return !n || n.Get() == this; });
    if (outline_) outline_->gameObject().SetActive(false);
}

// The highlight is a root object of its own, not a child of the navigator, so it has to be
// destroyed explicitly.
void FocusNavigator::OnDestroy() {
    if (highlight_) Destroy(highlight_.Get());
}

// Example: the focus is on A when a dialog covers it. A goes onto covered_, and the dialog's start
// control B is focused with placedByNavigator_ set. When the dialog closes, A is focusable again
// and is taken back from covered_, even if the player had moved within the dialog, because the
// control focused there is no longer valid.
void FocusNavigator::KeepFocusValid() {
    // Controls that were only covered are kept, newest last; hidden ones are forgotten.
    std::erase_if(covered_, [](const Ref<GameObject>& c) { return !c || !c->activeInHierarchy(); });
    const bool valid = focused_ && IsFocusable(*focused_);
    // What a dialog covered takes the focus back when the dialog goes, unless the player
    // has moved it since it was placed.
    if (!covered_.empty() && (!valid || placedByNavigator_) && IsFocusable(*covered_.back())) {
        focused_ = covered_.back();
        covered_.pop_back();
        placedByNavigator_ = false;
        return;
    }
    // A start control that appears late (a list sliding in) still takes a focus that was
    // only put somewhere for want of it.
    const bool settled = valid && (!placedByNavigator_ || IsStart(*focused_));
    if (settled) return;
    // Still active but not focusable means covered or switched off, so it may come back; an
    // inactive control is not remembered.
    if (!valid && focused_ && focused_->activeInHierarchy()) covered_.push_back(focused_);
    std::vector<GameObject*> all = FocusableInReadingOrder();
    auto start = std::find_if(all.begin(), all.end(), [](GameObject* e) { return IsStart(*e); });
    // A valid focus that was only placed stays put while no start control exists, instead of
    // jumping to the first in reading order.
    if (valid && start == all.end()) return;
    // Cleared first, because with no candidates the focus must end up null, not on a stale
    // control.
    focused_ = nullptr;
    if (all.empty()) return;
    Focus(start != all.end() ? *start : all.front());
    placedByNavigator_ = true;
}

// Lower scores win. Moving right from (0, 0), a control at (100, 0) scores 100, while one at (60,
// 30) scores 60 + 2 * 30 = 120, so the aligned one is chosen though the other is nearer.
void FocusNavigator::Move(Direction direction) {
    GameObject* from = focused_.Get();
    if (!from) return;
    const Vector2 origin = CentreOf(*from);
    const Vector2 axis = direction == Direction::Up     ? Vector2{0, 1}
                         : direction == Direction::Down ? Vector2{0, -1}
                         : direction == Direction::Left ? Vector2{-1, 0}
                                                        : Vector2{1, 0};
    GameObject* best = nullptr;
    float bestScore = 0.f;
    for (GameObject* candidate : FocusableInReadingOrder()) {
        if (candidate == from) continue;
        const Vector2 d = CentreOf(*candidate) - origin;
        const float along = glm::dot(d, axis);
        // Drops controls behind the origin or level with it, within a pixel.
        if (along <= 1.f) continue;
        const float sideways = std::fabs(glm::dot(d, Vector2{axis.y, -axis.x}));
        const float score = along + kSidewaysWeight * sideways;
        // The strict comparison leaves a tie with the control earlier in reading order.
        if (!best || score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    Focus(best);
}

void FocusNavigator::Step(int by) {
    std::vector<GameObject*> all = FocusableInReadingOrder();
    if (all.empty()) return;
    auto at = std::find(all.begin(), all.end(), focused_.Get());
    const int count = int(all.size());
    // When the focus is not in the list, -1 makes a forward step land on the first control, and 0
    // makes a backward step land on the last.
    const int index = at == all.end() ? (by > 0 ? -1 : 0) : int(at - all.begin());
    // Adding count before the second remainder is needed because % keeps the sign in C++: with 5
    // controls, stepping back from 0 gives -1, then 4.
    Focus(all[size_t(((index + by) % count + count) % count)]);
}

// Returns true whenever an interactable slider has the focus, whatever the value does, so left and
// right never leave it; up and down still move on. For a range of 0 to 50 one press changes the
// value by 5.
bool FocusNavigator::SliderTakes(Direction direction) {
    if (direction != Direction::Left && direction != Direction::Right) return false;
    auto* slider = focused_ ? focused_->GetComponent<Slider>() : nullptr;
    if (!slider || !slider->interactable) return false;
    const float step = (slider->maxValue() - slider->minValue()) * kSliderStepFraction;
    slider->SetValue(slider->value() + (direction == Direction::Right ? step : -step));
    return true;
}

void FocusNavigator::PressFocused() {
    GameObject* element = focused_.Get();
    if (!element) return;
    if (auto* button = element->GetComponent<Button>()) {
        button->Click();
    } else if (auto* field = element->GetComponent<InputField>()) {
        field->Focus();
    } else if (auto* list = element->GetComponent<Dropdown>(); list && !list->options.empty()) {
        // Wraps to the first option: with 3 options, value 2 gives 0. The check for empty options
        // above keeps the remainder from dividing by zero.
        list->SetValue((list->value() + 1) % int(list->options.size()));
    }
}

void FocusNavigator::Update() {
    if (current() != this) return;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began) navigating_ = false;
    // Runs after the touches and before the keys, so a key acts on a control that is focusable in
    // this very frame.
    KeepFocusValid();

    const bool shift = Input::GetKey(KeyCode::Shift);
    const bool tab = Input::GetKeyDown(KeyCode::Tab);
    const bool enter = Input::GetKeyDown(KeyCode::Return);
    const bool press = enter || Input::GetKeyDown(KeyCode::Space);
    struct Arrow {
        KeyCode key;
        Direction direction;
    };
    const Arrow arrows[] = {{KeyCode::UpArrow, Direction::Up},
                            {KeyCode::DownArrow, Direction::Down},
                            {KeyCode::LeftArrow, Direction::Left},
                            {KeyCode::RightArrow, Direction::Right}};
    const Arrow* arrow = nullptr;
    // With several arrows going down in one frame, the last in the table wins.
    for (const Arrow& a : arrows)
        if (Input::GetKeyDown(a.key)) arrow = &a;
    if (!tab && !press && !arrow) return;
    if (!focused_) return;

    // Chosen: while the focus is hidden, the first key only shows it, so the player sees
    // what a press would press before anything is pressed.
    if (!navigating_) {
        navigating_ = true;
        return;
    }
    // While a field takes the typing, Return finishes it and only Tab leaves it.
    if (InputField* typing = InputField::focused()) {
        if (enter && !tab) typing->EndEdit();
        // Arrows and Space belong to the typing here, so they neither move the focus nor press
        // anything.
        if (!tab) return;
        typing->EndEdit();
    }
    // From here the focus counts as the player's own, so KeepFocusValid will not swap a valid one
    // for a start control that appears late.
    if (tab || arrow) placedByNavigator_ = false;
    if (tab)
        Step(shift ? -1 : 1);
    else if (arrow && !SliderTakes(arrow->direction))
        Move(arrow->direction);
    else if (press)
        PressFocused();
}

void FocusNavigator::EnsureHighlight() {
    if (highlight_) return;
    GameObject* root = GameObject::CreateWith("FocusHighlight", std::make_unique<RectTransform>());
    auto* canvas = root->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->sortingOrder = kHighlightSortingOrder;
    GameObject* outline = GameObject::CreateWith("Outline", std::make_unique<RectTransform>(), &root->transform());
    auto* rt = static_cast<RectTransform*>(&outline->transform());
    // Anchors and pivot at the bottom left, on a canvas of constant pixel size, let LateUpdate
    // assign screen pixels directly.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    auto* image = outline->AddComponent<Image>();
    // The outline lies on top of the focused control, so if it took hits, the raycast in
    // IsReachable would find it and the control would stop being focusable.
    image->raycastTarget = false;
    outline->SetActive(false);
    highlight_ = root;
    outline_ = image;
}

void FocusNavigator::LateUpdate() {
    if (current() != this) return;
    EnsureHighlight();
    if (!outline_) return;
    GameObject* element = focused_.Get();
    RectTransform* target = element ? RectOf(*element) : nullptr;
    // Tested again because the control may have been covered or hidden since Update.
    const bool show = navigating_ && target && IsFocusable(*element);
    outline_->gameObject().SetActive(show);
    if (!show) return;
    outline_->sprite = highlightSprite;
    outline_->color = highlightColor;
    const Rect r = target->ScreenRect();
    auto* rt = static_cast<RectTransform*>(&outline_->transform());
    // With a padding of 8, a control of 100 x 40 at (50, 60) gets an outline of 116 x 56 at (42,
    // 52).
    rt->SetAnchoredPosition(r.min() - Vector2{highlightPaddingPixels, highlightPaddingPixels});
    rt->SetSizeDelta(r.size() + 2.f * Vector2{highlightPaddingPixels, highlightPaddingPixels});
}

// ---- KeyShortcut ---------------------------------------------------------------

void KeyShortcut::Update() {
    // The keys act as one: a second key going down during a hold does not press again, and the
    // hold lasts until none is down. A relay takes precedence, so a Button on the same object is
    // not clicked as well.
    bool anyDown = false, anyHeld = false;
    for (KeyCode key : keys) {
        anyDown = anyDown || Input::GetKeyDown(key);
        anyHeld = anyHeld || Input::GetKey(key);
    }
    if (auto* relay = GetComponent<PressReleaseRelay>()) {
        // Being covered also ends the hold. A key still down when the control is uncovered does
        // not resume it, because a new press needs a key going down.
        if (holding_ && (!anyHeld || !FocusNavigator::IsReachable(gameObject()))) {
            holding_ = false;
            relay->Hold(false);
        } else if (!holding_ && anyDown && FocusNavigator::IsReachable(gameObject())) {
            holding_ = true;
            relay->Hold(true);
        }
        return;
    }
    if (!anyDown) return;
    if (auto* button = GetComponent<Button>(); button && FocusNavigator::IsReachable(gameObject())) button->Click();
}

// Update stops while disabled, so the release must be sent here or the relay would stay pressed.
void KeyShortcut::OnDisable() {
    if (!holding_) return;
    holding_ = false;
    if (auto* relay = GetComponent<PressReleaseRelay>()) relay->Hold(false);
}
