// The client library against a real kite-server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/protocol_fixture.h"

namespace kite::net::testing {
namespace {

using wire::Target;

// Nicknames in the order the client keeps its members, so comparing with a literal list checks the
// order as well as the names. room() is dereferenced without a check: call this only for a client
// that is in a room.
std::vector<std::string> MemberNames(const Client& c) {
    std::vector<std::string> names;
    for (const Member& m : c.room()->members) names.push_back(m.nickname);
    return names;
}

// One server process meets all three clients. The accepted one stays connected while the two
// altered ones are turned away in turn, each told why.
TEST_F(NetProtocol, ConnectsWithItsIdentityAndIsRefusedWithAnother) {
    // The hex escape ends at the R, which is no hex digit, so the name holds the single byte 0x07
    // between its halves. A letter from A to F there would be read as part of the escape.
    Peer& asha = Add("Asha\x07Rani");
    EXPECT_EQ(asha.client->nickname(), "AshaRani") << "the name as the server keeps it";
    EXPECT_TRUE(asha.client->Reachable());

    // One refused identity: `what` serves as nickname and failure label, `adjust` changes settings
    // that are otherwise valid, and `reason` is a piece of text the refusal message must contain.
    struct Case {
        const char* what;
        std::function<void(Settings&)> adjust;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"another protocol version", [](Settings& s) { s.protocolVersion = 99; },
         "protocol version 99"},
        {"another application", [](Settings& s) { s.application = "kite-other"; }, "application"},
    };
    for (const Case& c : cases) {
        // Not connected by Add, which would wait for ConnectedToServer and record a failure for a
        // client that is meant to be refused.
        Peer& p = Add(c.what, c.adjust, false);
        ASSERT_TRUE(p.client->Connect(p.Now()));
        // WaitState looks at the state before it polls, so it relies on Connect having already
        // moved the client out of Disconnected.
        ASSERT_TRUE(WaitState(p, State::Disconnected)) << c.what;
        // The event was probably collected during the wait above. WaitFor scans the stored events
        // from the oldest, so it is still found, and the match passes over the state changes that
        // led up to it.
        std::optional<StateChanged> end = WaitFor<StateChanged>(
            p, [](const StateChanged& s) { return s.state == State::Disconnected; });
        ASSERT_TRUE(end) << c.what;
        EXPECT_EQ(end->reason, EndReason::Refused) << c.what;
        EXPECT_NE(end->message.find(c.reason), std::string::npos) << c.what << ": " << end->message;
        EXPECT_FALSE(p.client->Reachable()) << c.what;
    }
}

TEST_F(NetProtocol, ASilentServerTimesOut) {
    // A socket that takes datagrams and never answers.
    int silent = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(silent, 0);
    // A shared_ptr runs its deleter even for a null pointer, which a unique_ptr would not do. The
    // socket is thus closed on every way out, including the early return of a failed ASSERT. It is
    // set up only after the descriptor was checked.
    std::shared_ptr<void> closer(nullptr, [silent](void*) { close(silent); });
    // Zeroed, so sin_port stays 0 and bind picks a free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // Reads back the port that bind chose; `length` must hold the size of the buffer before the
    // call.
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    Peer& p = Add(
        "Asha",
        [&](Settings& s) {
            // sin_port is in network byte order, the setting in host order.
            s.port = ntohs(address.sin_port);
            s.connectTimeoutSeconds = 0.5;
        },
        false);
    ASSERT_TRUE(p.client->Connect(p.Now()));
    // Six times the connect timeout of 0.5 s, so a slow machine still passes, yet shorter than the
    // fixture's usual 5 s.
    EXPECT_TRUE(WaitState(p, State::Disconnected, 3.0));
    EXPECT_EQ(p.client->endReason(), EndReason::TimedOut);
}

TEST_F(NetProtocol, ReachableWhileTheServerAnswersAndLostWhenItStops) {
    Peer& asha = Add("Asha");
    ASSERT_TRUE(Until([&] { return asha.client->TimeSynced(); }));
    EXPECT_TRUE(asha.client->Reachable());
    // This also leaves `server` null, so TearDown returns early and does not look at the exit
    // status in this test.
    server.reset();  // stops the process
    // Reachable turns false while the connection still stands; the Disconnected state comes later
    // and has its own, longer wait.
    EXPECT_TRUE(Until([&] { return !asha.client->Reachable(); }, 5.0));
    // ENet gives up on a silent peer after its 5 s time-out and the resend that follows it.
    EXPECT_TRUE(WaitState(asha, State::Disconnected, 15.0));
    EXPECT_EQ(asha.client->endReason(), EndReason::Lost);
}

// Asha owns the room, Bilal watches the lobby, Other watches it under another game version, Chen
// fills the room, and Dev tries to get in after it was closed.
TEST_F(NetProtocol, ASecondClientSeesTheLobbyChange) {
    Peer& asha = Add("Asha");
    Peer& bilal = Add("Bilal");
    Peer& other = Add("Other", [](Settings& s) { s.gameVersion = "2.0"; });
    ASSERT_TRUE(InLobby(bilal));
    ASSERT_TRUE(InLobby(other));
    // Taking the full list before the room exists means the room has to show up as a later change,
    // not as part of the first list.
    ASSERT_TRUE(WaitFor<RoomListChanged>(bilal, [](const RoomListChanged& c) { return c.full; }));
    EXPECT_TRUE(bilal.client->rooms().empty());

    ASSERT_TRUE(Create(asha, "Room 4321"));
    std::optional<RoomListChanged> added =
        WaitFor<RoomListChanged>(bilal, [](const RoomListChanged& c) {
            return c.changed == std::vector<std::string>{"Room 4321"};
        });
    ASSERT_TRUE(added);
    // at() throws on an empty list, which fails the test instead of reading past the end. The row
    // is used before the next Poll, which may change the list.
    const RoomInfo* row = &bilal.client->rooms().at(0);
    EXPECT_EQ(row->name, "Room 4321");
    EXPECT_EQ(row->players, 1);
    EXPECT_EQ(row->maxPlayers, 2);
    // Create sets these values and also names their keys in lobbyProperties.
    EXPECT_EQ(row->properties.at("currentRoomTime"), Value(2));
    EXPECT_EQ(row->properties.at("MaxPingKey"), Value(500));

    Peer& chen = Add("Chen");
    ASSERT_TRUE(Join(chen, "Room 4321"));
    // Waits on the list itself, not on an event. The check for empty comes first because
    // rooms()[0] is evaluated on each round, whatever the list holds then.
    ASSERT_TRUE(Until(
        [&] { return !bilal.client->rooms().empty() && bilal.client->rooms()[0].players == 2; }));

    // Closed and hidden (as a match starts): gone from the lobby, and nobody gets in.
    ASSERT_TRUE(asha.client->SetRoomOpen(false));
    ASSERT_TRUE(asha.client->SetRoomVisible(false));
    // The two flags are set by separate requests, so a notice may come with only one of them
    // changed. The match passes over that one and waits until both are off.
    ASSERT_TRUE(WaitFor<RoomFlagsChanged>(
        chen, [](const RoomFlagsChanged& f) { return !f.open && !f.visible; }));
    EXPECT_FALSE(chen.client->room()->open);
    EXPECT_FALSE(chen.client->room()->visible);
    ASSERT_TRUE(WaitFor<RoomListChanged>(bilal, [](const RoomListChanged& c) {
        return c.removed == std::vector<std::string>{"Room 4321"};
    }));
    EXPECT_TRUE(bilal.client->rooms().empty());
    Peer& dev = Add("Dev");
    // True here says only that the request was made; the refusal arrives later as an
    // OperationFailed event.
    ASSERT_TRUE(dev.client->JoinRoom("Room 4321"));
    std::optional<OperationFailed> closed = WaitFor<OperationFailed>(dev);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->failure, wire::Failure::Closed);
    // Each wait above polled Other as well, so its lobby events were collected all along. Full
    // lists are left out of the count because a client gets one without any room having changed.
    EXPECT_EQ(Count<RoomListChanged>(other, [](const RoomListChanged& c) { return !c.full; }), 0u)
        << "another game version never sees the room";
}

