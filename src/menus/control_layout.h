#pragma once
// Where each movable control sits: its saved and factory places in the stored settings.

#include "common/button_id.h"
#include "platform/math.h"

namespace ControlLayout {
// Which pair of a control's layout keys: its saved place ("DhilX", "DhilY") or its
// factory place ("DhilXDefault", "DhilYDefault").
enum class Slot { Saved, Factory };
// The position stored in that pair; false, leaving `out` alone, when neither key
// holds a value or a stored value is not a finite number (logged).
bool ReadPosition(ButtonId id, Slot slot, Vector2& out);
// Stores `position` in that pair.
void WritePosition(ButtonId id, Slot slot, Vector2 position);
}  // namespace ControlLayout
