/*
 * Links the game's online calls and network views to one installed multiplayer service, through a
 * single shared NetWorld. Outgoing requests go from the Network functions straight to the service,
 * while whatever arrives is collected in an inbox by Dispatch or KeepAlive and handed out by
 * Dispatch alone, one event at a time in arrival order. Deliver turns each event into callback
 * notifications, handler calls on a view, or the building and destroying of networked objects. An
 * object made here starts with view id 0; its outgoing calls wait on the view until the service's
 * answer brings the id. Calls that arrive for a view not yet present are parked if buffered and
 * otherwise dropped.
 */
#include "platform/network.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "platform/debug.h"
#include "platform/device.h"
#include "platform/scene.h"

// Reaches the private side of the views for the delivery below.
struct NetworkAccess {
    static void Assign(NetworkView& view, int id) { view.Assign(id); }
};

namespace {

// Held as Refs because the game may destroy the object before the service answers with its id;
// DeliverInstantiated tests the view before using it.
struct PendingInstantiation {
    Ref<GameObject> root;
    Ref<NetworkView> view;
};

// The state shared by every view, callback and Network function. The views and callbacks lists
// hold plain pointers they do not own: each object adds itself and its destructor takes it out
// again.
struct NetWorld {
    std::unique_ptr<MultiplayerService> service;
    NetSettings settings;
    // The state as of the last delivered StateChanged event, which can lag behind service->state()
    // while events wait in the inbox.
    NetState lastState = NetState::Disconnected;
    std::vector<NetEvent> inbox;  // arrived, not yet delivered
    std::vector<NetworkView*> views;
    std::vector<NetworkCallbacks*> callbacks;
    std::map<int, std::vector<NetEvents::Rpc>> parked;  // buffered calls waiting for their view
    std::map<uint32_t, PendingInstantiation> pending;   // our instantiations awaiting their id
    std::map<int, Ref<GameObject>> networkedRoots;      // view id -> the instantiated object
    // Set while a networked object is built, so its view knows itself from its first Awake.
    bool building = false;
    // The two identity values have meaning only while `building` is true; they are not cleared
    // afterwards.
    int buildingViewId = 0;
    NetPlayer buildingOwner;
    NetPlayer deliveringSender;  // of the call whose handlers run now
    bool connectAsked = false;   // from then on internet reachability follows the server
};

// Built on first use, so a view or callback can register itself without depending on the order in
// which statics are set up.
NetWorld& TheNet() {
    static NetWorld net;
    return net;
}

// Network::roomList() returns a reference, so the empty list it gives without a service has to
// outlive the call.
const std::vector<RoomListing>& NoRooms() {
    static const std::vector<RoomListing> none;
    return none;
}

// The service's clocks run on real time whatever the game clock does (a headless run
// advances its clock by fixed frames, but the server does not wait for it).
double RealSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Notifies those registered when the loop starts. One created during the loop does not hear this
// notification, and one destroyed or disabled by an earlier target is skipped.
template <class F>
void ForEachCallback(F&& notify) {
    // Copied: a notification may create or destroy behaviours.
    std::vector<NetworkCallbacks*> targets = TheNet().callbacks;
    // The Refs are taken before the first notification because the plain pointers in `targets`
    // cannot show that their behaviour has since been destroyed.
    std::vector<Ref<Behaviour>> alive(targets.begin(), targets.end());
    // Liveness is tested first, since isActiveAndEnabled() may not be called on a destroyed
    // behaviour.
    for (size_t i = 0; i < targets.size(); ++i)
        if (alive[i] && targets[i]->isActiveAndEnabled()) notify(*targets[i]);
}

// The order must match NetworkView::KindOf, which numbers int 0, float 1, bool 2, string 3 and
// player 4; an index of 2 is therefore logged as "bool".
const char* ValueKindName(size_t index) {
    static const char* const names[] = {"int", "float", "bool", "string", "player"};
    return index < 5 ? names[index] : "?";
}

// Passes the identity through NetWorld because views attach inside Templates::Instantiate, before
// the caller has a root to set anything on. The first view's OnAttached takes the id and owner and
// lowers the flag. Our own new objects come through here with id 0, those of other members with
// their final id.
GameObject* BuildNetworked(const std::string& templateName, Vector3 position, Quaternion rotation, int viewId,
                           NetPlayer owner) {
    NetWorld& net = TheNet();
    net.building = true;
    net.buildingViewId = viewId;
    net.buildingOwner = owner;
    GameObject* root = Templates::Instantiate(templateName, position, rotation);
    // Needed when no view attached: a flag left up would give this identity to the next unrelated
    // view that attaches.
    net.building = false;
    if (root && !root->GetComponentInChildren<NetworkView>(true))
        Debug::LogError("network: template \"" + templateName + "\" has no network view");
    return root;
}

// Acts only on ids recorded in networkedRoots, so an object that Network::Destroy has already
// removed from the map is not destroyed a second time.
void DestroyNetworked(int viewId) {
    NetWorld& net = TheNet();
    auto it = net.networkedRoots.find(viewId);
    if (it == net.networkedRoots.end()) return;
    if (GameObject* root = it->second.Get()) ::Destroy(root);
    net.networkedRoots.erase(it);
    net.parked.erase(viewId);
}

// A missing view has two outcomes: a buffered call is kept under its view id for DeliverParked,
// any other is logged and lost.
void DeliverRpc(const NetEvents::Rpc& rpc) {
    if (NetworkView* view = NetworkView::Find(rpc.viewId)) {
        view->Deliver(rpc.call, rpc.sender, rpc.args);
        return;
    }
    if (rpc.buffered) {
        TheNet().parked[rpc.viewId].push_back(rpc);
        return;
    }
    // Chosen: logged as a plain line, since the service's contract makes this loss normal.
    Debug::Log("network: \"" + rpc.call + "\" for view " + std::to_string(rpc.viewId) +
               " arrived before the view exists; dropped");
}

// Goes through the parked calls by ascending view id, keeping arrival order within one view. Ids
// whose view is still missing stay for a later frame.
void DeliverParked() {
    NetWorld& net = TheNet();
    for (auto it = net.parked.begin(); it != net.parked.end();) {
        NetworkView* view = NetworkView::Find(it->first);
        if (!view) {
            ++it;
            continue;
        }
        // The calls are moved out and their entry erased before any handler runs, so they are
        // delivered once and `it` already stands on the next entry.
        std::vector<NetEvents::Rpc> calls = std::move(it->second);
        it = net.parked.erase(it);
        for (const NetEvents::Rpc& rpc : calls) view->Deliver(rpc.call, rpc.sender, rpc.args);
    }
}

// Handles both sides of an instantiation. If the request number is one of ours, the object already
// exists and only needs its id: request 7 stored by Network::Instantiate is found here under 7 and
// its view gets made.viewId. Otherwise another member made it, and the object is built now.
void DeliverInstantiated(const NetEvents::Instantiated& made) {
    NetWorld& net = TheNet();
    auto mine = net.pending.find(made.requestNumber);
    if (made.requestNumber != 0 && mine != net.pending.end()) {
        // Copied because erasing the entry invalidates `mine`.
        PendingInstantiation local = mine->second;
        net.pending.erase(mine);
        if (NetworkView* view = local.view.Get()) {
            // Recorded so that a later Destroyed event can find the object by its view id.
            net.networkedRoots[made.viewId] = local.root;
            NetworkAccess::Assign(*view, made.viewId);
        }
        return;
    }
    if (NetworkView::Find(made.viewId)) return;  // already here (a repeated announcement)
    if (GameObject* root = BuildNetworked(made.templateName, made.position, made.rotation, made.viewId, made.owner))
        net.networkedRoots[made.viewId] = root;
}

// What a state means depends on the one before it. ConnectedToServer after InLobby is reported as
// leaving the lobby, but after Connecting as OnConnectedToServer. States without a case, such as
// Joining, notify nobody yet still become `before` for the next change.
void DeliverStateChange(const NetEvents::StateChanged& change) {
    NetWorld& net = TheNet();
    const NetState before = net.lastState;
    // Stored before the notifications, so the next change compares with this one whatever the
    // callbacks do.
    net.lastState = change.state;
    switch (change.state) {
        case NetState::ConnectedToServer:
            if (before == NetState::InLobby)
                ForEachCallback([](NetworkCallbacks& c) { c.OnLeftLobby(); });
            else
                ForEachCallback([](NetworkCallbacks& c) { c.OnConnectedToServer(); });
            break;
        case NetState::InLobby:
            ForEachCallback([](NetworkCallbacks& c) { c.OnJoinedLobby(); });
            break;
        case NetState::Disconnected:
            // A repeated Disconnected event is not reported twice.
            if (before != NetState::Disconnected)
                ForEachCallback([&](NetworkCallbacks& c) { c.OnDisconnected(change.reason); });
            break;
        default:
            break;
    }
}

// Drops the records tied to one room's view ids and requests. The game objects themselves are not
// destroyed here.
void ForgetRoom() {
    NetWorld& net = TheNet();
    net.parked.clear();
    net.pending.clear();
    net.networkedRoots.clear();
}

// Picks the branch by the event's type at compile time. There is no final else, so an event type
// without a branch is ignored silently.
void Deliver(const NetEvent& event) {
    using namespace NetEvents;
    std::visit(
        [](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, StateChanged>) {
                DeliverStateChange(e);
            } else if constexpr (std::is_same_v<E, RoomListUpdated>) {
                // Passes the service's current list rather than anything carried by the event, so
                // callbacks see the list as it stands at delivery.
                ForEachCallback([](NetworkCallbacks& c) { c.OnRoomListUpdate(Network::roomList()); });
            } else if constexpr (std::is_same_v<E, JoinedRoom>) {
                ForEachCallback([](NetworkCallbacks& c) { c.OnJoinedRoom(); });
            } else if constexpr (std::is_same_v<E, LeftRoom>) {
                // Done before the callbacks, so whatever OnLeftRoom starts is not wiped
                // afterwards.
                ForgetRoom();
                ForEachCallback([](NetworkCallbacks& c) { c.OnLeftRoom(); });
            } else if constexpr (std::is_same_v<E, OperationFailed>) {
                // Any operation other than Create or Join is reported as a failed random join.
                ForEachCallback([&](NetworkCallbacks& c) {
                    if (e.operation == RoomOperation::Create) c.OnCreateRoomFailed(e.failure, e.message);
                    else if (e.operation == RoomOperation::Join) c.OnJoinRoomFailed(e.failure, e.message);
                    else c.OnJoinRandomFailed(e.failure, e.message);
                });
            } else if constexpr (std::is_same_v<E, MemberEntered>) {
                ForEachCallback([&](NetworkCallbacks& c) { c.OnPlayerEnteredRoom(e.member); });
            } else if constexpr (std::is_same_v<E, MemberLeft>) {
                ForEachCallback([&](NetworkCallbacks& c) { c.OnPlayerLeftRoom(e.member); });
            } else if constexpr (std::is_same_v<E, MasterChanged>) {
                ForEachCallback([&](NetworkCallbacks& c) { c.OnMasterClientSwitched(e.master); });
            } else if constexpr (std::is_same_v<E, PlayerPropertiesChanged>) {
                ForEachCallback([&](NetworkCallbacks& c) { c.OnPlayerPropertiesUpdate(e.player, e.changed); });
            } else if constexpr (std::is_same_v<E, RoomPropertiesChanged>) {
                ForEachCallback([&](NetworkCallbacks& c) { c.OnRoomPropertiesUpdate(e.changed); });
            } else if constexpr (std::is_same_v<E, Rpc>) {
                DeliverRpc(e);
            } else if constexpr (std::is_same_v<E, Instantiated>) {
                DeliverInstantiated(e);
            } else if constexpr (std::is_same_v<E, Destroyed>) {
                for (int id : e.viewIds) DestroyNetworked(id);
            } else if constexpr (std::is_same_v<E, SceneLoadRequested>) {
                // Loads through SceneManager and not Network::LoadLevel, so a followed load is not
                // sent out again.
                if (Network::automaticallySyncScene) SceneManager::LoadScene(e.scene);
            } else if constexpr (std::is_same_v<E, PoseReceived>) {
                // A pose for a view that is not here is dropped without a log line, unlike a call.
                NetworkView* view = NetworkView::Find(e.viewId);
                if (view && Network::onPose) Network::onPose(*view, e);
            } else if constexpr (std::is_same_v<E, FightStarted>) {
                ForEachCallback([&](NetworkCallbacks& c) { c.OnFightStarted(e); });
            } else if constexpr (std::is_same_v<E, FightOutcome>) {
                ForEachCallback([&](NetworkCallbacks& c) { c.OnFightOutcome(e); });
            } else if constexpr (std::is_same_v<E, MemberAway>) {
                ForEachCallback([&](NetworkCallbacks& c) { c.OnPlayerAway(e.member, e.holdUntil); });
            } else if constexpr (std::is_same_v<E, MemberBack>) {
                ForEachCallback([&](NetworkCallbacks& c) { c.OnPlayerBack(e.member); });
            }
        },
        event);
}

}  // namespace

