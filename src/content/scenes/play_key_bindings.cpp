#include "content/scenes/play_key_bindings.h"

#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui_focus.h"

namespace {

struct Binding {
    const char* control;
    std::vector<KeyCode> keys;
};

// Chosen: the arrows' up and down stay the string's taps (the kite reads them itself) and
// W/A/S/D the joystick; the tug row reads 1 to 5 from left to right as it is drawn, with
// its sides also on the left and right arrows; a controller's triggers tap, its
// shoulders spin, its right stick pushed up or down tugs up or down (the D-pad's up and
// down tap the string, as the arrows do), X steadies and Y resets.
const std::vector<Binding>& Bindings() {
    static const std::vector<Binding> bindings = {
        {"BT_Dhil", {KeyCode::PadRightTrigger}},
        {"BT_Khech", {KeyCode::PadLeftTrigger}},
        {"BT_Rotate_Left", {KeyCode::Q, KeyCode::PadLeftShoulder}},
        {"BT_Rotate_Right", {KeyCode::E, KeyCode::PadRightShoulder}},
        {"BT_Left_Thumka", {KeyCode::Alpha1, KeyCode::LeftArrow}},
        {"BT_Up_Thumka", {KeyCode::Alpha2, KeyCode::PadRightStickUp}},
        {"BT_Sthir", {KeyCode::Alpha3, KeyCode::F, KeyCode::PadX}},
        {"BT_Down_Thumka", {KeyCode::Alpha4, KeyCode::PadRightStickDown}},
        {"BT_Right_Thumka", {KeyCode::Alpha5, KeyCode::RightArrow}},
        {"BT_Reset", {KeyCode::R, KeyCode::PadY}},
        {"BT_Pause", {KeyCode::P}},
    };
    return bindings;
}

}  // namespace

void BindPlayKeys(Transform& playCanvas) {
    playCanvas.gameObject().AddComponent<NoFocus>();
    for (const Binding& binding : Bindings())
        if (Transform* control = playCanvas.Find(binding.control))
            control->gameObject().AddComponent<KeyShortcut>()->keys = binding.keys;
}
