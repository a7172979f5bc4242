#pragma once
// The phone's share sheet: hands a text and an image file to another app through a
// chooser. The stand-in (platform/standin/) is installed by the game's start; without
// one installed a share is only logged.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// What one share asked for.
struct ShareRequest {
    std::string chooserTitle;         // title of the app chooser ("Share your new score")
    std::string text;                 // the message handed over with the image
    std::filesystem::path imagePath;  // the image file; empty for a text-only share
    std::string mimeType;             // type announced with the image ("image/jpeg")
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // Opens the chooser for `request`; returns at once, the chosen app does the rest.
    virtual void Share(const ShareRequest& request) = 0;

    // The installed share sheet, or null.
    static ShareSheet* Installed() { return installed_.get(); }
    // Installs `sheet` (null removes it).
    static void Install(std::shared_ptr<ShareSheet> sheet) { installed_ = std::move(sheet); }

private:
    static inline std::shared_ptr<ShareSheet> installed_;
};
