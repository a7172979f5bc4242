/*
 * Runs RedisConnection against a real Redis that each test starts for itself. Command sends words
 * and hands back the reply, while a subscriber uses Send and then Next for whatever arrives. An
 * empty result means no reply came, and broken() tells a lost connection from a wait that merely
 * ran out. An error reply from Redis is still a reply and leaves the connection usable.
 */
#include "server/cluster/redis_connection.h"

#include <gtest/gtest.h>

#include "redis_process.h"

namespace kite::server::cluster {
namespace {

using testing::RedisProcess;

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. A failed
// dial therefore comes back null, and callers must assert on it.
std::unique_ptr<RedisConnection> Dial(const RedisProcess& redis) {
  std::string error;
  auto connection = RedisConnection::Connect("127.0.0.1", redis.port(), 2.0, error);
  EXPECT_TRUE(connection) << error;
  return connection;
}

TEST(RedisConnection, RepliesArriveAsPlainValues) {
  RedisProcess redis;
  ASSERT_NE(redis.port(), 0);
  auto db = Dial(redis);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->Command({"SET", "k", "v"})->kind, RedisReply::Kind::Status);
  EXPECT_EQ(db->Command({"GET", "k"})->text, "v");
  EXPECT_TRUE(db->Command({"GET", "missing"})->IsNil());
  // INCRBY counts a missing key as 0, so the result is 41.
  EXPECT_EQ(db->Command({"INCRBY", "n", "41"})->integer, 41);
  db->Command({"RPUSH", "list", "a", "b"});
  std::optional<RedisReply> list = db->Command({"LRANGE", "list", "0", "-1"});
  ASSERT_EQ(list->kind, RedisReply::Kind::Array);
  ASSERT_EQ(list->elements.size(), 2u);
  EXPECT_EQ(list->elements[1].text, "b");
  std::optional<RedisReply> wrong = db->Command({"NOSUCHCOMMAND"});
  ASSERT_TRUE(wrong);
  EXPECT_TRUE(wrong->IsError());
  EXPECT_FALSE(db->broken());
}

// A word is one argument whatever it holds: spaces, line breaks and a NUL cannot make it a
// second command.
TEST(RedisConnection, WordsTravelWhole) {
  RedisProcess redis;
  ASSERT_NE(redis.port(), 0);
  auto db = Dial(redis);
  ASSERT_TRUE(db);
  // The NUL is added as a char, since a literal holding it would be cut short there on becoming a
  // std::string.
  const std::string hostile = std::string("a b\r\nSET injected 1\r\n") + '\0' + "end";
  ASSERT_FALSE(db->Command({"SET", hostile, hostile})->IsError());
  EXPECT_EQ(db->Command({"GET", hostile})->text, hostile);
  EXPECT_TRUE(db->Command({"GET", "injected"})->IsNil());
}

TEST(RedisConnection, AStoppedRedisIsABrokenConnectionNotACrash) {
  RedisProcess redis;
  ASSERT_NE(redis.port(), 0);
  auto db = Dial(redis);
  ASSERT_TRUE(db);
  redis.Stop();
  EXPECT_FALSE(db->Command({"PING"}));
  EXPECT_TRUE(db->broken());
  EXPECT_FALSE(db->error().empty());
  EXPECT_FALSE(db->Command({"PING"}));

  std::string error;
  EXPECT_FALSE(RedisConnection::Connect("127.0.0.1", redis.port(), 1.0, error));
  EXPECT_NE(error.find(std::to_string(redis.port())), std::string::npos) << error;

  // The old connection stays broken after a restart; a new one has to be dialled.
  ASSERT_TRUE(redis.Start());
  auto again = Dial(redis);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Command({"PING"})->text, "PONG");
}

TEST(RedisConnection, SubscriberWaitsBoundedAndHearsPublishes) {
  RedisProcess redis;
  ASSERT_NE(redis.port(), 0);
  auto subscriber = Dial(redis);
  auto publisher = Dial(redis);
  ASSERT_TRUE(subscriber && publisher);
  ASSERT_TRUE(subscriber->Send({"SUBSCRIBE", "news"}));
  // Redis does not keep messages for later subscribers, so the confirmation must be read before
  // anything is published.
  std::optional<RedisReply> confirmed = subscriber->Next(2.0);
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(confirmed->elements.at(0).text, "subscribe");

  EXPECT_FALSE(subscriber->Next(0.05));
  EXPECT_FALSE(subscriber->broken());

  // Both go out before either is read, so Next must hand them over one at a time and in order.
  publisher->Command({"PUBLISH", "news", "one"});
  publisher->Command({"PUBLISH", "news", "two"});
  std::optional<RedisReply> first = subscriber->Next(2.0);
  std::optional<RedisReply> second = subscriber->Next(2.0);
  ASSERT_TRUE(first && second);
  // A pushed message is an array of kind, channel and payload, which puts the text at index 2.
  EXPECT_EQ(first->elements.at(2).text, "one");
  EXPECT_EQ(second->elements.at(2).text, "two");

  redis.Stop();
  EXPECT_FALSE(subscriber->Next(2.0));
  EXPECT_TRUE(subscriber->broken());
}

}  // namespace
}  // namespace kite::server::cluster
