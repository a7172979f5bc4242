#pragma once
// Web links in an in-app browser tab, falling back to the system's link handler.

#include <string>

class CustomTabs {
public:
    static constexpr const char* kChromePackage = "com.android.chrome";

    // Opens `url` in a tab of the pinned browser; when that fails, logs why and hands
    // `url` to the system's link handler. An address that is not a plain http or
    // https link is refused (logged) and opens nowhere.
    static void LaunchURL(const std::string& url);
    // Opens the more-games portal of the link settings in a tab of any browser; on
    // failure only logs.
    static void LaunchURL();
    // The device's platform API level; 0 when it cannot be read.
    static int getSDKInt();
};
