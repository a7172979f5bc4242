#pragma once
// The friends dialog of the home screen: asks for a friend by account name (accepting
// that player's request when there is one) and shows the friends and the requests waiting.

#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

class Friend_Requests : public Behaviour {
public:
    static constexpr const char* kSignInFirstText = "Log in to add friends.";
    static constexpr const char* kRequestedText = "Asked. They become your friend when they add you too.";
    static constexpr const char* kFriendsText = "You are friends now.";

    Ref<GameObject> panel;
    Ref<InputField> friendName;
    Ref<Text> info;         // the answer to the last request
    Ref<Text> friendsText;  // "Friends: ..." and "Asking you: ..."

    // Opens the dialog and reads the friends and the requests again.
    void BT_Open();
    // Asks for the account named in the field.
    void BT_AddFriend();
    void BT_Close();

private:
    void Refresh();
    std::string friends_, asking_;
};
