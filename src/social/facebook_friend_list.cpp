/*
 * Fetches the player's friends from the social network, builds one list entry for each and keeps
 * the entries in step with the chat's presence reports. The ids go to the chat first, then the
 * entries are built. Reports are recorded by user id even when no entry exists yet, so a status
 * that arrives early is applied once the entry is there. Invite buttons start disabled and follow
 * the online state, and pressing one sends the challenge and closes the panel.
 */
#include "social/facebook_friend_list.h"

#include <nlohmann/json.hpp>

#include "common/stored_keys.h"
#include "menus/chat_status_manager.h"
#include "menus/sound_manager.h"
#include "platform/debug.h"
#include "platform/scene.h"
#include "platform/social_network.h"
#include "platform/stored_settings.h"
#include "platform/ui_rect.h"
#include "platform/ui_refs.h"
#include "social/facebook_manager.h"
#include "social/play_fab_friend_script.h"
#include "social/profile_picture.h"

using S = StoredSettings;

namespace {
using UiRefs::SetShown;
Button* InviteButtonOf(GameObject& entry) {
    Transform* t = entry.transform().Find("InviteFriendButton");
    return t ? t->gameObject().GetComponent<Button>() : nullptr;
}
}  // namespace

void Facebook_Friend_List::ResetStatics() { Instance = nullptr; }

// The chat callbacks are attached only if the chat manager already exists at this moment. They
// hold a Ref rather than a bare pointer and test it on each call, because the chat can report
// after this list is gone.
void Facebook_Friend_List::Start() {
    Instance = this;
    if (Chat_Status_Manager* chat = Chat_Status_Manager::instance.Get()) {
        Ref<Facebook_Friend_List> self = this;
        chat->onStatusUpdate = [self](const std::string& user, int status) {
            if (Facebook_Friend_List* l = self.Get()) l->OnStatusUpdate(user, status);
        };
        chat->onChallengeFrom = [self](const std::string& sender) {
            if (Facebook_Friend_List* l = self.Get()) l->invitationID = sender;
        };
    }
}

void Facebook_Friend_List::OnDestroy() {
    // Cleared only while it still points here, so a list that has registered itself in the
    // meantime keeps its place.
    if (Instance.Get() == this) Instance = nullptr;
}

void Facebook_Friend_List::getFriends_PlayingThisGame() {
    // This check also covers the network pointer used below: IsLoggedIn is false when no network
    // is installed.
    if (!Facebook_Manager::IsLoggedIn()) return;
    if (alreadyGotFriends) {
        showFriends();
        return;
    }
    Ref<Facebook_Friend_List> self = this;
    SocialNetwork::Installed()->API("/me/friends", [self](const GraphResult& result) {
        Facebook_Friend_List* l = self.Get();
        if (!l) return;
        // With exceptions switched off, malformed text gives a discarded value, which fails the
        // is_object test below and ends in the warning.
        const nlohmann::json answer = nlohmann::json::parse(result.rawResult, nullptr, false);
        if (!result.error.empty() || !answer.is_object() || !answer.contains("data") || !answer["data"].is_array()) {
            Debug::LogWarning("Friends: " + (result.error.empty() ? "the answer has no data" : result.error));
            return;
        }
        // Set only after a usable answer, so a failed request is tried again the next time the
        // list is opened.
        l->alreadyGotFriends = true;
        std::vector<std::string> names, ids;
        for (const nlohmann::json& f : answer["data"]) {
            if (!f.is_object() || !f.contains("name") || !f.contains("id") || !f["name"].is_string() ||
                !f["id"].is_string())
                continue;
            names.push_back(f["name"]);
            ids.push_back(f["id"]);
        }
        if (Chat_Status_Manager* chat = Chat_Status_Manager::instance.Get()) chat->Add_Friend_As_Chat(ids);
        // The ids serve as the avatar list too, since a picture is requested by user id.
        l->showFriends(&names, &ids, &ids);
    });
}

