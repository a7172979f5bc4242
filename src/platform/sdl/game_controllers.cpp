/*
 * Turns SDL's controller events into the engine's gamepad input. Handle is the entry point: it
 * opens and closes devices, and passes buttons, triggers and the right stick's vertical axis
 * through Button, which keeps the set of held buttons and queues real changes only. The left stick
 * skips that set and goes out as a position. The held set and the stick are shared by the
 * connected controllers, so a removal or Close releases the lot through ReleaseAll. Open has to
 * succeed before Close does anything.
 */
#include "platform/sdl/game_controllers.h"

#include <string>

#include "platform/debug.h"

namespace {

// SDL axis values run from -32768 to 32767, so a full pull gives exactly 1 and the far negative
// end a hair below -1.
constexpr float kAxisRange = 32767.f;

// False for a button the engine has no counterpart for; `button` is then left unset and must not
// be read.
bool ToGamepadButton(Uint8 sdlButton, GamepadButton& button) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: button = GamepadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: button = GamepadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: button = GamepadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: button = GamepadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: button = GamepadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: button = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: button = GamepadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: button = GamepadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: button = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: button = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: button = GamepadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = GamepadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = GamepadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = GamepadButton::DpadRight; return true;
        default: return false;
    }
}

}  // namespace

GameControllers::~GameControllers() { Close(); }

bool GameControllers::Open() {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Debug::LogWarning(std::string("controllers: not available (") + SDL_GetError() + ")");
        return false;
    }
    started_ = true;
    return true;
}

void GameControllers::Close() {
    if (!started_) return;
    ReleaseAll();
    // The handles are closed while the subsystem still runs; shutting it down first would leave
    // them dangling.
    for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
    open_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

void GameControllers::Button(GamepadButton button, bool down) {
    // Passes on changes only: a press of something already held, or a release of something not
    // held, queues nothing.
    if (down == (held_.count(button) > 0)) return;
    if (down)
        held_.insert(button);
    else
        held_.erase(button);
    Input::QueueGamepadButton(button, down);
}

void GameControllers::Trigger(GamepadButton button, float pulled) {
    // Read once, so a call sends at most one change. A pull of 0.55 presses, easing to 0.4 keeps
    // it down, and 0.29 releases it.
    const bool down = held_.count(button) > 0;
    if (!down && pulled >= kTriggerPressFraction) Button(button, true);
    if (down && pulled < kTriggerReleaseFraction) Button(button, false);
}

void GameControllers::ReleaseAll() {
    // Iterates over a copy, because Button erases from held_ and would invalidate the loop's
    // iterator.
    std::set<GamepadButton> held = held_;
    for (GamepadButton button : held) Button(button, false);
    stick_ = {0, 0};
    Input::SetGamepadStick(stick_);
}

bool GameControllers::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (!controller) {
                Debug::LogWarning(std::string("controllers: cannot open a controller (") + SDL_GetError() + ")");
                return true;
            }
            // The added event carries a device index, but the later events carry the instance id,
            // so the map is keyed by the id.
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (open_.count(id)) {
                SDL_GameControllerClose(controller);  // announced again: keep the first handle
                return true;
            }
            open_[id] = controller;
            const char* name = SDL_GameControllerName(controller);
            Debug::Log(std::string("controllers: ") + (name ? name : "a controller") + " plugged in");
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = open_.find(event.cdevice.which);
            if (it != open_.end()) {
                SDL_GameControllerClose(it->second);
                open_.erase(it);
                Debug::Log("controllers: a controller was pulled out");
            }
            // Whatever it held would otherwise stay held.
            ReleaseAll();
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton button;
            if (ToGamepadButton(event.cbutton.button, button))
                Button(button, event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const float value = float(event.caxis.value) / kAxisRange;
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: stick_.x = value; break;
                case SDL_CONTROLLER_AXIS_LEFTY: stick_.y = -value; break;  // SDL's y points down
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Trigger(GamepadButton::LeftTrigger, value); return true;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Trigger(GamepadButton::RightTrigger, value); return true;
                case SDL_CONTROLLER_AXIS_RIGHTY:  // SDL's y points down
                    // One axis feeds two opposite buttons: at -0.8, up gets 0.8 and is pressed,
                    // while down gets -0.8 and is released if it was held.
                    Trigger(GamepadButton::RightStickUp, -value);
                    Trigger(GamepadButton::RightStickDown, value);
                    return true;
                default: return true;
            }
            Input::SetGamepadStick(stick_);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}
