#include "content/scenes/joystick_direction_stand_in.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/input.h"

namespace {

struct Direction {
    std::string_view button;
    float rollDegrees;  // positive turns the kite's up axis toward the player's left
};

constexpr std::array<Direction, 8> kDirections = {{
    {"moveUp", 0.f},
    {"moveTopLeft", 45.f},
    {"moveLeft", 90.f},
    {"moveBottomLeft", 135.f},
    {"moveDown", 180.f},
    {"moveBottomRight", 225.f},
    {"moveRight", 270.f},
    {"moveTopRight", 315.f},
}};

// The roll of the first held direction button, none when the stick is at rest.
std::optional<float> HeldDirectionRoll() {
    for (const Direction& d : kDirections)
        if (Input::GetButton(d.button)) return d.rollDegrees;
    return std::nullopt;
}

}  // namespace

// Chosen: the object keeps its last roll when the stick is let go, as a released
// stick's pointer would.
void JoystickDirectionStandIn::Turn() {
    GameObject* object = direction.Get();
    std::optional<float> roll = HeldDirectionRoll();
    if (object && roll) object->transform().SetLocalEulerAngles({0, 0, *roll});
}

// Built before the kite, so in each fixed step the kite reads the roll of this step.
void JoystickDirectionStandIn::FixedUpdate() {
    Turn();
}

void JoystickDirectionStandIn::Update() {
    Turn();
}
