#pragma once
// The automation driver: the real game with no window (or in the window, for a script),
// played by a script one command a line, each answered by one JSON line. The protocol
// is described at the top of automation_driver.cpp, and every command is one row of the
// table there.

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
    struct Shape;
    struct Call;
    struct Command;
    // Every command, in the order `help` lists them.
    static const std::vector<Command>& Commands();
    nlohmann::json Touch(const Call& call);

    bool finished_ = false;
    bool holding_ = false;   // the `touch` finger is down
    Vector2 heldAt_{0, 0};   // where it is
};
