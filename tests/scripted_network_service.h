#pragma once
// A multiplayer service for tests of one game: it records what the game sends and hands
// over, at the next frame, the events the test says arrived. It starts in a room "4821"
// with the local player 1 (the master client) and player 2.

#include <string>
#include <utility>
#include <vector>

#include "platform/network_service.h"

struct SentRpc {
    int viewId;
    std::string call;
    RpcTarget target;
    std::vector<NetValue> args;
};

class ScriptedService : public MultiplayerService {
public:
    std::vector<NetEvent> arriving;  // handed over at the next Poll
    std::vector<SentRpc> sent;
    std::vector<std::string> instantiated;
    std::vector<std::string> scenesLoaded;
    NetRoom theRoom;
    NetState current = NetState::InRoom;
    uint32_t lastRequest = 0;
    double networkTime = 12.5;
    bool held = false;
    bool answering = true;
    std::vector<std::pair<NetPlayer, NetProperties>> playerWrites;
    std::vector<std::pair<bool, bool>> flagWrites;  // (open, visible)

    ScriptedService() {
        theRoom.name = "4821";
        theRoom.localPlayer = {1};
        theRoom.masterClient = {1};
        theRoom.members = {{{1}, "Asha", {}}, {{2}, "Bilal", {}}};
    }

    void Connect(const NetSettings&) override {}
    void Disconnect() override {}
    void HoldMessages(bool hold) override { held = hold; }
    void Poll(double, std::vector<NetEvent>& events) override {
        if (held) return;
        for (NetEvent& e : arriving) events.push_back(std::move(e));
        arriving.clear();
    }
    NetState state() const override { return current; }
    bool serverAnswers() const override { return answering; }
    double time(double) override { return networkTime; }
    void SetNickName(const std::string&) override {}
    std::string nickName() const override { return "Asha"; }
    void JoinLobby() override {}
    void LeaveLobby() override {}
    const std::vector<RoomListing>& roomList() const override { return rooms_; }
    void CreateRoom(const std::string&, const RoomOptions&) override {}
    void JoinRoom(const std::string&) override {}
    void JoinRandomRoom() override {}
    void LeaveRoom() override {}
    const NetRoom* room() const override { return &theRoom; }
    void SetRoomFlags(bool open, bool visible) override { flagWrites.push_back({open, visible}); }
    // Applied at once, as the server's echo would apply them.
    void SetPlayerProperties(NetPlayer player, const NetProperties& properties) override {
        playerWrites.push_back({player, properties});
        for (NetMember& m : theRoom.members)
            if (m.player == player)
                for (const auto& [key, value] : properties) m.customProperties[key] = value;
    }
    std::vector<NetProperties> roomWrites;
    // Applied at once, as the server's echo would apply them.
    void SetRoomProperties(const NetProperties& properties) override {
        roomWrites.push_back(properties);
        for (const auto& [key, value] : properties) theRoom.customProperties[key] = value;
    }
    void SendRpc(int viewId, const std::string& call, RpcTarget target, const std::vector<NetValue>& args) override {
        sent.push_back({viewId, call, target, args});
    }
    uint32_t Instantiate(const std::string& name, Vector3, Quaternion, int) override {
        instantiated.push_back(name);
        return ++lastRequest;
    }
    void Destroy(int) override {}
    void DestroyAll() override {}
    void LoadScene(const std::string& scene) override { scenesLoaded.push_back(scene); }
    void SendPose(int, const KitePose&) override {}
    void ReportFightContact(NetPlayer) override {}
    void SendFightSpeeds(float, float) override {}

private:
    std::vector<RoomListing> rooms_;
};
