// SIGTERM and SIGINT end the game as its own quit does, in every way it runs: the quit
// callbacks run (the home screen records its exit time) and the settings are committed.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "x_server.h"
#include "platform/store/sqlite_settings.h"
#include "platform/stored_settings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kReadyTimeoutMilliseconds = 90000;  // a sanitizer build under a full parallel run starts slowly
constexpr int kExitTimeoutMilliseconds = 10000;

// One child process with its standard input held open and its output (standard output
// and error together) collected. It is killed and reaped when it outlives the object.
class Child {
public:
    Child(const std::vector<std::string>& words, const ChildOptions& options) {
        // A child that has died must show as a failed write, not end the test binary.
        ::signal(SIGPIPE, SIG_IGN);
        ChildPipes child = StartChild(words, options);
        pid_ = child.pid;
        in_ = child.in;
        out_ = child.out;
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (in_ >= 0) ::close(in_);
        if (out_ >= 0) ::close(out_);
    }

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

    bool Send(const std::string& line) {
        const std::string text = line + "\n";
        return ::write(in_, text.data(), text.size()) == ssize_t(text.size());
    }
    // Waits until the output holds `fragment`; false when the bound passes or the output ends.
    bool WaitFor(const std::string& fragment, int timeoutMilliseconds) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        while (output_.find(fragment) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || !ReadSome(int(left.count()))) return false;
        }
        return true;
    }
    // The exit code once the child has ended by itself within the bound; -1 otherwise
    // (killed by a signal, or still running and then killed).
    int WaitExit(int timeoutMilliseconds) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) return -1;
            ReadSome(10);
        }
        pid_ = -1;
        while (ReadSome(0)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    bool ReadSome(int waitMilliseconds) {
        pollfd ready{out_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, waitMilliseconds);
        if (polled < 0) return errno == EINTR;
        if (polled == 0) return waitMilliseconds > 0;
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, size_t(n));
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string output_;
};

enum class Mode { Driver, Script, HeadlessFlight, Window };

struct Case {
    const char* name;
    Mode mode;
    int signal;
    bool inALongCommand;  // the signal comes while a command runs, not while one is awaited
};

const Case kCases[] = {
    {"the driver awaiting a command, SIGTERM", Mode::Driver, SIGTERM, false},
    {"the driver awaiting a command, SIGINT", Mode::Driver, SIGINT, false},
    {"the driver in a long command, SIGINT", Mode::Driver, SIGINT, true},
    {"a script awaiting a command, SIGINT", Mode::Script, SIGINT, false},
    {"a script in a long command, SIGTERM", Mode::Script, SIGTERM, true},
    {"the headless flight, SIGTERM", Mode::HeadlessFlight, SIGTERM, false},
    {"the headless flight, SIGINT", Mode::HeadlessFlight, SIGINT, false},
    {"the window game, SIGINT", Mode::Window, SIGINT, false},
    {"the window game, SIGTERM", Mode::Window, SIGTERM, false},
};

TEST(QuitSignal, EndsEveryModeAsItsOwnQuitDoesAndCommitsTheSettings) {
    const char* binaryDir = std::getenv("KITE_BINARY_DIR");
    const std::string binary = std::string(binaryDir ? binaryDir : ".") + "/src/app/kite";
    // The GL driver and fontconfig keep allocations until exit: a sanitizer build checks the
    // window modes for errors only.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string windowSanitizer = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
    XServer x(kReadyTimeoutMilliseconds);

    static std::atomic<int> runs{0};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path data =
            fs::temp_directory_path() / ("kite-signal-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
        fs::remove_all(data);
        std::vector<std::string> words = {binary, "--scene", "HomeScreen", "--data-dir", data.string()};
        ChildOptions options;
        options.errorToOutput = true;
        auto& env = options.environment;
        env.push_back({"SDL_AUDIODRIVER", "dummy"});
        if (c.mode != Mode::Driver) env.push_back({"ASAN_OPTIONS", windowSanitizer});
        if (c.mode == Mode::Driver) words.push_back("--headless");
        if (c.mode == Mode::Script) words.insert(words.end(), {"--script", "-"});
        if (c.mode == Mode::Script || c.mode == Mode::HeadlessFlight) env.push_back({"SDL_VIDEODRIVER", "offscreen"});
        if (c.mode == Mode::Window) {
            if (x.display().empty()) {
                ADD_FAILURE() << "no X server could be started for the window game";
                continue;
            }
            env.push_back({"DISPLAY", x.display()});
        }

        Child game(words, options);
        ASSERT_GT(game.pid(), 0);
        const bool driven = c.mode == Mode::Driver || c.mode == Mode::Script;
        if (driven) {
            ASSERT_TRUE(game.Send("set-int SignalTest 4321"));
            ASSERT_TRUE(game.WaitFor("{\"ok\":true}", kReadyTimeoutMilliseconds)) << game.output();
            if (c.inALongCommand) {
                ASSERT_TRUE(game.Send("frames 216000"));
            }
        } else {
            const char* ready = c.mode == Mode::Window ? "window: first frame shown" : "the kite flies headless";
            ASSERT_TRUE(game.WaitFor(ready, kReadyTimeoutMilliseconds)) << game.output();
        }
        ASSERT_EQ(::kill(game.pid(), c.signal), 0);
        EXPECT_EQ(game.WaitExit(kExitTimeoutMilliseconds), 0) << game.output();
        EXPECT_EQ(game.output().find("\"frame\":"), std::string::npos) << "the long command was cut short";

        ASSERT_TRUE(SqliteSettings::Open(data / "settings.db"));
        EXPECT_FALSE(StoredSettings::ReadString("EXIT_TIME").empty()) << "the quit callbacks ran";
        if (driven) {
            EXPECT_EQ(StoredSettings::ReadInt("SignalTest"), 4321);
        }
        StoredSettings::ResetForTests();
        fs::remove_all(data);
    }
}

}  // namespace
