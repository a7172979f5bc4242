#pragma once
// A multiplayer service for tests of the lobby: a server in miniature for one player. It
// connects when the server is up, keeps a lobby whose room list the test sets, answers
// room operations as the real server would (a name that exists is refused, a random join
// finds only the rooms the test offers) and echoes property writes. What it answers is
// handed over at the next frame; the test may hold the answers to joins.

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/network_service.h"

class LobbyService : public MultiplayerService {
public:
    bool serverUp = true;
    int connects = 0;
    int randomJoins = 0;
    std::vector<std::pair<std::string, RoomOptions>> created;
    std::vector<std::string> joined;  // names asked for by JoinRoom
    std::set<std::string> existingNames;  // rooms that exist elsewhere (create refused)
    std::vector<NetRoom> joinable;        // rooms JoinRoom or a random join may enter
    std::vector<RoomListing> lobbyRooms;
    std::vector<std::pair<NetPlayer, NetProperties>> playerWrites;
    std::vector<std::pair<bool, bool>> flagWrites;
    bool lobbyUp = true;     // false: JoinLobby goes unanswered
    int refuseCreates = 0;   // this many creates are refused as names that exist
    bool holdJoins = false;  // answers to joins wait in `heldJoins` until released
    std::vector<NetEvent> heldJoins;
    NetRoom theRoom;

    void ReleaseJoins() {
        for (NetEvent& e : heldJoins) queue_.push_back(std::move(e));
        heldJoins.clear();
    }
    // Another member enters the current room (the test's opponent).
    void Enter(NetMember member) {
        queue_.push_back(NetEvents::MemberEntered{member});
        pendingMembers_.push_back(std::move(member));
    }
    // A member leaves, with its properties.
    void Leave(int actor) {
        for (const NetMember& m : theRoom.members)
            if (m.player.actorNumber == actor) queue_.push_back(NetEvents::MemberLeft{m});
    }
    void PublishRoomList() { queue_.push_back(NetEvents::RoomListUpdated{true}); }
    // The connection drops (the server went away).
    void Drop() {
        serverUp = false;
        queue_.push_back(NetEvents::StateChanged{NetState::Disconnected, "TimedOut"});
    }

    void Connect(const NetSettings&) override {
        if (current_ != NetState::Disconnected) return;
        ++connects;
        current_ = NetState::Connecting;
        queue_.push_back(NetEvents::StateChanged{serverUp ? NetState::ConnectedToServer : NetState::Disconnected,
                                                 serverUp ? "" : "TimedOut"});
    }
    void Disconnect() override { queue_.push_back(NetEvents::StateChanged{NetState::Disconnected, "Requested"}); }
    void HoldMessages(bool) override {}
    void Poll(double, std::vector<NetEvent>& events) override {
        std::vector<NetEvent> arriving = std::move(queue_);
        queue_.clear();
        for (NetEvent& e : arriving) {
            if (auto* s = std::get_if<NetEvents::StateChanged>(&e)) current_ = s->state;
            if (std::holds_alternative<NetEvents::JoinedRoom>(e)) current_ = NetState::InRoom;
            if (std::holds_alternative<NetEvents::LeftRoom>(e)) current_ = NetState::ConnectedToServer;
            if (std::holds_alternative<NetEvents::MemberEntered>(e) && !pendingMembers_.empty()) {
                theRoom.members.push_back(pendingMembers_.front());
                pendingMembers_.erase(pendingMembers_.begin());
            }
            if (auto* left = std::get_if<NetEvents::MemberLeft>(&e))
                std::erase_if(theRoom.members, [&](const NetMember& m) { return m.player == left->member.player; });
            events.push_back(std::move(e));
        }
    }
    NetState state() const override { return current_; }
    bool serverAnswers() const override { return serverUp && current_ != NetState::Disconnected; }
    double time(double) override { return 100.0; }
    void SetNickName(const std::string& nickName) override { nick_ = nickName; }
    std::string nickName() const override { return nick_; }
    void JoinLobby() override {
        if (lobbyUp && current_ == NetState::ConnectedToServer) queue_.push_back(NetEvents::StateChanged{NetState::InLobby, ""});
    }
    void LeaveLobby() override {
        if (current_ == NetState::InLobby) queue_.push_back(NetEvents::StateChanged{NetState::ConnectedToServer, ""});
    }
    const std::vector<RoomListing>& roomList() const override { return lobbyRooms; }

