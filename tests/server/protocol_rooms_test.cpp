// Handshake, lobby and rooms against a real kite-server.
#include "protocol_fixture.h"

namespace kite::server::testing {
namespace {

using namespace kite::wire;

// The pointer borrows from `list`, so the list must outlive it. A row flagged `removed` is found
// like any other, so callers that care about the flag check it themselves.
const RoomInfoT* FindRoom(const RoomListT& list, const std::string& name) {
  for (const auto& room : list.rooms)
    if (room->name == name) return room.get();
  return nullptr;
}

TEST_F(Protocol, AnotherProtocolVersionOrApplicationIsRefusedWithAReason) {
  StartServer();
  struct Case {
    uint32_t protocol;
    std::string app;
    std::string reason;
  };
  // The reasons are written out as literals, so raising kProtocolVersion means editing them too:
  // with version 1 the first case greets as 1 + 1 = 2. The log check after the loop repeats the
  // same text.
  const Case cases[] = {
      {kProtocolVersion + 1, kApplicationId, "protocol version 2, this server speaks version 1"},
      {kProtocolVersion, "other-game", "application \"other-game\" is not kite-festival"},
  };
  for (const Case& c : cases) {
    TestClient client(server->port());
    ASSERT_TRUE(client.connected());
    EXPECT_FALSE(client.Greet("Asha", "1.0", c.protocol, c.app));
    std::optional<RefusedT> refused = client.WaitFor<RefusedT>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, c.reason);
    // Being told the reason is not enough: the server must also end the connection, so the client
    // keeps pumping until it sees that happen.
    EXPECT_TRUE(client.PumpUntil([&] { return client.disconnected(); }));
  }
  EXPECT_TRUE(server->WaitForLog("protocol version 2, this server speaks version 1"));
}

TEST_F(Protocol, ClientsOfDifferentGameVersionsNeverMeet) {
  TestClient& old = Client("Asha", "1.0");
  ASSERT_TRUE(old.Create("Festival", 2));
  TestClient& newer = Client("Bilal", "1.1");
  ASSERT_TRUE(newer.JoinLobby());
  std::optional<RoomListT> list = newer.WaitFor<RoomListT>();
  ASSERT_TRUE(list);
  // A full list would have to contain the room if this version could see it. In a mere change list
  // its absence would prove nothing.
  EXPECT_TRUE(list->full);
  EXPECT_EQ(FindRoom(*list, "Festival"), nullptr);
  EXPECT_FALSE(newer.Join("Festival"));
  EXPECT_EQ(newer.Failure()->failure, Failure::NotFound);
  EXPECT_FALSE(newer.JoinRandom());
  EXPECT_EQ(newer.Failure()->failure, Failure::NotFound);
  // The same name in the other version's lobby is a room of its own.
  EXPECT_TRUE(newer.Create("Festival", 2));
}

TEST_F(Protocol, TheLobbyGetsTheRoomListInFullThenEachChange) {
  TestClient& host = Client("Asha");
  Properties props;
  // Three properties are set but just two keys are named for the lobby, so the listed row must
  // hold 2 of them, with selectedKite_1 left out.
  props.push_back(MakeProperty(RoomPropertyId("currentRoomTime"), IntValue(2)));
  props.push_back(MakeProperty(RoomPropertyId("MaxPingKey"), IntValue(500)));
  props.push_back(MakeProperty(RoomPropertyId("selectedKite_1"), IntValue(4)));
  ASSERT_TRUE(host.Create("Room 1234", 2, true, std::move(props),
                          {RoomPropertyId("currentRoomTime"), RoomPropertyId("MaxPingKey")}));

  TestClient& watcher = Client("Watcher");
  ASSERT_TRUE(watcher.JoinLobby());
  std::optional<RoomListT> full = watcher.WaitFor<RoomListT>();
  ASSERT_TRUE(full && full->full);
  const RoomInfoT* listed = FindRoom(*full, "Room 1234");
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->players, 1);
  EXPECT_EQ(listed->max_players, 2);
  EXPECT_TRUE(listed->open);
  ASSERT_EQ(listed->properties.size(), 2u) << "only the lobby-visible properties";

  // Waits for a change list, not a full one, that has a row for `name`; lists about other rooms do
  // not satisfy it.
  auto change = [&](const std::string& name) {
    return watcher.WaitFor<RoomListT>([&](const RoomListT& l) { return !l.full && FindRoom(l, name); });
  };
  TestClient& privateHost = Client("Chandni");
  ASSERT_TRUE(privateHost.Create("4321", 2, false));
  TestClient& visitor = Client("Bilal");
  ASSERT_TRUE(visitor.Join("Room 1234"));
  std::optional<RoomListT> joined = change("Room 1234");
  ASSERT_TRUE(joined);
  EXPECT_EQ(FindRoom(*joined, "Room 1234")->players, 2);

