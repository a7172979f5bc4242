// The client's logic with the server played by the test through a scripted transport.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "net/scripted_transport.h"
#include "platform/net/client.h"

namespace kite::net {
namespace {

using namespace kite::wire;
using testing::ScriptedLink;
using testing::ScriptedTransport;

// Returned as an owning pointer because the messages that carry members, RoomJoined and
// MemberJoined, take over the object they are given.
std::unique_ptr<MemberT> WireMember(int32_t actor, const std::string& nickname,
                                    wire::Properties properties = {}) {
    auto m = std::make_unique<MemberT>();
    m->actor = actor;
    m->nickname = nickname;
    m->properties = std::move(properties);
    return m;
}

// A lobby's answer sending `operation` for room "Roof" on to another process.
RedirectT RedirectOf(Operation operation, const std::string& host = "10.1.2.3", uint16_t port = 7801,
                     size_t ticketChars = wire::kTicketChars) {
    RedirectT away;
    away.operation = operation;
    away.name = "Roof";
    away.host = host;
    away.port = port;
    // The content does not matter to these tests, but the length does: a ticket shorter than
    // kTicketChars makes the client drop the redirect, which
    // ARedirectWithoutATicketOrToNowhereIsNotFollowed uses with lengths 0 and 8.
    away.ticket = std::string(ticketChars, '7');
    return away;
}

// A property list with a single entry. The name is turned into its wire id here, so it has to be
// one the player table knows; tests of unknown ids build the property by number instead.
wire::Properties One(const std::string& name, ValuePtr value) {
    wire::Properties list;
    list.push_back(MakeProperty(PlayerPropertyId(name), std::move(value)));
    return list;
}

// `actor` is the player whose property changed and `by` is the one who wrote it. They can differ,
// as when actor 2 writes the score of actor 1.
PlayerPropertiesChangedT PropertyChanged(int32_t actor, int32_t by, const std::string& name,
                                         ValuePtr value) {
    PlayerPropertiesChangedT m;
    m.actor = actor;
    m.by = by;
    m.properties = One(name, std::move(value));
    return m;
}

// The server's announcement of a player object `view` of `owner`.
InstantiatedT Made(int32_t view, int32_t owner, uint32_t request = 0) {
    InstantiatedT made;
    // Zero means the object answers no request, as for another player's kite. Instantiate returns
    // a number other than zero when it succeeds, and passing that number here ties the
    // announcement to it.
    made.request = request;
    made.view = view;
    made.owner = owner;
    made.template_id = TemplateId("player_Prefeb");
    made.position = MakeVec3(1, 2, 3);
    made.rotation = MakeQuat(0, 0, 0, 1);
    return made;
}

// A relayed pose of kite `view`.
PoseT KitePose(int32_t actor, int32_t view) {
    PoseT pose;
    pose.actor = actor;
    pose.view = view;
    pose.position = MakeVec3(0, 0, 0);
    pose.rotation = MakeQuat(0, 0, 0, 1);
    pose.anchor = MakeVec3(0, 0, 0);
    return pose;
}

// The name is turned into its wire id, so a test that needs an unknown call makes a valid one
// first and then overwrites the id. The view defaults to the match; kite calls must name theirs.
RpcEventT Call(int32_t sender, const std::string& name, Values args, int32_t view = kMatchViewId) {
    RpcEventT m;
    m.sender = sender;
    m.view = view;
    m.call = CallId(name);
    m.args = std::move(args);
    return m;
}

// Returns the first event of the type, or null if there is none. The pointer leads into the given
// vector, so a test that reads the event must keep the vector alive; a temporary will do only for
// a null check in the same expression.
template <typename E>
const E* Find(const std::vector<Event>& events) {
    for (const Event& e : events)
        if (const E* found = std::get_if<E>(&e)) return found;
    return nullptr;
}

// Keeps the order of the changes but drops their reason and message, so a whole sequence can be
// compared in one line. Events of other types are skipped.
std::vector<State> States(const std::vector<Event>& events) {
    std::vector<State> states;
    for (const Event& e : events)
        if (const StateChanged* s = std::get_if<StateChanged>(&e)) states.push_back(s->state);
    return states;
}

// One client and the scripted server behind it.
struct Harness {
    // Shared with the transport that the client owns, so the test can deliver messages, drop the
    // link and read what was sent from the other side.
    std::shared_ptr<ScriptedLink> link = std::make_shared<ScriptedLink>();
    std::vector<std::string> log;
    Client client;
    // The only clock the client sees, in seconds. It moves in Step and nowhere else, so a timeout
    // passes exactly when a test says so.
    double now = 100.0;

    // Members are built in the order they are declared and destroyed in reverse, so the link and
    // the log exist before the client and outlive it. That matters because the client's log
    // callback writes into `log` through `this`. For the same reason a harness must stay where it
    // was made: a copy would still log into the first one.
    Harness() : client(MakeSettings(), std::make_unique<ScriptedTransport>(link)) {}
    Settings MakeSettings() {
        Settings s;
        s.gameVersion = "1.0";
        s.nickname = "Asha";
        s.log = [this](const std::string& line) { log.push_back(line); };
        return s;
    }

    // Time moves before the poll, so the client sees the new time when it checks its timeouts. The
    // default is about one frame at 60 frames a second.
    void Step(double seconds = 0.016) {
        now += seconds;
        client.Poll(now);
    }
    // Takes events until the client has none to give. While messages are paused that is at once,
    // so an empty result does not mean nothing has arrived.
    std::vector<Event> Drain() {
        std::vector<Event> events;
        while (std::optional<Event> e = client.NextEvent()) events.push_back(std::move(*e));
        return events;
    }
    std::vector<Event> StepAndDrain() {
        Step();
        return Drain();
    }

