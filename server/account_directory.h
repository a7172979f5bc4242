// What the game server asks of an account service. kite-server hands it one when it runs its
// accounts (--http-port); without one every connection is a guest and no cut is recorded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kite::server {

using AccountId = int64_t;

class AccountDirectory {
 public:
  virtual ~AccountDirectory() = default;
  // The account of a live session token; nothing for an unknown or expired one. Called on
  // the network loop's thread.
  virtual std::optional<AccountId> Authenticate(const std::string& token) = 0;
};

class CutRecorder {
 public:
  virtual ~CutRecorder() = default;
  // One cut the arbiter gave `account` in the match `match` (unique to that match).
  virtual void RecordArbitratedCut(AccountId account, const std::string& match) = 0;
};

}  // namespace kite::server
