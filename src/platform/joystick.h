#pragma once
// The on-screen joystick of the touch controls. A touch that presses on the
// joystick's area takes the stick and drags it; while the stick is pushed past the
// dead zone exactly one of the eight direction buttons is held, the one of the
// 45-degree sector it points into, and the direction object's roll turns to the
// stick's angle. "JoyPress" is held while the stick's touch is down.
//
// Roll: the stick's angle counter-clockwise from straight up, in [0, 360):
// up 0, top-left 45, left 90, bottom-left 135, down 180, bottom-right 225,
// right 270, top-right 315. The direction buttons are read as virtual buttons
// through Input::GetButton("moveUp") and so on.
//
// Needs an EventSystem in the scene and a graphic with raycastTarget on the
// joystick's element. Handlers run in the event system's Update, so the fixed
// steps of the next frame are the first to see a change.

#include <array>
#include <string_view>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui_events.h"
#include "platform/ui_rect.h"

class Joystick : public Behaviour, public PointerDownHandler, public PointerUpHandler, public DragHandler {
public:
    // The direction buttons, in the order of their sectors counter-clockwise from up.
    static constexpr std::array<std::string_view, 8> kDirectionButtons = {
        "moveUp", "moveTopLeft", "moveLeft", "moveBottomLeft",
        "moveDown", "moveBottomRight", "moveRight", "moveTopRight",
    };
    static constexpr std::string_view kPressButton = "JoyPress";

    Ref<GameObject> direction;   // its world roll (z angle) follows the stick; may be null
    Ref<RectTransform> handle;   // the knob, moved within the joystick's area; may be null
    float deadZone = 0.2f;       // stick length (0..1 of the radius) below which no direction is held
    // W/A/S/D or a controller's left stick push the stick; Space or the left stick's click
    // presses it (desktop).
    bool keyboardControl = false;

    // The stick: x right, y up, length 0..1 of the joystick's radius.
    Vector2 value() const { return value_; }
    // A touch (or the keyboard) holds the stick.
    bool isHeld() const { return pointerId_ != kNoPointer || keyboardDriving_; }
    // The direction button held now, or "" at rest.
    std::string_view heldDirection() const;
    // The roll angle for a stick position, degrees counter-clockwise from up in [0, 360).
    static float StickRollDegrees(Vector2 stick);
    // The direction button of the sector a stick position points into.
    static std::string_view DirectionButton(Vector2 stick);
    // Lets go: centres the stick and releases every button.
    void Release();

    // Event handlers and callbacks: the first touch down takes the stick, its drag moves it,
    // its end or switching the joystick off lets go; Update reads the keys.
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    bool DragsAtOnce() const override { return true; }
    void Update() override;
    void OnDisable() override { Release(); }

private:
    static constexpr int kNoPointer = -1;
    void SetStick(Vector2 stick);
    void SetStickFromScreen(Vector2 point);
    void KeyboardStick();
    Vector2 value_{0, 0};
    int pointerId_ = kNoPointer;
    bool keyboardDriving_ = false;
    bool keyboardPress_ = false;
    int heldSector_ = -1;
};
