#pragma once
// Online play as the game calls it: the facade over the installed multiplayer service
// (network_service.h), network views with their remote calls, networked instantiation
// and scene sync, and the callback base through which behaviours hear of the service.
//
// Inside the frame (after input, before Start) the engine polls the service and
// delivers what arrived: notifications to every active NetworkCallbacks behaviour,
// calls to the handlers registered on the addressed view, instantiations, destroys and
// the master's scene loads. Delivery waits while `isMessageQueueRunning` is false and
// while a scene load is pending, and resumes in arrival order. A call for a view that
// does not exist yet is kept when it was buffered (delivered once the view appears) and
// dropped otherwise, as the service's contract says.

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/network_service.h"
#include "platform/object.h"

class GameObject;

// An object's identity on the network: the same view id on every client, and the
// member whose copy is the real one.
class NetworkView : public Component {
public:
    int viewId = 0;   // 0 while the service has not yet given one (a pending instantiation)
    NetPlayer owner;  // who instantiated it; none for scene views, which the master controls

    ~NetworkView() override;

    // This client controls the object: it owns it, or it is a scene view and this client
    // is the master client. Only such a view's behaviours read input.
    bool IsMine() const;

    // Sends `call` with `args` to `target`. All and AllBuffered also run here at once.
    // Sent calls on a pending view wait until it has its id.
    template <class... A>
    void RPC(const std::string& call, RpcTarget target, A&&... args) {
        Send(call, target, {NetValue(std::forward<A>(args))...});
    }
    void Send(const std::string& call, RpcTarget target, std::vector<NetValue> args);

    // Registers `handler`, a member of `behaviour` (on this view's object), for `call`.
    // The arguments are checked against its parameter types before it runs.
    template <class B, class... A>
    void On(const std::string& call, B* behaviour, void (B::*handler)(A...)) {
        Register(call, behaviour, {KindOf<std::decay_t<A>>()...},
                 [behaviour, handler](const std::vector<NetValue>& args) {
                     CallWith(behaviour, handler, args, std::index_sequence_for<A...>{});
                 });
    }

    // Runs the handlers of `call` with `args` from `sender`; false (logged) when no handler
    // takes them. Used by the dispatch and by local All calls.
    bool Deliver(const std::string& call, NetPlayer sender, const std::vector<NetValue>& args);

    // The view with this id in the world, or null.
    static NetworkView* Find(int viewId);
    // Inside a call's handler: the member who sent it (the local player for a local call).
    static NetPlayer deliveringSender();

protected:
    void OnAttached() override;

private:
    friend class Network;
    friend struct NetworkAccess;
    using Invoker = std::function<void(const std::vector<NetValue>&)>;
    struct Handler {
        std::string call;
        Ref<Behaviour> behaviour;
        std::vector<size_t> kinds;  // NetValue alternative index of each parameter
        Invoker invoke;
    };
    template <class T>
    static constexpr size_t KindOf() {
        if constexpr (std::is_same_v<T, int>) return 0;
        else if constexpr (std::is_same_v<T, float>) return 1;
        else if constexpr (std::is_same_v<T, bool>) return 2;
        else if constexpr (std::is_same_v<T, std::string>) return 3;
        else {
            static_assert(std::is_same_v<T, NetPlayer>, "remote-call arguments are int, float, bool, string or player");
            return 4;
        }
    }
    template <class B, class F, size_t... I>
    static void CallWith(B* behaviour, F handler, const std::vector<NetValue>& args, std::index_sequence<I...>) {
        using Params = std::tuple<typename ArgOf<F, I>::type...>;
        (behaviour->*handler)(std::get<std::tuple_element_t<I, Params>>(args[I])...);
    }
    template <class F, size_t I>
    struct ArgOf;
    template <class B, class... A, size_t I>
    struct ArgOf<void (B::*)(A...), I> {
        using type = std::decay_t<std::tuple_element_t<I, std::tuple<A...>>>;
    };

    void Register(const std::string& call, Behaviour* behaviour, std::vector<size_t> kinds, Invoker invoke);
    // A pending view got its id: sends what waited.
    void Assign(int id);

    std::vector<Handler> handlers_;
    struct Outgoing {
        std::string call;
        RpcTarget target;
        std::vector<NetValue> args;
    };
    std::vector<Outgoing> waiting_;  // sent before the view had an id
};

// The service's notifications, delivered inside the frame to every active and enabled
// behaviour of this kind. Override the ones a behaviour needs.
class NetworkCallbacks : public Behaviour {
public:
    NetworkCallbacks();
    ~NetworkCallbacks() override;

