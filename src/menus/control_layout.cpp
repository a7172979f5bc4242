/*
 * Stores a control's position as two floats, each under a key built from the control's name and a
 * suffix for slot and axis.
 */
#include "menus/control_layout.h"

#include <cmath>
#include <string>

#include "common/stored_keys.h"
#include "platform/debug.h"
#include "platform/stored_settings.h"

namespace {

std::string Key(ButtonId id, ControlLayout::Slot slot, int axis) {
    // The slot picks the base and the axis adds 0 for x or 1 for y: factory y is 2 + 1 = 3, so the
    // suffix order matters.
    const std::size_t suffix = (slot == ControlLayout::Slot::Saved ? 0 : 2) + std::size_t(axis);
    return Keys::ControlLayoutKey(ButtonIdName(id), Keys::kLayoutSuffixes[suffix]);
}

}  // namespace

namespace ControlLayout {

bool ReadPosition(ButtonId id, Slot slot, Vector2& out) {
    const std::string xKey = Key(id, slot, 0), yKey = Key(id, slot, 1);
    // One key is enough to go on; the missing one takes whatever ReadFloat gives.
    if (!StoredSettings::Contains(xKey) && !StoredSettings::Contains(yKey)) return false;
    const Vector2 stored{StoredSettings::ReadFloat(xKey), StoredSettings::ReadFloat(yKey)};
    if (!std::isfinite(stored.x) || !std::isfinite(stored.y)) {
        Debug::LogWarning("Control layout: " + xKey + "/" + yKey + " is not a position, ignored");
        return false;
    }
    out = stored;
    return true;
}

void WritePosition(ButtonId id, Slot slot, Vector2 position) {
    StoredSettings::WriteFloat(Key(id, slot, 0), position.x);
    StoredSettings::WriteFloat(Key(id, slot, 1), position.y);
}

}  // namespace ControlLayout
