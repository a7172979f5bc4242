#pragma once
// Press and release of an interface element turned into two calls, for the
// buttons whose handlers come in pairs (EVE_Rotate_Left on press,
// EVE_Rotate_Left_STOP on release); Button reports clicks only.

#include <functional>

#include "platform/behaviour.h"
#include "platform/ui_events.h"

class PressReleaseRelay : public Behaviour, public PointerDownHandler, public PointerUpHandler {
public:
    std::function<void()> onPress;    // a touch went down on the element
    std::function<void()> onRelease;  // that touch ended, or the element was switched off

    // Held by a touch (or a key) now.
    bool held() const { return held_; }
    // Presses or releases it as a touch would (key shortcuts); nothing when already so.
    void Hold(bool held);

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDisable() override;

private:
    bool held_ = false;
};
