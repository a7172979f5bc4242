#include "platform/ui_press_release.h"

void PressReleaseRelay::Hold(bool held) {
    if (held == held_) return;
    held_ = held;
    if (held && onPress) onPress();
    if (!held && onRelease) onRelease();
}

void PressReleaseRelay::OnPointerDown(const PointerEvent& /*event*/) { Hold(true); }

void PressReleaseRelay::OnPointerUp(const PointerEvent& /*event*/) { Hold(false); }

// A button switched off under a finger would otherwise keep the kite spinning.
void PressReleaseRelay::OnDisable() { Hold(false); }
