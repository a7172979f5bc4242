// Tickets at the host process: only the room and player a lobby sent there get in, once.
#include <gtest/gtest.h>

#include <memory>

#include "server/redis_process.h"
#include "server/server_process.h"
#include "server/test_client.h"

namespace kite::server::testing {
namespace {

using namespace kite::wire;

// Two processes on one Redis; `ServerProcess` stops each by its pid.
class Tickets : public ::testing::Test {
 protected:
  // Each server must log that it has reached Redis before the next one starts, so both share the
  // lobby before a test connects. A fatal failure here makes gtest skip the test body, so tests
  // may use both pointers unchecked.
  void SetUp() override {
    ASSERT_NE(redis.port(), 0);
    for (auto& s : servers) {
      s = std::make_unique<ServerProcess>(std::vector<std::string>{"--redis", redis.Address()});
      ASSERT_NE(s->port(), 0);
      ASSERT_TRUE(s->WaitForLog("room directory reachable", 10.0)) << s->Log();
    }
  }

  // Uses EXPECT because gtest's ASSERT macros need a void function; a client that failed to greet
  // is still returned, with the failure recorded.
  std::unique_ptr<TestClient> Greeted(size_t k, const std::string& nickname) {
    auto c = std::make_unique<TestClient>(servers[k]->port());
    EXPECT_TRUE(c->connected() && c->Greet(nickname)) << nickname;
    return c;
  }

  // Asks process 0 to join `room` (hosted on 1) and answers the redirect it gets.
  std::optional<RedirectT> AskToJoin(TestClient& c, const std::string& room) {
    std::optional<RedirectT> redirect;
    // Process 0 learns of a room on process 1 with a delay, so the join is sent again until a
    // redirect comes. After 50 tries the result stays empty, which callers must check.
    for (int tries = 0; tries < 50 && !redirect; ++tries) {
      JoinRoomT join;
      join.name = room;
      c.Send(std::move(join));
      redirect = c.WaitFor<RedirectT>(nullptr, 0.1);
      if (!redirect) c.WaitFor<OperationFailedT>(nullptr, 0.1);  // not in the directory yet
    }
    return redirect;
  }

  // Declared before the servers so that it is destroyed after them: members go in reverse order,
  // and Redis outlives the processes using it.
  RedisProcess redis;
  std::unique_ptr<ServerProcess> servers[2];
};

TEST_F(Tickets, AHostTakesOnlyTheTicketItsLobbyIssuedAndOnlyOnce) {
  auto host = Greeted(1, "Asha");
  ASSERT_TRUE(host->Create("Roof", 8));
  auto lobby = Greeted(0, "Bilal");
  std::optional<RedirectT> redirect = AskToJoin(*lobby, "Roof");
  ASSERT_TRUE(redirect);
  EXPECT_EQ(redirect->port, servers[1]->port());
  EXPECT_EQ(redirect->name, "Roof");
  EXPECT_EQ(redirect->ticket.size(), kTicketChars);
  std::optional<RedirectT> other = AskToJoin(*lobby, "Roof");
  ASSERT_TRUE(other);

  struct Case {
    const char* what;
    std::string nickname, room, ticket;
    const char* reason;  // empty: let in
  };
  // As long as a real ticket, so its length cannot be the reason it is refused.
  std::string forged(kTicketChars, 'a');
  // The order matters. Row one presents the first ticket under the wrong nickname, and that
  // refusal already spends it, so row two fails even with the right player and room. The last row
  // shows that the refusals before it left the second ticket usable.
  const Case cases[] = {
      {"another player's", "Chitra", "Roof", redirect->ticket, "the ticket is for another room or player"},
      {"the used one again", "Bilal", "Roof", redirect->ticket, "the ticket is unknown, used or expired"},
      {"a forged one", "Bilal", "Roof", forged, "the ticket is unknown, used or expired"},
      {"not a ticket at all", "Bilal", "Roof", "../../etc", "the ticket is unknown, used or expired"},
      {"the second one", "Bilal", "Roof", other->ticket, ""},
  };
  for (const Case& c : cases) {
    // The nickname is given in the greeting, so each row needs a connection of its own, made
    // straight to the host process.
    auto client = Greeted(1, c.nickname);
    JoinRoomT join;
    join.name = c.room;
    join.ticket = c.ticket;
    client->Send(std::move(join));
    if (*c.reason) {
      std::optional<OperationFailedT> failed = client->WaitFor<OperationFailedT>();
      ASSERT_TRUE(failed) << c.what;
      EXPECT_EQ(failed->failure, Failure::Refused) << c.what;
      EXPECT_EQ(failed->message, c.reason) << c.what;
    } else {
      EXPECT_TRUE(client->WaitFor<RoomJoinedT>()) << c.what;
    }
  }
}

TEST_F(Tickets, ACreateTicketIsForItsRoomAloneAndAServerWithoutALobbyRefusesTickets) {
  auto client = Greeted(1, "Asha");
  CreateRoomT create;
  create.name = "Mine";
  create.max_players = 2;
  create.ticket = std::string(kTicketChars, '0');
  // Sent as a copy, not moved, because the same request goes to the lone server below.
  client->Send(create);
  std::optional<OperationFailedT> failed = client->WaitFor<OperationFailedT>();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->operation, Operation::CreateRoom);
  EXPECT_EQ(failed->message, "the ticket is unknown, used or expired");

  // Started without a Redis address, so it has no shared lobby and answers the same request with a
  // different reason.
  ServerProcess alone;
  ASSERT_NE(alone.port(), 0);
  TestClient solo(alone.port());
  ASSERT_TRUE(solo.connected() && solo.Greet("Asha"));
  solo.Send(create);
  failed = solo.WaitFor<OperationFailedT>();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->message, "this server shares no lobby and issues no tickets");
}

}  // namespace
}  // namespace kite::server::testing
