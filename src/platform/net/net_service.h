// The engine's multiplayer service (platform/network_service.h) over the client library:
// the app installs one with Network::Install. It turns the client's events and room into
// the engine's, and the engine's requests into the client's.
//
// Two things the client reports that the engine already did itself are not reported
// again: a call to All runs on the sender at once in the engine, so the client's local
// copy of it is dropped; and the master's scene load is loaded at once by the engine, so
// the client's echo of it to the master is dropped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/client.h"
#include "platform/network_service.h"

namespace kite::net {

class NetService : public MultiplayerService {
public:
    // `log` receives the client's log lines (may be empty).
    explicit NetService(std::function<void(const std::string&)> log = nullptr);
    ~NetService() override;
    // `heard` gets, on the polling thread, each new account service address a Welcome names
    // (Client::accountsUrl; "" when the server names none).
    void OnAccountsUrl(std::function<void(const std::string& url)> heard) { onAccountsUrl_ = std::move(heard); }

    void Connect(const NetSettings& settings) override;
    void Disconnect() override;
    void Poll(double now, std::vector<NetEvent>& events) override;
    void HoldMessages(bool hold) override;

    NetState state() const override;
    bool serverAnswers() const override;
    double time(double now) override;

    void SetNickName(const std::string& nickName) override;
    std::string nickName() const override;

    void JoinLobby() override;
    void LeaveLobby() override;
    const std::vector<RoomListing>& roomList() const override { return roomList_; }

    void CreateRoom(const std::string& name, const ::RoomOptions& options) override;
    void JoinRoom(const std::string& name) override;
    void JoinRandomRoom() override;
    void LeaveRoom() override;
    const NetRoom* room() const override;
    void SetRoomFlags(bool isOpen, bool isVisible) override;

    void SetPlayerProperties(NetPlayer player, const NetProperties& properties) override;
    void SetRoomProperties(const NetProperties& properties) override;

    void SendRpc(int viewId, const std::string& call, RpcTarget target, const std::vector<NetValue>& args) override;
    uint32_t Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation, int group) override;
    void Destroy(int viewId) override;
    void DestroyAll() override;
    void LoadScene(const std::string& scene) override;

    void SendPose(int viewId, const KitePose& pose) override;
    void ReportFightContact(NetPlayer opponent) override;
    void SendFightSpeeds(float dhil, float khech) override;

private:
    void Translate(Event&& event, std::vector<NetEvent>& out);
    void RefreshRoom();
    void RefreshRoomList();
    void Log(const std::string& line) const;

    std::function<void(const std::string&)> log_;
    std::unique_ptr<Client> client_;
    std::string nickName_;
    std::function<std::string()> sessionToken_;
    std::function<void(const std::string&)> onAccountsUrl_;
    std::string accountsUrl_;  // the last one handed to onAccountsUrl_
    bool hold_ = false;
    int ownSceneLoads_ = 0;  // the master's loads whose echo is still to come
    NetRoom room_;
    std::vector<RoomListing> roomList_;
};

}  // namespace kite::net
