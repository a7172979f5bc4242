// A small synchronous Redis connection (hiredis). Commands go only as argument arrays, so
// nothing from outside is ever formatted into a command line; replies come back as plain
// values. A broken connection is reported, never thrown: its owner re-dials.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace kite::server::cluster {

struct RedisReply {
  enum class Kind { Nil, Integer, String, Status, Error, Array };
  Kind kind = Kind::Nil;
  int64_t integer = 0;
  std::string text;  // a string, status or error reply
  std::vector<RedisReply> elements;

  bool IsError() const { return kind == Kind::Error; }
  bool IsNil() const { return kind == Kind::Nil; }
};

class RedisConnection {
 public:
  // Dials host:port, waiting at most `timeoutSeconds` for the connection and then for each
  // reply; null with `error` set when Redis cannot be reached.
  static std::unique_ptr<RedisConnection> Connect(const std::string& host, uint16_t port, double timeoutSeconds,
                                                  std::string& error);
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  // Runs one command, `argv` its words; nothing when the connection broke (then broken() and
  // error() say so, and every later command answers nothing). An error reply is a reply.
  std::optional<RedisReply> Command(const std::vector<std::string>& argv);
  // Sends a command without waiting for its reply (for SUBSCRIBE); false when broken.
  bool Send(const std::vector<std::string>& argv);
  // The next reply pushed or still owed, waiting at most `timeoutSeconds`; nothing on a time-out
  // (the connection stays good) or a broken connection (broken() is then set).
  std::optional<RedisReply> Next(double timeoutSeconds);

  bool broken() const { return broken_; }
  const std::string& error() const { return error_; }

 private:
  explicit RedisConnection(redisContext* context) : context_(context) {}
  void Break(const std::string& why);

  redisContext* context_;
  bool broken_ = false;
  std::string error_;
};

}  // namespace kite::server::cluster
