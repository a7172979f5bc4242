#pragma once
// Runs the game binary the way a player or a script would, and collects its output lines.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct GameRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Runs `kite ARGUMENTS`, feeding it `input` on standard input (standard error is dropped).
inline GameRun RunGame(const std::string& arguments, const std::string& input = "") {
    const char* binaryDir = std::getenv("KITE_BINARY_DIR");
    std::string inputFile = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                            "/kite-input-" + std::to_string(::getpid()) + ".txt";
    if (FILE* f = std::fopen(inputFile.c_str(), "w")) {
        std::fputs(input.c_str(), f);
        std::fclose(f);
    }
    std::string command = std::string(binaryDir ? binaryDir : ".") + "/src/app/kite " + arguments +
                          " < " + inputFile + " 2>/dev/null";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            run.lines.push_back(line);
        }
        int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::remove(inputFile.c_str());
    return run;
}

// Runs `kite ARGUMENTS` on `input` as RunGame does and reads each line it printed as one JSON
// answer; the game is expected to exit with 0.
inline std::vector<nlohmann::json> RunForAnswers(const std::string& arguments, const std::string& input) {
    GameRun run = RunGame(arguments, input);
    EXPECT_EQ(run.exitCode, 0);
    std::vector<nlohmann::json> answers;
    for (const std::string& line : run.lines) answers.push_back(nlohmann::json::parse(line));
    return answers;
}