const char* NetStateName(NetState state) {
    switch (state) {
        case NetState::Disconnected: return "Disconnected";
        case NetState::Connecting: return "Connecting";
        case NetState::ConnectedToServer: return "ConnectedToServer";
        case NetState::InLobby: return "InLobby";
        case NetState::Joining: return "Joining";
        case NetState::InRoom: return "InRoom";
        case NetState::Leaving: return "Leaving";
        case NetState::Reconnecting: return "Reconnecting";
    }
    return "?";
}

// ---- NetworkView ----

NetworkView::~NetworkView() {
    auto& views = TheNet().views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

// Runs for scene views, local templates and networked objects alike; only the last find `building`
// raised.
void NetworkView::OnAttached() {
    NetWorld& net = TheNet();
    if (net.building) {
        // The first view of a networked object takes its identity; the flag stays down for
        // any other view in the same template, which keeps the values the template gave it.
        viewId = net.buildingViewId;
        owner = net.buildingOwner;
        net.building = false;
    }
    net.views.push_back(this);
}

// A view with an owner belongs to that player alone, even on the master client. One without an
// owner follows the master, so it changes hands when the master does and is nobody's outside a
// room.
bool NetworkView::IsMine() const {
    if (owner) return owner == Network::localPlayer();
    return Network::isMasterClient();
}

NetworkView* NetworkView::Find(int id) {
    // Several pending views can share id 0, so it never identifies one.
    if (id == 0) return nullptr;
    for (NetworkView* view : TheNet().views)
        if (view->viewId == id && !view->gameObject().destroyPending()) return view;
    return nullptr;
}

void NetworkView::Register(const std::string& call, Behaviour* behaviour, std::vector<size_t> kinds,
                           Invoker invoke) {
    // Nothing is replaced: registering the same call twice makes both handlers run, in order of
    // registration. The Ref is kept beside `invoke` because the callable from On holds only a
    // plain pointer to the behaviour.
    handlers_.push_back({call, Ref<Behaviour>(behaviour), std::move(kinds), std::move(invoke)});
}

NetPlayer NetworkView::deliveringSender() { return TheNet().deliveringSender; }

// Runs every live handler of `call` whose parameter kinds match the arguments exactly in number
// and type. An int sent to a float parameter does not fit, because nothing is converted.
bool NetworkView::Deliver(const std::string& call, NetPlayer sender, const std::vector<NetValue>& args) {
    bool ran = false;
    // Saved and put back at the end, because a nested delivery would otherwise leave its own
    // sender behind for the rest of the outer handler.
    const NetPlayer outerSender = TheNet().deliveringSender;  // a handler may send a call to All
    TheNet().deliveringSender = sender;
    const std::vector<Handler> handlers = handlers_;  // a handler may register more
    for (const Handler& h : handlers) {
        if (h.call != call || !h.behaviour) continue;
        bool fits = h.kinds.size() == args.size();
        // This check must pass before `invoke`, which reads each argument with std::get and would
        // throw on another type.
        for (size_t i = 0; fits && i < args.size(); ++i) fits = args[i].index() == h.kinds[i];
        if (!fits) {
            std::string got;
            for (const NetValue& a : args) got += std::string(got.empty() ? "" : ", ") + ValueKindName(a.index());
            Debug::LogWarning("network: \"" + call + "\" from actor " + std::to_string(sender.actorNumber) +
                              " on view " + std::to_string(viewId) + " has arguments (" + got +
                              ") that its handler does not take; dropped");
            continue;
        }
        h.invoke(args);
        ran = true;
    }
    TheNet().deliveringSender = outerSender;
    // Warns only when the name has no handler at all; a mismatch was already logged above, and a
    // handler whose behaviour is gone stays silent.
    if (!ran && std::none_of(handlers.begin(), handlers.end(), [&](const Handler& h) { return h.call == call; }))
        Debug::LogWarning("network: no handler for \"" + call + "\" on view " + std::to_string(viewId));
    return ran;
}

// The local run comes first and needs neither a service nor a room, so a call to All still works
// offline, with an empty player as its sender.
void NetworkView::Send(const std::string& call, RpcTarget target, std::vector<NetValue> args) {
    if (target != RpcTarget::Others) Deliver(call, Network::localPlayer(), args);
    MultiplayerService* service = Network::Service();
    if (!service || !Network::inRoom()) return;
    if (viewId == 0) {
        // Kept until Assign, since other members could not tell which view an id of 0 means.
        waiting_.push_back({call, target, std::move(args)});
        return;
    }
    service->SendRpc(viewId, call, target, args);
}

// Sends the waiting calls in the order they were made. The id is set first because each of them is
// sent under it.
void NetworkView::Assign(int id) {
    viewId = id;
    // Moved to a local and cleared, so the same calls cannot go out twice.
    std::vector<Outgoing> waiting = std::move(waiting_);
    waiting_.clear();
    if (MultiplayerService* service = Network::Service())
        for (const Outgoing& out : waiting) service->SendRpc(viewId, out.call, out.target, out.args);
}

// ---- NetworkCallbacks ----

NetworkCallbacks::NetworkCallbacks() { TheNet().callbacks.push_back(this); }

NetworkCallbacks::~NetworkCallbacks() {
    auto& list = TheNet().callbacks;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// ---- Network ----

void Network::Install(std::unique_ptr<MultiplayerService> service, NetSettings settings) {
    NetWorld& net = TheNet();
    net.service = std::move(service);
    net.settings = std::move(settings);
    // Starting from the service's own state makes the first change compare correctly: with a
    // service already in the lobby, a move to ConnectedToServer is reported as OnLeftLobby.
    net.lastState = net.service ? net.service->state() : NetState::Disconnected;
    // Events and room records of the previous service must not be delivered as if they came from
    // the new one.
    net.inbox.clear();
    ForgetRoom();
}

MultiplayerService* Network::Service() { return TheNet().service.get(); }

void Network::Connect() {
    NetWorld& net = TheNet();
    if (!net.service) return;
    // Works on a copy, so the name taken from the service for this connection does not overwrite
    // the installed settings.
    NetSettings settings = net.settings;
    settings.nickName = net.service->nickName();
    net.connectAsked = true;
    net.service->Connect(settings);
}

NetState Network::state() {
    MultiplayerService* s = Service();
    return s ? s->state() : NetState::Disconnected;
}

// Reconnecting, Joining and Leaving count as connected too; only Disconnected and Connecting do
// not.
bool Network::isConnected() {
    const NetState s = state();
    return s != NetState::Disconnected && s != NetState::Connecting;
}

bool Network::inLobby() { return state() == NetState::InLobby; }
bool Network::inRoom() { return state() == NetState::InRoom; }

void Network::SetNickName(const std::string& nickName) {
    // Kept here as well, so nickName() has an answer while no service is installed.
    TheNet().settings.nickName = nickName;
    if (MultiplayerService* s = Service()) s->SetNickName(nickName);
}

std::string Network::nickName() {
    MultiplayerService* s = Service();
    return s ? s->nickName() : TheNet().settings.nickName;
}

double Network::time() {
    MultiplayerService* s = Service();
    return s ? s->time(RealSeconds()) : 0.0;
}

// Without a service, this and the plain forwards below do nothing, and no failure callback
// follows.
void Network::JoinLobby() {
    if (MultiplayerService* s = Service()) s->JoinLobby();
}

void Network::LeaveLobby() {
    if (MultiplayerService* s = Service()) s->LeaveLobby();
}

const std::vector<RoomListing>& Network::roomList() {
    MultiplayerService* s = Service();
    return s ? s->roomList() : NoRooms();
}

void Network::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (MultiplayerService* s = Service()) s->CreateRoom(name, options);
}

void Network::JoinRoom(const std::string& name) {
    if (MultiplayerService* s = Service()) s->JoinRoom(name);
}

void Network::JoinRandomRoom() {
    if (MultiplayerService* s = Service()) s->JoinRandomRoom();
}

void Network::LeaveRoom() {
    if (MultiplayerService* s = Service()) s->LeaveRoom();
}

// Also answers while Leaving, when inRoom() is already false, and gives null in every other state,
// Reconnecting included. A non-null result proves that a service is installed, which is why
// callers that test room() use Service() without a check.
const NetRoom* Network::room() {
    MultiplayerService* s = Service();
    return s && (s->state() == NetState::InRoom || s->state() == NetState::Leaving) ? s->room() : nullptr;
}

void Network::SetRoomFlags(bool isOpen, bool isVisible) {
    if (room()) Service()->SetRoomFlags(isOpen, isVisible);
}

NetPlayer Network::localPlayer() {
    const NetRoom* r = room();
    return r ? r->localPlayer : NetPlayer{};
}

NetPlayer Network::masterClient() {
    const NetRoom* r = room();
    return r ? r->masterClient : NetPlayer{};
}

bool Network::isMasterClient() {
    const NetRoom* r = room();
    return r && r->localPlayer == r->masterClient;
}

const NetMember* Network::Member(NetPlayer player) {
    const NetRoom* r = room();
    return r ? r->Member(player) : nullptr;
}

// Both ways through the test imply a service: room() needs one, and isConnected() is false without
// one.
void Network::SetPlayerProperties(NetPlayer player, const NetProperties& properties) {
    // Outside a room the local player's own are kept by the service for its next join.
    if (room() || (isConnected() && !player)) Service()->SetPlayerProperties(player, properties);
}

void Network::SetRoomProperties(const NetProperties& properties) {
    if (room()) Service()->SetRoomProperties(properties);
}

// Builds the object first and asks afterwards, so the caller gets it at once with view id 0 and
// the local player as owner. The root and view wait in `pending` under the request number until
// DeliverInstantiated matches the answer.
GameObject* Network::Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                                 int group) {
    if (!room()) {
        Debug::LogError("network: cannot instantiate \"" + templateName + "\" outside a room");
        return nullptr;
    }
    GameObject* root = BuildNetworked(templateName, position, rotation, 0, localPlayer());
    if (!root) return nullptr;
    const uint32_t request = Service()->Instantiate(templateName, position, rotation, group);
    // Zero means refusal, so it is never stored as a request and the object just built is taken
    // back.
    if (request == 0) {
        Debug::LogError("network: the service refused to instantiate \"" + templateName + "\"");
        ::Destroy(root);
        return nullptr;
    }
    TheNet().pending[request] = {root, root->GetComponentInChildren<NetworkView>(true)};
    return root;
}

