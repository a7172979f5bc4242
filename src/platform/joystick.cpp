/*
 * Turns a touch, the keys or a controller stick into one stick value and publishes it as virtual
 * buttons through Input. Every source ends in SetStick, which moves the knob, turns the direction
 * object and rewrites the direction buttons when the sector changes. A touch owns the stick
 * through pointerId_, and KeyboardStick stands back until Release clears it.
 */
#include "platform/joystick.h"

#include <cmath>

#include "platform/input.h"

// Swapping the arguments and negating x measures from straight up, counter-clockwise. Stick (1, 0)
// gives atan2(-1, 0) = -90, which wraps to 270.
float Joystick::StickRollDegrees(Vector2 stick) {
    return WrapAngle360(glm::degrees(std::atan2(-stick.x, stick.y)));
}

namespace {
// The half-sector offset centres each sector on its direction, and the modulo joins both sides of
// up: roll 350 gives 372.5 / 45, floored to 8, then 0.
int Sector(float rollDegrees) { return int(std::floor((rollDegrees + 22.5f) / 45.f)) % 8; }
}  // namespace

std::string_view Joystick::DirectionButton(Vector2 stick) {
    return kDirectionButtons[size_t(Sector(StickRollDegrees(stick)))];
}

std::string_view Joystick::heldDirection() const {
    return heldSector_ < 0 ? std::string_view() : kDirectionButtons[size_t(heldSector_)];
}

void Joystick::SetStick(Vector2 stick) {
    float length = glm::length(stick);
    if (length > 1.f) stick /= length;
    value_ = stick;
    if (RectTransform* knob = handle.Get()) {
        auto* area = dynamic_cast<RectTransform*>(&transform());
        Vector2 size = area ? area->size() : Vector2(0, 0);
        knob->SetAnchoredPosition(stick * (std::min(size.x, size.y) / 2.f));
    }
    int sector = -1;
    if (glm::length(stick) > deadZone) {
        float roll = StickRollDegrees(stick);
        sector = Sector(roll);
        // Chosen: the direction object turns to the stick's angle at once, and keeps
        // its last roll when the stick is let go.
        if (GameObject* d = direction.Get()) {
            Vector3 e = d->transform().eulerAngles();
            d->transform().SetEulerAngles({e.x, e.y, roll});
        }
    }
    // Buttons are written only when the sector changes; the knob and roll above follow every move.
    if (sector == heldSector_) return;
    heldSector_ = sector;
    for (size_t i = 0; i < kDirectionButtons.size(); ++i) Input::SetButton(kDirectionButtons[i], int(i) == sector);
}

void Joystick::SetStickFromScreen(Vector2 point) {
    auto* area = dynamic_cast<RectTransform*>(&transform());
    if (!area) return;
    Rect r = area->ScreenRect();
    // The shorter side sets the radius: in a 200 by 100 area it is 50, so a point 25 pixels right
    // of the centre gives (0.5, 0).
    float radius = std::min(r.width, r.height) / 2.f;
    if (radius <= 0) return;
    SetStick((point - r.center()) / radius);
}

void Joystick::Release() {
    bool wasPressed = pointerId_ != kNoPointer || keyboardPress_;
    pointerId_ = kNoPointer;
    keyboardDriving_ = false;
    keyboardPress_ = false;
    // At rest the sector is -1, so without this SetStick would return early and write no buttons.
    heldSector_ = -2;  // forces every direction button to be written released
    SetStick({0, 0});
    if (wasPressed || Input::GetButton(kPressButton)) Input::SetButton(kPressButton, false);
}

void Joystick::OnPointerDown(const PointerEvent& event) {
    if (pointerId_ != kNoPointer) return;  // a second finger does not take the stick over
    keyboardDriving_ = false;
    pointerId_ = event.pointerId;
    Input::SetButton(kPressButton, true);
    SetStickFromScreen(event.position);
}

void Joystick::OnDrag(const PointerEvent& event) {
    if (event.pointerId == pointerId_) SetStickFromScreen(event.position);
}

void Joystick::OnPointerUp(const PointerEvent& event) {
    if (event.pointerId == pointerId_) Release();
}

void Joystick::Update() {
    if (keyboardControl) KeyboardStick();
}

void Joystick::KeyboardStick() {
    if (pointerId_ != kNoPointer) return;  // a touch on the stick wins over the keys
    Vector2 keys{float(Input::GetKey(KeyCode::D)) - float(Input::GetKey(KeyCode::A)),
                 float(Input::GetKey(KeyCode::W)) - float(Input::GetKey(KeyCode::S))};
    const Vector2 pad = Input::gamepadStick();
    // The zero check also protects normalize, which cannot scale a zero vector. W with D gives
    // about (0.71, 0.71).
    if (keys != Vector2(0, 0)) {
        keyboardDriving_ = true;
        SetStick(glm::normalize(keys));
    } else if (glm::length(pad) > deadZone) {
        keyboardDriving_ = true;
        // Keys come first; the pad counts only while none of them pushes.
        SetStick(pad);
    } else if (keyboardDriving_) {
        // Centres the stick once, when keys and pad have both let go.
        keyboardDriving_ = false;
        SetStick({0, 0});
    }
    bool space = Input::GetKey(KeyCode::Space) || Input::GetKey(KeyCode::PadLeftStick);
    // Writing only on a change leaves a JoyPress set elsewhere alone while the key is idle.
    if (space != keyboardPress_) {
        keyboardPress_ = space;
        Input::SetButton(kPressButton, space);
    }
}