    // Takes a disconnected client to ConnectedToServer. The Step after the link comes up lets the
    // client send its Hello before the Welcome arrives. The events of the greeting are thrown
    // away, so a test begins with an empty queue. The server's clock starts at 5000, far from the
    // client's 100.
    void Greet() {
        client.Connect(now);
        link->Connect();
        Step();
        WelcomeT welcome;
        welcome.actor_nickname = "Asha";
        welcome.server_time = 5000;
        link->Deliver(std::move(welcome));
        StepAndDrain();
    }
    // A networked object `view` of `owner`, as the server announces it.
    void Spawned(int32_t view, int32_t owner, uint32_t request = 0) {
        link->Deliver(Made(view, owner, request));
    }
    // In a room as actor `self` with `others` before us, master `master`.
    void EnterRoom(int32_t self = 1, std::vector<int32_t> others = {}, int32_t master = 0) {
        // The result is ignored on purpose. If the test already has a join on its way, this one is
        // refused and the RoomJoined below answers the earlier one, as in
        // PropertiesAreCachedFromTheirNotifications.
        client.JoinRandomRoom();
        RoomJoinedT joined;
        joined.name = "Room 1234";
        joined.actor = self;
        // With no master given, the first of the others has the role, or we do when alone:
        // EnterRoom(2, {1}) makes actor 1 master and EnterRoom(1) makes it us.
        joined.master = master ? master : (others.empty() ? self : others.front());
        joined.max_players = 8;
        joined.open = joined.visible = true;
        joined.created_at = 4990;
        for (int32_t actor : others)
            joined.members.push_back(
                WireMember(actor, std::string("P").append(std::to_string(actor))));
        // We come last in the list, after the members who were there before us.
        joined.members.push_back(WireMember(self, "Asha"));
        link->Deliver(std::move(joined));
        StepAndDrain();
    }
};

// The client may speak only after the link is up, and then the Hello comes first. The time sync
// has to wait for the Welcome, and the nickname the server returns replaces the one in the
// settings.
TEST(ClientLogic, TheGreetingCarriesTheIdentityAndTheWelcomeConnects) {
    Harness h;
    EXPECT_TRUE(h.client.Connect(h.now));
    EXPECT_FALSE(h.client.Connect(h.now)) << "a second connect while connecting";
    h.link->Connect();
    h.Step();
    std::vector<HelloT> hello = h.link->Sent<HelloT>();
    ASSERT_EQ(hello.size(), 1u);
    EXPECT_EQ(hello[0].app, kApplicationId);
    EXPECT_EQ(hello[0].game_version, "1.0");
    EXPECT_EQ(hello[0].protocol, kProtocolVersion);
    EXPECT_EQ(hello[0].nickname, "Asha");
    EXPECT_TRUE(h.link->Sent<TimeRequestT>().empty()) << "no ping before the server greeted us";

    WelcomeT welcome;
    welcome.actor_nickname = "Asha the Kite Qu";  // as the server cut it
    welcome.server_time = 5000;
    h.link->Deliver(std::move(welcome));
    std::vector<Event> events = h.StepAndDrain();
    // Connecting was queued by Connect and nothing has been drained since, so both changes appear
    // here in order.
    EXPECT_EQ(States(events), (std::vector<State>{State::Connecting, State::ConnectedToServer}));
    EXPECT_EQ(h.client.nickname(), "Asha the Kite Qu");
    EXPECT_TRUE(h.client.Reachable());
    h.Step();
    EXPECT_EQ(h.link->Sent<TimeRequestT>().size(), 1u) << "the time sync starts once greeted";
}

// What went out, in order, by message name.
std::vector<std::string> SentNames(const ScriptedLink& link) {
    std::vector<std::string> names;
    for (const PacketT& packet : link.sent) names.push_back(BodyName(BodyType(packet)));
    return names;
}

TEST(ClientLogic, TheSessionTokenFollowsEachHelloAndEachChange) {
    Harness h;
    h.client.SetSessionToken("token-1");  // not connected: kept for the greeting
    h.Greet();
    // The comparison is exact: SignIn comes right behind Hello, and no time request has gone out
    // yet, since the sync starts with a later poll.
    EXPECT_EQ(SentNames(*h.link), (std::vector<std::string>{"Hello", "SignIn"}));
    h.client.SetSessionToken("token-1");  // the same session is not presented again
    h.client.SetSessionToken("");         // signed out
    h.client.SetSessionToken("token-2");  // signed in again on the live connection
    std::vector<std::string> tokens;
    for (const SignInT& m : h.link->Sent<SignInT>()) tokens.push_back(m.token);
    // Four calls give three messages. The first token went out with the greeting, its repetition
    // was skipped, and the empty one went out because signing out is a change the server must hear
    // of.
    EXPECT_EQ(tokens, (std::vector<std::string>{"token-1", "", "token-2"}));

    h.client.Disconnect();
    h.StepAndDrain();
    // Emptied so that the count below covers the new connection alone.
    h.link->sent.clear();
    h.Greet();
    ASSERT_EQ(h.link->Sent<SignInT>().size(), 1u) << "a new connection presents the session again";
    EXPECT_EQ(h.link->Sent<SignInT>()[0].token, "token-2");
    // A session token must not reach the log. Both tokens share the prefix "token-", so one search
    // finds either.
    for (const std::string& line : h.log) EXPECT_EQ(line.find("token-"), std::string::npos) << line;
}

// Runs each way a connection can end in a harness of its own. Whatever the cause, the last event
// must be the change to Disconnected with its reason, the room must be gone, and a new Connect
// must be accepted.
TEST(ClientLogic, AConnectionEndsWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(Harness&)> end;
        EndReason reason;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"refused by the server",
         [](Harness& h) {
             h.client.Connect(h.now);
             h.link->Connect();
             RefusedT refused;
             refused.reason = "protocol version 9, this server speaks version 1";
             // The refusal and the drop both reach the client in one poll. The reason must come
             // from the refusal; if the drop won, the player would hear of a lost connection and
             // the server's message would be missing.
             h.link->Deliver(std::move(refused));
             h.link->Drop();
             h.Step();
         },
         EndReason::Refused, "protocol version 9, this server speaks version 1"},
        {"no welcome in time",
         [](Harness& h) {
             h.client.Connect(h.now);
             h.link->Connect();
             // Together the steps make 5.5 seconds since Connect without a Welcome, which is past
             // the connect timeout. That the link itself came up does not stop that clock.
             h.Step(1.0);
             h.Step(4.5);
         },
         EndReason::TimedOut, ""},
        {"link dropped after the welcome",
         [](Harness& h) {
             h.Greet();
             // This room was joined without a resume token, so there is no seat to take back and
             // the drop ends the connection as Lost. With a token, as in SeatedWithKites, the
             // client reconnects instead.
             h.EnterRoom();
             h.link->Drop();
             h.Step();
         },
         EndReason::Lost, ""},
        {"the game disconnects",
         [](Harness& h) {
             h.Greet();
             h.client.Disconnect();
         },
         EndReason::Requested, ""},
    };
    for (const Case& c : cases) {
        Harness h;
        c.end(h);
        // Drained without another step, so Disconnect must queue its event by itself, not leave it
        // to the next poll.
        std::vector<Event> events = h.Drain();
        ASSERT_FALSE(events.empty()) << c.what;
        const StateChanged* last = std::get_if<StateChanged>(&events.back());
        ASSERT_NE(last, nullptr) << c.what;
        EXPECT_EQ(last->state, State::Disconnected) << c.what;
        EXPECT_EQ(last->reason, c.reason) << c.what;
        EXPECT_EQ(last->message, c.message) << c.what;
        EXPECT_EQ(h.client.endReason(), c.reason) << c.what;
        EXPECT_EQ(h.client.room(), nullptr) << c.what;
        EXPECT_FALSE(h.client.Reachable()) << c.what;
        EXPECT_TRUE(h.client.Connect(h.now)) << c.what << ": a new connection can start";
    }
}

TEST(ClientLogic, ReachableOnlyWhileTheServerAnswers) {
    Harness h;
    h.Greet();
    EXPECT_TRUE(h.client.Reachable());
    // The limit lies between the two steps: 2 seconds of silence are still fine, 3.5 are not. The
    // state stays connected meanwhile, and a single message from the server makes it reachable
    // again.
    h.Step(2.0);
    EXPECT_TRUE(h.client.Reachable());
    h.Step(1.5);  // 3.5 s without a word
    EXPECT_FALSE(h.client.Reachable());
    TimeReplyT reply;
    // The reply echoes the client's own clock, here as if the request had gone out 10 ms earlier,
    // while server_time is on the server's clock.
    reply.client_time = h.now - 0.01;
    reply.server_time = 5003.5;
    h.link->Deliver(reply);
    h.Step();
    EXPECT_TRUE(h.client.Reachable());
}

