#pragma once
// The incoming challenge: a dialog with the challenger's name, accept and refuse; an
// accepted one joins the challenger's private room by its code.

#include <functional>
#include <string>

#include "platform/animation.h"
#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"

class PhotonChatListener : public Behaviour {
public:
    static constexpr const char* kInvitedText = " Invite you to private room.";
    static constexpr const char* kExpiredText = "Your Friend's challenge has expired!";
    static constexpr const char* kAccepted = "accepted";

    static inline Ref<PhotonChatListener> Instance;
    static void ResetStatics();

    Ref<Animation> animator;  // taken from its own object when it starts
    Ref<Text> text;
    std::string senderID;  // not used
    std::string roomName;
    std::string type;
    Ref<GameObject> okButton, rejectButton, acceptButton;
    bool leftRoom = false, Joined = false;

    // The lobby's part (set by the scene; may be empty): its info dialog, and marking the
    // next join as an accepted challenge.
    std::function<void(const std::string&)> showLobbyMessage;
    std::function<void()> markChallengeJoin;

    void showInvitationDialog(const std::string& type, const std::string& name, const std::string& room,
                              int tableNumber);
    void hideDialog(const std::string& a);
    void JoinRoom(const std::string& a);

    void Start() override;
    void OnDestroy() override;
};
