#pragma once
// Installs every stand-in for the phone's services in one go: the ad networks with
// the toast and progress dialog, the share sheet, the phone's game services and the
// browser tabs. The desktop game and the automation driver call it at start.

#include <memory>

#include "platform/browser.h"
#include "platform/game_services.h"
#include "platform/share_sheet.h"
#include "platform/standin/browser_standin.h"
#include "platform/standin/game_services_standin.h"
#include "platform/standin/install.h"
#include "platform/standin/share_sheet_standin.h"

namespace standin {

// `openLinksForReal`: run the desktop's link handler (a windowed game); otherwise links
// are only recorded.
// Returns the ad stand-ins, for the caller to switch kinds of ad off.
inline AdStandIns InstallServiceStandIns(bool openLinksForReal) {
    AdStandIns ads = InstallAdStandIns();
    ShareSheet::Install(std::make_shared<StandInShareSheet>());
    GameServices::Install(std::make_shared<StandInGameServices>());
    auto browser = std::make_shared<StandInBrowser>();
    browser->launchHandler = openLinksForReal;
    Browser::Install(browser);
    return ads;
}

}  // namespace standin
