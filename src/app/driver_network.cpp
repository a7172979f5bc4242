/*
 * Turns the words of a driver command into calls on the static Network client, and turns what the
 * client holds back into JSON. Typed text goes through one parser, Parse, which takes its type
 * from the protocol's property and call tables, so a value that does not fit is refused before a
 * request is made. Most operations answer once the request is handed over; a script learns the
 * outcome from Describe or by polling Holds. Calls arriving on the match view are gathered by a
 * listener component that Listen creates and that Heard, Holds and SendCall find through one
 * static reference. Listen must therefore come before SendCall. The functions index words
 * directly, with the command itself in words[0], so the caller must have checked that the required
 * words are there.
 */
#include "app/driver_network.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "app/driver_answers.h"
#include "common/network_names.h"
#include "platform/behaviour.h"
#include "platform/network.h"
#include "platform/scene.h"
#include "wire/protocol.h"

namespace DriverNetwork {

namespace {

using json = nlohmann::json;


// Visits whichever alternative the value holds. A player is written as an object, so actor 3 gives
// {"actor":3} and cannot be mistaken for the integer 3; the other alternatives convert to JSON
// directly.
json ToJson(const NetValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, NetPlayer>) return {{"actor", v.actorNumber}};
            else return v;
        },
        value);
}

json ToJson(const NetProperties& properties) {
    // Starting from an object rather than a default json makes an empty table print as {} and not
    // null.
    json out = json::object();
    for (const auto& [key, value] : properties) out[key] = ToJson(value);
    return out;
}

// `text` as a value of `type`; nothing when it is not one.
std::optional<NetValue> Parse(kite::wire::ArgType type, const std::string& text) {
    using kite::wire::ArgType;
    // The numeric cases compare the parser's stopping point with this end, so the whole word has
    // to be the number: "12x" stops at the x and is refused, as are an empty word, a leading space
    // and a leading plus sign.
    const char* end = text.data() + text.size();
    switch (type) {
        case ArgType::Int:
        case ArgType::Player: {
            int v = 0;
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (ec != std::errc() || ptr != end) return std::nullopt;
            // A player is typed as a bare actor number: "3" becomes the integer 3 or NetPlayer{3},
            // depending on the declared type.
            return type == ArgType::Int ? NetValue(v) : NetValue(NetPlayer{v});
        }
        case ArgType::Float: {
            float v = 0;
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            // from_chars reads "inf" and "nan" without an error, so the isfinite test is what
            // turns them away. JSON has no form for them, and a NaN would compare unequal even to
            // itself in Holds.
            if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
            return v;
        }
        case ArgType::Bool:
            if (text == "true") return true;
            if (text == "false") return false;
            return std::nullopt;
        case ArgType::String:
            return text;
        // Kept apart from Float because the value remembers which alternative it holds: a float
        // 1.5 and a double 1.5 are different values when Holds compares them.
        case ArgType::Double: {
            double v = 0;
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
            return v;
        }
    }
    return std::nullopt;
}

// KEY VALUE of a property table, typed by the table.
std::optional<NetProperties> PropertyOf(const kite::wire::PropertyRow* declared, const Words& words, std::string& error) {
    // A null row is how the callers' table lookup reports an unknown key. The error text is
    // written on the failing paths and left alone on success.
    if (!declared) {
        error = "the protocol has no property \"" + words[1] + "\"";
        return std::nullopt;
    }
    std::optional<NetValue> value = Parse(declared->value.type, words[2]);
    if (!value) {
        error = "\"" + words[2] + "\" does not fit property \"" + words[1] + "\"";
        return std::nullopt;
    }
    return NetProperties{{words[1], *value}};
}

// KEY VALUE of a property row written through `write`, in a room only.
json WriteProperty(const kite::wire::PropertyRow* declared, const Words& words,
                   const std::function<void(const NetProperties&)>& write) {
    std::string error;
    // The words are checked before the room, so a misspelt key is reported as such even outside a
    // room.
    std::optional<NetProperties> p = PropertyOf(declared, words, error);
    if (!p) return Error(error);
    if (!Network::room()) return Error("not in a room");
    write(*p);
    return Ok();
}