TEST_F(NetProtocol, AnInvisibleRoomIsJoinedByItsNameOnly) {
    Peer& asha = Add("Asha");
    Peer& bilal = Add("Bilal");
    Peer& chen = Add("Chen");
    Peer& dev = Add("Dev");
    ASSERT_TRUE(InLobby(bilal));
    ASSERT_TRUE(Create(asha, "4821", 2, false));
    // The lobby hears of rooms in order: once the later visible one shows, the code would have.
    ASSERT_TRUE(Create(dev, "Room 1000"));
    ASSERT_TRUE(Until([&] { return !bilal.client->rooms().empty(); }));
    for (const RoomInfo& row : bilal.client->rooms()) EXPECT_NE(row.name, "4821");

    // Both rooms have one player and one free place, so only visibility can decide which of them a
    // random join finds.
    ASSERT_TRUE(chen.client->JoinRandomRoom());
    ASSERT_TRUE(WaitState(chen, State::InRoom));
    EXPECT_EQ(chen.client->room()->name, "Room 1000")
        << "a random join never finds the private room";

    // Written while Bilal is still in the lobby, so Asha can learn of these values only through
    // the join.
    ASSERT_TRUE(bilal.client->SetPlayerProperties({{"Country", 2}, {"Avtar", 4}}));
    ASSERT_TRUE(Join(bilal, "4821"));
    // Members are listed in the order they joined.
    EXPECT_EQ(MemberNames(*bilal.client), (std::vector<std::string>{"Asha", "Bilal"}));
    EXPECT_EQ(bilal.client->room()->master, asha.client->localActor());
    // Actor numbers follow the order of joining: the creator has 1 and Bilal 2, the number used in
    // the property lookups below.
    EXPECT_EQ(bilal.client->localActor(), 2);
    EXPECT_FALSE(bilal.client->room()->visible);
    EXPECT_TRUE(bilal.client->rooms().empty()) << "joining a room leaves the lobby";
    // Bilal being in the room does not mean Asha has heard of it yet; her member list is compared
    // only after her own event.
    ASSERT_TRUE(WaitFor<MemberJoined>(asha));
    EXPECT_EQ(MemberNames(*asha.client), (std::vector<std::string>{"Asha", "Bilal"}));
    // An ASSERT, because the pointer is dereferenced right after.
    ASSERT_NE(asha.client->PlayerProperty(2, "Country"), nullptr)
        << "a joiner arrives with its properties";
    EXPECT_EQ(*asha.client->PlayerProperty(2, "Country"), Value(2));
    EXPECT_EQ(*bilal.client->PlayerProperty(2, "Avtar"), Value(4));
}