  // The first argument is the open flag and the second the visible flag; nullopt leaves that one
  // out of the request. Here the second player closes the room, not its creator.
  visitor.SetRoomFlags(false, std::nullopt);
  std::optional<RoomListT> closed = change("Room 1234");
  ASSERT_TRUE(closed);
  EXPECT_FALSE(FindRoom(*closed, "Room 1234")->open);

  // Both players are still inside, yet the lobby hears of the hidden room as removed, so a removed
  // row does not mean that the room has ended.
  host.SetRoomFlags(std::nullopt, false);
  std::optional<RoomListT> hidden = change("Room 1234");
  ASSERT_TRUE(hidden);
  EXPECT_TRUE(FindRoom(*hidden, "Room 1234")->removed);
  // The invisible room, made before the updates above, never showed up in any of them.
  EXPECT_FALSE(watcher.WaitFor<RoomListT>([](const RoomListT& l) { return FindRoom(l, "4321") != nullptr; }, 0));
}

TEST_F(Protocol, RoomsAreCreatedJoinedByCodeAndAtRandomOrRefusedWithAReason) {
  TestClient& a = Client("Asha");
  std::optional<RoomJoinedT> made = a.Create("4821", 2, false);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->actor, 1);
  EXPECT_EQ(made->master, 1);
  EXPECT_FALSE(made->visible);

  TestClient& b = Client("Bilal");
  EXPECT_FALSE(b.Create("4821", 2, false)) << "a code that exists is refused";
  // The reason is checked straight after each refused request, so that one refusal is not mistaken
  // for another.
  EXPECT_EQ(b.Failure()->failure, Failure::Exists);
  EXPECT_FALSE(b.JoinRandom()) << "an invisible room is not found at random";
  EXPECT_EQ(b.Failure()->failure, Failure::NotFound);
  std::optional<RoomJoinedT> byCode = b.Join("4821");
  ASSERT_TRUE(byCode) << "an invisible room is joined by its code";
  EXPECT_EQ(byCode->actor, 2);
  ASSERT_EQ(byCode->members.size(), 2u);
  EXPECT_EQ(byCode->members[0]->nickname, "Asha");
  EXPECT_EQ(byCode->members[1]->nickname, "Bilal");

  TestClient& c = Client("Chandni");
  // Asha and Bilal hold both of the 2 seats, so even the right code fails, and with Full rather
  // than NotFound.
  EXPECT_FALSE(c.Join("4821"));
  EXPECT_EQ(c.Failure()->failure, Failure::Full);
  EXPECT_FALSE(c.Join("9999"));
  EXPECT_EQ(c.Failure()->failure, Failure::NotFound);

  // Three seats matter here: after Chandni and Dev one is still free, so Esha's refusal below must
  // be Closed and not Full. It is also the one visible room, which makes the random join
  // predictable.
  ASSERT_TRUE(c.Create("Room 7000", 3));
  TestClient& d = Client("Dev");
  std::optional<RoomJoinedT> random = d.JoinRandom();
  ASSERT_TRUE(random);
  EXPECT_EQ(random->name, "Room 7000");
  d.SetRoomFlags(false, std::nullopt);
  // Dev and Esha use separate connections, with no order between their messages. Once Chandni
  // hears of the change, the server has closed the room, so Esha's join cannot overtake it.
  ASSERT_TRUE(c.WaitFor<RoomFlagsChangedT>());
  TestClient& e = Client("Esha");
  EXPECT_FALSE(e.Join("Room 7000"));
  EXPECT_EQ(e.Failure()->failure, Failure::Closed);
  EXPECT_FALSE(e.JoinRandom()) << "a closed room is not joined at random";
}

TEST_F(Protocol, JoinByCodeIsLimitedSoCodesCannotBeSearched) {
  StartServer({"--joins-per-minute", "3"});
  TestClient& host = Client("Asha");
  ASSERT_TRUE(host.Create("5555", 2, false));
  TestClient& seeker = Client("Seeker");
  // Failed joins count too: these three wrong codes use up the limit of 3. The fourth try names a
  // room that exists and has a free seat, so the limit alone can explain its refusal.
  for (const char* code : {"1000", "1001", "1002"}) {
    EXPECT_FALSE(seeker.Join(code));
    EXPECT_EQ(seeker.Failure()->failure, Failure::NotFound);
  }
  EXPECT_FALSE(seeker.Join("5555")) << "the right code after the limit is still refused";
  EXPECT_EQ(seeker.Failure()->failure, Failure::TooManyAttempts);
  EXPECT_TRUE(server->WaitForLog("refused JoinRoom from peer 2: more than 3 joins by name a minute"));
}