TEST(ClientLogic, HeldMessagesTakeEffectInArrivalOrderAfterResume) {
    Harness h;
    h.Greet();
    h.EnterRoom(1);
    h.client.PauseMessages();
    MemberJoinedT joined;
    joined.member = WireMember(2, "Bilal");
    h.link->Deliver(std::move(joined));
    // This shows why the order counts: actor 2 is known only through the MemberJoined held before
    // it. Taken out of turn, the change would belong to a stranger and be dropped.
    h.link->Deliver(PropertyChanged(2, 2, "Country", IntValue(2)));
    h.link->Deliver(Call(2, "SendEmoji_Other", wire::Args(IntValue(4))));
    TimeReplyT reply;
    reply.client_time = h.now;
    reply.server_time = 5010;
    h.link->Deliver(reply);
    h.Step();

    EXPECT_FALSE(h.client.NextEvent().has_value());
    EXPECT_EQ(h.client.FindMember(2), nullptr) << "nothing takes effect while held";
    EXPECT_TRUE(h.client.TimeSynced()) << "time replies are never held";

    h.client.ResumeMessages();
    // No step comes between the resume and the drain, so held messages must be released without
    // another poll. The time reply took effect earlier and gives no event, which leaves three.
    std::vector<Event> events = h.Drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(std::get<MemberJoined>(events[0]).actor, 2);
    EXPECT_EQ(std::get<PlayerPropertiesChanged>(events[1]).changed.at("Country"), Value(2));
    const CallReceived& call = std::get<CallReceived>(events[2]);
    EXPECT_EQ(call.call, "SendEmoji_Other");
    EXPECT_EQ(call.sender, 2);
    EXPECT_EQ(call.args, Args{4});
    ASSERT_NE(h.client.PlayerProperty(2, "Country"), nullptr);
    EXPECT_EQ(*h.client.PlayerProperty(2, "Country"), Value(2));
}

TEST(ClientLogic, APauseTakenOnASceneLoadHoldsWhatFollowsIt) {
    Harness h;
    h.Greet();
    h.EnterRoom(2, {1});
    SceneLoadedT loaded;
    loaded.scene = SceneId("PlayArea_IND_Online");
    h.link->Deliver(loaded);
    h.link->Deliver(Call(1, "getPlayer", {}));
    // Both messages are in after this one poll, but the game takes only the scene load before it
    // pauses. The call behind it must then be held too, so the client may not turn everything it
    // received into events in advance.
    h.Step();
    std::optional<Event> first = h.client.NextEvent();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(std::get<SceneLoadRequested>(*first).scene, "PlayArea_IND_Online");
    h.client.PauseMessages();
    // Arrives during the pause and must line up behind getPlayer, which was already waiting.
    h.link->Deliver(Call(1, "SendStartTime", wire::Args(FloatValue(3.5f))));
    h.Step();
    EXPECT_FALSE(h.client.NextEvent().has_value());
    h.client.ResumeMessages();
    std::vector<Event> events = h.Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<CallReceived>(events[0]).call, "getPlayer");
    EXPECT_EQ(std::get<CallReceived>(events[1]).call, "SendStartTime");
}

// A room as the lobby lists it. For a removed row the client goes by the name, so the tests pass 0
// players there.
RoomInfoT Row(const std::string& name, uint8_t players, bool removed = false) {
    RoomInfoT row;
    row.name = name;
    row.players = players;
    row.max_players = 2;
    row.open = row.visible = true;
    row.removed = removed;
    row.properties.push_back(MakeProperty(RoomPropertyId("currentRoomTime"), IntValue(2)));
    return row;
}

// A full list replaces what the client had, while any other carries only the rows that changed.
// `rows` is a copy of its own, so its elements can be moved out.
RoomListT List(bool full, std::vector<RoomInfoT> rows) {
    RoomListT list;
    list.full = full;
    for (RoomInfoT& row : rows) list.rooms.push_back(std::make_unique<RoomInfoT>(std::move(row)));
    return list;
}

std::vector<std::string> Names(const std::vector<RoomInfo>& rooms) {
    std::vector<std::string> names;
    for (const RoomInfo& r : rooms) names.push_back(r.name);
    return names;
}

TEST(ClientLogic, TheRoomListIsKeptFromTheFullListAndItsChanges) {
    Harness h;
    h.Greet();
    ASSERT_TRUE(h.client.JoinLobby());
    h.link->Deliver(LobbyJoinedT{});
    h.link->Deliver(List(true, {Row("Room 1111", 1), Row("Room 2222", 1)}));
    std::vector<Event> events = h.StepAndDrain();
    EXPECT_EQ(States(events), std::vector<State>{State::InLobby});
    EXPECT_EQ(Names(h.client.rooms()), (std::vector<std::string>{"Room 1111", "Room 2222"}));
    EXPECT_EQ(h.client.rooms()[0].properties.at("currentRoomTime"), Value(2));

    // Three partial lists in one poll still give three events, one for each list and in order;
    // they are not merged.
    h.link->Deliver(List(false, {Row("Room 2222", 2)}));
    h.link->Deliver(List(false, {Row("Room 3333", 1)}));
    // One list removes a room we know and one we never heard of. Only "Room 1111" is reported, so
    // the game is not told to remove an entry it never showed.
    h.link->Deliver(List(false, {Row("Room 1111", 0, true), Row("Room 9999", 0, true)}));
    events = h.StepAndDrain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(std::get<RoomListChanged>(events[0]).changed, std::vector<std::string>{"Room 2222"});
    EXPECT_EQ(std::get<RoomListChanged>(events[2]).removed, std::vector<std::string>{"Room 1111"})
        << "a removal of a room never listed is no change";
    EXPECT_EQ(Names(h.client.rooms()), (std::vector<std::string>{"Room 2222", "Room 3333"}));
    EXPECT_EQ(h.client.rooms()[0].players, 2);

    // "Room 2222" is not in this full list, so it counts as removed although no row says so. "Room
    // 3333" went from 1 player to 2 and is reported as changed.
    h.link->Deliver(List(true, {Row("Room 3333", 2)}));
    events = h.StepAndDrain();
    const RoomListChanged& full = std::get<RoomListChanged>(events.at(0));
    EXPECT_TRUE(full.full);
    EXPECT_EQ(full.removed, std::vector<std::string>{"Room 2222"});
    EXPECT_EQ(full.changed, std::vector<std::string>{"Room 3333"});

    ASSERT_TRUE(h.client.LeaveLobby());
    h.link->Deliver(LobbyLeftT{});
    events = h.StepAndDrain();
    EXPECT_TRUE(h.client.rooms().empty());
    // The room still listed is reported as removed on leaving, so a game that follows the events
    // ends with an empty list as well.
    EXPECT_EQ(std::get<RoomListChanged>(events.at(0)).removed,
              std::vector<std::string>{"Room 3333"});
    EXPECT_EQ(h.client.state(), State::ConnectedToServer);
}

