#pragma once
// One row of the room list: a real room of the lobby (joined when tapped while it has a
// free place) or a simulated one (a waiting room that starts a match against the AI).

#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

class RoomListEntryPrefab : public Behaviour {
public:
    enum class Mode { online = 0, offline = 1 };

    Ref<Text> roomNameText, PlayersNumber, TimeText, maxPing;
    Ref<Button> joinRoomButton;
    std::string roomName;
    Mode mode = Mode::online;
    int thisCurrentPlayer = 0, maxCurrentPlayer = 0;

    // Fills the row; a full room moves to the bottom of its list.
    void Initialize(const std::string& name, int currentPlayers, int maxPlayers, int Time, int ping);
    // Joins the room, or starts the simulated waiting room for a simulated or full row.
    void onButtonClick();
    // Straight to the simulated match.
    void BT_Offline_Room_Join();
    bool full() const { return thisCurrentPlayer >= maxCurrentPlayer; }

    void Awake() override;

private:
    Sequence SortToBottom(Ref<Transform> container);
};
