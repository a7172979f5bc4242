#pragma once
// The winner's prize form: a mobile number and an address, sent to the tournament service
// over the signed-in session. The stored settings keep only a masked copy of each.

#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_controls.h"

class Get_UserDetail : public Behaviour {
public:
    static constexpr size_t kMinMobileChars = 10;
    static constexpr size_t kClearTailChars = 2;  // characters a masked copy leaves readable

    Ref<InputField> addressInput, mobileInput;
    std::string winnerDataSendLink = "/tournament/winner";
    std::string claimEvent = "yesterday";  // "yesterday" or "last_week": which prize is claimed

    void Start() override;
    void OnDestroy() override;

    // Keeps the address as typed (the stored setting gets a masked copy).
    void GetTextFromInput(const std::string& addressText);
    // Keeps the mobile number as typed (the stored setting gets a masked copy).
    void GetTextFromInput2(const std::string& addressText);
    // Sends the details and closes the form when the mobile number is long enough.
    void WinnerDataUpload();

    // `text` with all but its last kClearTailChars code points as '*'.
    static std::string Masked(const std::string& text);

private:
    std::string address_, mobile_;
    SubscriptionId addressSubscription_ = 0, mobileSubscription_ = 0;
};