TEST_F(NetProtocol, JoinRandomFindsAnOpenRoomAndFailsWhenAllAreFull) {
    Peer& asha = Add("Asha");
    Peer& bilal = Add("Bilal");
    Peer& chen = Add("Chen");
    // Create allows two players by default, so Bilal's join fills the room and leaves nothing for
    // Chen.
    ASSERT_TRUE(Create(asha, "Room 2000"));
    ASSERT_TRUE(bilal.client->JoinRandomRoom());
    ASSERT_TRUE(WaitState(bilal, State::InRoom));
    EXPECT_EQ(bilal.client->room()->name, "Room 2000");

    ASSERT_TRUE(chen.client->JoinRandomRoom());
    std::optional<OperationFailed> failed = WaitFor<OperationFailed>(chen);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->operation, wire::Operation::JoinRandomRoom);
    // A random join that finds only full rooms reports NotFound, while naming the full room, as
    // below, reports Full.
    EXPECT_EQ(failed->failure, wire::Failure::NotFound);
    EXPECT_EQ(chen.client->state(), State::ConnectedToServer);

    ASSERT_TRUE(chen.client->JoinRoom("Room 2000"));
    // WaitFor marks an event as taken, so this cannot return the first failure again.
    failed = WaitFor<OperationFailed>(chen);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure, wire::Failure::Full);
}

