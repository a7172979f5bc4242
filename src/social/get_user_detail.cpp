/*
 * Collects the winner's two form values and posts them as JSON. Start subscribes to both input
 * fields, and each change keeps the full text in memory and writes a masked copy to the stored
 * settings. WinnerDataUpload sends the full values from memory, never the stored ones. OnDestroy
 * gives back the subscriptions through the ids saved in Start.
 */
#include "social/get_user_detail.h"

#include <nlohmann/json.hpp>

#include "common/stored_keys.h"
#include "platform/debug.h"
#include "platform/social_network.h"
#include "platform/stored_settings.h"

namespace {
// Counts UTF-8 code points by skipping continuation bytes, whose top two bits are 10. "é1" is
// three bytes long and counts as 2.
size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void Get_UserDetail::Start() {
    Ref<Get_UserDetail> self = this;
    if (InputField* field = addressInput.Get())
        addressSubscription_ = field->onValueChanged.Subscribe([self](const std::string& text) {
            if (Get_UserDetail* form = self.Get()) form->GetTextFromInput(text);
        });
    if (InputField* field = mobileInput.Get())
        mobileSubscription_ = field->onValueChanged.Subscribe([self](const std::string& text) {
            if (Get_UserDetail* form = self.Get()) form->GetTextFromInput2(text);
        });
}

void Get_UserDetail::OnDestroy() {
    if (InputField* field = addressInput.Get()) field->onValueChanged.Unsubscribe(addressSubscription_);
    if (InputField* field = mobileInput.Get()) field->onValueChanged.Unsubscribe(mobileSubscription_);
}

std::string Get_UserDetail::Masked(const std::string& text) {
    const size_t total = CodePoints(text);
    std::string masked;
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts) ++seen;
        // `seen` is the 1-based number of the current code point. For "12345" the total is 5: at
        // the third, 3 + 2 is not above 5, so it becomes '*'; at the fourth, 4 + 2 is, so the
        // result is "***45". Continuation bytes of a masked character add nothing, which keeps one
        // '*' per code point.
        if (seen + kClearTailChars > total) masked += text[i];
        else if (starts) masked += '*';
    }
    return masked;
}

// Chosen: the details go only to the service; the stored copies are masked, so a settings
// file that leaves the device carries no address or number.
void Get_UserDetail::GetTextFromInput(const std::string& addressText) {
    address_ = addressText;
    StoredSettings::WriteString(Keys::User_Address_Store, Masked(addressText));
}

void Get_UserDetail::GetTextFromInput2(const std::string& addressText) {
    mobile_ = addressText;
    StoredSettings::WriteString(Keys::User_Mobile_Store, Masked(addressText));
}

void Get_UserDetail::WinnerDataUpload() {
    // Counts code points of whatever was typed, not digits. Below ten, nothing is sent and the
    // form stays open.
    if (CodePoints(mobile_) < kMinMobileChars) return;
    if (SocialNetwork* network = SocialNetwork::Installed()) {
        // Each inner pair starts with a string, so the library builds a JSON object here, not an
        // array.
        const nlohmann::json body{{"event", claimEvent}, {"mobile", mobile_}, {"address", address_}};
        // The callback captures nothing from the form, so it does not depend on the form still
        // being there when the answer comes.
        network->Post(winnerDataSendLink, body.dump(), [](const GraphResult& result) {
            if (!result.error.empty()) Debug::LogWarning("Prize claim: " + result.error);
            else Debug::Log("Prize claim sent");
        });
    }
    gameObject().SetActive(false);
}
