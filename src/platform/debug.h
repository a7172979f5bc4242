#pragma once
// Logging: one plain line per event, to standard error and, when a log file
// is set, to that file too. Nothing in the game depends on the log; tests may
// read the recent lines.

#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Log, Warning, Error };

class Debug {
public:
    static void Log(std::string_view line);         // an ordinary event
    static void LogWarning(std::string_view line);  // something odd, the game goes on
    static void LogError(std::string_view line);    // a fault the game recovered from

    // Also append every line to this file (the desktop game's log), never through a
    // symbolic link; empty closes it.
    static void SetLogFile(const std::string& path);
    // Keep lines off standard error (tests that provoke errors on purpose).
    static void SetQuiet(bool quiet);

    struct Line {
        LogLevel level;
        std::string text;
    };
    // The most recent lines, oldest first (at most a few hundred are kept).
    static const std::vector<Line>& RecentLines();
    static void ClearRecentLines();
    // True when a line containing `fragment` at `level` is among the recent lines.
    static bool Logged(std::string_view fragment, LogLevel level);
};