TEST_F(NetProtocol, TheMasterIsHandedToTheNextMemberWhenItLeaves) {
    Peer& asha = Add("Asha");
    Peer& bilal = Add("Bilal");
    Peer& chen = Add("Chen");
    // Three places, so that two members remain after the master leaves and the choice between them
    // can be seen.
    ASSERT_TRUE(Create(asha, "Room 3000", 3));
    ASSERT_TRUE(Join(bilal, "Room 3000"));
    ASSERT_TRUE(Join(chen, "Room 3000"));
    ASSERT_TRUE(asha.client->SetPlayerProperties({{"Country", 2}}));
    // Makes sure the server has stored Country before the leave; the others then get it as part of
    // the leaving member.
    ASSERT_TRUE(Settle(asha));
    EXPECT_TRUE(asha.client->IsMaster());

    ASSERT_TRUE(asha.client->LeaveRoom());
    ASSERT_TRUE(WaitState(asha, State::ConnectedToServer));
    // Every wait polls all peers, so Chen's events may arrive during Bilal's turn. They stay in
    // Chen's own list until its turn comes.
    for (Peer* p : {&bilal, &chen}) {
        std::optional<MemberLeft> left = WaitFor<MemberLeft>(*p);
        ASSERT_TRUE(left) << p->name;
        EXPECT_EQ(left->member.nickname, "Asha");
        EXPECT_EQ(left->member.properties.at("Country"), Value(2))
            << "the leaver's properties come with it";
        std::optional<MasterChanged> handed = WaitFor<MasterChanged>(*p);
        ASSERT_TRUE(handed) << p->name;
        // Bilal joined before Chen and so is next in line. Both clients must name the same new
        // master.
        EXPECT_EQ(handed->master, bilal.client->localActor());
        EXPECT_EQ(MemberNames(*p->client), (std::vector<std::string>{"Bilal", "Chen"}));
    }
    EXPECT_TRUE(bilal.client->IsMaster());
    EXPECT_FALSE(chen.client->IsMaster());
    EXPECT_TRUE(bilal.client->LoadScene("Loading")) << "the new master may load scenes";
}

