/*
 * Wraps one blocking hiredis connection and copies its replies into plain values. Command sends
 * and waits for the answer, while Send and Next split those halves for subscriptions, where
 * replies arrive unasked. Any transport failure goes through Break, which sets a flag that is
 * never cleared, so the owner must Connect again.
 */
#include "server/cluster/redis_connection.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include <cmath>

namespace kite::server::cluster {

namespace {

// Splits whole seconds from the fraction: 2.5 becomes 2 s and 500000 µs.
timeval ToTimeval(double seconds) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(seconds);
  tv.tv_usec = static_cast<suseconds_t>((seconds - std::floor(seconds)) * 1e6);
  return tv;
}

// Copies everything, nested arrays included, so the hiredis reply can be freed right after. Types
// without a case here come out as Nil.
RedisReply Convert(const redisReply* r) {
  RedisReply out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.kind = RedisReply::Kind::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
      out.kind = RedisReply::Kind::String;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_STATUS:
      out.kind = RedisReply::Kind::Status;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.kind = RedisReply::Kind::Error;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = RedisReply::Kind::Array;
      for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Convert(r->element[i]));
      break;
    default: break;  // nil
  }
  return out;
}

// Borrows pointers into `argv`, which must stay alive and unchanged while the view is used.
// Explicit lengths let words hold spaces or zero bytes.
struct ArgvView {
  std::vector<const char*> words;
  std::vector<size_t> lengths;
  explicit ArgvView(const std::vector<std::string>& argv) {
    for (const std::string& word : argv) {
      words.push_back(word.data());
      lengths.push_back(word.size());
    }
  }
};

}  // namespace

std::unique_ptr<RedisConnection> RedisConnection::Connect(const std::string& host, uint16_t port,
                                                          double timeoutSeconds, std::string& error) {
  redisContext* context = redisConnectWithTimeout(host.c_str(), port, ToTimeval(timeoutSeconds));
  if (!context) {
    error = "no memory for a Redis connection";
    return nullptr;
  }
  // hiredis reports a failed dial in a context that still has to be freed, and no RedisConnection
  // owns it yet.
  if (context->err) {
    error = "Redis at " + host + ":" + std::to_string(port) + ": " + context->errstr;
    redisFree(context);
    return nullptr;
  }
  // The time-out given when dialing covers only the connection; this one bounds later reads and
  // writes on the socket.
  redisSetTimeout(context, ToTimeval(timeoutSeconds));
  return std::unique_ptr<RedisConnection>(new RedisConnection(context));
}

RedisConnection::~RedisConnection() { redisFree(context_); }

void RedisConnection::Break(const std::string& why) {
  broken_ = true;
  // The text from hiredis is more exact, so `why` serves only when the context recorded no error.
  error_ = context_->err ? std::string(context_->errstr) : why;
}

std::optional<RedisReply> RedisConnection::Command(const std::vector<std::string>& argv) {
  if (broken_ || argv.empty()) return std::nullopt;
  ArgvView view(argv);
  auto* reply = static_cast<redisReply*>(
      redisCommandArgv(context_, static_cast<int>(argv.size()), view.words.data(), view.lengths.data()));
  // Null means the transport failed or timed out, after which hiredis can't reuse the context. An
  // error answered by Redis is not null.
  if (!reply) {
    Break("the connection to Redis broke");
    return std::nullopt;
  }
  RedisReply out = Convert(reply);
  freeReplyObject(reply);
  return out;
}

// The reply stays owed: take it with Next before using Command, which would otherwise return it as
// its own answer.
bool RedisConnection::Send(const std::vector<std::string>& argv) {
  if (broken_ || argv.empty()) return false;
  ArgvView view(argv);
  if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), view.words.data(), view.lengths.data()) !=
      REDIS_OK) {
    Break("the connection to Redis broke");
    return false;
  }
  int done = 0;
  // One write may send only part of the buffer, so this repeats until hiredis reports it empty.
  while (!done)
    if (redisBufferWrite(context_, &done) != REDIS_OK) {
      Break("the connection to Redis broke");
      return false;
    }
  return true;
}

std::optional<RedisReply> RedisConnection::Next(double timeoutSeconds) {
  if (broken_) return std::nullopt;
  void* raw = nullptr;
  // A reply already read whole is taken without touching the socket.
  if (redisGetReplyFromReader(context_, &raw) != REDIS_OK) {
    Break("Redis sent something that is not a reply");
    return std::nullopt;
  }
  // A read may bring only part of a reply, so the loop goes on until the reader has a whole one.
  while (!raw) {
    pollfd fd{context_->fd, POLLIN, 0};
    int ready = poll(&fd, 1, static_cast<int>(timeoutSeconds * 1000));
    // poll does the waiting because a time-out inside a hiredis read would mark the context as
    // failed. Bytes already read stay in the reader for the next call.
    if (ready == 0) return std::nullopt;
    if (ready < 0 || redisBufferRead(context_) != REDIS_OK) {
      Break("the connection to Redis broke");
      return std::nullopt;
    }
    if (redisGetReplyFromReader(context_, &raw) != REDIS_OK) {
      Break("Redis sent something that is not a reply");
      return std::nullopt;
    }
  }
  auto* reply = static_cast<redisReply*>(raw);
  RedisReply out = Convert(reply);
  freeReplyObject(reply);
  return out;
}

}  // namespace kite::server::cluster
