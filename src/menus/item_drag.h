#pragma once
// A draggable copy of one on-screen control on the layout panel. Dragging it moves
// it; at the end of the drag its place is stored and the real control follows.

#include <functional>

#include "common/button_id.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ui_events.h"

class RectTransform;

class ItemDrag : public Behaviour, public DragHandler, public DoubleTapHandler, public PinchHandler {
public:
    ButtonId btId = ButtonId::Tutorial;  // the control this copy stands for
    // Chosen: 0.5 and 1.5 when a scene sets no bounds of its own.
    float minimumScale = 0.5f;   // lower bound of the two-finger scale
    float maximumScale = 1.5f;   // upper bound of the two-finger scale
    float scale_Factor = 0.07f;  // two-finger scale step per frame

    // Called after any copy stored its place; the layout keeper sets it to move the
    // gameplay controls onto their copies (null when there is no keeper).
    static inline std::function<void()> onPlaceSaved;

    // Stores the copy's anchored position as the control's saved place, then tells
    // the layout keeper.
    void SaveData();
    // Puts the copy at its saved place when one is stored; otherwise leaves it.
    void RestoreSavedPosition();
    // The anchored position the scene gave the copy, before any saved place was applied.
    Vector2 scenePosition() const { return scenePosition_; }
    // The scale the last two-finger frame asked for: the copy's scale one step up or
    // down, within the bounds. Never applied (see OnPinch).
    float pinchScale() const { return pinchScale_; }

    void Awake() override;

    // The copy's position follows the pointer; the end of the drag saves it.
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    // A one-finger double tap anywhere puts the copy back to full size.
    void OnDoubleTap(const PointerEvent& event) override;
    void OnPinch(const PinchEvent& event) override;
    // The end of a two-finger gesture undoes any shrinking.
    void OnPinchEnd() override;

private:
    RectTransform* Rect() const;
    float pinchScale_ = 1.f;
    Vector2 scenePosition_{0, 0};
};