    virtual void OnConnectedToServer() {}
    virtual void OnDisconnected(const std::string& /*reason*/) {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnRoomListUpdate(const std::vector<RoomListing>& /*rooms*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnCreateRoomFailed(JoinFailure /*failure*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(JoinFailure /*failure*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(JoinFailure /*failure*/, const std::string& /*message*/) {}
    virtual void OnPlayerEnteredRoom(const NetMember& /*member*/) {}
    virtual void OnPlayerLeftRoom(const NetMember& /*member*/) {}
    virtual void OnMasterClientSwitched(NetPlayer /*master*/) {}
    virtual void OnPlayerPropertiesUpdate(NetPlayer /*player*/, const NetProperties& /*changed*/) {}
    virtual void OnRoomPropertiesUpdate(const NetProperties& /*changed*/) {}
    virtual void OnFightStarted(const NetEvents::FightStarted& /*fight*/) {}
    virtual void OnFightOutcome(const NetEvents::FightOutcome& /*outcome*/) {}
    // Another member's connection dropped and its seat is held until `holdUntil` (network
    // time); OnPlayerBack when it took the seat back (else OnPlayerLeftRoom after the hold).
    virtual void OnPlayerAway(const NetMember& /*member*/, double /*holdUntil*/) {}
    virtual void OnPlayerBack(const NetMember& /*member*/) {}
};

class Network {
public:
    // Installs the service the game talks to (the app's client), replacing any; null
    // leaves the game offline. `settings` are used by every Connect.
    static void Install(std::unique_ptr<MultiplayerService> service, NetSettings settings);
    static MultiplayerService* Service();

    // Connecting. Connect is a no-op while connected or connecting.
    static void Connect();
    static NetState state();
    static bool isConnected();  // connected to the server, in or out of the lobby and rooms
    static bool inLobby();
    static bool inRoom();
    static void SetNickName(const std::string& nickName);
    static std::string nickName();
    // The server's clock in seconds (0 offline), the same on every client.
    static double time();

    static void JoinLobby();
    static void LeaveLobby();
    static const std::vector<RoomListing>& roomList();

    static void CreateRoom(const std::string& name, const RoomOptions& options);
    static void JoinRoom(const std::string& name);
    static void JoinRandomRoom();
    static void LeaveRoom();
    // The current room, null outside one.
    static const NetRoom* room();
    // Opens or closes the room and shows or hides it in the lobby, both in one request.
    static void SetRoomFlags(bool isOpen, bool isVisible);
    static NetPlayer localPlayer();
    static NetPlayer masterClient();
    static bool isMasterClient();
    // A member of the current room, null when it is not one.
    static const NetMember* Member(NetPlayer player);
    // Writes `player`'s properties; outside a room only the local player's own (player 0),
    // which go with the next create or join.
    static void SetPlayerProperties(NetPlayer player, const NetProperties& properties);
    static void SetRoomProperties(const NetProperties& properties);

    // Builds the template here at once (its view pending) and asks the service for the
    // networked object; the other members build theirs when the service tells them.
    static GameObject* Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                                   int group);
    // Destroys a networked object everywhere (its owner or the master client).
    static void Destroy(GameObject* object);
    // Destroys every networked object of the room everywhere (the master client).
    static void DestroyAll();

    // Follow the master's scene loads (the game switches it on at the home scene).
    static inline bool automaticallySyncScene = false;
    // Incoming messages are delivered while true.
    static inline bool isMessageQueueRunning = true;
    // Loads `scene` here and, on the master client, for every member.
    static void LoadLevel(const std::string& scene);

    // The local kite's pose, 20 times a second.
    static void SendPose(NetworkView& view, const KitePose& pose);
    // Called with every pose that arrives for a view (after the view's own handlers).
    static inline std::function<void(NetworkView&, const NetEvents::PoseReceived&)> onPose;
    static void ReportFightContact(NetPlayer opponent);
    static void SendFightSpeeds(float dhil, float khech);

    // The engine's delivery step (called once a frame by the frame loop).
    static void Dispatch();
    // Services the connection between frames (a driven game waiting for its next command)
    // so the server does not count it gone; what arrives waits for the next frame.
    static void KeepAlive();
    // The game's version for the service's lobbies, used by the next Connect.
    static void SetGameVersion(const std::string& version);
    // Tests only: no service, no views' pending calls, flags back to their start.
    static void ResetForTests();

private:
    friend class NetworkView;
    friend class NetworkCallbacks;
};
