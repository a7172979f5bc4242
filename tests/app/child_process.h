#pragma once
// Starts a program with a pipe to its standard input and one from its standard output,
// for the tests that run the game (or a server it needs) as a process of its own.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

struct ChildPipes {
    pid_t pid = -1;  // -1 when it could not be started
    int in = -1;     // its standard input
    int out = -1;    // its standard output
};

struct ChildOptions {
    bool errorToOutput = false;  // standard error into the output pipe; otherwise to /dev/null
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child only
    int fdAsThree = -1;          // a file handed to the child as its file 3
};

// Starts `words` (the program, found on PATH unless it holds a "/", then its arguments).
// The caller owns the pipes and must reap the child.
inline ChildPipes StartChild(std::vector<std::string> words, const ChildOptions& options = {}) {
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0) return {};
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        const int error = options.errorToOutput ? fromChild[1] : ::open("/dev/null", O_WRONLY);
        if (error >= 0) ::dup2(error, STDERR_FILENO);
        if (options.fdAsThree == 3) ::fcntl(3, F_SETFD, 0);
        else if (options.fdAsThree >= 0) ::dup2(options.fdAsThree, 3);
        for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (pid < 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return {};
    }
    return {pid, toChild[1], fromChild[0]};
}
