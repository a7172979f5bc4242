/*
 * Sends the player to places outside the game through three routes: the system browser, the share
 * sheet and a custom tab. Store and developer addresses are read from LinksConfig at each press,
 * while the extra link is settled once in Awake and kept in the component. An address or service
 * that is absent ends the action quietly or with a logged warning.
 */
#include "social/rate_us_share.h"

#include "common/stored_keys.h"
#include "platform/application.h"
#include "platform/browser.h"
#include "platform/debug.h"
#include "platform/share_sheet.h"
#include "platform/stored_settings.h"
#include "social/custom_tabs.h"
#include "social/links_config.h"

namespace {
void OpenWithSystem(const std::optional<std::string>& address) {
    if (!address) return;
    Browser* browser = Browser::Installed();
    if (!browser) {
        Debug::LogWarning("RateUS_Share: no browser to open " + *address);
        return;
    }
    browser->OpenURL(*address);
}
}  // namespace

void RateUS_Share::Awake() {
    // A link set in the scene wins; the settings only fill an empty one. If neither has a link,
    // the field stays empty and EXtra_MoreGame_Link_Open logs a warning.
    if (Extra_MOREGAME_URL.empty())
        if (auto extra = LinksConfig::ExtraMoreGameAddress()) Extra_MOREGAME_URL = *extra;
}

void RateUS_Share::User_Share_TextURL() { shareApp(); }

std::string RateUS_Share::ShareText() {
    std::optional<std::string> details = LinksConfig::StoreDetailsAddress();
    if (!details) return "";
    // The suffix starts with & and so continues a query: the details address must already contain
    // its ? part.
    return "Download " + Application::productName + " from " + *details + "&hl=en";
}

void RateUS_Share::shareApp() {
    std::string text = ShareText();
    if (text.empty()) return;
    ShareSheet* sheet = ShareSheet::Installed();
    if (!sheet) {
        Debug::LogWarning("RateUS_Share: no share sheet; not shared: " + text);
        return;
    }
    // No chooser title: the system shows its app picker, or the one app that takes text.
    sheet->Share({"", text, {}, "text/plain"});
}

void RateUS_Share::User_RateUS_Click() {
    OpenWithSystem(LinksConfig::StoreDetailsAddress());
    StoredSettings::WriteInt(Keys::RATE_CLICK, 1);
}

void RateUS_Share::User_MoreGame_Click() { OpenWithSystem(LinksConfig::DeveloperPageAddress()); }

void RateUS_Share::EXtra_MoreGame_Link_Open() {
    if (Extra_MOREGAME_URL.empty()) {
        Debug::LogWarning("RateUS_Share: no extra more-games link");
        return;
    }
    CustomTabs::LaunchURL(Extra_MOREGAME_URL);
}
