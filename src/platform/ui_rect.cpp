/*
 * Turns anchors, pivots and sizes into local positions and screen rectangles, and fits whole trees
 * to the screen. Layout flows downwards: Canvas::Refresh sizes its root element from the screen,
 * WriteLocalPosition places a pivot within the parent, and RelayoutChildren repeats that below.
 * Public reads and writes that depend on the layout refresh the root canvas first, so a new screen
 * size is taken up on demand. Changing anchors, pivot or size also reconciles first, because a
 * move made through Transform has to be measured against the old fields.
 */
#include "platform/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/debug.h"
#include "platform/screen.h"

namespace {

// Borrowed pointers in order of attachment; OnAttached adds to the list and OnDetaching removes.
std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// At least 1 on each axis, so the divisions and logarithms below do not meet a zero screen.
Vector2 ScreenSize() { return {float(std::max(Screen::width, 1)), float(std::max(Screen::height, 1))}; }

}  // namespace

// ---- RectTransform -------------------------------------------------------------

RectTransform::Frame RectTransform::ParentFrame() const {
    // RawSize, not size(): Canvas::Refresh comes through here while laying out, and size() would
    // start a refresh again.
    if (auto* p = detail::ComponentCast<RectTransform>(parent())) return {p->RawSize(), p->pivot_};
    // Chosen: an element with no interface parent is laid out against the screen in pixels.
    return {ScreenSize(), {0, 0}};
}

Vector2 RectTransform::AnchorReference() const {
    Frame f = ParentFrame();
    Vector2 parentMin = -f.pivot * f.size;
    Vector2 lo = parentMin + anchorMin_ * f.size;
    Vector2 hi = parentMin + anchorMax_ * f.size;
    return lo + pivot_ * (hi - lo);
}

// Anchors spanning 0..1 in a parent 200 wide with a sizeDelta of -20 give a width of 180.
Vector2 RectTransform::RawSize() const {
    return (anchorMax_ - anchorMin_) * ParentFrame().size + sizeDelta_;
}

void RectTransform::RefreshCanvas() const {
    if (Canvas* c = canvas()) c->Refresh();
}

Vector2 RectTransform::size() const {
    RefreshCanvas();
    return RawSize();
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    Vector2 lo = -pivot_ * s;
    return {lo.x, lo.y, s.x, s.y};
}

// Before the first write anchoredPosition_ alone holds the place, so there is nothing to fold in.
// Later, a local position or parent differing from the last written one means an outside move, and
// the sum in WriteLocalPosition is run backwards.
void RectTransform::Reconcile() const {
    if (!written_) return;
    Vector3 local = localPosition();
    if (local == writtenLocal_ && parent() == writtenParent_) return;
    anchoredPosition_ = Vector2(local) - AnchorReference();
    writtenLocal_ = local;
    writtenParent_ = parent();
}

void RectTransform::WriteLocalPosition() {
    Vector2 p = AnchorReference() + anchoredPosition_;
    // Layout covers x and y only; depth stays as it was set.
    Vector3 local{p.x, p.y, localPosition().z};
    SetLocalPosition(local);
    writtenLocal_ = local;
    writtenParent_ = parent();
    written_ = true;
}

void RectTransform::ReconcileChain() const {
    std::vector<RectTransform*> chain;
    for (const Transform* t = this; t; t = t->parent()) {
        auto* rt = detail::ComponentCast<RectTransform>(const_cast<Transform*>(t));
        if (!rt) break;
        chain.push_back(rt);
    }
    // Parents come before children. An element already placed is left alone, so a move made
    // through Transform still counts.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!(*it)->written_) (*it)->WriteLocalPosition();
}

void RectTransform::RelayoutChildren() {
    for (int i = 0; i < childCount(); ++i) {
        auto* child = detail::ComponentCast<RectTransform>(GetChild(i));
        if (!child) continue;
        // Takes up a move made through Transform; the write that follows would otherwise put the
        // child back.
        child->Reconcile();
        child->WriteLocalPosition();
        child->RelayoutChildren();
    }
}