TEST_F(Protocol, AJoinersOwnPropertiesArriveWithIt) {
  TestClient& a = Client("Asha");
  ASSERT_TRUE(a.Create("Room 3000", 2));
  TestClient& b = Client("Bilal");
  Properties bad;
  bad.push_back(MakeProperty(PlayerPropertyId("Country"), IntValue(7)));
  // One bad property refuses the whole join, not just that property. Bilal stays outside but
  // connected, and the same client joins properly further down.
  EXPECT_FALSE(b.Join("Room 3000", std::move(bad)));
  std::optional<OperationFailedT> failed = b.Failure();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->failure, Failure::Refused);
  EXPECT_EQ(failed->message, "Country 7 above the maximum 2");
  EXPECT_TRUE(server->WaitForLog("refused JoinRoom from peer 2: Country 7 above the maximum 2"));

  Properties own;
  // Country 2 is the maximum itself, so this also shows that the bound is inclusive.
  own.push_back(MakeProperty(PlayerPropertyId("Country"), IntValue(2)));
  own.push_back(MakeProperty(PlayerPropertyId("Avtar"), IntValue(3)));
  std::optional<RoomJoinedT> joined = b.Join("Room 3000", std::move(own));
  ASSERT_TRUE(joined);
  ASSERT_EQ(joined->members[1]->properties.size(), 2u);
  std::optional<MemberJoinedT> seen = a.WaitFor<MemberJoinedT>();
  ASSERT_TRUE(seen);
  ASSERT_EQ(seen->member->properties.size(), 2u);
  // Properties are checked by index, which relies on them arriving in the order they were sent:
  // Country, then Avtar.
  EXPECT_EQ(seen->member->properties[0]->key, PlayerPropertyId("Country"));
  EXPECT_EQ(seen->member->properties[0]->value->i, 2);
  EXPECT_EQ(seen->member->properties[1]->value->i, 3);
}

TEST_F(Protocol, TheMasterIsHandedOnInJoiningOrder) {
  TestClient& a = Client("Asha");
  ASSERT_TRUE(a.Create("Big Room", 4));
  TestClient& b = Client("Bilal");
  TestClient& c = Client("Chandni");
  ASSERT_TRUE(b.Join("Big Room"));
  ASSERT_TRUE(c.Join("Big Room"));
  EXPECT_EQ(b.actor, 2);
  EXPECT_EQ(c.actor, 3);
  // Asha is told of Bilal's join as well, so the wait picks out actor 3.
  std::optional<MemberJoinedT> seen = a.WaitFor<MemberJoinedT>([](const MemberJoinedT& m) { return m.member->actor == 3; });
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->member->nickname, "Chandni");

  a.Send(LeaveRoomT{});
  ASSERT_TRUE(a.WaitFor<RoomLeftT>());
  // Both who stay must hear the same thing: actor 1 left and actor 2, the earliest joiner
  // remaining, is master.
  for (TestClient* stays : {&b, &c}) {
    std::optional<MemberLeftT> left = stays->WaitFor<MemberLeftT>();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->actor, 1);
    EXPECT_EQ(left->master, 2);
  }
  TestClient& d = Client("Dev");
  std::optional<RoomJoinedT> joined = d.Join("Big Room");
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->actor, 4) << "actor numbers are not reused";
  EXPECT_EQ(joined->master, 2);
  // Two stayed and Dev makes three, listed in joining order as 2, 3, 4; the number 1 stays unused.
  ASSERT_EQ(joined->members.size(), 3u);
  EXPECT_EQ(joined->members[0]->actor, 2);
  EXPECT_EQ(joined->members[1]->actor, 3);
  EXPECT_EQ(joined->members[2]->actor, 4);
}

TEST_F(Protocol, NamesAreCutToSixteenCharactersWithoutControlCharacters) {
  // Control characters go first and the cut comes after: without its three, the name starts
  // "Averylongplayer-name", and 16 characters of that end at the hyphen. Cutting first would leave
  // just 13. A hex escape swallows any hex digits after it, so keep the letter following \x01
  // outside 0-9 and a-f.
  TestClient& a = Client("A\x01very\tlong\nplayer-name-indeed");
  std::optional<RoomJoinedT> made = a.Create("Room\x7f of the festival kites");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name, "Room of the fest");
  EXPECT_EQ(made->members[0]->nickname, "Averylongplayer-");
  TestClient& b = Client("Bilal");
  // The creator's name held a \x7f and this one does not, yet both come down to "Room of the fest"
  // and so name the same room.
  EXPECT_TRUE(b.Join("Room of the festival kites")) << "a long name is cut the same way when joining";
}

}  // namespace
}  // namespace kite::server::testing