TEST_F(NetProtocol, CallsAndPropertiesAreExchanged) {
    Peer& asha = Add("Asha");
    Peer& bilal = Add("Bilal");
    ASSERT_TRUE(Create(asha, "Room 5000"));
    ASSERT_TRUE(Join(bilal, "Room 5000"));
    // The view id comes from the server's answer, so the object is known there before any call is
    // sent to it.
    int32_t kite = Spawn(asha);
    ASSERT_NE(kite, 0);
    int32_t ashaActor = asha.client->localActor();
    int32_t bilalActor = bilal.client->localActor();

    ASSERT_TRUE(bilal.client->SetPlayerProperties({{"Country", 2}, {"fb_id", std::string("")}}));
    // Asha's copy and the writer's own copy are separate events in separate lists, so each is
    // waited for on its own.
    std::optional<PlayerPropertiesChanged> seen = WaitFor<PlayerPropertiesChanged>(asha);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->actor, bilalActor);
    EXPECT_EQ(*asha.client->PlayerProperty(bilalActor, "Country"), Value(2));
    EXPECT_EQ(*asha.client->PlayerProperty(bilalActor, "fb_id"), Value(std::string("")));
    ASSERT_TRUE(WaitFor<PlayerPropertiesChanged>(bilal)) << "the writer hears its own change";
    EXPECT_EQ(*bilal.client->PlayerProperty(bilalActor, "Country"), Value(2));

    ASSERT_TRUE(asha.client->SetRoomProperties({{"StartTime", 42.5}}));
    ASSERT_TRUE(WaitFor<RoomPropertiesChanged>(bilal));
    EXPECT_EQ(*bilal.client->RoomProperty("StartTime"), Value(42.5));

    // One call is addressed to a spawned object, the next to the fixed match view, which needs no
    // Spawn.
    ASSERT_TRUE(asha.client->SendCall(kite, "SendKhech_Dhil_Data", Target::Others,
                                      {11.5f, std::string("Dhil")}));
    ASSERT_TRUE(asha.client->SendCall(wire::kMatchViewId, "ResumeGame", Target::All, {}));
    // Waiting by name leaves other calls untaken, so ResumeGame is still found below even if it
    // was delivered during this wait.
    std::optional<CallReceived> taps = WaitForCall(bilal, "SendKhech_Dhil_Data");
    ASSERT_TRUE(taps);
    EXPECT_EQ(taps->sender, ashaActor) << "the server stamps the real sender";
    EXPECT_EQ(taps->view, kite);
    // 11.5 has an exact binary form, so plain equality holds after the trip over the wire.
    EXPECT_EQ(taps->args, (Args{11.5f, std::string("Dhil")}));
    std::optional<CallReceived> resumeThere = WaitForCall(bilal, "ResumeGame");
    ASSERT_TRUE(resumeThere);
    EXPECT_EQ(resumeThere->sender, ashaActor);
    std::optional<CallReceived> resumeHere = WaitForCall(asha, "ResumeGame");
    ASSERT_TRUE(resumeHere) << "a call to all runs on its sender too";
    EXPECT_EQ(resumeHere->sender, ashaActor);

    // A player argument names the member on every side.
    ASSERT_TRUE(asha.client->SendCall(kite, "DoriDataSend", Target::Others, {PlayerRef{ashaActor}}));
    std::optional<CallReceived> death = WaitForCall(bilal, "DoriDataSend");
    ASSERT_TRUE(death);
    EXPECT_EQ(death->args, (Args{PlayerRef{ashaActor}}));
    // Count looks at taken events too. ResumeGame is left out because it went to all and rightly
    // ran on Asha's side.
    EXPECT_EQ(
        Count<CallReceived>(asha, [](const CallReceived& c) { return c.call != "ResumeGame"; }), 0u)
        << "calls to others never run on the sender";
    EXPECT_EQ(asha.client->stats().dropped + bilal.client->stats().dropped, 0u);
}

TEST_F(NetProtocol, BufferedCallsReachALaterJoinerBeforeLiveTraffic) {
    Peer& asha = Add("Asha");
    Peer& bilal = Add("Bilal");
    ASSERT_TRUE(Create(asha, "Room 6000"));
    int32_t kite = Spawn(asha);
    ASSERT_NE(kite, 0);
    // Three calls with different fates: this one and PatchData are buffered, on different views,
    // while the one between them goes only to those present, and nobody else is.
    ASSERT_TRUE(asha.client->SendCall(wire::kMatchViewId, "getPlayer", Target::AllBuffered, {}));
    ASSERT_TRUE(
        asha.client->SendCall(kite, "SendMyCurrentKite", Target::Others, {3, kite, 1, 5, 2}));
    ASSERT_TRUE(asha.client->SendCall(kite, "PatchData", Target::AllBuffered, {1}));
    // The server must have handled all three calls before Bilal joins. Otherwise a buffered one
    // could reach Bilal live and spoil the check of the order.
    ASSERT_TRUE(Settle(asha));

    ASSERT_TRUE(Join(bilal, "Room 6000"));
    ASSERT_TRUE(WaitFor<MemberJoined>(asha));
    // Sent after Bilal is in the room, so it must arrive as live traffic, behind the replayed
    // buffer.
    ASSERT_TRUE(asha.client->SendCall(wire::kMatchViewId, "SendEmoji_Other", Target::Others, {5}));

    // Join has usually collected this event already; it is taken here for its place in Bilal's
    // list.
    std::optional<StateChanged> inRoom = WaitFor<StateChanged>(
        bilal, [](const StateChanged& s) { return s.state == State::InRoom; });
    ASSERT_TRUE(inRoom);
    // Copied at once, because the next successful WaitFor overwrites lastIndex.
    size_t joinedAt = bilal.lastIndex;
    std::optional<Instantiated> object = WaitFor<Instantiated>(bilal);
    ASSERT_TRUE(object);
    size_t objectAt = bilal.lastIndex;
    EXPECT_EQ(object->view, kite);
    EXPECT_FALSE(object->mine);
    ASSERT_TRUE(WaitForCall(bilal, "getPlayer"));
    size_t getPlayerAt = bilal.lastIndex;
    std::optional<CallReceived> patch = WaitForCall(bilal, "PatchData");
    ASSERT_TRUE(patch);
    size_t patchAt = bilal.lastIndex;
    EXPECT_EQ(patch->args, Args{1});
    EXPECT_TRUE(patch->buffered);
    std::optional<CallReceived> live = WaitForCall(bilal, "SendEmoji_Other");
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->buffered);
    size_t liveAt = bilal.lastIndex;
    // The places are indexes into the list of delivered events, so these comparisons check the
    // order of delivery and not the order in which the test asked.
    EXPECT_LT(joinedAt, objectAt);
    EXPECT_LT(objectAt, getPlayerAt);
    EXPECT_LT(getPlayerAt, patchAt);
    EXPECT_LT(patchAt, liveAt) << "the buffer comes before anything live";
    // Counted once the live call is in: a replay would have come before it and would already be in
    // the list.
    EXPECT_EQ(Count<CallReceived>(
                  bilal, [](const CallReceived& c) { return c.call == "SendMyCurrentKite"; }),
              0u)
        << "a call that was not buffered is not replayed";
}