// Building appends to friendsObjects and does not clear it; Logout_To_All_Friend_Empty is what
// empties it. Without the lists, the existing entries are only brought up to date. Both ways end
// by showing the "no friends" message exactly when there are no entries.
void Facebook_Friend_List::showFriends(const std::vector<std::string>* friendsNames,
                                       const std::vector<std::string>* friendsIDs,
                                       const std::vector<std::string>* friendsAvatars) {
    SetShown(friendsMenu, true);
    // Looks up the last recorded status of a user; an empty string means nothing has been
    // reported.
    auto recorded = [this](const std::string& id) {
        for (const auto& [user, status] : friendsStatuses)
            if (user == id) return status;
        return std::string();
    };
    if (friendsNames && friendsIDs && friendsAvatars) {
        for (size_t i = 0; i < friendsNames->size() && i < friendsIDs->size(); ++i) {
            Transform* parent = list.Get();
            GameObject* entry = parent ? Templates::InstantiateIn(entryTemplate, *parent) : nullptr;
            // Without a list or a usable template no later entry could be built either, so the
            // loop ends here.
            if (!entry) break;
            const std::string& id = (*friendsIDs)[i];
            entry->name = "Friend_" + id;
            if (Transform* t = entry->transform().Find("FriendName"))
                if (Text* name = t->gameObject().GetComponent<Text>()) name->text = (*friendsNames)[i];
            if (auto* script = entry->GetComponent<PlayFabFriendScript>()) script->playfabID = id;
            if (Button* invite = InviteButtonOf(*entry)) {
                // Drops handlers the entry may have brought from its template, so that a press
                // sends one challenge.
                invite->onClick.Clear();
                Ref<Facebook_Friend_List> self = this;
                // The id is captured by copy, because the caller's vectors no longer exist when
                // the button is pressed.
                invite->onClick.Subscribe([self, id] {
                    if (Facebook_Friend_List* l = self.Get()) l->ChallengeFriend(id);
                });
                // Stays off until the friend is known to be online; updateFriendStatus switches it
                // on.
                invite->interactable = false;
            }
            if (Transform* t = entry->transform().Find("Avatar/FriendAvatar"))
                loadImageFBID(i < friendsAvatars->size() ? (*friendsAvatars)[i] : id, t->gameObject().GetComponent<Image>());
            entry->transform().SetLocalScale({1, 1, 1});
            friendsObjects.push_back(entry);
            LayOut();
            // Applies a status that was reported before this entry existed. It needs the entry to
            // be in friendsObjects already, as updateFriendStatus searches there.
            if (recorded(id) == "2") updateFriendStatus(Chat_Status_Manager::kStatusOnline, id);
        }
    } else {
        for (const Ref<GameObject>& e : std::vector<Ref<GameObject>>(friendsObjects)) {
            GameObject* entry = e.Get();
            auto* script = entry ? entry->GetComponent<PlayFabFriendScript>() : nullptr;
            if (script && recorded(script->playfabID) == "2")
                updateFriendStatus(Chat_Status_Manager::kStatusOnline, script->playfabID);
        }
    }
    SetShown(No_Friend_Msg_Obj, friendsObjects.empty());
}

// Keeps one record per user, overwriting an earlier one, and then passes the status on to the
// entries.
void Facebook_Friend_List::OnStatusUpdate(const std::string& user, int status) {
    bool found = false;
    for (auto& [id, text] : friendsStatuses) {
        if (id == user) {
            text = std::to_string(status);
            found = true;
        }
    }
    if (!found) friendsStatuses.emplace_back(user, std::to_string(status));
    updateFriendStatus(status, user);
}

// Puts the friend at the top when online by moving the others behind. With A, B, C and B coming
// online, A and C go to the end in turn, leaving B, A, C. When B goes offline it is moved as well,
// so the list returns to A, B, C, the order of friendsObjects.
void Facebook_Friend_List::updateFriendStatus(int status, const std::string& id) {
    for (const Ref<GameObject>& e : std::vector<Ref<GameObject>>(friendsObjects)) {
        GameObject* entry = e.Get();
        if (!entry) continue;
        auto* script = entry->GetComponent<PlayFabFriendScript>();
        if (!script || script->playfabID != id) {
            MoveToEnd(*entry);
            continue;
        }
        // Any other status leaves the entry's text, colour and button as they are.
        if (status != Chat_Status_Manager::kStatusOffline && status != Chat_Status_Manager::kStatusOnline) continue;
        const bool online = status == Chat_Status_Manager::kStatusOnline;
        if (Text* t = script->statusIndicatorText.Get()) t->text = online ? kOnlineText : kOfflineText;
        if (Image* dot = script->statusIndicator.Get()) dot->color = online ? kOnlineColour : kOfflineColour;
        if (Button* invite = InviteButtonOf(*entry)) invite->interactable = online;
        if (!online) MoveToEnd(*entry);
    }
    LayOut();
}

