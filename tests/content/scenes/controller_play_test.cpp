// The play scene's tugs from a game controller alone: the right stick pushed up or down
// tugs the kite up or down, as the on-screen buttons and the 2 and 4 keys do.

#include <gtest/gtest.h>

#include "common/scene_names.h"
#include "play_area_fixture.h"
#include "platform/headless/headless.h"
#include "platform/input.h"

namespace {

void PadOnce(GamepadButton button) {
    Input::QueueGamepadButton(button, true);
    Headless::AdvanceFrames(1);
    Input::QueueGamepadButton(button, false);
    Headless::AdvanceFrames(1);
}

TEST_F(PlayAreaTest, TheRightStickTugsTheKiteDownAndUp) {
    Enter(SceneNames::PlayArea, {});
    Headless::AdvanceFrames(5);
    struct Step {
        GamepadButton push;
        float rollDegrees;  // the kite's roll after the tug
    };
    // Down first: the up tug's roll is the kite's rest.
    const Step steps[] = {{GamepadButton::RightStickDown, 180.f}, {GamepadButton::RightStickUp, 0.f},
                          {GamepadButton::RightStickDown, 180.f}};
    for (const Step& s : steps) {
        PadOnce(s.push);
        EXPECT_NEAR(Kite().transform().eulerAngles().z, s.rollDegrees, 1e-3f) << int(s.push);
    }
}

}  // namespace
