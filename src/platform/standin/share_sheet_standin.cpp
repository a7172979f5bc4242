/*
 * Records and logs each share before trying the clipboard, so one that is unset or refuses still
 * leaves the request in `shares`.
 */
#include "platform/debug.h"
#include "platform/standin/share_sheet_standin.h"
#include "platform/toast.h"

namespace standin {

void StandInShareSheet::Share(const ShareRequest& request) {
    shares.push_back(request);
    Debug::Log("share sheet: \"" + request.chooserTitle + "\" " + request.imagePath.string());
    // Calling an empty std::function would throw.
    if (!copyToClipboard) return;
    if (!copyToClipboard(request.text)) {
        Debug::LogWarning("share sheet: the clipboard refused the text");
        return;
    }
    // With no toast installed, the copy goes unannounced.
    if (Toast* toast = Toast::Installed()) toast->ShowShort(kCopiedToastText);
}

}  // namespace standin
