/*
 * Checks ParseArguments from both sides: arguments that give Settings, and ones that give nothing
 * and leave a message in the error string.
 */
#include <gtest/gtest.h>

#include "server/settings.h"

namespace kite::server {
namespace {

TEST(Settings, FlagsSetTheLimitsAndTheDefaultsStand) {
  std::string error;
  std::optional<Settings> settings =
      ParseArguments({"--port", "0", "--host", "127.0.0.1", "--joins-per-minute", "3", "--peer-timeout", "1.5"}, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->port, 0);
  EXPECT_EQ(settings->host, "127.0.0.1");
  EXPECT_EQ(settings->limits.joinByNamePerMinute, 3u);
  EXPECT_EQ(settings->limits.peerTimeoutSeconds, 1.5);
  // A limit without a flag keeps the value a default-built wire::Limits has.
  EXPECT_EQ(settings->limits.maxMessageBytes, wire::Limits{}.maxMessageBytes);

  settings = ParseArguments({}, error);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->port, kDefaultPort);
}

TEST(Settings, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The name is checked before its value, so a lone --bogus is unknown rather than short of a
  // value. 70000 is above 65535, the highest port, and 2s fails whole instead of being read as 2.
  const Case cases[] = {
      {{"--bogus", "1"}, "unknown option --bogus"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--port"}, "--port needs a value"},
      {{"--port", "70000"}, "bad value for --port: 70000"},
      {{"--max-rooms", "0"}, "bad value for --max-rooms: 0"},
      {{"--max-rooms", "-3"}, "bad value for --max-rooms: -3"},
      {{"--messages-per-second", "fast"}, "bad value for --messages-per-second: fast"},
      {{"--peer-timeout", "2s"}, "bad value for --peer-timeout: 2s"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseArguments(c.args, error));
    EXPECT_EQ(error, c.error);
  }
  // Filled beforehand so that the check below proves the parser clears it.
  std::string error = "stale";
  EXPECT_FALSE(ParseArguments({"--help"}, error));
  EXPECT_EQ(error, "") << "--help is not an error";
}

}  // namespace
}  // namespace kite::server