// Hears every call of the match view, with the argument types the protocol gives them.
class MatchViewListener : public Behaviour {
public:
    static inline Ref<MatchViewListener> instance;
    // Grows for as long as the listener lives and is not cleared between reads, so a "heard"
    // condition stays true once its call has arrived.
    json heard = json::array();

    void Awake() override {
        instance = this;
        // The view must already be on this object when Awake runs, which is why Listen adds it
        // before the listener.
        NetworkView* view = gameObject().GetComponent<NetworkView>();
        // Each handler's parameters must match the call's arguments in the protocol. A call
        // without a registration here does not reach `heard`.
        view->On(Calls::getPlayer, this, &MatchViewListener::getPlayer);
        view->On(Calls::SendStartTime, this, &MatchViewListener::SendStartTime);
        view->On(Calls::PauseGame, this, &MatchViewListener::PauseGame);
        view->On(Calls::ResumeGame, this, &MatchViewListener::ResumeGame);
        view->On(Calls::WantToPlayAgain, this, &MatchViewListener::WantToPlayAgain);
        view->On(Calls::WaitingTimeConfirmation, this, &MatchViewListener::WaitingTimeConfirmation);
        view->On(Calls::SendBackConfirmation, this, &MatchViewListener::SendBackConfirmation);
        view->On(Calls::RestartGameON, this, &MatchViewListener::RestartGameON);
        view->On(Calls::LoadMyScene, this, &MatchViewListener::LoadMyScene);
        view->On(Calls::SendEmoji_Other, this, &MatchViewListener::SendEmoji_Other);
    }
    void OnDestroy() override {
        // Clears the reference only if it still points here, so destroying an older listener
        // cannot drop a newer one.
        if (instance.Get() == this) instance = nullptr;
    }

private:
    void Record(const std::string& call, json args) {
        // The sender is not an argument of the handlers but is read from the view's static state,
        // so Record has to be called from inside a handler, while the call is being delivered.
        heard.push_back({{"call", call}, {"sender", NetworkView::deliveringSender().actorNumber}, {"args", std::move(args)}});
    }
    void getPlayer() { Record(Calls::getPlayer, json::array()); }
    // The braces make a one-element array: a time of 12.5 is recorded as [12.5].
    void SendStartTime(float time) { Record(Calls::SendStartTime, {time}); }
    void PauseGame() { Record(Calls::PauseGame, json::array()); }
    void ResumeGame() { Record(Calls::ResumeGame, json::array()); }
    void WantToPlayAgain(std::string player) { Record(Calls::WantToPlayAgain, {player}); }
    void WaitingTimeConfirmation(float wait) { Record(Calls::WaitingTimeConfirmation, {wait}); }
    // Two plain values in braces also become an array, such as ["bob",true]. An object would need
    // every element to be a key and value pair.
    void SendBackConfirmation(std::string player, bool value) { Record(Calls::SendBackConfirmation, {player, value}); }
    void RestartGameON() { Record(Calls::RestartGameON, json::array()); }
    void LoadMyScene(std::string scene) { Record(Calls::LoadMyScene, {scene}); }
    void SendEmoji_Other(int value) { Record(Calls::SendEmoji_Other, {value}); }
};

// Null until Listen has made a listener, which SendCall reports as an error.
NetworkView* MatchView() {
    MatchViewListener* listener = MatchViewListener::instance.Get();
    return listener ? listener->gameObject().GetComponent<NetworkView>() : nullptr;
}

}  // namespace

json Describe() {
    json room = nullptr;
    if (const NetRoom* r = Network::room()) {
        json members = json::array();
        for (const NetMember& m : r->members)
            members.push_back({{"actor", m.player.actorNumber}, {"nickName", m.nickName},
                               {"properties", ToJson(m.customProperties)}});
        room = {{"name", r->name},         {"open", r->isOpen},
                {"visible", r->isVisible}, {"maxPlayers", r->maxPlayers},
                {"master", r->masterClient.actorNumber}, {"local", r->localPlayer.actorNumber},
                {"properties", ToJson(r->customProperties)}, {"members", members}};
    }
    // For "reachable", the && skips serverAnswers when no service is installed and answers false.
    return {{"ok", true},
            {"state", NetStateName(Network::state())},
            {"reachable", Network::Service() && Network::Service()->serverAnswers()},
            {"nickName", Network::nickName()},
            {"time", Network::time()},
            {"room", room}};
}