TEST(ClientLogic, PropertiesAreCachedFromTheirNotifications) {
    Harness h;
    h.Greet();
    // Written before joining: kept, and carried by the join; one written while the join is on
    // its way follows it once in the room.
    ASSERT_TRUE(h.client.SetPlayerProperties({{"Country", 2}, {"Avtar", 3}}));
    // Outside a room we have no actor number yet, and 0 reads our own waiting properties.
    EXPECT_EQ(*h.client.PlayerProperty(0, "Avtar"), Value(3));
    EXPECT_TRUE(h.link->Sent<SetPlayerPropertiesT>().empty());
    ASSERT_TRUE(h.client.JoinRandomRoom());
    ASSERT_TRUE(h.client.SetPlayerProperties({{"IsPlayerReady", false}}));
    std::vector<JoinRandomRoomT> join = h.link->Sent<JoinRandomRoomT>();
    ASSERT_EQ(join.size(), 1u);
    ASSERT_EQ(join[0].player_properties.size(), 2u);
    // The two properties may come in either order, so the expected value is chosen by key: 2 for
    // Country and 3 for the other one.
    for (const PropertyPtr& p : join[0].player_properties)
        EXPECT_EQ(p->value->i, p->key == PlayerPropertyId("Country") ? 2 : 3);
    // The join asked for above is still open, so the harness's own request is refused and its
    // RoomJoined answers the first. Entering is what releases the property written in between.
    h.EnterRoom(2, {1});
    std::vector<SetPlayerPropertiesT> late = h.link->Sent<SetPlayerPropertiesT>();
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].actor, 2);
    ASSERT_EQ(late[0].properties.size(), 1u);
    EXPECT_EQ(late[0].properties[0]->key, PlayerPropertyId("IsPlayerReady"));
    EXPECT_EQ(h.client.PlayerProperty(2, "Avtar"), nullptr)
        << "the cache follows the server, not the request";

    h.link->Deliver(PropertyChanged(2, 2, "Avtar", IntValue(3)));
    // Our actor 2 writes the score of actor 1. It must land in actor 1's cache, with `by` telling
    // who wrote it.
    h.link->Deliver(PropertyChanged(1, 2, "score", IntValue(4)));
    RoomPropertiesChangedT room;
    room.by = 1;
    room.properties.push_back(MakeProperty(RoomPropertyId("StartTime"), DoubleValue(12.5)));
    h.link->Deliver(std::move(room));
    std::vector<Event> events = h.StepAndDrain();
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(*h.client.PlayerProperty(2, "Avtar"), Value(3));
    EXPECT_EQ(*h.client.PlayerProperty(1, "score"), Value(4));
    EXPECT_EQ(h.client.PlayerProperty(1, "Avtar"), nullptr);
    EXPECT_EQ(*h.client.RoomProperty("StartTime"), Value(12.5));
    EXPECT_EQ(std::get<PlayerPropertiesChanged>(events[1]).by, 2);

    // Leaving and joining another room starts without them, and sends them nowhere again.
    h.client.LeaveRoom();
    h.link->Deliver(RoomLeftT{});
    h.StepAndDrain();
    h.EnterRoom(1);
    // Still the one message from the first room, since nothing was cleared: the second join sends
    // no property again.
    EXPECT_EQ(h.link->Sent<SetPlayerPropertiesT>().size(), 1u);
    EXPECT_TRUE(h.link->Sent<JoinRandomRoomT>().back().player_properties.empty());
    EXPECT_EQ(h.client.PlayerProperty(1, "Avtar"), nullptr);
}

// Every write here breaks a rule the client can check itself, so it must return false, send
// nothing and queue no event. We are actor 2 and actor 1 is master; 1000 is our kite, 1001 the
// other's, and 1500 belongs to nobody. The cases share one harness, so a refused write must not
// leave anything behind for the next one either.
TEST(ClientLogic, WritesThatBreakTheTableAreNotSent) {
    Harness h;
    h.Greet();
    h.EnterRoom(2, {1});
    h.Spawned(1000, 2);
    h.Spawned(1001, 1);
    h.StepAndDrain();
    struct Case {
        const char* what;
        std::function<bool(Client&)> write;
    };
    const std::vector<Case> cases = {
        {"unknown player property",
         [](Client& c) {
             return c.SetPlayerProperties({{"Colour", 1}});
         }},
        {"a value of another type",
         [](Client& c) {
             return c.SetPlayerProperties({{"score", 1.5f}});
         }},
        {"a value out of range",
         [](Client& c) {
             return c.SetPlayerProperties({{"Country", 3}});
         }},
        {"another player's own property",
         [](Client& c) {
             return c.SetPlayerProperties({{"Country", 1}}, 1);
         }},
        {"a room property by a member who is not master",
         [](Client& c) {
             return c.SetRoomProperties({{"StartTime", 1.0}});
         }},
        {"an unknown call",
         [](Client& c) { return c.SendCall(kMatchViewId, "Fly", Target::All, {}); }},
        {"another target than the call's",
         [](Client& c) { return c.SendCall(kMatchViewId, "getPlayer", Target::All, {}); }},
        {"arguments of other types",
         [](Client& c) {
             return c.SendCall(kMatchViewId, "SendEmoji_Other", Target::Others, {std::string("4")});
         }},
        {"a missing argument",
         [](Client& c) {
             // The call takes a name and a bool. The name alone has the right type, so the number
             // of arguments must be checked as well as their types.
             return c.SendCall(kMatchViewId, "SendBackConfirmation", Target::Others,
                               {std::string("A")});
         }},
        {"a player who is not in the room",
         [](Client& c) { return c.SendCall(1000, "DeathPlayer", Target::Others, {PlayerRef{7}}); }},
        {"a view the room does not have",
         [](Client& c) { return c.SendCall(1500, "ResetDoori", Target::Others, {}); }},
        {"a call not allowed through our own kite",
         [](Client& c) { return c.SendCall(1000, "UpdateScore", Target::Others, {}); }},
        {"a call not allowed through another's kite",
         [](Client& c) { return c.SendCall(1001, "ResetDoori", Target::Others, {}); }},
        {"a kite call through the match view",
         [](Client& c) { return c.SendCall(kMatchViewId, "ResetDoori", Target::Others, {}); }},
        {"an unknown template",
         [](Client& c) { return c.Instantiate("kite_Prefeb", {}, {}) != 0; }},
        {"a scene load by a member who is not master",
         [](Client& c) { return c.LoadScene("Loading"); }},
        {"a pose of a view that is not ours", [](Client& c) { return c.SendPose(1001, {}); }},
        {"a speed above the ceiling", [](Client& c) { return c.SendFightSpeeds(90.f, 10.f); }},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.write(h.client)) << c.what;
    h.Step();
    // Entering the room and keeping time explain three kinds of message. If the total is larger
    // than their sum, one of the refused writes went out.
    EXPECT_EQ(h.link->sent.size(), h.link->Sent<HelloT>().size() +
                                       h.link->Sent<JoinRandomRoomT>().size() +
                                       h.link->Sent<TimeRequestT>().size())
        << "nothing else left the client";
    EXPECT_TRUE(h.Drain().empty());
}

// A call to All is sent to the server and also queued here at once as a call from ourselves, so it
// runs without waiting for an echo. A call to Others is only sent. Three calls therefore give
// three messages but one local event.
TEST(ClientLogic, ACallToAllRunsHereTooAndACallToOthersDoesNot) {
    Harness h;
    h.Greet();
    h.EnterRoom(2, {1});
    h.Spawned(1000, 2);
    h.StepAndDrain();
    ASSERT_TRUE(h.client.SendCall(kMatchViewId, "PauseGame", Target::Others, {}));
    ASSERT_TRUE(h.client.SendCall(kMatchViewId, "ResumeGame", Target::All, {}));
    ASSERT_TRUE(h.client.SendCall(1000, "DeathPlayer", Target::Others, {PlayerRef{1}}));
    std::vector<Event> events = h.StepAndDrain();
    ASSERT_EQ(events.size(), 1u);
    const CallReceived& local = std::get<CallReceived>(events[0]);
    EXPECT_EQ(local.call, "ResumeGame");
    EXPECT_EQ(local.sender, 2);
    std::vector<RpcT> sent = h.link->Sent<RpcT>();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].call, CallId("DeathPlayer"));
    // A player argument travels as its own kind, with the actor number in the integer field, so it
    // cannot be taken for a plain number.
    EXPECT_EQ(sent[2].args.at(0)->kind, ValueKind::Player);
    EXPECT_EQ(sent[2].args.at(0)->i, 1);
}

