/*
 * Shows an incoming challenge and carries the player's answer to the network. Start hooks the
 * dialog into the chat manager, an invitation then fills the dialog and stores its room in
 * roomName, and hideDialog passes the answer to JoinRoom, which uses that stored name. A newer
 * invitation replaces the room, so an answer applies to the latest one.
 */
#include "social/photon_chat_listener.h"

#include "common/network_names.h"
#include "common/stored_keys.h"
#include "menus/chat_status_manager.h"
#include "menus/sound_manager.h"
#include "platform/network.h"
#include "platform/stored_settings.h"
#include "platform/ui_refs.h"

using S = StoredSettings;

namespace {
using UiRefs::SetShown;
void Click() {
    if (Sound_Manager* sound = Sound_Manager::Find()) sound->BT_CLICK_Sound();
}
}  // namespace

void PhotonChatListener::ResetStatics() { Instance = nullptr; }

void PhotonChatListener::Start() {
    Instance = this;
    animator = gameObject().GetComponent<Animation>();
    // The hook is set only here, so the chat manager has to exist by the time this runs. It holds
    // a Ref, so a call after this listener is gone does nothing.
    if (Chat_Status_Manager* chat = Chat_Status_Manager::instance.Get()) {
        Ref<PhotonChatListener> self = this;
        chat->showInvitationDialog = [self](const std::string& t, const std::string& name, const std::string& room,
                                            int table) {
            if (PhotonChatListener* l = self.Get()) l->showInvitationDialog(t, name, room, table);
        };
    }
}

void PhotonChatListener::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void PhotonChatListener::showInvitationDialog(const std::string&, const std::string& name, const std::string& room,
                                              int) {
    leftRoom = Joined = false;
    SetShown(rejectButton, true);
    SetShown(acceptButton, true);
    SetShown(okButton, false);
    roomName = room;
    type = "invited";
    if (Text* t = text.Get()) t->text = name + kInvitedText;
    if (Animation* a = animator.Get()) a->Play("InvitationDialogShow");
    Click();
}

void PhotonChatListener::hideDialog(const std::string& a) {
    Click();
    // In a room, or on the way into one, no join is tried and the lobby shows its message if it
    // set the callback. The dialog is hidden in either case.
    if (Network::state() == NetState::InRoom || Network::state() == NetState::Joining) {
        if (showLobbyMessage) showLobbyMessage(kExpiredText);
    } else {
        JoinRoom(a);
    }
    if (Animation* anim = animator.Get()) anim->Play("InvitationDialogHide");
}

void PhotonChatListener::JoinRoom(const std::string& a) {
    // Only the exact text "accepted" goes further, so hideDialog can hand over any answer
    // unchecked and a refusal ends here.
    if (a != kAccepted) return;
    // Has to come before Network::JoinRoom, because it marks the next join. The player properties
    // are likewise set before the join is asked for.
    if (markChallengeJoin) markChallengeJoin();
    Network::SetPlayerProperties(Network::localPlayer(),
                                 {{PlayerProps::Avtar, S::ReadInt(Keys::Selected_Avtar_ID)},
                                  {PlayerProps::Country, S::ReadInt(Keys::IND_PAK_MODE_SELECT)}});
    Network::JoinRoom(roomName);
}