json Rooms() {
    json rooms = json::array();
    for (const RoomListing& r : Network::roomList())
        rooms.push_back({{"name", r.name}, {"players", r.playerCount}, {"maxPlayers", r.maxPlayers},
                         {"open", r.isOpen}, {"properties", ToJson(r.customProperties)}});
    return {{"ok", true}, {"rooms", rooms}};
}

json Connect(const Words& words) {
    if (!Network::Service()) return Error("no multiplayer service is installed");
    // The nickname is set before Connect is called, so it is in place when the connection starts.
    // Without the word, the current one stays.
    if (words.size() > 1) Network::SetNickName(words[1]);
    Network::Connect();
    return Ok();
}

json JoinLobby() {
    Network::JoinLobby();
    return Ok();
}

json CreateRoom(const Words& words) {
    // Whatever the words leave out keeps the default of RoomOptions. "net-create Den hidden 4 5"
    // gives a hidden room for 4 players with 5 minutes; the words go by position, so a maximum
    // needs the visibility before it.
    RoomOptions options;
    if (words.size() > 2) {
        if (words[2] != "visible" && words[2] != "hidden") return Error("net-create: visible or hidden, not \"" + words[2] + "\"");
        options.isVisible = words[2] == "visible";
    }
    int minutes = 2;
    // Word 3 is the player maximum and word 4 the minutes; a missing one ends the loop early. A
    // bad number returns before any room is asked for.
    for (size_t i = 3; i < words.size() && i < 5; ++i) {
        std::optional<NetValue> n = Parse(kite::wire::ArgType::Int, words[i]);
        if (!n) return Error("net-create: \"" + words[i] + "\" is not a whole number");
        (i == 3 ? options.maxPlayers : minutes) = std::get<int>(*n);
    }
    options.customRoomProperties = {{RoomProps::currentRoomTime, minutes}, {RoomProps::MaxPingKey, 500}};
    // Names the same keys as the line above; a key meant for the lobby has to be in both.
    options.customRoomPropertiesForLobby = {RoomProps::currentRoomTime, RoomProps::MaxPingKey};
    Network::CreateRoom(words[1], options);
    return Ok();
}

json JoinRoom(const Words& words) {
    Network::JoinRoom(words[1]);
    return Ok();
}

json JoinRandomRoom() {
    Network::JoinRandomRoom();
    return Ok();
}

json LeaveRoom() {
    Network::LeaveRoom();
    return Ok();
}

json SetProperty(const Words& words) {
    // The lambda supplies the local player, which WriteProperty's one-argument `write` has no
    // place for. It is looked up when the write happens, after the room check.
    return WriteProperty(kite::wire::FindPlayerProperty(words[1]), words,
                         [](const NetProperties& p) { Network::SetPlayerProperties(Network::localPlayer(), p); });
}

json SetRoomProperty(const Words& words) {
    return WriteProperty(kite::wire::FindRoomProperty(words[1]), words, Network::SetRoomProperties);
}

json Listen() {
    // A second net-listen keeps the existing listener and what it has heard.
    if (!MatchViewListener::instance) {
        GameObject* probe = GameObject::Create("MatchViewListener");
        probe->AddComponent<NetworkView>()->viewId = kMatchViewId;
        probe->AddComponent<MatchViewListener>();
    }
    return Ok();
}

json Heard() {
    MatchViewListener* listener = MatchViewListener::instance.Get();
    // No listener and a listener that has heard nothing give the same empty list.
    return {{"ok", true}, {"heard", listener ? listener->heard : json::array()}};
}

