#include "wire/endpoint.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kite::wire {
namespace {

TEST(ParseEndpoint, WithoutADefaultPortOnlyHostAndPortPass) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"127.0.0.1:6379", true, "127.0.0.1", 6379}, {"[::1]:7000", true, "::1", 7000},
      {"redis.lan:1", true, "redis.lan", 1},        {"127.0.0.1", false, "", 0},
      {":6379", false, "", 0},                      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},                 {"host:12x", false, "", 0},
      {"::1:6379", false, "", 0},                   {"[]:6379", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string why;
    std::optional<Endpoint> endpoint = ParseEndpoint(c.text, std::nullopt, why);
    EXPECT_EQ(endpoint.has_value(), c.ok) << c.text;
    if (endpoint) {
      EXPECT_EQ(endpoint->host, c.host) << c.text;
      EXPECT_EQ(endpoint->port, c.port) << c.text;
    } else {
      EXPECT_FALSE(why.empty()) << c.text;
    }
  }
}

}  // namespace
}  // namespace kite::wire