// Each message has one fault and is otherwise well formed, so the check meant for that fault has
// to catch it. Dropping it must cost nothing else: the connection, the members and the message
// after it all remain. A bad call is counted under its own name when its id is known, and under
// RpcEvent when it is not.
TEST(ClientLogic, MalformedNotificationsAreDroppedAndCounted) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* counted;  // the name it is counted under
        uint8_t channel = kReliableChannel;
    };
    // The first argument must be a float; the same number as an integer is refused, not converted.
    RpcEventT wrongTypes =
        Call(1, "SendKhech_Dhil_Data", wire::Args(IntValue(12), StringValue("Dhil")), 1000);
    // The types are right here and the string alone is wrong, since the call accepts only the
    // strings of its list. "Dhil" is one of them, "Thumka" is not.
    RpcEventT badKey =
        Call(1, "SendKhech_Dhil_Data", wire::Args(FloatValue(12), StringValue("Thumka")), 1000);
    RpcEventT unknownCall = Call(1, "getPlayer", {});
    unknownCall.call = 999;
    InstantiatedT unknownTemplate = Made(1000, 1);
    unknownTemplate.template_id = 77;
    InstantiatedT noPosition = Made(1000, 1);
    noPosition.position.reset();
    PlayerPropertiesChangedT unknownKey;
    unknownKey.actor = 1;
    unknownKey.properties.push_back(MakeProperty(99, IntValue(1)));
    PlayerPropertiesChangedT wrongType = PropertyChanged(1, 1, "score", StringValue("ten"));
    PlayerPropertiesChangedT stranger = PropertyChanged(9, 9, "score", IntValue(1));
    SceneLoadedT unknownScene;
    unknownScene.scene = 99;
    PoseT noAnchor = KitePose(1, 1000);
    noAnchor.anchor.reset();
    MemberLeftT unknownLeaver;
    unknownLeaver.actor = 9;
    unknownLeaver.master = 1;
    // Built by hand, because this packet names its body type but has no body. Reading the body by
    // its type would follow a null pointer, so the client has to refuse the packet as a whole.
    flatbuffers::FlatBufferBuilder typeOnly;
    PacketBuilder packet(typeOnly);
    packet.add_body_type(Body::MemberLeft);
    typeOnly.Finish(packet.Finish());
    Bytes bodiless(typeOnly.GetBufferPointer(), typeOnly.GetBufferPointer() + typeOnly.GetSize());
    const std::vector<Case> cases = {
        {"bytes that are not a packet", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "packet"},
        {"a message type without its message", bodiless, "packet"},
        {"an unknown call id", Encode(unknownCall), "RpcEvent"},
        {"arguments of the wrong types", Encode(wrongTypes), "SendKhech_Dhil_Data"},
        {"a string outside its list", Encode(badKey), "SendKhech_Dhil_Data"},
        {"an unknown template", Encode(unknownTemplate), "Instantiated"},
        {"an object without a position", Encode(noPosition), "Instantiated"},
        {"an unknown property", Encode(unknownKey), "PlayerPropertiesChanged"},
        {"a property of the wrong type", Encode(wrongType), "PlayerPropertiesChanged"},
        {"properties of a stranger", Encode(stranger), "PlayerPropertiesChanged"},
        {"an unknown scene", Encode(unknownScene), "SceneLoaded"},
        {"a pose on the reliable channel", Encode(KitePose(1, 1000)), "Pose", kReliableChannel},
        {"a pose without its anchor", Encode(noAnchor), "Pose", kPoseChannel},
        {"a leave of a stranger", Encode(unknownLeaver), "MemberLeft"},
        {"a message only clients send", Encode(JoinLobbyT{}), "JoinLobby"},
    };
    for (const Case& c : cases) {
        // A new harness for each case keeps the counters at exactly 1.
        Harness h;
        h.Greet();
        h.EnterRoom(2, {1});
        h.link->DeliverBytes(c.bytes, c.channel);
        // Sent right behind the bad message and handled in the same poll, which shows that one
        // drop does not stop the queue.
        h.link->Deliver(Call(1, "SendEmoji_Other", wire::Args(IntValue(3))));
        std::vector<Event> events = h.StepAndDrain();
        EXPECT_EQ(h.client.stats().dropped, 1u) << c.what;
        EXPECT_EQ(h.client.stats().droppedByMessage.count(c.counted), 1u) << c.what;
        ASSERT_EQ(events.size(), 1u) << c.what << ": only the good call after it arrives";
        EXPECT_EQ(std::get<CallReceived>(events[0]).call, "SendEmoji_Other") << c.what;
        EXPECT_EQ(h.client.room()->members.size(), 2u) << c.what;
        EXPECT_FALSE(h.log.empty()) << c.what;
    }
}

TEST(ClientLogic, DamagedPacketsNeverHurtTheClient) {
    // Real messages of the kinds a room hears, then a byte or two of them changed at random:
    // what still passes the Verifier must pass the table's checks too, or be dropped.
    struct Original {
        Bytes bytes;
        // Reliable unless stated otherwise; the pose needs its own channel, or it would be dropped
        // for the channel before its content is looked at.
        uint8_t channel = kReliableChannel;
    };
    std::vector<Original> originals;
    {
        RoomJoinedT joined;
        joined.name = "Room 1";
        joined.actor = 3;
        joined.members.push_back(WireMember(3, "Asha"));
        originals.push_back({Encode(std::move(joined))});
        MemberJoinedT entered;
        entered.member = WireMember(4, "Dev", One("Country", IntValue(1)));
        originals.push_back({Encode(std::move(entered))});
        originals.push_back({Encode(PropertyChanged(1, 1, "score", IntValue(3)))});
        originals.push_back({Encode(Call(1, "SendKhech_Dhil_Data",
                                         wire::Args(FloatValue(12), StringValue("Dhil")), 1000))});
        originals.push_back({Encode(Call(1, "DeathPlayer", wire::Args(PlayerValue(2)), 1000))});
        MemberLeftT left;
        left.actor = 1;
        left.master = 2;
        originals.push_back({Encode(left)});
        originals.push_back({Encode(Made(1000, 1))});
        originals.push_back({Encode(KitePose(1, 1000)), kPoseChannel});
        originals.push_back({Encode(List(false, {Row("Room 2", 1)}))});
        SceneLoadedT scene;
        scene.scene = 2;
        originals.push_back({Encode(scene)});
    }
    // A fixed seed makes the same damage in each run, so a failing round can be repeated by its
    // number.
    std::mt19937 random(7);
    uint64_t taken = 0;  // damaged packets the Verifier let through
    for (int round = 0; round < 400; ++round) {
        Harness h;
        h.Greet();
        h.EnterRoom(2, {1});
        for (const Original& original : originals) {
            Bytes damaged = original.bytes;
            // Even rounds change one byte and odd rounds two. The new byte can happen to equal the
            // old one, so some packets arrive unharmed, which does not disturb the checks.
            for (int k = 0, n = 1 + round % 2; k < n; ++k)
                damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
            h.link->DeliverBytes(std::move(damaged), original.channel);
        }
        h.StepAndDrain();
        const auto& dropped = h.client.stats().droppedByMessage;
        // Ten packets go out in each round, and those refused as "packet" are taken off. The key
        // is looked for first because at() throws when nothing was refused that way in the round.
        taken += originals.size() - (dropped.count("packet") ? dropped.at("packet") : 0);
        const Room* room = h.client.room();
        ASSERT_NE(room, nullptr) << "round " << round;
        // Whatever was accepted, the room must still make sense: we are one of its members, and no
        // actor number appears twice, since insert reports false for a number already in the set.
        EXPECT_NE(h.client.FindMember(room->localActor), nullptr) << "round " << round;
        std::set<int32_t> actors;
        for (const Member& m : room->members)
            EXPECT_TRUE(actors.insert(m.actor).second) << "round " << round;
        h.client.Disconnect();
        std::vector<Event> end = h.Drain();
        ASSERT_FALSE(end.empty());
        EXPECT_EQ(std::get<StateChanged>(end.back()).state, State::Disconnected);
    }
    // Out of 4000 packets, more than a tenth must reach the checks behind the Verifier. Without
    // this the test could pass while the Verifier stopped nearly everything.
    EXPECT_GT(taken, 400u)
        << "too few damaged packets got past the Verifier to test the checks behind it";
}

