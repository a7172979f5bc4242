#pragma once
// One entry of the friend list: whose it is and its presence marks.

#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"

class PlayFabFriendScript : public Behaviour {
public:
    std::string playfabID;        // the friend's social user id
    Ref<Image> statusIndicator;   // the coloured dot
    Ref<Text> statusIndicatorText;  // "ONLINE" or "OFFLINE"
};
