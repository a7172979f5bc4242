// A host and port as people write them: "HOST:PORT" or "[IPV6]:PORT", and, where the caller
// has a default port, "HOST" or "[IPV6]" alone. One reading for the game's --server, the
// service address in a welcome and kite-server's --redis, so they refuse the same things.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kite::wire {

struct Endpoint {
  std::string host;  // without the brackets of an IPv6 address
  uint16_t port = 0;
  bool operator==(const Endpoint&) const = default;
};

// Nothing for text that is no endpoint, with `why` in words fit to follow the quoted text
// ("has no port"). A port is 1 to 65535; an IPv6 address needs its brackets.
std::optional<Endpoint> ParseEndpoint(std::string_view text, std::optional<uint16_t> defaultPort, std::string& why);

}  // namespace kite::wire