// Three events are expected in order: the score, the leave, then the hand-over. The leave carries
// the member with its last properties, because the room no longer has it by then.
TEST(ClientLogic, TheLeaveIsToldBeforeTheMasterHandOver) {
    Harness h;
    h.Greet();
    h.EnterRoom(3, {1, 2}, 1);
    EXPECT_FALSE(h.client.IsMaster());
    h.link->Deliver(PropertyChanged(1, 1, "score", IntValue(5)));
    MemberLeftT left;
    left.actor = 1;
    // Actor 2 has been in the room longer than we have, yet the server names 3. The client must
    // take the master from the message and not work it out from the order of the members.
    left.master = 3;
    h.link->Deliver(left);
    std::vector<Event> events = h.StepAndDrain();
    ASSERT_EQ(events.size(), 3u);
    const MemberLeft& leaver = std::get<MemberLeft>(events[1]);
    EXPECT_EQ(leaver.member.actor, 1);
    EXPECT_EQ(leaver.member.nickname, "P1");
    EXPECT_EQ(leaver.member.properties.at("score"), Value(5))
        << "the leaver's properties come with the leave";
    const MasterChanged& handOver = std::get<MasterChanged>(events[2]);
    EXPECT_EQ(handOver.previous, 1);
    EXPECT_EQ(handOver.master, 3);
    EXPECT_TRUE(h.client.IsMaster());
    ASSERT_EQ(h.client.room()->members.size(), 2u);
    EXPECT_EQ(h.client.room()->members[0].actor, 2);
}

// A join can start in the lobby or outside it, and a failure must lead back to that same state so
// the game can try again. The property written beforehand must survive the failure too.
TEST(ClientLogic, AFailedJoinReturnsToWhereItStarted) {
    struct Case {
        bool fromLobby;
        Operation operation;
        Failure failure;
    };
    const std::vector<Case> cases = {
        {true, Operation::JoinRoom, Failure::NotFound},
        {false, Operation::JoinRandomRoom, Failure::NotFound},
        {true, Operation::CreateRoom, Failure::Exists},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Greet();
        if (c.fromLobby) {
            h.client.JoinLobby();
            h.link->Deliver(LobbyJoinedT{});
            h.StepAndDrain();
        }
        // InLobby or ConnectedToServer, read before the join changes it.
        State from = h.client.state();
        ASSERT_TRUE(h.client.SetPlayerProperties({{"Country", 1}}));
        if (c.operation == Operation::CreateRoom)
            ASSERT_TRUE(h.client.CreateRoom(
                {"4821", 2, true, false, {{"currentRoomTime", 2}}, {"currentRoomTime"}}));
        else if (c.operation == Operation::JoinRoom)
            ASSERT_TRUE(h.client.JoinRoom("4821"));
        else
            ASSERT_TRUE(h.client.JoinRandomRoom());
        EXPECT_EQ(h.client.state(), State::Joining);
        EXPECT_FALSE(h.client.JoinRandomRoom()) << "one join at a time";
        OperationFailedT failed;
        failed.operation = c.operation;
        failed.failure = c.failure;
        h.link->Deliver(failed);
        std::vector<Event> events = h.StepAndDrain();
        const OperationFailed* reported = Find<OperationFailed>(events);
        ASSERT_NE(reported, nullptr);
        EXPECT_EQ(reported->failure, c.failure);
        EXPECT_EQ(h.client.state(), from);
        EXPECT_EQ(States(events).back(), from);
        ASSERT_TRUE(h.client.JoinRandomRoom());
        // The failed try already carried Country, but no room took it over, so it must be sent
        // again. Clearing it when the request is sent would lose it here.
        EXPECT_EQ(h.link->Sent<JoinRandomRoomT>().back().player_properties.size(), 1u)
            << "the properties go with the next try";
    }
}

TEST(ClientLogic, ObjectsAreKnownByViewUntilDestroyed) {
    Harness h;
    h.Greet();
    h.EnterRoom(2, {1});
    // The returned number comes back with the announcement, which lets the game tell which of its
    // requests an object answers. The object itself exists only once the server has announced it.
    uint32_t request = h.client.Instantiate("player_Prefeb", {1, 2, 3}, {0, 0, 0, 1});
    ASSERT_NE(request, 0u);
    h.Spawned(1000, 1);
    h.Spawned(1001, 2, request);
    std::vector<Event> events = h.StepAndDrain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(std::get<Instantiated>(events[0]).mine);
    EXPECT_TRUE(std::get<Instantiated>(events[1]).mine);
    EXPECT_EQ(std::get<Instantiated>(events[1]).request, request);
    EXPECT_EQ(std::get<Instantiated>(events[1]).templateName, "player_Prefeb");
    EXPECT_TRUE(h.client.IsMine(1001));
    EXPECT_EQ(h.client.ViewOwner(1000), 1);
    EXPECT_FALSE(h.client.Destroy(1000)) << "neither ours nor are we master";
    EXPECT_TRUE(h.client.SendPose(1001, {}));
    // Poses have a channel of their own; the client drops a pose that reaches it on the reliable
    // one.
    EXPECT_EQ(h.link->sentChannels.back(), kPoseChannel);
    DestroyedT gone;
    gone.views = {1000};
    h.link->Deliver(gone);
    h.StepAndDrain();
    // Zero means the view has no owner, so the client has forgotten the object.
    EXPECT_EQ(h.client.ViewOwner(1000), 0);
}

}  // namespace
}  // namespace kite::net

namespace kite::net::testing {
namespace {

// The RoomJoined of actor 2 in a room with actor 1 (the master): a join, or a resume's answer.
RoomJoinedT Seat(const std::string& token, bool resumed, std::vector<int32_t> objects = {}) {
    RoomJoinedT joined;
    joined.name = "Room 1234";
    joined.actor = 2;
    joined.master = 1;
    joined.max_players = 2;
    joined.created_at = 4990;
    joined.members.push_back(WireMember(1, "Bilal"));
    joined.members.push_back(WireMember(2, "Asha"));
    joined.resume_token = token;
    joined.resumed = resumed;
    joined.objects = std::move(objects);
    return joined;
}

// Greeted, in the room as actor 2 with the token "first", its kite 1001 and Bilal's 1000.
void SeatedWithKites(Harness& h) {
    h.Greet();
    h.client.JoinRandomRoom();
    h.link->Deliver(Seat("first", false));
    h.Spawned(1000, 1);
    h.Spawned(1001, 2, 1);
    h.StepAndDrain();
}

// Follows a whole drop and return. The room and our kite stay known to the game throughout, and
// the game hears of two state changes, Reconnecting and InRoom; the greeting in between stays
// hidden.
TEST(ClientLogic, ALinkLostInARoomReconnectsAndTakesTheSeatBack) {
    Harness h;
    SeatedWithKites(h);
    h.link->Drop();
    std::vector<Event> events = h.StepAndDrain();
    EXPECT_EQ(States(events), std::vector<State>{State::Reconnecting});
    ASSERT_NE(h.client.room(), nullptr) << "the room is kept while the seat is taken back";
    EXPECT_TRUE(h.client.IsMine(1001));
    EXPECT_FALSE(h.client.SendCall(1001, "VibrateDevice", Target::All, {})) << "nothing goes out meanwhile";

    h.link->Connect();
    h.Step();
    ASSERT_EQ(h.link->Sent<HelloT>().size(), 2u) << "a new link greets again";
    WelcomeT welcome;
    welcome.actor_nickname = "Asha";
    welcome.server_time = 5010;
    h.link->Deliver(std::move(welcome));
    EXPECT_TRUE(States(h.StepAndDrain()).empty()) << "the welcome alone is not the seat";
    std::vector<ResumeT> resume = h.link->Sent<ResumeT>();
    ASSERT_EQ(resume.size(), 1u);
    EXPECT_EQ(resume[0].token, "first");

    // Back with Bilal's kite gone meanwhile and a new object of his; our kite is replayed.
    h.link->Deliver(Seat("second", true, {1001, 1002}));
    h.Spawned(1001, 2);
    h.Spawned(1002, 1);
    // The call goes through the new view, so it can arrive only if the object was taken in before
    // it.
    h.link->Deliver(Call(1, "PatchData", wire::Args(IntValue(1)), 1002));
    events = h.StepAndDrain();
    EXPECT_EQ(States(events), std::vector<State>{State::InRoom});
    const Destroyed* gone = Find<Destroyed>(events);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->views, std::vector<int32_t>{1000});
    std::vector<int32_t> made;
    for (const Event& e : events)
        if (const Instantiated* i = std::get_if<Instantiated>(&e)) made.push_back(i->view);
    EXPECT_EQ(made, std::vector<int32_t>{1002}) << "our own kite was never gone";
    EXPECT_NE(Find<CallReceived>(events), nullptr);
    EXPECT_EQ(h.client.localActor(), 2);
    EXPECT_TRUE(h.client.IsMine(1001));

