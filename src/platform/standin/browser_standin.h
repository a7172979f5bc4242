#pragma once
// Stand-in of the phone's link handling: the system handler and browser tabs. Every
// address is checked with ParseWebAddress first; a refused one is logged and kept in
// `refused`. Headless (and in tests) an accepted link is only recorded; on the
// desktop it is also handed to the desktop's link handler, run without a shell with
// the address as its one argument.

#include <string>
#include <vector>

#include "platform/browser.h"

namespace standin {

class StandInBrowser : public Browser {
public:
    // One link that was opened.
    struct Opened {
        std::string url;
        bool inTab = false;          // a browser tab rather than the system handler
        std::string browserPackage;  // the tab's app ("" any browser)
    };

    std::vector<Opened> opened;         // every accepted link, oldest first
    std::vector<std::string> refused;   // every refused address, oldest first
    // Apps that can show a tab; a tab pinned to another app fails as on a phone without it.
    std::vector<std::string> installedBrowsers{"com.android.chrome"};
    bool failOpen = false;          // the system handler cannot be started
    bool launchHandler = false;     // set by the desktop back end: really run the handler
    std::string handlerProgram = "xdg-open";  // the desktop's link handler, found on PATH

    // Records (and on the desktop hands over) an accepted link; false when refused or failOpen.
    bool OpenURL(const std::string& url) override;
    // As OpenURL, for a tab; fails with a phone's message when `browserPackage` is not installed.
    bool LaunchTab(const std::string& url, const std::string& browserPackage, std::string& error) override;
    // Chosen: the desktop has no phone API level, so it reads as unreadable (0).
    int ApiLevel() const override { return 0; }

private:
    bool Accept(const std::string& url);
    bool Hand(const std::string& url);
};

// Runs `program` with `url` as its one argument, detached, without a shell; false
// when it could not be started.
bool RunLinkHandler(const std::string& program, const std::string& url);

}  // namespace standin
