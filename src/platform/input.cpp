/*
 * Keeps all input in one shared state that is filled by two routes. Keys, touches and wheel turns
 * wait in queues until BeginFrame moves them into the sets and lists the getters read, while
 * virtual buttons, the pointer and the stick are written directly and show at once. Controller
 * buttons are turned into keys and join the key queue. BeginFrame has to run once per frame before
 * game code reads input, and EndFixedStep after each fixed step.
 */
#include "platform/input.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "platform/time.h"

namespace {

struct QueuedTouch {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
    int tapCount;
};

struct VirtualButton {
    bool held = false;
    int downFrame = -1;           // frame in which it went down
    bool unseenByFixedStep = false;  // went down and no fixed step has run since
};

struct InputState {
    // A key stays in held from its press to its release; down and up are emptied at every
    // BeginFrame, so they describe one frame only.
    std::set<KeyCode> held, down, up;
    std::deque<std::pair<KeyCode, bool>> keyQueue;  // key, pressed
    std::deque<QueuedTouch> touchQueue;
    std::vector<Touch> touches;
    // The transparent comparator lets find take a string_view without building a std::string for
    // each lookup.
    std::map<std::string, VirtualButton, std::less<>> buttons;
    bool fixedStepSeenAPress = false;
    Vector2 scrollQueue{0, 0}, scroll{0, 0};
    Vector2 mouse{0, 0};
    Vector2 stick{0, 0};
};

InputState& State() {
    static InputState state;
    return state;
}

// GetTouch returns a reference, so its fallback needs static lifetime. Its defaults look like a
// real touch (finger 0, phase Began), so callers must check the index against touchCount.
const Touch kNoTouch{};

}  // namespace

bool Input::GetKey(KeyCode key) { return State().held.count(key) > 0; }
bool Input::GetKeyDown(KeyCode key) { return State().down.count(key) > 0; }
bool Input::GetKeyUp(KeyCode key) { return State().up.count(key) > 0; }

int Input::touchCount() { return int(State().touches.size()); }

const Touch& Input::GetTouch(int index) {
    auto& t = State().touches;
    return index >= 0 && size_t(index) < t.size() ? t[size_t(index)] : kNoTouch;
}

const std::vector<Touch>& Input::touches() { return State().touches; }

bool Input::GetButton(std::string_view name) {
    auto& b = State().buttons;
    auto it = b.find(name);
    return it != b.end() && it->second.held;
}

// A press is recorded twice because frames and fixed steps do not run one to one. If a frame runs
// two fixed steps, the first sees the flag and EndFixedStep clears it before the second; if a
// frame runs none, the flag waits for a later step. Outside fixed steps the recorded frame number
// decides. A name that was never set reads as not pressed.
bool Input::GetButtonDown(std::string_view name) {
    auto& b = State().buttons;
    auto it = b.find(name);
    if (it == b.end()) return false;
    if (Time::inFixedTimeStep) return it->second.unseenByFixedStep;
    return it->second.downFrame == Time::frameCount;
}

void Input::SetButton(std::string_view name, bool held) {
    auto& b = State().buttons;
    auto it = b.find(name);
    if (it == b.end()) it = b.emplace(std::string(name), VirtualButton{}).first;
    VirtualButton& button = it->second;
    // Only the change from released to held counts as a press, so a caller may repeat held = true
    // every frame without making new ones.
    if (held && !button.held) {
        button.downFrame = Time::frameCount;
        button.unseenByFixedStep = true;
    }
    // A release leaves unseenByFixedStep set, so a tap that is over before the next fixed step
    // still registers there.
    button.held = held;
}

Vector2 Input::mouseScrollDelta() { return State().scroll; }
Vector2 Input::mousePosition() { return State().mouse; }
Vector2 Input::gamepadStick() { return State().stick; }

bool Input::KeyForGamepadButton(GamepadButton button, KeyCode& key) {
    // Chosen: B, Back and Start all play as the phone's back key, which closes a dialog in
    // the menus and pauses (and resumes) play; the D-pad plays as the arrows, so it moves
    // the focus in menus and taps the string in play, as the arrow keys do.
    switch (button) {
        case GamepadButton::A: key = KeyCode::Return; return true;
        case GamepadButton::B:
        case GamepadButton::Back:
        case GamepadButton::Start: key = KeyCode::Escape; return true;
        case GamepadButton::X: key = KeyCode::PadX; return true;
        case GamepadButton::Y: key = KeyCode::PadY; return true;
        case GamepadButton::LeftStick: key = KeyCode::PadLeftStick; return true;
        case GamepadButton::RightStick: return false;
        case GamepadButton::LeftShoulder: key = KeyCode::PadLeftShoulder; return true;
        case GamepadButton::RightShoulder: key = KeyCode::PadRightShoulder; return true;
        case GamepadButton::DpadUp: key = KeyCode::UpArrow; return true;
        case GamepadButton::DpadDown: key = KeyCode::DownArrow; return true;
        case GamepadButton::DpadLeft: key = KeyCode::LeftArrow; return true;
        case GamepadButton::DpadRight: key = KeyCode::RightArrow; return true;
        case GamepadButton::LeftTrigger: key = KeyCode::PadLeftTrigger; return true;
        case GamepadButton::RightTrigger: key = KeyCode::PadRightTrigger; return true;
        case GamepadButton::RightStickUp: key = KeyCode::PadRightStickUp; return true;
        case GamepadButton::RightStickDown: key = KeyCode::PadRightStickDown; return true;
    }
    return false;
}

