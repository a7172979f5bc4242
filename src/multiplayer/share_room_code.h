#pragma once
// Shares the shown private room code through the phone's share sheet.

#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"

class Share_Room_Code : public Behaviour {
public:
    static inline Ref<Share_Room_Code> Instance;
    static inline std::string SharePrivateLinkMessage, SharePrivateLinkMessage2;
    static void ResetStatics();

    Ref<Text> Room_Code_TXT;  // the shown code

    // The text shared for `code`.
    static std::string ShareText(const std::string& code);
    void shareApp_With_RoomCode();

    void Awake() override;
    void Start() override;
};
