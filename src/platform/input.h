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

    // Queued by a back end; applied at the start of the next frame.
    static void QueueKeyDown(KeyCode key);
    static void QueueKeyUp(KeyCode key);
    static void QueueTouch(int fingerId, TouchPhase phase, Vector2 position, int tapCount = 1);

    // Engine: applies the queued events to this frame's state.
    static void BeginFrame();
    // Engine: the fixed step has run, so its button presses are spent.
    static void EndFixedStep();
    // Back to no keys, touches or buttons (tests).
    static void ResetForTests();
};
