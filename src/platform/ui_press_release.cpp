#include "platform/ui_press_release.h"

void PressReleaseRelay::OnPointerDown(const PointerEvent& /*event*/) {
    if (held_) return;
    held_ = true;
    if (onPress) onPress();
}

void PressReleaseRelay::OnPointerUp(const PointerEvent& /*event*/) {
    if (!held_) return;
    held_ = false;
    if (onRelease) onRelease();
}

// A button switched off under a finger would otherwise keep the kite spinning.
void PressReleaseRelay::OnDisable() {
    if (!held_) return;
    held_ = false;
    if (onRelease) onRelease();
}
