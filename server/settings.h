// kite-server's command line: where it listens and the limits it enforces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/protocol.h"

namespace kite::server {

constexpr uint16_t kDefaultPort = wire::kDefaultPort;

struct Settings {
  std::string host = "0.0.0.0";  // the address to bind; 127.0.0.1 keeps the server on this machine
  uint16_t port = kDefaultPort;  // 0 binds a free port, printed on the first line of output
  double idleExitSeconds = 0;    // stop once no client has been connected this long; 0 never
  wire::Limits limits;
};

// The settings from `args` (without the program name), or nothing with `error` set. `--help`
// answers nothing with an empty error and the usage in `usage`.
std::optional<Settings> ParseArguments(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace kite::server
