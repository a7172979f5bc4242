#pragma once
// The friends who play: a list with picture, name, online/offline mark and a challenge
// button, fetched once per home-screen visit and refreshed from the presence the chat
// brings. A challenge sends the private room's code to the friend.

#include <string>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

class Facebook_Friend_List : public Behaviour {
public:
    static constexpr const char* kOnlineText = "ONLINE";
    static constexpr const char* kOfflineText = "OFFLINE";
    static constexpr Color kOnlineColour{0.2f, 0.85f, 0.3f, 1}, kOfflineColour{0.9f, 0.2f, 0.2f, 1};

    static inline Ref<Facebook_Friend_List> Instance;  // the live list, set when the home screen starts
    static void ResetStatics();

    bool alreadyGotFriends = false;
    Ref<GameObject> friendsMenu;
    Ref<Transform> list;
    std::string entryTemplate;  // the template of one entry (a scene setting)
    float entryHeight = 110;    // entries stand this far apart, first at the top
    std::vector<Ref<GameObject>> friendsObjects;
    std::vector<std::pair<std::string, std::string>> friendsStatuses;  // [user id, status as decimal text]
    std::string invitationID;
    std::string privateRoomID;
    Ref<GameObject> No_Friend_Msg_Obj;

    void getFriends_PlayingThisGame();
    // With the three lists: builds the entries; with none: refreshes them from the statuses.
    void showFriends(const std::vector<std::string>* friendsNames = nullptr,
                     const std::vector<std::string>* friendsIDs = nullptr,
                     const std::vector<std::string>* friendsAvatars = nullptr);
    void updateFriendStatus(int status, const std::string& id);
    // A presence report from the chat: recorded, then shown.
    void OnStatusUpdate(const std::string& user, int status);
    void ChallengeFriend(const std::string& id);
    void hideFriends(const std::string& id);
    void Logout_To_All_Friend_Empty();
    void loadImageFBID(const std::string& userID, Ref<Image> image);
    void InviteFriend(const std::string& i);
    // The panel's close button.
    void BT_Close_Friends();

    void Start() override;
    void OnDestroy() override;

private:
    void MoveToEnd(GameObject& entry);
    void LayOut();
};
