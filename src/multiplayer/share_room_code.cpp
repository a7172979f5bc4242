/*
 * Builds an invitation text around the room code on screen and hands it to the share sheet, or to
 * the log when no sheet is installed. Start composes the two fixed parts, so it must run before
 * ShareText gives a full text.
 */
#include "multiplayer/share_room_code.h"

#include "platform/application.h"
#include "platform/debug.h"
#include "platform/share_sheet.h"
#include "social/links_config.h"

void Share_Room_Code::ResetStatics() {
    Instance = nullptr;
    SharePrivateLinkMessage.clear();
    SharePrivateLinkMessage2.clear();
}

void Share_Room_Code::Awake() { Instance = this; }

void Share_Room_Code::Start() {
    SharePrivateLinkMessage = "Join me in " + Application::productName + ". My PRIVATE ROOM CODE is : ";
    // Without link settings the store address is empty; the rest of the text still goes.
    SharePrivateLinkMessage2 =
        "Download " + Application::productName + " from: " + LinksConfig::StoreDetailsAddress().value_or("");
}

std::string Share_Room_Code::ShareText(const std::string& code) {
    return SharePrivateLinkMessage + " " + code + "\n\n" + SharePrivateLinkMessage2 + " ";
}

void Share_Room_Code::shareApp_With_RoomCode() {
    // The code is read from the label at the moment of sharing; without a label the text goes out
    // with no code in it.
    const Text* shown = Room_Code_TXT.Get();
    ShareRequest request;
    request.text = ShareText(shown ? shown->text : "");
    request.mimeType = "text/plain";
    if (ShareSheet* sheet = ShareSheet::Installed()) sheet->Share(request);
    else Debug::Log("Share: " + request.text);
}