    // The next drop resumes with the new token: each is used once.
    h.link->Drop();
    h.StepAndDrain();
    h.link->Connect();
    h.Step();
    // The message was moved away above, which leaves its string unspecified, so the nickname is
    // filled in again. The server time is a plain number and keeps its value.
    welcome.actor_nickname = "Asha";
    h.link->Deliver(std::move(welcome));
    h.StepAndDrain();
    EXPECT_EQ(h.link->Sent<ResumeT>().back().token, "second");
}

// The lobby's process sends a join on to the room's: the game sees one join.
TEST(ClientLogic, ARedirectIsFollowedToTheRoomsProcessWithItsTicket) {
    Harness h;
    h.Greet();
    h.client.JoinLobby();
    h.link->Deliver(LobbyJoinedT{});
    h.StepAndDrain();
    // The state before the join matters here: we were in the lobby, so the client has to enter a
    // lobby at the new process too before it repeats the join.
    ASSERT_TRUE(h.client.JoinRoom("Roof"));
    h.StepAndDrain();
    const std::string ticket(wire::kTicketChars, '7');
    RedirectT away = RedirectOf(Operation::JoinRoom);
    h.link->Deliver(away);
    // The client is changing processes underneath, but the game must not see a disconnect or a new
    // connection.
    EXPECT_TRUE(States(h.StepAndDrain()).empty()) << "still joining";
    EXPECT_EQ(h.link->host, "10.1.2.3");
    EXPECT_EQ(h.link->port, 7801);

    h.link->Connect();
    h.Step();
    ASSERT_EQ(h.link->Sent<HelloT>().size(), 2u) << "the room's process is greeted";
    WelcomeT welcome;
    welcome.actor_nickname = "Asha";
    welcome.server_time = 9;
    h.link->Deliver(std::move(welcome));
    h.StepAndDrain();
    ASSERT_EQ(h.link->Sent<JoinLobbyT>().size(), 2u) << "back in a lobby, as before";
    std::vector<JoinRoomT> joins = h.link->Sent<JoinRoomT>();
    // The join is repeated right after the Welcome, without waiting for the lobby's answer. The
    // first JoinRoom went to the lobby's process; the second goes to the room's and carries the
    // ticket.
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[1].name, "Roof");
    EXPECT_EQ(joins[1].ticket, ticket);
    EXPECT_EQ(h.client.state(), State::Joining);

    RoomJoinedT joined;
    joined.name = "Roof";
    joined.actor = joined.master = 1;
    joined.max_players = 2;
    joined.members.push_back(WireMember(1, "Asha"));
    // The token is needed for the last part of the test, where the link drops and the seat must be
    // resumed.
    joined.resume_token = "seat";
    h.link->Deliver(std::move(joined));
    EXPECT_EQ(States(h.StepAndDrain()), std::vector<State>{State::InRoom});

    // A redirect outside a join is nobody's to follow.
    uint64_t dropped = h.client.stats().dropped;
    h.link->Deliver(away);
    h.StepAndDrain();
    EXPECT_EQ(h.client.stats().dropped, dropped + 1);
    EXPECT_EQ(h.client.state(), State::InRoom);

    // A lost link resumes with the room's process, not the lobby's.
    h.link->host.clear();
    h.link->Drop();
    h.StepAndDrain();
    EXPECT_EQ(h.link->host, "10.1.2.3");
    EXPECT_EQ(h.link->port, 7801);
}

TEST(ClientLogic, ARandomJoinSentOnToARoomFilledMeanwhileFailsAsTheRandomJoin) {
    // The lobby's list of another process's rooms is a moment old: the room it sends a random
    // join to may have filled. The game must hear its random join failed, so it tries again
    // or makes a room, as it does with one process.
    Harness h;
    h.Greet();
    ASSERT_TRUE(h.client.JoinRandomRoom());
    h.StepAndDrain();
    h.link->Deliver(RedirectOf(Operation::JoinRandomRoom));
    h.StepAndDrain();
    h.link->Connect();
    h.Step();
    WelcomeT welcome;
    welcome.server_time = 9;
    h.link->Deliver(std::move(welcome));
    h.StepAndDrain();
    // The redirect names the room, so the second process gets a JoinRoom although the game asked
    // for a random one.
    ASSERT_EQ(h.link->Sent<JoinRoomT>().size(), 1u) << "sent on as a join of the room given";

    OperationFailedT full;
    // The server fails the request it was sent, a JoinRoom. The client must report it under the
    // operation the game started, or the game would wait for an answer to its random join that
    // never comes.
    full.operation = Operation::JoinRoom;
    full.failure = Failure::Full;
    h.link->Deliver(std::move(full));
    std::vector<Event> events = h.StepAndDrain();
    const OperationFailed* reported = Find<OperationFailed>(events);
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(reported->operation, Operation::JoinRandomRoom);
    EXPECT_EQ(reported->failure, Failure::Full);
    EXPECT_EQ(h.client.state(), State::ConnectedToServer);
    ASSERT_TRUE(h.client.JoinRandomRoom()) << "free to press again";
}

