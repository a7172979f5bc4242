#pragma once
// Game controllers through SDL's game-controller API, turned into the engine's input:
// a controller plugged in is opened, one pulled out is closed and lets go of everything
// it held; buttons go to Input::QueueGamepadButton, the left stick to
// Input::SetGamepadStick, and each trigger, and the right stick up and down, counts as a
// button once pulled past half way.
// Events are taken from any controller, so several play as one.

#include <SDL.h>

#include <map>
#include <set>

#include "platform/input.h"

class GameControllers {
  public:
    // A trigger pulled past this part of its travel is down; let back below the release
    // point, up again (the gap keeps a trigger resting near the middle from chattering).
    static constexpr float kTriggerPressFraction = 0.5f;
    static constexpr float kTriggerReleaseFraction = 0.3f;

    GameControllers() = default;
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Starts SDL's controller subsystem; controllers already plugged in arrive as added
    // events. False (and logged) when SDL cannot start it: the game plays without.
    bool Open();
    // Closes every controller and the subsystem; nothing when not open.
    void Close();
    // Takes a controller event; false for any other event.
    bool Handle(const SDL_Event& event);
    // Controllers open now.
    int count() const { return int(open_.size()); }

  private:
    void Button(GamepadButton button, bool down);
    void Trigger(GamepadButton button, float pulled);
    void ReleaseAll();

    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
    std::set<GamepadButton> held_;
    Vector2 stick_{0, 0};
};
