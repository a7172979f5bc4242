#pragma once
// The automation driver: the real game with no window, played by a script.
//
// Commands come one per line; each is answered by one JSON line on the output,
// {"ok":true,...} or {"ok":false,"error":"..."}. A failed command changes nothing. A
// line that is not UTF-8 is refused, and so is an answer that would hold text that is
// not (a stored string may hold any bytes).
//
//   frames N                 advance N frames (1/60 s each), at most 216000 (an hour)
//   seconds S                advance until S more seconds of game time have passed, at
//                            most 3600 (fails when the game clock is stopped)
//   press PATH               click the Button on the element PATH ("Canvas/Dhil")
//   type PATH TEXT           type TEXT (the rest of the line) into the text field PATH
//   tap X Y                  a touch down and up at pixel (X, Y), origin bottom left
//   swipe X1 Y1 X2 Y2        a touch moved from (X1, Y1) to (X2, Y2) over a few frames
//   touch down X Y           put a finger down at pixel (X, Y) and keep it there
//   touch move X Y           move the held finger to (X, Y)
//   touch up                 lift the held finger (each advances one frame)
//   key NAME                 press and release up, down, left, right, back, space
//   hold BUTTON on|off       hold or release a virtual button ("moveLeft", "JoyPress")
//   text PATH                the Text of an element, tags included
//   active PATH              whether the element is active in the hierarchy
//   interactable PATH        whether the element's Button can be pressed
//   position PATH            the element's world position and where it is on the screen
//                            (an interface element: its rectangle's centre and size; an
//                            object: through the main camera, null when behind it)
//   ai-kites                 every AI kite flying: kite and string ends, world and screen,
//                            whether it is in a string fight and whether it is cut
//   get-int|get-float|get-string KEY          a stored setting
//   set-int|set-float|set-string KEY VALUE    write one (the rest of the line for strings)
//   flag NAME                a shared game value ("Playarea.CHK_GameOver", "FlyingKite.Val_Dhil")
//   flags                    the names `flag` knows
//   scene                    the active scene's name
//   load SCENE               load a scene at the end of the next frame
//   buttons                  the paths of the buttons on screen that can be pressed
//   screenshot PATH          save the last drawn frame as a PNG in a new file PATH (refused
//                            when anything is there already; headless: a small picture)
//   quit                     end the session (settings are committed)
//
// PATH is an object name, or names joined by "/" from an object down to a descendant.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.h"

class AutomationDriver {
public:
    // `frame` runs one frame of the game (the window's, for a script); empty runs headless
    // frames. `stop` says the session is to end now: no further frame or command is run,
    // and a frames or seconds command it cuts short answers an error.
    explicit AutomationDriver(std::function<void()> frame = {}, std::function<bool()> stop = {});
    // Answers one command line with one JSON line (without the newline).
    std::string Execute(const std::string& line);
    // Reads commands until the input ends, `quit` or a stop, writing one answer per line.
    void Run(std::istream& in, std::ostream& out);
    // A `quit` was answered.
    bool finished() const { return finished_; }

private:
    nlohmann::json Touch(const std::vector<std::string>& words);

    bool finished_ = false;
    bool holding_ = false;   // the `touch` finger is down
    Vector2 heldAt_{0, 0};   // where it is
};