void Input::QueueScroll(Vector2 notches) { State().scrollQueue += notches; }
void Input::SetMousePosition(Vector2 position) { State().mouse = position; }

void Input::QueueGamepadButton(GamepadButton button, bool down) {
    KeyCode key;
    // On false, key was never assigned and must not be read.
    if (!KeyForGamepadButton(button, key)) return;
    down ? QueueKeyDown(key) : QueueKeyUp(key);
}

void Input::SetGamepadStick(Vector2 stick) {
    // Each axis is clamped on its own, so a diagonal such as (1, 1) keeps a length of about 1.41;
    // a reader that needs a unit circle has to shorten it.
    State().stick = {Clamp(stick.x, -1.f, 1.f), Clamp(stick.y, -1.f, 1.f)};
}

void Input::QueueKeyDown(KeyCode key) { State().keyQueue.push_back({key, true}); }
void Input::QueueKeyUp(KeyCode key) { State().keyQueue.push_back({key, false}); }

void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 position, int tapCount) {
    State().touchQueue.push_back({fingerId, phase, position, tapCount});
}

void Input::BeginFrame() {
    InputState& s = State();
    s.down.clear();
    s.up.clear();
    // Turns queued since the last frame were summed, so two single notches arrive as one delta of
    // 2; emptying the queue makes the delta last one frame.
    s.scroll = s.scrollQueue;
    s.scrollQueue = {0, 0};
    // A key pressed and released between two frames still shows as down for one frame;
    // its release waits for the next frame.
    std::deque<std::pair<KeyCode, bool>> later;
    std::set<KeyCode> touched;
    while (!s.keyQueue.empty()) {
        auto [key, pressed] = s.keyQueue.front();
        s.keyQueue.pop_front();
        // Once one event of a key is applied, its others wait in their original order. Press,
        // release, press queued together therefore take three frames: down, up, down.
        if (touched.count(key)) {
            later.push_back({key, pressed});
            continue;
        }
        touched.insert(key);
        // A press of a key already held, or a release of one that is not, changes nothing, so
        // repeated presses do not raise GetKeyDown again.
        if (pressed && !s.held.count(key)) {
            s.held.insert(key);
            s.down.insert(key);
        } else if (!pressed && s.held.count(key)) {
            s.held.erase(key);
            s.up.insert(key);
        }
    }
    s.keyQueue = std::move(later);

    // Touches that ended last frame are gone; the rest are stationary until moved.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // One event per finger per frame, so a quick tap shows Began and then Ended.
    std::deque<QueuedTouch> laterTouches;
    // Fingers that already had an event applied in this frame; their further events go to
    // laterTouches in order.
    std::set<int> fingers;
    while (!s.touchQueue.empty()) {
        QueuedTouch q = s.touchQueue.front();
        s.touchQueue.pop_front();
        if (fingers.count(q.fingerId)) {
            laterTouches.push_back(q);
            continue;
        }
        auto it = std::find_if(s.touches.begin(), s.touches.end(),
                               [&](const Touch& t) { return t.fingerId == q.fingerId; });
        if (q.phase == TouchPhase::Began || it == s.touches.end()) {
            // A finger that begins again without having ended replaces its old entry, so each
            // finger id appears at most once in touches.
            if (it != s.touches.end()) s.touches.erase(it);
            // This skips the insert into fingers below, so a Began of the same finger later in the
            // queue can still apply in this frame.
            if (q.phase != TouchPhase::Began) continue;  // moves of a finger never seen down
            s.touches.push_back({q.fingerId, TouchPhase::Began, q.position, {0, 0}, q.tapCount});
        } else {
            // The delta has to be taken before position is overwritten. A move from (10, 10) to
            // (14, 10) gives (4, 0).
            it->deltaPosition = q.position - it->position;
            it->position = q.position;
            // A queued event for a known finger counts as movement even if it says Stationary;
            // that phase is kept for touches without an event this frame.
            it->phase = q.phase == TouchPhase::Stationary ? TouchPhase::Moved : q.phase;
        }
        fingers.insert(q.fingerId);
    }
    s.touchQueue = std::move(laterTouches);
}

// Clears the flag for every button, so it must run after all FixedUpdate calls of the step; any
// earlier and the remaining behaviours would miss the press.
void Input::EndFixedStep() {
    for (auto& [name, button] : State().buttons) button.unseenByFixedStep = false;
}

void Input::ResetForTests() { State() = InputState{}; }