TEST_F(NetProtocol, NetworkedObjectsHaveTheSameViewIdsOnEveryClient) {
    Peer& asha = Add("Asha");
    Peer& bilal = Add("Bilal");
    ASSERT_TRUE(Create(asha, "Room 7000"));
    ASSERT_TRUE(Join(bilal, "Room 7000"));
    int32_t ashaKite = Spawn(asha);
    int32_t bilalKite = Spawn(bilal);
    ASSERT_NE(ashaKite, 0);
    ASSERT_NE(bilalKite, 0);
    EXPECT_NE(ashaKite, bilalKite);
    // Spawn took only Bilal's own object, so the copy of Asha's is still untaken even if it came
    // earlier.
    std::optional<Instantiated> copy =
        WaitFor<Instantiated>(bilal, [&](const Instantiated& i) { return !i.mine; });
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->view, ashaKite);
    EXPECT_EQ(copy->owner, asha.client->localActor());
    EXPECT_EQ(copy->templateName, "player_Prefeb");
    // The height that Spawn passes, in {0, 10, 0}.
    EXPECT_FLOAT_EQ(copy->position.y, 10.f);
    ASSERT_TRUE(WaitFor<Instantiated>(
        asha, [&](const Instantiated& i) { return !i.mine && i.view == bilalKite; }));
    for (Peer* p : {&asha, &bilal}) {
        EXPECT_EQ(p->client->ViewOwner(ashaKite), asha.client->localActor()) << p->name;
        EXPECT_EQ(p->client->ViewOwner(bilalKite), bilal.client->localActor()) << p->name;
    }
    EXPECT_TRUE(asha.client->IsMine(ashaKite));
    EXPECT_FALSE(asha.client->IsMine(bilalKite));

    // Poses of a kite reach the other side with their sender.
    Pose pose{{1, 2, 3}, {0, 0, 0, 1}, {0, 1, 0}};
    std::optional<PoseReceived> streamed;
    // The pose is sent anew each round until one arrives, so the test does not hang on a single
    // packet. The inner wait polls all peers for up to 0.05 s, which also spaces the sends; the
    // outer limit is checked between rounds.
    ASSERT_TRUE(Until([&] {
        asha.client->SendPose(ashaKite, pose);
        streamed = WaitFor<PoseReceived>(bilal, {}, 0.05);
        return streamed.has_value();
    }));
    EXPECT_EQ(streamed->sender, asha.client->localActor());
    EXPECT_EQ(streamed->view, ashaKite);
    EXPECT_FLOAT_EQ(streamed->pose.position.z, 3.f);
    // Bilal's estimate is read after the pose arrived, so the 0.1 s has to cover the trip and the
    // polling as well as the clock error.
    EXPECT_NEAR(streamed->serverTime, bilal.client->NetworkTime(bilal.Now()), 0.1)
        << "stamped with the server's clock";

    // A leaver's objects go with it.
    ASSERT_TRUE(bilal.client->LeaveRoom());
    std::optional<Destroyed> gone = WaitFor<Destroyed>(asha);
    ASSERT_TRUE(gone);
    // Exactly one view: Asha's own kite must survive the leave.
    EXPECT_EQ(gone->views, std::vector<int32_t>{bilalKite});
    // ViewOwner gives 0 for a view that no longer exists.
    EXPECT_EQ(asha.client->ViewOwner(bilalKite), 0);
    ASSERT_TRUE(asha.client->DestroyAll());
    // The earlier Destroyed event was taken, so this waits for the one that DestroyAll causes.
    ASSERT_TRUE(WaitFor<Destroyed>(asha));
    EXPECT_EQ(asha.client->ViewOwner(ashaKite), 0);
}

