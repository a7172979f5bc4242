#pragma once
// Input as the game reads it each frame: keys, touches and the named virtual
// buttons the on-screen joystick publishes. Back ends (and the automation
// driver) queue raw events; the engine applies them at the start of a frame.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

enum class KeyCode {
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Escape,  // the phone's back key
    Space, Return, Backspace, Tab, F11,
    A, D, S, W,
    E, F, P, Q, R,
    Alpha1, Alpha2, Alpha3, Alpha4, Alpha5,  // the number row
    Shift,                                   // either shift key
    // Game-controller buttons that have no key of their own (see GamepadButton).
    PadX, PadY, PadLeftShoulder, PadRightShoulder, PadLeftTrigger, PadRightTrigger, PadLeftStick,
    PadRightStickUp, PadRightStickDown,
};

// The buttons of a game controller, laid out like the common pad: A at the bottom of the
// four face buttons, B to its right.
enum class GamepadButton {
    A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, LeftTrigger, RightTrigger,
    RightStickUp, RightStickDown,  // the right stick pushed past half way, like a trigger
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0, 0};       // pixels, origin at the bottom left
    Vector2 deltaPosition{0, 0};  // pixels moved since the last frame
    int tapCount = 1;             // 2 for the second tap of a double tap
};

class Input {
public:
    // Held down now.
    static bool GetKey(KeyCode key);
    // Went down in this frame.
    static bool GetKeyDown(KeyCode key);
    // Went up in this frame.
    static bool GetKeyUp(KeyCode key);

    // Touches on the screen this frame (a touch that ended shows once with phase Ended).
    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();

    // A named virtual button ("moveUp", "JoyPress", ...) is held.
    static bool GetButton(std::string_view name);
    // The button went down: inside FixedUpdate, in time for this step (each press is seen
    // by exactly one fixed step); elsewhere, in this frame.
    static bool GetButtonDown(std::string_view name);
    // Sets a virtual button's held state (the joystick component and the driver call it).
    static void SetButton(std::string_view name, bool held);

    // The mouse wheel's turn this frame (y > 0 away from the player) and the pointer's place
    // in pixels, origin bottom left, also while no button is down.
    static Vector2 mouseScrollDelta();
    static Vector2 mousePosition();

    // The game controller's left stick: x right, y up, each -1..1 (0 without a controller).
    static Vector2 gamepadStick();
    // The key a controller button plays as: A Return (press), B and Back Escape (back),
    // Start Escape (pause), the D-pad the arrows (focus, taps), the rest their own PadX ...
    // keys; nothing for the right stick's click.
    static bool KeyForGamepadButton(GamepadButton button, KeyCode& key);

    // Queued by a back end; applied at the start of the next frame.
    static void QueueKeyDown(KeyCode key);
    static void QueueKeyUp(KeyCode key);
    static void QueueTouch(int fingerId, TouchPhase phase, Vector2 position, int tapCount = 1);
    // A wheel turn, in notches, added to the next frame's mouseScrollDelta.
    static void QueueScroll(Vector2 notches);
    // The pointer moved to `position` (pixels, origin bottom left).
    static void SetMousePosition(Vector2 position);
    // A controller button went down or up: queued as its key (KeyForGamepadButton).
    static void QueueGamepadButton(GamepadButton button, bool down);
    // The controller's left stick now, clamped to -1..1 on each axis.
    static void SetGamepadStick(Vector2 stick);

    // Engine: applies the queued events to this frame's state.
    static void BeginFrame();
    // Engine: the fixed step has run, so its button presses are spent.
    static void EndFixedStep();
    // Back to no keys, touches or buttons (tests).
    static void ResetForTests();
};
