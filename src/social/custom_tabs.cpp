/*
 * Opens web addresses in a browser tab through the installed Browser, with one entry for a given
 * address and one for the configured portal, and logs when a launch fails.
 */
#include "social/custom_tabs.h"

#include "platform/browser.h"
#include "platform/debug.h"
#include "social/links_config.h"

void CustomTabs::LaunchURL(const std::string& url) {
    if (!ParseWebAddress(url)) {
        Debug::LogError("CustomTabs: refused a link that is not a plain http or https address");
        return;
    }
    Browser* browser = Browser::Installed();
    if (!browser) {
        Debug::LogWarning("CustomTabs: no browser to open " + url);
        return;
    }
    std::string error;
    if (browser->LaunchTab(url, kChromePackage, error)) {
        Debug::Log("Launched URL");
        return;
    }
    Debug::LogError(error);
    browser->OpenURL(url);
}

void CustomTabs::LaunchURL() {
    std::optional<std::string> portal = LinksConfig::PortalAddress();
    // Without a portal address this returns silently, before the browser is even looked up.
    if (!portal) return;
    Browser* browser = Browser::Installed();
    if (!browser) {
        Debug::LogWarning("CustomTabs: no browser to open " + *portal);
        return;
    }
    std::string error;
    // Unlike the overload above, a failed launch here is not retried through OpenURL.
    if (!browser->LaunchTab(*portal, "", error)) Debug::LogError(error);
}

int CustomTabs::getSDKInt() {
    Browser* browser = Browser::Installed();
    return browser ? browser->ApiLevel() : 0;
}