void RectTransform::SetAnchorMin(Vector2 anchor) { SetAnchors(anchor, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 anchor) { SetAnchors(anchorMin_, anchor); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    RefreshCanvas();
    Reconcile();
    anchorMin_ = min;
    anchorMax_ = max;
    WriteLocalPosition();
    RelayoutChildren();
}

// The anchored position is kept, so the rectangle shifts: with equal anchors and a width of 100,
// going from pivot x 0.5 to 0 moves it 50 to the right.
void RectTransform::SetPivot(Vector2 pivot) {
    RefreshCanvas();
    Reconcile();
    pivot_ = pivot;
    WriteLocalPosition();
    RelayoutChildren();
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    RefreshCanvas();
    Reconcile();
    sizeDelta_ = sizeDelta;
    WriteLocalPosition();
    RelayoutChildren();
}

Vector2 RectTransform::anchoredPosition() const {
    RefreshCanvas();
    Reconcile();
    return anchoredPosition_;
}

// No Reconcile, since the old position is replaced whole, and no relayout, since children are
// placed relative to this pivot.
void RectTransform::SetAnchoredPosition(Vector2 position) {
    RefreshCanvas();
    anchoredPosition_ = position;
    WriteLocalPosition();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    RefreshCanvas();
    // offsetMin() also reconciles, so anchoredPosition_ is current before it is shifted. With size
    // 100, pivot 0.5 and offset -50 moved to -40, the shift is 10: position +5, size 90, and the
    // far edge stays at 50.
    Vector2 shift = offset - offsetMin();
    anchoredPosition_ += shift * (Vector2(1, 1) - pivot_);
    sizeDelta_ -= shift;
    WriteLocalPosition();
    RelayoutChildren();
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    RefreshCanvas();
    Vector2 shift = offset - offsetMax();
    anchoredPosition_ += shift * pivot_;
    sizeDelta_ += shift;
    WriteLocalPosition();
    RelayoutChildren();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float newSize) {
    RefreshCanvas();
    if (axis != 0 && axis != 1) return;
    Vector2 delta = sizeDelta_;
    // The anchors already supply part of the size: 300 wanted with anchors 0..1 in a parent of 200
    // leaves a delta of 100.
    delta[axis] = newSize - (anchorMax_[axis] - anchorMin_[axis]) * ParentFrame().size[axis];
    SetSizeDelta(delta);
}

Canvas* RectTransform::canvas() const {
    Canvas* root = nullptr;
    // Goes on to the top, so the outermost canvas wins over nested ones.
    for (const Transform* t = this; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

Vector2 RectTransform::ScreenScale() const {
    RefreshCanvas();
    Vector2 scale{1, 1};
    for (const Transform* t = this; t; t = t->parent()) {
        if (!detail::ComponentCast<RectTransform>(t)) break;
        scale *= Vector2(t->localScale());
    }
    return scale;
}

Rect RectTransform::ScreenRect() const {
    RefreshCanvas();
    ReconcileChain();
    // Own units to screen pixels: p -> offset + scale * p, built up the chain.
    Vector2 scale{1, 1}, offset{0, 0};
    for (const Transform* t = this; t; t = t->parent()) {
        if (!detail::ComponentCast<RectTransform>(t)) break;
        Vector2 s(t->localScale());
        // A child offset of 5 inside a parent at 10 with scale 2 becomes 10 + 2 * 5 = 20.
        offset = Vector2(t->localPosition()) + s * offset;
        scale *= s;
    }
    Rect own = rect();
    Vector2 a = offset + scale * own.min();
    Vector2 b = offset + scale * own.max();
    // A negative scale swaps the corners; sorting them keeps width and height from going negative.
    Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// ---- Canvas --------------------------------------------------------------------

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return 1.f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    Vector2 screen = ScreenSize();
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    float match = Clamp(matchWidthOrHeight, 0.f, 1.f);
    // Blending logarithms treats doubling and halving alike: a screen twice as wide and half as
    // high as the reference, matched at 0.5, gives 1.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::Refresh() {
    if (!isRootCanvas()) return;
    auto* rt = detail::ComponentCast<RectTransform>(&transform());
    if (!rt) {
        // An applied scale of 0 marks that the warning was given, so it is not repeated on each
        // refresh.
        if (appliedScale_ != 0.f)
            Debug::LogWarning("canvas on \"" + gameObject().name + "\" has no RectTransform; not laid out");
        appliedScale_ = 0.f;
        return;
    }
    float s = scaleFactor();
    Vector2 screen = ScreenSize();
    if (s == appliedScale_ && screen == appliedScreen_ && rt->written_) return;
    appliedScale_ = s;
    appliedScreen_ = screen;
    // The fields are written directly because the setters would call Refresh again. On a 1920 x
    // 1080 screen at scale 1.5 the root is 1280 x 720 units with its pivot at pixel (960, 540).
    rt->anchorMin_ = rt->anchorMax_ = {0, 0};
    rt->pivot_ = {0.5f, 0.5f};
    rt->sizeDelta_ = screen / s;
    rt->anchoredPosition_ = screen / 2.f;
    rt->SetLocalScale({s, s, 1});
    rt->WriteLocalPosition();
    rt->RelayoutChildren();
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvases())
        if (c->isActiveAndEnabled() && !c->gameObject().destroyPending() && c->isRootCanvas())
            roots.push_back(c);
    // The sort is stable, so canvases of equal order keep their order in the list.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void Canvas::RefreshAll() {
    for (Canvas* c : RootCanvasesInDrawOrder()) c->Refresh();
}

void Canvas::OnAttached() {
    Behaviour::OnAttached();
    Canvases().push_back(this);
}

void Canvas::OnDetaching() {
    std::erase(Canvases(), this);
    Behaviour::OnDetaching();
}
