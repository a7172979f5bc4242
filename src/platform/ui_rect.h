#pragma once
// Interface layout: rectangles anchored in their parent's rectangle, and the
// screen-overlay canvas that scales a reference layout to the screen.
//
// An element's rectangle in its parent: the anchors mark a region of the parent
// (0..1 on each axis); the element's size is that region plus `sizeDelta`; its
// pivot sits at `anchoredPosition` from the pivot-weighted point of the anchor
// region. Sizes and positions are in the element's canvas units (reference
// pixels); the canvas scale turns them into screen pixels, origin bottom left.
//
// The Transform's localPosition is kept equal to the pivot's place in the
// parent, so world positions of interface elements are screen pixels and
// `transform().SetPosition(...)` moves an element as expected: the move is
// folded back into `anchoredPosition` the next time the element is read.

#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

class Canvas;

// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    // Corners, centre and size.
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    Vector2 size() const { return {width, height}; }
    // Whether `p` lies inside, edges included.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// The transform of an interface element. Create elements with
// GameObject::CreateWith(name, std::make_unique<RectTransform>(), parent).
class RectTransform : public Transform {
public:
    // Lower-left anchor, 0..1 of the parent's rectangle; default centre.
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 anchor);
    // Upper-right anchor; equal to anchorMin for a fixed-size element.
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 anchor);
    // Both anchors at once.
    void SetAnchors(Vector2 min, Vector2 max);
    // Point of the rectangle that sits at the anchored position, 0..1; default centre.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot);
    // Size beyond the anchor region, in canvas units; default 100 x 100.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 sizeDelta);
    // Pivot position relative to the anchor point, in the parent's units.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // Lower-left corner relative to the lower-left anchor (the "left"/"bottom" offsets).
    Vector2 offsetMin() const;
    // Moves the lower-left corner, keeping the upper-right one.
    void SetOffsetMin(Vector2 offset);
    // Upper-right corner relative to the upper-right anchor (the "right"/"top" offsets).
    Vector2 offsetMax() const;
    // Moves the upper-right corner, keeping the lower-left one.
    void SetOffsetMax(Vector2 offset);
    // Sets the size along one axis (0 = x, 1 = y) for the current anchors, keeping the pivot put.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle's size in its own units.
    Vector2 size() const;
    // The rectangle in its own units, relative to the pivot.
    Rect rect() const;
    // The rectangle on the screen in pixels (through the parents' scales and the canvas
    // scale; rotations are ignored).
    Rect ScreenRect() const;
    // Screen pixels per own unit on each axis (canvas scale times the scales above).
    Vector2 ScreenScale() const;
    // The root canvas this element is drawn on, or null.
    Canvas* canvas() const;

private:
    friend class Canvas;
    struct Frame {
        Vector2 size;   // parent's rectangle size in parent units
        Vector2 pivot;  // parent's pivot, 0..1
    };
    Frame ParentFrame() const;
    Vector2 RawSize() const;
    void RefreshCanvas() const;
    // The anchor reference point in the parent's pivot-centred units.
    Vector2 AnchorReference() const;
    // Folds a localPosition written through Transform (or a new parent) into anchoredPosition.
    void Reconcile() const;
    // Writes localPosition from the layout fields.
    void WriteLocalPosition();
    // Reconciles every RectTransform from the root down to this one.
    void ReconcileChain() const;
    // Rewrites localPosition of every RectTransform below (their anchors moved).
    void RelayoutChildren();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.f, 100.f};
    mutable Vector2 anchoredPosition_{0, 0};
    mutable Vector3 writtenLocal_{0, 0, 0};  // the localPosition this element last wrote
    mutable const Transform* writtenParent_ = nullptr;
    mutable bool written_ = false;
};

enum class CanvasScaleMode {
    ConstantPixelSize,   // one canvas unit is one screen pixel
    ScaleWithScreenSize, // the reference resolution is fitted to the screen
};

// A screen-overlay canvas on a root element: lays its tree out over the whole screen
// and gives the draw order of the interface.
class Canvas : public Behaviour {
public:
    Vector2 referenceResolution{1280.f, 720.f};  // canvas units of the reference layout
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float matchWidthOrHeight = 0.f;  // 0 scales by width, 1 by height, between blends (logarithmically)
    int sortingOrder = 0;            // higher canvases draw later, over lower ones

    // Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // Lays the canvas tree out again if the screen or the scaling changed.
    void Refresh();
    // The root canvas of this one (itself when it is a root).
    Canvas* rootCanvas() const;
    // Not nested inside another canvas.
    bool isRootCanvas() const { return rootCanvas() == this; }

    // Every enabled root canvas on an active object, by sortingOrder, ties in creation order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // Refreshes every root canvas.
    static void RefreshAll();

protected:
    // Keeps the list of canvases that the draw order reads.
    void OnAttached() override;
    void OnDetaching() override;

private:
    float appliedScale_ = -1.f;
    Vector2 appliedScreen_{-1.f, -1.f};
};
