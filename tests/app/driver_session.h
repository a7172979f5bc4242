#pragma once
// One game process kept open for a whole test: `kite --headless` with a fresh data
// folder, spoken to line by line through two pipes, so that a test can choose its
// next command from the last answer, as a player reacts to the screen. Every wait
// for an answer is bounded; the child is always killed and reaped at the end.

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
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"

class DriverSession {
public:
    static constexpr int kAnswerTimeoutMilliseconds = 30000;   // one command, however long it runs
    static constexpr int kExitWaitMilliseconds = 5000;         // after quit, before the kill

    // Starts `kite --headless` with `arguments` (words, e.g. {"--seed", "7"}) and a data
    // folder of its own, made empty; inside the network namespace `netns` unless it is empty
    // (`ip netns exec` execs in place, so the pid is still the game's).
    explicit DriverSession(const std::vector<std::string>& arguments = {}, const std::string& netns = "") {
        static std::atomic<int> sessions{0};
        dataFolder_ = std::filesystem::temp_directory_path() /
                      ("kite-session-" + std::to_string(::getpid()) + "-" + std::to_string(sessions++));
        std::filesystem::remove_all(dataFolder_);
        std::filesystem::create_directories(dataFolder_);
        // A child that has died must show as a failed write, not end the test binary.
        ::signal(SIGPIPE, SIG_IGN);

        const char* binaryDir = std::getenv("KITE_BINARY_DIR");
        std::string binary = std::string(binaryDir ? binaryDir : ".") + "/src/app/kite";
        std::vector<std::string> words;
        if (!netns.empty()) words = {"ip", "netns", "exec", netns};
        words.insert(words.end(), {binary, "--headless", "--data-dir", dataFolder_.string()});
        words.insert(words.end(), arguments.begin(), arguments.end());

        broken_ = "the game could not be started";
        // Standard error is dropped: the log is kept in the data folder.
        ChildPipes child = StartChild(words);
        if (child.pid < 0) return;
        pid_ = child.pid;
        in_ = child.in;
        out_ = child.out;
        broken_.clear();
    }

    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    ~DriverSession() {
        Finish();
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder_, ignored);
    }

    // Sends one command and returns its answer. A session that cannot answer (the game
    // died, or took longer than the bound) answers {"ok":false,"error":...} from then on.
    nlohmann::json Send(const std::string& command) {
        if (!broken_.empty()) return Broken();
        std::string line = command + "\n";
        for (size_t sent = 0; sent < line.size();) {
            ssize_t n = ::write(in_, line.data() + sent, line.size() - sent);
            if (n <= 0) {
                broken_ = "the game stopped reading commands";
                return Broken();
            }
            sent += size_t(n);
        }
        std::string answer;
        if (!ReadLine(answer)) return Broken();
        nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
        if (parsed.is_discarded()) {
            broken_ = "an answer that is not JSON: " + answer;
            return Broken();
        }
        return parsed;
    }

    // Ends the session with `quit`; the game's exit code, or -1 when it had to be killed.
    int Quit() {
        if (pid_ > 0 && broken_.empty()) Send("quit");
        return Finish();
    }

    // Why the session stopped answering; empty while it answers.
    const std::string& broken() const { return broken_; }
    // The game's log (the data folder's kite.log), for failure messages.
    std::filesystem::path logFile() const { return dataFolder_ / "kite.log"; }

private:
    nlohmann::json Broken() const { return {{"ok", false}, {"error", "session: " + broken_}}; }

    bool ReadLine(std::string& line) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMilliseconds);
        for (;;) {
            size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                broken_ = "no answer within " + std::to_string(kAnswerTimeoutMilliseconds / 1000) + " s";
                return false;
            }
            pollfd ready{out_, POLLIN, 0};
            int polled = ::poll(&ready, 1, int(left.count()));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) continue;
            char buffer[4096];
            ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                broken_ = "the game ended";
                return false;
            }
            pending_.append(buffer, size_t(n));
        }
    }

    int Finish() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
        int exitCode = -1;
        if (pid_ > 0) {
            int status = 0;
            pid_t done = 0;
            // A real process must be given time to exit; the wait is bounded, then it is killed.
            for (int waited = 0; waited < kExitWaitMilliseconds; waited += 10) {
                done = ::waitpid(pid_, &status, WNOHANG);
                if (done != 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (done == 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            } else if (done == pid_ && WIFEXITED(status)) {
                exitCode = WEXITSTATUS(status);
            }
            pid_ = -1;
        }
        if (out_ >= 0) ::close(out_);
        out_ = -1;
        if (broken_.empty()) broken_ = "the session has ended";
        return exitCode;
    }

    std::filesystem::path dataFolder_;
    pid_t pid_ = -1;
    int in_ = -1;   // the game's standard input
    int out_ = -1;  // the game's standard output
    std::string pending_;
    std::string broken_;
};
