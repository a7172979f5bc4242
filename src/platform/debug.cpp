/*
 * Sends each log line to standard error, an optional file and a short in-memory history. The three
 * public log calls differ only in level and meet in Write, which holds a mutex so that lines from
 * different threads do not mix.
 */
#include "platform/debug.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/data_file.h"

namespace {

constexpr size_t kRecentLinesKept = 512;

struct LogState {
    std::vector<Debug::Line> recent;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};
    bool quiet = false;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

void Write(LogLevel level, std::string_view text) {
    // A back end may log from a thread of its own while it starts (the window opening).
    static std::mutex writing;
    const std::lock_guard<std::mutex> hold(writing);
    LogState& s = State();
    // The precision argument is needed because a string_view need not end in a null character.
    if (!s.quiet) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
    if (s.file) {
        std::fprintf(s.file.get(), "%s%.*s\n", Prefix(level), int(text.size()), text.data());
        // Flushed per line so that a crash does not lose the last messages.
        std::fflush(s.file.get());
    }
    // At 512 lines the oldest goes before the new one is added.
    if (s.recent.size() >= kRecentLinesKept) s.recent.erase(s.recent.begin());
    s.recent.push_back({level, std::string(text)});
}

}  // namespace

void Debug::Log(std::string_view line) { Write(LogLevel::Log, line); }
void Debug::LogWarning(std::string_view line) { Write(LogLevel::Warning, line); }
void Debug::LogError(std::string_view line) { Write(LogLevel::Error, line); }

void Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    s.file.reset();
    if (path.empty()) return;
    s.file.reset(DataFile::OpenToAppend(path));
    // The file is null here, so the warning reaches only standard error and the history.
    if (!s.file) LogWarning("cannot open log file " + path);
}

void Debug::SetQuiet(bool quiet) { State().quiet = quiet; }

const std::vector<Debug::Line>& Debug::RecentLines() { return State().recent; }

void Debug::ClearRecentLines() { State().recent.clear(); }

// The level must match exactly: a search at Warning does not find an error with the same text.
bool Debug::Logged(std::string_view fragment, LogLevel level) {
    for (const Line& line : State().recent)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}