TEST_F(NetProtocol, TheMastersSceneLoadReachesEveryMemberAndWaitsOutThePause) {
    Peer& asha = Add("Asha");
    Peer& bilal = Add("Bilal");
    // PumpAll pauses the client as soon as it hands over the scene load, before it asks for the
    // next event. A call right behind the load is therefore already held back.
    bilal.pauseOnSceneLoad = true;
    ASSERT_TRUE(Create(asha, "Room 8000"));
    ASSERT_TRUE(Join(bilal, "Room 8000"));
    ASSERT_TRUE(WaitFor<MemberJoined>(asha));
    EXPECT_FALSE(bilal.client->LoadScene("Loading")) << "only the master loads scenes";

    ASSERT_TRUE(asha.client->LoadScene("PlayArea_IND_Online"));
    ASSERT_TRUE(asha.client->SendCall(wire::kMatchViewId, "SendEmoji_Other", Target::Others, {2}));
    // The master gets the request as an event too, but its flag is off, so it goes on receiving.
    std::optional<SceneLoadRequested> here = WaitFor<SceneLoadRequested>(asha);
    ASSERT_TRUE(here);
    EXPECT_EQ(here->scene, "PlayArea_IND_Online");
    std::optional<SceneLoadRequested> there = WaitFor<SceneLoadRequested>(bilal);
    ASSERT_TRUE(there);
    EXPECT_EQ(there->scene, "PlayArea_IND_Online");
    ASSERT_TRUE(bilal.client->paused());

    // The call has arrived, but waits while the scene loads.
    uint64_t received = bilal.client->stats().received;
    ASSERT_TRUE(asha.client->SendCall(wire::kMatchViewId, "PauseGame", Target::Others, {}));
    // The received count still grows during a pause. The old value was read before the send, so
    // the wait ends on arrival, without needing delivery.
    ASSERT_TRUE(Until([&] { return bilal.client->stats().received >= received + 1; }));
    EXPECT_EQ(Count<CallReceived>(bilal), 0u);
    bilal.client->ResumeMessages();
    // The held calls come out in the polls after ResumeMessages; none was lost to the pause.
    ASSERT_TRUE(WaitForCall(bilal, "SendEmoji_Other"));
    ASSERT_TRUE(WaitForCall(bilal, "PauseGame"));
}