void Network::Destroy(GameObject* object) {
    if (!object) return;
    NetworkView* view = object->GetComponentInChildren<NetworkView>(true);
    // A view with id 0 has no identity the service could act on, so only the local object is
    // destroyed.
    if (view && view->viewId != 0 && Service()) Service()->Destroy(view->viewId);
    if (view) TheNet().networkedRoots.erase(view->viewId);
    ::Destroy(object);
}

void Network::DestroyAll() {
    if (MultiplayerService* s = Service()) s->DestroyAll();
    // Emptied into a local before destroying, so the loop does not walk a map that other code can
    // change. Only recorded roots are covered; scene views are not in this map.
    std::map<int, Ref<GameObject>> roots = std::move(TheNet().networkedRoots);
    TheNet().networkedRoots.clear();
    for (auto& [id, root] : roots)
        if (GameObject* object = root.Get()) ::Destroy(object);
}

void Network::LoadLevel(const std::string& scene) {
    // isMasterClient() is true only in a room, so a service exists here. Other members, and the
    // master with syncing off, load only for themselves.
    if (automaticallySyncScene && isMasterClient()) Service()->LoadScene(scene);
    SceneManager::LoadScene(scene);
}

void Network::SendPose(NetworkView& view, const KitePose& pose) {
    // Poses of a pending view are dropped, not queued as Send does with calls.
    if (view.viewId != 0 && room()) Service()->SendPose(view.viewId, pose);
}