// The process a lobby sends a player to may be down before the lobby's directory knows it, or
// full: the player goes back to the lobby's process and hears its request failed, rather than
// being disconnected; only when that one is away too is the connection over.
TEST(ClientLogic, AHostThatDoesNotTakeThePlayerSendsItBackToItsLobbyWithTheRequestFailed) {
    struct Case {
        const char* what;
        bool hostRefuses;
        bool lobbyAwayToo;
        std::string heard;
    };
    const Case cases[] = {
        {"the host is silent", false, false, "the room's server did not answer"},
        {"the host is full", true, false, "the room's server refused us: the server is full"},
        {"the lobby is away too", false, true, ""},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Greet();
        // Noted before the redirect replaces the link's address, to check later that the client
        // goes back there.
        const std::string lobbyHost = h.link->host;
        const uint16_t lobbyPort = h.link->port;
        ASSERT_TRUE(h.client.JoinLobby());
        h.link->Deliver(LobbyJoinedT{});
        h.StepAndDrain();
        ASSERT_TRUE(h.client.JoinRandomRoom());
        h.link->Deliver(RedirectOf(Operation::JoinRandomRoom));
        h.StepAndDrain();
        ASSERT_EQ(h.link->host, "10.1.2.3") << c.what;
        if (c.hostRefuses) {
            h.link->Connect();
            RefusedT full;
            full.reason = "the server is full";
            h.link->Deliver(std::move(full));
            // The link drops right behind the refusal, in the same poll. The reason must be kept,
            // since it becomes part of the message the game hears.
            h.link->Drop();
            h.Step();
        } else {
            // Just past the default connect timeout, with the link never coming up.
            h.Step(Settings{}.connectTimeoutSeconds + 0.1);  // no answer from there
        }
        std::vector<Event> events = h.Drain();
        EXPECT_EQ(h.link->host, lobbyHost) << c.what << ": back to the lobby's process";
        EXPECT_EQ(h.link->port, lobbyPort) << c.what;
        EXPECT_EQ(Find<OperationFailed>(events), nullptr) << c.what << ": not before we are back";
        // Until the lobby's process has greeted us again, the join counts as open. Reporting the
        // failure earlier would invite a new request while there is no server to take it.
        EXPECT_EQ(h.client.state(), State::Joining) << c.what;

        if (c.lobbyAwayToo) {
            // The way back fails as well. There is no third address to try, so the connection ends
            // and the link still shows the lobby's.
            h.link->Drop();
            events = h.StepAndDrain();
            EXPECT_EQ(h.client.state(), State::Disconnected) << c.what;
            EXPECT_EQ(h.link->host, lobbyHost) << c.what << ": and no further";
            continue;
        }
        // Counted before the return, so the check below sees just the one request that the return
        // adds.
        size_t lobbyJoins = h.link->Sent<JoinLobbyT>().size();
        h.link->Connect();
        h.Step();
        WelcomeT welcome;
        welcome.server_time = 9;
        h.link->Deliver(std::move(welcome));
        events = h.StepAndDrain();
        const OperationFailed* failed = Find<OperationFailed>(events);
        ASSERT_NE(failed, nullptr) << c.what;
        EXPECT_EQ(failed->operation, Operation::JoinRandomRoom) << c.what;
        // For the full host this is a fixed text followed by the server's own reason, "the server
        // is full"; the silent host gave no reason, so its text stands alone.
        EXPECT_EQ(failed->message, c.heard);
        // The Welcome puts us on the server but not yet in the lobby; InLobby follows once the
        // lobby answers the request sent on our behalf.
        EXPECT_EQ(h.client.state(), State::ConnectedToServer) << c.what;
        EXPECT_EQ(h.link->Sent<JoinLobbyT>().size(), lobbyJoins + 1) << c.what << ": back into its lobby";
        EXPECT_TRUE(h.link->Sent<JoinRoomT>().empty()) << c.what << ": the ticket was for the other process";
        h.link->Deliver(LobbyJoinedT{});
        h.StepAndDrain();
        EXPECT_EQ(h.client.state(), State::InLobby) << c.what;
    }
}

// Each case spoils one part of a redirect that would otherwise be followed. It is dropped and
// counted, and a single Hello shows that no new connection was tried. The join stays open, because
// the server's real answer may still come.
TEST(ClientLogic, ARedirectWithoutATicketOrToNowhereIsNotFollowed) {
    struct Case {
        const char* what;
        std::string host;
        uint16_t port;
        size_t ticketChars;
    };
    const Case cases[] = {
        {"no ticket", "10.1.2.3", 7801, 0},
        {"a short ticket", "10.1.2.3", 7801, 8},
        {"no host", "", 7801, wire::kTicketChars},
        {"no port", "10.1.2.3", 0, wire::kTicketChars},
    };
    for (const Case& c : cases) {
        Harness h;
        h.Greet();
        ASSERT_TRUE(h.client.JoinRoom("Roof"));
        h.StepAndDrain();
        h.link->Deliver(RedirectOf(Operation::JoinRoom, c.host, c.port, c.ticketChars));
        h.StepAndDrain();
        EXPECT_EQ(h.client.stats().dropped, 1u) << c.what;
        EXPECT_EQ(h.link->Sent<HelloT>().size(), 1u) << c.what;
        EXPECT_EQ(h.client.state(), State::Joining) << c.what;
    }
}

TEST(ClientLogic, ASeatNotHeldOrNoServerInTimeEndsTheRoom) {
    struct Case {
        const char* what;
        // Returns its events because draining empties the client's queue, and the checks below
        // need to see the last state change.
        std::function<std::vector<Event>(Harness&)> after;  // the events it delivered
        State state;
    };
    const std::vector<Case> cases = {
        {"the server holds no seat",
         [](Harness& h) {
             h.link->Connect();
             h.Step();
             WelcomeT welcome;
             welcome.server_time = 5010;
             // The Welcome and the failed resume arrive in one poll. The server is there but the
             // seat is not, so the client stays connected and gives up only the room.
             h.link->Deliver(std::move(welcome));
             OperationFailedT failed;
             failed.operation = Operation::Resume;
             failed.failure = Failure::NotFound;
             h.link->Deliver(std::move(failed));
             return h.StepAndDrain();
         },
         State::ConnectedToServer},
        {"no server within the resume time",
         [](Harness& h) {
             std::vector<Event> events;
             // Four steps of 5.1 seconds make 20.4. After two of them, at 10.2 seconds, the client
             // must still be trying, and by the end it must have given up, so the resume time lies
             // in between.
             for (int k = 0; k < 4; ++k) {  // each try times out unanswered, and another starts
                 h.Step(5.1);
                 for (Event& e : h.Drain()) events.push_back(std::move(e));
                 if (k < 2) {
                     EXPECT_EQ(h.client.state(), State::Reconnecting) << "try " << k;
                 }
             }
             return events;
         },
         State::Disconnected},
    };
    for (const Case& c : cases) {
        Harness h;
        SeatedWithKites(h);
        h.link->Drop();
        h.StepAndDrain();
        std::vector<Event> events = c.after(h);
        ASSERT_FALSE(States(events).empty()) << c.what;
        EXPECT_EQ(States(events).back(), c.state) << c.what;
        EXPECT_EQ(h.client.room(), nullptr) << c.what;
        EXPECT_EQ(h.client.state(), c.state) << c.what;
    }
}

TEST(ClientLogic, OthersAwayAndBackAreTold) {
    Harness h;
    SeatedWithKites(h);
    MemberAwayT away;
    away.actor = 1;
    away.hold_until = 5030;
    h.link->Deliver(away);
    std::vector<Event> events = h.StepAndDrain();
    const MemberAway* told = Find<MemberAway>(events);
    ASSERT_NE(told, nullptr);
    // Passed on as the server sent it, on the server's clock, which starts at 5000 in these tests.
    EXPECT_EQ(told->holdUntil, 5030);
    EXPECT_TRUE(h.client.FindMember(1)->away);
    MemberBackT back;
    back.actor = 1;
    h.link->Deliver(back);
    EXPECT_NE(Find<MemberBack>(h.StepAndDrain()), nullptr);
    EXPECT_FALSE(h.client.FindMember(1)->away);
    // We are actor 2 here. A client that receives this message is plainly connected, so no event
    // may follow.
    away.actor = 2;  // we are not away from ourselves
    h.link->Deliver(away);
    EXPECT_EQ(Find<MemberAway>(h.StepAndDrain()), nullptr);
}

}  // namespace
}  // namespace kite::net::testing