    void CreateRoom(const std::string& name, const RoomOptions& options) override {
        created.push_back({name, options});
        if (existingNames.count(name) || refuseCreates-- > 0) {
            queue_.push_back(NetEvents::OperationFailed{RoomOperation::Create, JoinFailure::Exists, " exists"});
            return;
        }
        NetRoom room;
        room.name = name;
        room.maxPlayers = options.maxPlayers;
        room.isVisible = options.isVisible;
        room.customProperties = options.customRoomProperties;
        room.localPlayer = {1};
        room.masterClient = {1};
        room.members = {{{1}, nick_, own_}};
        Enter(std::move(room), queue_);
    }
    void JoinRoom(const std::string& name) override {
        joined.push_back(name);
        auto it = std::find_if(joinable.begin(), joinable.end(), [&](const NetRoom& r) { return r.name == name; });
        std::vector<NetEvent>& to = holdJoins ? heldJoins : queue_;
        if (current_ == NetState::InRoom || it == joinable.end()) {
            to.push_back(NetEvents::OperationFailed{RoomOperation::Join, JoinFailure::NotFound, " not found"});
            return;
        }
        NetRoom room = *it;
        room.localPlayer = {2};
        room.members.push_back({{2}, nick_, own_});
        Enter(std::move(room), to);
    }
    void JoinRandomRoom() override {
        ++randomJoins;
        if (joinable.empty()) {
            queue_.push_back(NetEvents::OperationFailed{RoomOperation::JoinRandom, JoinFailure::NotFound, " none"});
            return;
        }
        JoinRoom(joinable.front().name);
    }
    void LeaveRoom() override {
        if (current_ != NetState::InRoom) return;
        queue_.push_back(NetEvents::LeftRoom{});
        queue_.push_back(NetEvents::StateChanged{NetState::ConnectedToServer, ""});
    }
    const NetRoom* room() const override { return &theRoom; }
    void SetRoomFlags(bool open, bool visible) override { flagWrites.push_back({open, visible}); }
    void SetPlayerProperties(NetPlayer player, const NetProperties& properties) override {
        playerWrites.push_back({player, properties});
        if (current_ != NetState::InRoom) {
            for (const auto& [key, value] : properties) own_[key] = value;
            return;
        }
        for (NetMember& m : theRoom.members)
            if (m.player == player || (!player && m.player == theRoom.localPlayer))
                for (const auto& [key, value] : properties) m.customProperties[key] = value;
        queue_.push_back(NetEvents::PlayerPropertiesChanged{player ? player : theRoom.localPlayer, properties});
    }
    void SetRoomProperties(const NetProperties&) override {}
    void SendRpc(int, const std::string&, RpcTarget, const std::vector<NetValue>&) override {}
    uint32_t Instantiate(const std::string&, Vector3, Quaternion, int) override { return 1; }
    void Destroy(int) override {}
    void DestroyAll() override {}
    void LoadScene(const std::string& scene) override { scenesLoaded.push_back(scene); }
    void SendPose(int, const KitePose&) override {}
    void ReportFightContact(NetPlayer) override {}
    void SendFightSpeeds(float, float) override {}

    std::vector<std::string> scenesLoaded;

    // The values the local player last wrote for `key`, in order.
    template <class T>
    std::vector<T> Written(const std::string& key) const {
        std::vector<T> values;
        for (const auto& [player, properties] : playerWrites)
            if (auto it = properties.find(key); it != properties.end())
                if (const T* v = std::get_if<T>(&it->second)) values.push_back(*v);
        return values;
    }

private:
    void Enter(NetRoom room, std::vector<NetEvent>& to) {
        theRoom = std::move(room);
        to.push_back(NetEvents::JoinedRoom{});
    }
    NetState current_ = NetState::Disconnected;
    std::string nick_;
    NetProperties own_;
    std::vector<NetMember> pendingMembers_;
    std::vector<NetEvent> queue_;
};
