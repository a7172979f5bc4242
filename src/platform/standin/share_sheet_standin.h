#pragma once
// Stand-in of the phone's share sheet.

#include <functional>
#include <string>
#include <vector>

#include "platform/share_sheet.h"

namespace standin {

// Records every share. Headless that is all it does; on the desktop it also puts the
// text on the clipboard through `copyToClipboard` and says so with a toast.
class StandInShareSheet : public ShareSheet {
public:
    std::vector<ShareRequest> shares;  // every request, oldest first
    // Set by the desktop back end: puts text on the system clipboard; true on success.
    std::function<bool(const std::string&)> copyToClipboard;
    static constexpr const char* kCopiedToastText = "Share text copied to the clipboard";

    // Records the request; with a clipboard, copies the text and shows the toast.
    void Share(const ShareRequest& request) override;
};

}  // namespace standin