void Network::ReportFightContact(NetPlayer opponent) {
    if (room()) Service()->ReportFightContact(opponent);
}

void Network::SendFightSpeeds(float dhil, float khech) {
    if (room()) Service()->SendFightSpeeds(dhil, khech);
}

// The order matters: tell the service whether to hold, poll it, update reachability, then deliver
// parked calls and finally the inbox.
void Network::Dispatch() {
    NetWorld& net = TheNet();
    if (!net.service) return;
    // Polled even while delivery waits, so the connection stays alive during loads.
    const bool hold = !isMessageQueueRunning || SceneManager::IsLoading();
    net.service->HoldMessages(hold);
    net.service->Poll(RealSeconds(), net.inbox);
    // Chosen: until the game first asks to connect, reachability stays the device's own
    // setting, so offline play (and its ads) never depends on a server it did not ask for.
    if (net.connectAsked) Device::SetInternetReachable(net.service->serverAnswers());
    if (hold) return;
    // Comes before the inbox because parked calls arrived in earlier frames and should run ahead
    // of newer ones for the same view.
    DeliverParked();
    size_t delivered = 0;
    // Both conditions are tested again for each event, since a handler can pause the queue or
    // start a scene load. If the third of five events does so, three are delivered and two wait
    // for a later frame.
    while (delivered < net.inbox.size() && isMessageQueueRunning && !SceneManager::IsLoading()) {
        // Moved into a local because a handler that leads to KeepAlive can grow the inbox and
        // relocate its elements.
        const NetEvent event = std::move(net.inbox[delivered++]);
        Deliver(event);
    }
    net.inbox.erase(net.inbox.begin(), net.inbox.begin() + long(delivered));
}

// Only polls: arrivals are added to the inbox for the next Dispatch, and no handler or callback
// runs from here.
void Network::KeepAlive() {
    NetWorld& net = TheNet();
    if (net.service) net.service->Poll(RealSeconds(), net.inbox);
}

// Install replaces the settings as a whole, so a version set before it does not last.
void Network::SetGameVersion(const std::string& version) { TheNet().settings.gameVersion = version; }

// Leaves the views and callbacks lists alone, because live objects are still in them and take
// themselves out when destroyed.
void Network::ResetForTests() {
    NetWorld& net = TheNet();
    net.service.reset();
    net.settings = {};
    net.lastState = NetState::Disconnected;
    net.inbox.clear();
    ForgetRoom();
    net.building = false;
    net.connectAsked = false;
    automaticallySyncScene = false;
    isMessageQueueRunning = true;
    onPose = nullptr;
}
