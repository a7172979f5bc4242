#pragma once
// The movable on-screen controls of the play scenes. A control is stored by its
// name: the name prefixes its layout keys ("DhilX", "PauseYDefault").

#include <cstddef>
#include <string_view>

#include "common/stored_keys.h"

enum class ButtonId { Tutorial, Dhil, Left, Right, Khecho, Joystick, Score, Reset, Pause };

inline constexpr std::size_t kButtonIdCount = 9;
static_assert(Keys::kButtonIdNames.size() == kButtonIdCount);
static_assert(Keys::kButtonIdNames[std::size_t(ButtonId::Dhil)] == "Dhil");
static_assert(Keys::kButtonIdNames[std::size_t(ButtonId::Pause)] == "Pause");

// The value's name as the stored keys spell it.
inline std::string_view ButtonIdName(ButtonId id) {
    return Keys::kButtonIdNames.at(std::size_t(id));
}
