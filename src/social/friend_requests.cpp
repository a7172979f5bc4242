/*
 * Runs the friends dialog. Opening it and each request answered without an error both clear the
 * challenge friend list and call Refresh, which sends two separate queries and redraws one label
 * as each answer arrives. The names from those answers stay in friends_ and asking_, so either
 * answer can be drawn beside the last known value of the other. Every network callback holds a Ref
 * and looks the dialog up again before touching it.
 */
#include "social/friend_requests.h"

#include <nlohmann/json.hpp>

#include "platform/social_network.h"
#include "social/facebook_friend_list.h"
#include "social/facebook_manager.h"

namespace {
void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}
// "a, b" of the names in a list answer.
std::string NamesOf(const GraphResult& result) {
    // The false argument turns parse exceptions off: malformed text gives a discarded value, which
    // fails the is_object test below and yields no names.
    const nlohmann::json answer = nlohmann::json::parse(result.rawResult, nullptr, false);
    std::string names;
    if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_array()) return names;
    // Entries without a text name are skipped, so entries named Ann, nothing and Bob give "Ann,
    // Bob".
    for (const nlohmann::json& f : answer["data"])
        if (f.is_object() && f.contains("name") && f["name"].is_string())
            names += (names.empty() ? "" : ", ") + f["name"].get<std::string>();
    return names;
}
}  // namespace

void Friend_Requests::BT_Open() {
    if (GameObject* p = panel.Get()) p->SetActive(true);
    SetText(info, Facebook_Manager::IsLoggedIn() ? "" : kSignInFirstText);
    // Chosen: friendships may have changed since the challenge list was fetched, so the
    // next challenge list is fetched again.
    if (Facebook_Friend_List* list = Facebook_Friend_List::Instance.Get()) list->Logout_To_All_Friend_Empty();
    Refresh();
}

void Friend_Requests::BT_Close() {
    if (GameObject* p = panel.Get()) p->SetActive(false);
}

void Friend_Requests::BT_AddFriend() {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!Facebook_Manager::IsLoggedIn() || !network) return SetText(info, kSignInFirstText);
    const std::string name = friendName.Get() ? friendName.Get()->text() : "";
    if (name.empty()) return;
    Ref<Friend_Requests> self = this;
    network->RequestFriend(name, [self](const GraphResult& result) {
        Friend_Requests* r = self.Get();
        if (!r) return;
        if (!result.error.empty()) return SetText(r->info, result.error);
        const nlohmann::json answer = nlohmann::json::parse(result.rawResult, nullptr, false);
        // is_object is tested first because value() throws when called on anything but an object.
        const bool friends = answer.is_object() && answer.value("state", "") == "friends";
        SetText(r->info, friends ? kFriendsText : kRequestedText);
        if (Facebook_Friend_List* list = Facebook_Friend_List::Instance.Get()) list->Logout_To_All_Friend_Empty();
        r->Refresh();
    });
}

void Friend_Requests::Refresh() {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!Facebook_Manager::IsLoggedIn() || !network) return SetText(friendsText, "");
    Ref<Friend_Requests> self = this;
    // Captures nothing, so both callbacks can copy it. With friends_ "Ann" and asking_ empty it
    // writes only "Friends: Ann"; the second line appears once asking_ has a name.
    auto show = [](Friend_Requests& r) {
        SetText(r.friendsText, "Friends: " + (r.friends_.empty() ? "none yet" : r.friends_) +
                                   (r.asking_.empty() ? "" : "\nAsking you: " + r.asking_));
    };
    network->API("/me/friends", [self, show](const GraphResult& result) {
        if (Friend_Requests* r = self.Get()) {
            r->friends_ = NamesOf(result);
            show(*r);
        }
    });
    network->API("/friends/requests", [self, show](const GraphResult& result) {
        if (Friend_Requests* r = self.Get()) {
            r->asking_ = NamesOf(result);
            show(*r);
        }
    });
}
