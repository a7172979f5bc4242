// The room directory on Redis, two processes' worth in one test against a real Redis.
#include "server/cluster/redis_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "redis_process.h"

namespace kite::server::cluster {
namespace {

using testing::RedisProcess;

bool Within(double seconds, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::unique_ptr<RedisDirectory> Directory(const RedisProcess& redis, uint16_t port,
                                          RedisDirectorySettings settings = {}) {
  settings.redis = {"127.0.0.1", redis.port()};
  settings.advertise = {"127.0.0.1", port};
  auto directory = std::make_unique<RedisDirectory>(settings, [](const std::string&) {});
  EXPECT_TRUE(Within(5, [&] { return directory->Available(); }));
  return directory;
}

// A process hosting the room "Roof" and a lobby process with `lobbySettings` reading it.
struct HostAndLobby {
  RedisProcess redis;
  std::unique_ptr<RedisDirectory> host, lobby;

  explicit HostAndLobby(RedisDirectorySettings lobbySettings) {
    EXPECT_NE(redis.port(), 0);
    host = Directory(redis, 7001);
    lobby = Directory(redis, 7002, lobbySettings);
    EXPECT_EQ(host->ClaimName("1.0", "Roof"), Claim::Held);
  }
  // The players of the one room the lobby lists; -1 unless it lists just one.
  int Players() const {
    std::vector<RemoteRoom> rooms = lobby->Rooms("1.0");
    return rooms.size() == 1 ? rooms[0].info->players : -1;
  }
};

wire::RoomInfoT Row(const std::string& name, uint8_t players) {
  wire::RoomInfoT info;
  info.name = name;
  info.players = players;
  info.max_players = 2;
  info.open = info.visible = true;
  return info;
}

// What another process wrote is read as any message from outside: a row that does not verify,
// or an entry without a host, is never listed.
TEST(RedisDirectory, OthersRoomsAreListedAsTheyChangeAndWhatDoesNotReadIsIgnored) {
  RedisProcess redis;
  ASSERT_NE(redis.port(), 0);
  auto a = Directory(redis, 7001);
  auto b = Directory(redis, 7002);
  std::string error;
  auto db = RedisConnection::Connect("127.0.0.1", redis.port(), 2.0, error);
  ASSERT_TRUE(db) << error;
  const std::string bad[] = {"kite:room:1.0\nJunk", "kite:room:1.0\nNoHost", "kite:room:no-separator"};
  db->Command({"SET", bad[0], "intruder\n127.0.0.1\n7003\nnot a flatbuffer"});
  db->Command({"SET", bad[1], "intruder\n\n0\n"});
  db->Command({"SET", bad[2], "intruder\n127.0.0.1\n7003\n"});
  for (const std::string& key : bad) db->Command({"SADD", "kite:rooms", key});

  ASSERT_EQ(a->ClaimName("1.0", "Roof"), Claim::Held);
  EXPECT_EQ(b->ClaimName("1.0", "Roof"), Claim::Taken);
  a->Publish("1.0", Row("Roof", 1));
  std::vector<RoomChange> seen;
  auto heard = [&](const std::string& name, uint8_t players, bool removed) {
    return Within(5, [&] {
      for (RoomChange& change : b->TakeChanges()) seen.push_back(change);
      for (const RoomChange& change : seen)
        if (change.info->name == name && change.info->players == players && change.info->removed == removed)
          return true;
      return false;
    });
  };
  ASSERT_TRUE(heard("Roof", 1, false));
  a->Publish("1.0", Row("Roof", 2));
  ASSERT_TRUE(heard("Roof", 2, false));
  std::vector<RemoteRoom> rooms = b->Rooms("1.0");
  ASSERT_EQ(rooms.size(), 1u) << "nothing but the readable room";
  EXPECT_EQ(rooms[0].host, (Endpoint{"127.0.0.1", 7001}));
  EXPECT_TRUE(a->Rooms("1.0").empty()) << "a process's own rooms are its own to list";
  EXPECT_TRUE(b->Rooms("1.1").empty()) << "another game version's lobby";

  a->Remove("1.0", "Roof");
  ASSERT_TRUE(heard("Roof", 2, true));
  EXPECT_FALSE(b->Find("1.0", "Roof"));
  EXPECT_EQ(b->ClaimName("1.0", "Roof"), Claim::Held) << "a removed room's name is free";
}

// Between whole reads (here: none after the first) other processes' rooms arrive, change and
// go by the change stream alone.
TEST(RedisDirectory, RoomChangesArriveByTheStreamBetweenWholeReads) {
  RedisDirectorySettings streamOnly;
  streamOnly.wholeReadSeconds = 3600;
  HostAndLobby two(streamOnly);
  RedisDirectory *host = two.host.get(), *lobby = two.lobby.get();
  auto players = [&] { return two.Players(); };
  host->Publish("1.0", Row("Roof", 1));
  EXPECT_TRUE(Within(5, [&] { return players() == 1; })) << "a new room";
  host->Publish("1.0", Row("Roof", 2));
  EXPECT_TRUE(Within(5, [&] { return players() == 2; })) << "its change";
  host->Remove("1.0", "Roof");
  EXPECT_TRUE(Within(5, [&] { return lobby->Rooms("1.0").empty(); })) << "its end";
}

// A player sent on to a room is on its way for a moment before the host's row shows it: the
// seat it will take is not offered to the next random join meanwhile.
TEST(RedisDirectory, ASeatGivenAwayIsTakenUntilTheHostsRowMovesOrItLapses) {
  RedisDirectorySettings quick;
  quick.seatHeldSeconds = 2.0;
  HostAndLobby two(quick);
  RedisDirectory *host = two.host.get(), *lobby = two.lobby.get();
  auto players = [&] { return two.Players(); };
  host->Publish("1.0", Row("Roof", 1));
  ASSERT_TRUE(Within(5, [&] { return players() == 1; }));
  lobby->HoldSeat("1.0", "Roof");
  EXPECT_EQ(players(), 2) << "the seat given away counts at once";
  EXPECT_TRUE(Within(5, [&] { return players() == 1; })) << "a player who never arrived frees it again";

  lobby->HoldSeat("1.0", "Roof");
  host->Publish("1.0", Row("Roof", 2));  // it arrived
  ASSERT_TRUE(Within(5, [&] {
    for (const RoomChange& change : lobby->TakeChanges())
      if (change.info->players == 2) return true;
    return false;
  }));
  host->Publish("1.0", Row("Roof", 1));  // and went: the host's row is the word now
  EXPECT_TRUE(Within(1, [&] { return players() == 1; })) << "cleared when the row moved, before it lapsed";
}

TEST(RedisDirectory, ATicketIsTakenOnceAndNotAfterItExpires) {
  RedisProcess redis;
  ASSERT_NE(redis.port(), 0);
  auto a = Directory(redis, 7001);
  auto b = Directory(redis, 7002);
  Ticket terms{TicketOperation::Join, "1.0", "Roof", "Asha"};
  std::string once = a->IssueTicket(terms);
  ASSERT_EQ(once.size(), wire::kTicketChars);
  EXPECT_NE(a->IssueTicket(terms), once) << "every ticket is new";
  bool reachable = false;
  std::optional<Ticket> taken = b->TakeTicket(once, reachable);
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, terms);
  EXPECT_FALSE(b->TakeTicket(once, reachable));
  EXPECT_TRUE(reachable);

  std::string late = a->IssueTicket(terms);
  std::string error;
  auto db = RedisConnection::Connect("127.0.0.1", redis.port(), 2.0, error);
  ASSERT_TRUE(db) << error;
  db->Command({"PEXPIRE", "kite:ticket:" + late, "1"});
  ASSERT_TRUE(Within(5, [&] { return db->Command({"EXISTS", "kite:ticket:" + late})->integer == 0; }));
  EXPECT_FALSE(b->TakeTicket(late, reachable));

  redis.Stop();
  ASSERT_TRUE(Within(5, [&] { return !b->Available(); }));
  EXPECT_EQ(a->IssueTicket(terms), "");
  EXPECT_FALSE(b->TakeTicket(once, reachable));
  EXPECT_FALSE(reachable) << "Redis away is not the same as a bad ticket";
  EXPECT_EQ(b->ClaimName("1.0", "Other"), Claim::Unreachable);
}

TEST(RedisDirectory, ANewRoomGoesWhereTheFewestClientsAre) {
  RedisProcess redis;
  ASSERT_NE(redis.port(), 0);
  auto a = Directory(redis, 7001);
  auto b = Directory(redis, 7002);
  a->ReportLoad({5, 2, 100});
  b->ReportLoad({1, 4, 300});
  ASSERT_TRUE(Within(5, [&] { return a->PlaceNewRoom(2) == Endpoint{"127.0.0.1", 7002}; }));
  EXPECT_TRUE(Within(5, [&] { return !b->PlaceNewRoom(2); })) << "the least loaded keeps its rooms";
  b->ReportLoad({5, 2, 100});
  EXPECT_TRUE(Within(5, [&] { return !a->PlaceNewRoom(2) && !b->PlaceNewRoom(2); })) << "a tie stays put";
}

// Loads are read a moment late: a burst of creates before the next report must not all land
// on the one process that was lightest when it was read.
TEST(RedisDirectory, ABurstOfNewRoomsIsSpreadOverTheLightProcesses) {
  RedisProcess redis;
  ASSERT_NE(redis.port(), 0);
  auto busy = Directory(redis, 7001);
  auto light = Directory(redis, 7002);
  auto lighter = Directory(redis, 7003);
  busy->ReportLoad({400, 200, 8000});
  light->ReportLoad({12, 6, 240});
  lighter->ReportLoad({10, 5, 200});
  std::map<uint16_t, int> placed;
  ASSERT_TRUE(Within(5, [&] {
    if (std::optional<Endpoint> to = busy->PlaceNewRoom(2)) ++placed[to->port];
    return placed[7002] > 0 && placed[7003] > 0;
  })) << "both light processes are read and taken";
  placed.clear();
  for (int k = 0; k < 40; ++k)
    if (std::optional<Endpoint> to = busy->PlaceNewRoom(2)) ++placed[to->port];
  EXPECT_EQ(placed[7001] + placed[7002] + placed[7003], 40) << "the busy process keeps none";
  EXPECT_GE(placed[7002], 10) << "the lighter one was not the only one to take the burst";
  EXPECT_GE(placed[7003], 10);

  // At its limit a process would refuse the room's players at the door: it takes no room.
  light->ReportLoad({12, 6, 240, 13});
  EXPECT_TRUE(Within(5, [&] {
    placed.clear();
    for (int k = 0; k < 40; ++k)
      if (std::optional<Endpoint> to = busy->PlaceNewRoom(2)) ++placed[to->port];
    return placed[7002] == 0 && placed[7003] > 0;
  })) << "the full process was still given rooms";
}

}  // namespace
}  // namespace kite::server::cluster
