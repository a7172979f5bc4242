#pragma once
// A key pressed and released as a player does: down for one frame, up the next
// (with Shift held around it when asked).

#include "platform/headless/headless.h"
#include "platform/input.h"

inline void PressKeyOnce(KeyCode key, bool shift = false) {
    if (shift) Input::QueueKeyDown(KeyCode::Shift);
    Input::QueueKeyDown(key);
    Headless::AdvanceFrames(1);
    Input::QueueKeyUp(key);
    if (shift) Input::QueueKeyUp(KeyCode::Shift);
    Headless::AdvanceFrames(1);
}