TEST_F(NetProtocol, NetworkTimeAgreesBetweenClientsWithinMilliseconds) {
    Peer& asha = Add("Asha");
    Peer& bilal = Add("Bilal");
    bilal.clockOffset = 12345.678;  // a local clock that started elsewhere
    double start = WallSeconds();
    // Besides the first sync on both sides, at least 1.5 s must pass, which gives the estimates
    // time to settle.
    ASSERT_TRUE(Until([&] {
        return asha.client->TimeSynced() && bilal.client->TimeSynced() &&
               WallSeconds() - start > 1.5;
    }));
    double last = 0;
    for (int k = 0; k < 20; ++k) {
        PumpAll();
        // One reading serves both clients, so the time between the two calls does not enter the
        // difference. At a wall time of 100, Asha is asked for 100 and Bilal for 12445.678, and
        // both should give the same network time.
        double wall = WallSeconds();
        double a = asha.client->NetworkTime(wall);
        double b = bilal.client->NetworkTime(wall + bilal.clockOffset);
        // A client's offset is known to within half its best round trip; on a quiet loopback
        // that is microseconds, on a loaded machine a few milliseconds.
        const double allowed =
            0.003 + (asha.client->RoundTripSeconds() + bilal.client->RoundTripSeconds()) / 2;
        // With round trips of 0.002 s and 0.004 s, for example, the two may differ by 0.003 +
        // 0.006 / 2 = 0.006 s.
        EXPECT_NEAR(a, b, allowed) << "sample " << k;
        // Network time must not step back from one sample to the next, even if a new sync corrects
        // the offset in between.
        EXPECT_GE(a, last);
        last = a;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A reply can come back within the Poll that sent its request: a trip of 0 on the caller's
    // clock.
    EXPECT_LT(asha.client->RoundTripSeconds(), 0.05);
}

TEST_F(NetProtocol, TheArbiterDecidesAFightFromTheSpeedsLastSent) {
    Peer& asha = Add("Asha");
    Peer& bilal = Add("Bilal");
    ASSERT_TRUE(Create(asha, "Room 9000"));
    ASSERT_TRUE(Join(bilal, "Room 9000"));
    // The two strings side by side, and each hand a few taps up from rest.
    float x = 0;
    // Asha's kite gets x = 0 and Bilal's x = 1, at the same height and depth.
    for (Peer* p : {&asha, &bilal}) {
        int32_t kite = Spawn(*p);
        ASSERT_NE(kite, 0);
        ASSERT_TRUE(p->client->SendPose(kite, {{x, 20, 10}, {}, {x, 0, 0}}));
        x += 1;
    }
    // Asha's first speed climbs to 16 while the second stays at 10; for Bilal it is the second
    // that climbs, to 14.5. Only the last pair from each should count.
    for (float speed : {11.5f, 13.f, 14.5f, 16.f}) ASSERT_TRUE(asha.client->SendFightSpeeds(speed, 10.f));
    for (float speed : {11.5f, 13.f, 14.5f}) ASSERT_TRUE(bilal.client->SendFightSpeeds(10.f, speed));
    // The contact travels on Bilal's connection, and nothing orders it against Asha's. Without
    // settling both, the server could start the fight before it has seen Asha's last speeds.
    ASSERT_TRUE(Settle(asha));
    ASSERT_TRUE(Settle(bilal));
    // Bilal reports the contact and names Asha, which makes Bilal the defender and Asha the
    // attacker.
    ASSERT_TRUE(bilal.client->SendFightContact(asha.client->localActor()));
    uint32_t fight = 0;
    for (Peer* p : {&asha, &bilal}) {
        std::optional<FightStarted> started = WaitFor<FightStarted>(*p);
        ASSERT_TRUE(started) << p->name;
        fight = started->fight;
        // decideAt is on the server's clock, so the time left is found by subtracting each
        // client's network time, not its local time.
        EXPECT_NEAR(started->decideAt - p->client->NetworkTime(p->Now()), wire::kFightSeconds, 0.1)
            << p->name;
        EXPECT_EQ(started->defender, bilal.client->localActor());
        EXPECT_EQ(started->attacker, asha.client->localActor());
    }
    for (Peer* p : {&asha, &bilal}) {
        // The outcome comes only when the fight's time is up, so the usual wait is added on top of
        // it.
        std::optional<FightOutcome> outcome =
            WaitFor<FightOutcome>(*p, {}, wire::kFightSeconds + kWaitSeconds);
        ASSERT_TRUE(outcome) << p->name;
        EXPECT_EQ(outcome->fight, fight);
        // The attacker's first speed is set against the defender's second: 16 against 14.5, so
        // Asha wins.
        EXPECT_EQ(outcome->winner, asha.client->localActor());
        EXPECT_FLOAT_EQ(outcome->winnerSpeed, 16.f);
        EXPECT_FLOAT_EQ(outcome->loserSpeed, 14.5f);
    }
}

}  // namespace
}  // namespace kite::net::testing
