#pragma once
// What the online driver tests share: the game's log, a command that must be answered,
// and a condition polled in real time until it holds or a wall-clock deadline passes.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "driver_session.h"

namespace online_test {

using json = nlohmann::json;

inline std::string LogOf(const DriverSession& game) {
    std::ifstream in(game.logFile());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Answers the command, failing the test (with the game's log) when it is refused.
inline json Expect(DriverSession& game, const std::string& command) {
    json answer = game.Send(command);
    EXPECT_TRUE(answer.value("ok", false)) << command << ": " << answer.dump() << "\n" << LogOf(game);
    return answer;
}

inline const std::string kAdOverlay = "StandInOverlay/FullScreen/AdOverlay";

// Closes an ad that shows, as a player would (an ad stops the game's clock).
inline void CloseAd(DriverSession& game) {
    if (game.Send("active " + kAdOverlay).value("active", false)) game.Send("press " + kAdOverlay + "/Close");
}

// Runs paced frames on `game` until `holds` is true of the answer to `query`, at most
// `seconds` of wall-clock time, closing the ads that come; the last answer either way.
// `others` run paced frames alongside, so the players on the other side keep up.
inline json Until(DriverSession& game, const std::string& query, const std::function<bool(const json&)>& holds,
                  double seconds, const std::vector<DriverSession*>& others = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    json answer = game.Send(query);
    while (!holds(answer) && std::chrono::steady_clock::now() < deadline) {
        CloseAd(game);
        game.Send("realtime-frames 3");
        for (DriverSession* other : others) {
            CloseAd(*other);
            other->Send("realtime-frames 3");
        }
        answer = game.Send(query);
    }
    return answer;
}

}  // namespace online_test