json SendCall(const Words& words) {
    NetworkView* view = MatchView();
    if (!view) return Error("net-call: no listener on the match view (net-listen first)");
    const kite::wire::CallRow* declared = kite::wire::FindCall(words[1]);
    // `views` is a set of bits, so a call may belong to several views and passes if the match view
    // is among them.
    if (!declared || !(declared->views & kite::wire::kMatchView)) return Error("net-call: \"" + words[1] + "\" is not a match-view call");
    // The command and the call's name are not arguments: a call with two arguments needs four
    // words, 4 - 2 = 2.
    if (words.size() - 2 != declared->args.size())
        return Error("net-call: \"" + words[1] + "\" takes " + std::to_string(declared->args.size()) + " arguments");
    std::vector<NetValue> args;
    for (size_t i = 0; i < declared->args.size(); ++i) {
        // Every argument is parsed before Send, so one that does not fit means nothing is sent.
        std::optional<NetValue> v = Parse(declared->args[i].type, words[i + 2]);
        if (!v) return Error("net-call: \"" + words[i + 2] + "\" does not fit argument " + declared->args[i].name);
        args.push_back(*v);
    }
    // Any declared target other than All and Others is sent as AllBuffered.
    const RpcTarget target = declared->target == kite::wire::Target::All       ? RpcTarget::All
                             : declared->target == kite::wire::Target::Others ? RpcTarget::Others
                                                                          : RpcTarget::AllBuffered;
    view->Send(words[1], target, std::move(args));
    return Ok();
}

// Has three results: true, false for a valid condition that does not hold yet, and nothing, with
// `error` set, for one that could not be understood. A caller that waits can go on after false but
// should stop on nothing.
std::optional<bool> Holds(const Words& c, std::string& error) {
    const NetRoom* room = Network::room();
    const std::string what = c.empty() ? "" : c[0];
    if (what == "state" && c.size() == 2) return c[1] == NetStateName(Network::state());
    if (what == "members" && c.size() == 2) {
        std::optional<NetValue> n = Parse(kite::wire::ArgType::Int, c[1]);
        // The comma sets the error first and then returns the empty optional.
        if (!n) return error = "members needs a count", std::nullopt;
        // Outside a room this is false, even for "members 0".
        return room && int(room->members.size()) == std::get<int>(*n);
    }
    if (what == "heard" && c.size() == 2) {
        MatchViewListener* listener = MatchViewListener::instance.Get();
        if (!listener) return false;
        for (const json& h : listener->heard)
            if (h["call"] == c[1]) return true;
        return false;
    }
    if (what == "property" && c.size() == 4) {
        std::optional<NetValue> actor = Parse(kite::wire::ArgType::Int, c[1]);
        const kite::wire::PropertyRow* declared = kite::wire::FindPlayerProperty(c[2]);
        std::optional<NetValue> want = declared ? Parse(declared->value.type, c[3]) : std::nullopt;
        // Checked before the room and the member, so a wrong key or value is an error at once
        // rather than a condition that stays false.
        if (!actor || !want) return error = "property needs ACTOR KEY VALUE of the protocol", std::nullopt;
        const NetMember* m = room ? room->Member(NetPlayer{std::get<int>(*actor)}) : nullptr;
        if (!m) return false;
        auto it = m->customProperties.find(c[2]);
        // A property the member has not set is false, not an error. The value was parsed to the
        // declared type, so "5" for a float property is compared as 5.0.
        return it != m->customProperties.end() && it->second == *want;
    }
    if (what == "room-property" && c.size() == 3) {
        const kite::wire::PropertyRow* declared = kite::wire::FindRoomProperty(c[1]);
        std::optional<NetValue> want = declared ? Parse(declared->value.type, c[2]) : std::nullopt;
        if (!want) return error = "room-property needs KEY VALUE of the protocol", std::nullopt;
        if (!room) return false;
        auto it = room->customProperties.find(c[1]);
        return it != room->customProperties.end() && it->second == *want;
    }
    if (what == "master" && c.size() == 1) return Network::isMasterClient();
    if (what == "scene" && c.size() == 2) return SceneManager::ActiveSceneName() == c[1];
    // A known condition with the wrong number of words ends here too, since each test above also
    // checks the count.
    error = "not a condition: state NAME, members N, heard CALL, property ACTOR KEY VALUE, "
            "room-property KEY VALUE, master or scene NAME";
    return std::nullopt;
}

}  // namespace DriverNetwork
