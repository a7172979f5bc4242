#pragma once
// A virtual X server (Xvfb) on a display of its own choosing, for the tests that need a
// real window system: started in the constructor, killed and reaped in the destructor.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "child_process.h"

class XServer {
public:
    // Waits at most `readyMilliseconds` for the server to name its display.
    explicit XServer(int readyMilliseconds) {
        int chosen[2];
        if (::pipe2(chosen, O_CLOEXEC) != 0) return;
        ChildOptions options;
        options.fdAsThree = chosen[1];
        child_ = StartChild({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, options);
        ::close(chosen[1]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyMilliseconds);
        std::string number;
        while (child_.pid > 0 && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{chosen[0], POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char c[16];
            const ssize_t n = ::read(chosen[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, size_t(n));
        }
        ::close(chosen[0]);
        const size_t end = number.find('\n');
        if (end != std::string::npos) display_ = std::string(":").append(number, 0, end);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() {
        if (child_.pid > 0) {
            ::kill(child_.pid, SIGKILL);
            ::waitpid(child_.pid, nullptr, 0);
        }
        if (child_.in >= 0) ::close(child_.in);
        if (child_.out >= 0) ::close(child_.out);
    }

    // Empty when no server could be started.
    const std::string& display() const { return display_; }

private:
    ChildPipes child_;
    std::string display_;
};
