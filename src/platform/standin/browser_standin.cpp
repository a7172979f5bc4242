#include "platform/standin/browser_standin.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/debug.h"

namespace standin {

bool StandInBrowser::Accept(const std::string& url) {
    if (ParseWebAddress(url)) return true;
    refused.push_back(url);
    // Only the length: a refused address may carry anything.
    Debug::LogError("browser: refused an address that is not a plain http or https link (" +
                    std::to_string(url.size()) + " characters)");
    return false;
}

bool StandInBrowser::Hand(const std::string& url) {
    if (!launchHandler) return true;
    if (RunLinkHandler(handlerProgram, url)) return true;
    Debug::LogError("browser: the link handler " + handlerProgram + " could not be started");
    return false;
}

bool StandInBrowser::OpenURL(const std::string& url) {
    if (!Accept(url)) return false;
    if (failOpen) {
        Debug::LogWarning("browser: no app handles the link");
        return false;
    }
    if (!Hand(url)) return false;
    opened.push_back({url, false, ""});
    Debug::Log("browser: opened " + url);
    return true;
}

bool StandInBrowser::LaunchTab(const std::string& url, const std::string& browserPackage, std::string& error) {
    if (!Accept(url)) {
        error = "the address is not a web link";
        return false;
    }
    bool anyBrowser = browserPackage.empty() && !installedBrowsers.empty();
    if (!anyBrowser && std::find(installedBrowsers.begin(), installedBrowsers.end(), browserPackage) ==
                           installedBrowsers.end()) {
        error = "No Activity found to handle the tab" + (browserPackage.empty() ? "" : " of " + browserPackage);
        return false;
    }
    // The desktop has no in-app tabs: its handler shows the page in the desktop browser.
    if (!Hand(url)) {
        error = "the link handler could not be started";
        return false;
    }
    opened.push_back({url, true, browserPackage});
    Debug::Log("browser: tab opened " + url);
    return true;
}

bool RunLinkHandler(const std::string& program, const std::string& url) {
    // Everything the children need is made before fork: after it only exec and _exit.
    std::string programCopy = program, urlCopy = url;
    char* argv[] = {programCopy.data(), urlCopy.data(), nullptr};
    // A failed exec writes its errno here; a successful one closes it unwritten.
    int execReport[2];
    if (pipe2(execReport, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(execReport[0]);
        close(execReport[1]);
        return false;
    }
    if (child == 0) {
        // A grandchild runs the handler so that it is never left as a zombie of the game.
        pid_t handler = fork();
        if (handler == 0) {
            int devNull = open("/dev/null", O_RDONLY);
            if (devNull >= 0) dup2(devNull, STDIN_FILENO);
            execvp(argv[0], argv);
            int failure = errno;
            ssize_t ignored = write(execReport[1], &failure, sizeof failure);
            (void)ignored;
            _exit(127);
        }
        _exit(handler < 0 ? 1 : 0);
    }
    close(execReport[1]);
    int status = 0;
    bool forked = true;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            forked = false;
            break;
        }
    }
    forked = forked && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    int failure = 0;
    ssize_t got;
    do {
        got = forked ? read(execReport[0], &failure, sizeof failure) : 0;
    } while (got < 0 && errno == EINTR);
    close(execReport[0]);
    return forked && got == 0;
}

}  // namespace standin