// Detaching the entry and attaching it again is what places it behind its siblings; LayOut must
// follow before the new order shows on screen.
void Facebook_Friend_List::MoveToEnd(GameObject& entry) {
    Transform* parent = list.Get();
    if (!parent) return;
    entry.transform().SetParent(nullptr, false);
    entry.transform().SetParent(parent, false);
}

void Facebook_Friend_List::LayOut() {
    Transform* parent = list.Get();
    if (!parent) return;
    // The position comes from the child index alone: with a height of 110 the third entry stands
    // at -220.
    for (int i = 0; i < parent->childCount(); ++i)
        if (auto* rect = dynamic_cast<RectTransform*>(parent->GetChild(i))) rect->SetAnchoredPosition({0, -entryHeight * float(i)});
}

// Hiding comes first and disables this friend's invite button, so the same friend can't be
// challenged again until an online status enables it. The room code is read from the settings at
// the moment of the press. Without a chat manager nothing is sent, but invitationID is still set.
void Facebook_Friend_List::ChallengeFriend(const std::string& id) {
    hideFriends(id);
    if (Sound_Manager* sound = Sound_Manager::Find()) sound->BT_CLICK_Sound();
    if (Chat_Status_Manager* chat = Chat_Status_Manager::instance.Get()) {
        privateRoomID = S::ReadString(Keys::CURRENT_ROOM_CODE);
        const Facebook_Manager* manager = Facebook_Manager::Instance.Get();
        chat->challengeFriend_Invite(id, Chat_Status_Manager::ChallengeMessage(manager ? manager->nameMy : "",
                                                                               privateRoomID));
    }
    // The same field receives the sender's id when a challenge comes in, so it holds whichever of
    // the two happened last.
    invitationID = id;
}

void Facebook_Friend_List::hideFriends(const std::string& id) {
    for (const Ref<GameObject>& e : friendsObjects) {
        GameObject* entry = e.Get();
        auto* script = entry ? entry->GetComponent<PlayFabFriendScript>() : nullptr;
        if (script && script->playfabID == id)
            if (Button* invite = InviteButtonOf(*entry)) invite->interactable = false;
    }
    SetShown(friendsMenu, false);
}

void Facebook_Friend_List::BT_Close_Friends() { SetShown(friendsMenu, false); }

void Facebook_Friend_List::Logout_To_All_Friend_Empty() {
    for (const Ref<GameObject>& e : friendsObjects)
        if (GameObject* entry = e.Get()) Destroy(entry);
    friendsObjects.clear();
    // Without this reset the next opening would show the emptied list instead of fetching the new
    // player's friends.
    alreadyGotFriends = false;
}

void Facebook_Friend_List::loadImageFBID(const std::string& userID, Ref<Image> image) {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network) return;
    // The image is held by Ref because its entry can be destroyed, by a logout for instance,
    // before the picture arrives. A failed or empty answer keeps the template's picture.
    network->API("/" + userID + "/picture?type=square&height=92&width=92", [image](const GraphResult& result) {
        Image* target = image.Get();
        if (!target || result.texture.empty()) return;
        if (SpriteRef sprite = ProfilePicture::FromImage(result.texture, "FriendAvatar")) target->sprite = sprite;
    });
}

// Sends the network's own app request; the outcome is only logged and no entry changes.
void Facebook_Friend_List::InviteFriend(const std::string& i) {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network) return;
    network->AppRequest("Come play this great game!", {i}, [](const GraphResult& result) {
        Debug::Log(result.error.empty() ? "App request sent: " + result.rawResult : "App request: " + result.error);
    });
}
