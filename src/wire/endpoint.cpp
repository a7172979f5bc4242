/*
 * Splits text into host and port, then checks both. Brackets are handled first, because the colons
 * inside them belong to the address; the host itself is only checked for being non-empty.
 */
#include "wire/endpoint.h"

namespace kite::wire {
namespace {

bool ParsePort(std::string_view text, uint16_t& port) {
  // Five digits at most keep the sum far from overflow; 70000 still fails the range check below,
  // while 00080 passes as 80.
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + unsigned(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = uint16_t(value);
  return true;
}

}  // namespace

std::optional<Endpoint> ParseEndpoint(std::string_view text, std::optional<uint16_t> defaultPort, std::string& why) {
  std::string_view host = text;
  std::optional<std::string_view> port;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) {
      why = "has no closing ]";
      return std::nullopt;
    }
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') {
        why = "is not [ADDRESS]:PORT";
        return std::nullopt;
      }
      port = rest.substr(1);
    }
  } else if (const size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    // First and last colon differ in ::1, where the port's start would be ambiguous.
    if (text.find(':') != colon) {
      why = "has colons: write an IPv6 address as [ADDRESS]:PORT";
      return std::nullopt;
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty()) {
    why = "names no host";
    return std::nullopt;
  }
  Endpoint endpoint{std::string(host), defaultPort.value_or(0)};
  // A trailing colon, as in "host:", counts as a port that is present but empty, so it is refused
  // even when a default exists.
  if (!port && !defaultPort) {
    why = "has no port";
    return std::nullopt;
  }
  if (port && !ParsePort(*port, endpoint.port)) {
    why = "has no port from 1 to 65535";
    return std::nullopt;
  }
  return endpoint;
}

}  // namespace kite::wire
