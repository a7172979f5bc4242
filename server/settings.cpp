/*
 * Turns the command line into a Settings value and prints the matching help text. Both jobs run
 * off one table that ties each limit's option name to a pointer into a wire::Limits: parsing
 * writes through the pointers, and the help reads default values through them. The host, port and
 * idle-exit options are outside the table, so each is handled by name in both functions.
 */
#include "server/settings.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <variant>

namespace kite::server {

namespace {

struct Flag {
  const char* name;
  std::variant<double*, size_t*> value;
  const char* help;
};

// The pointers aim into `l`, so the table is usable only while that object lives and stays in
// place. The field's own type picks the variant's alternative, so a limit that is neither double
// nor size_t does not compile here.
std::vector<Flag> Flags(wire::Limits& l) {
  return {
      {"--max-message-bytes", &l.maxMessageBytes, "largest message accepted"},
      {"--messages-per-second", &l.messagesPerSecond, "messages a client may send a second, on average"},
      {"--message-burst", &l.messageBurst, "messages a client may send at once"},
      {"--buffered-calls", &l.bufferedCallsPerRoom, "buffered calls and objects a room keeps"},
      {"--max-rooms", &l.maxRooms, "rooms at once"},
      {"--max-clients", &l.maxClients, "clients at once"},
      {"--lobby-rooms", &l.lobbyRooms, "rooms a lobby member is told of at most"},
      {"--joins-per-minute", &l.joinByNamePerMinute, "joins by room name a client may try a minute"},
      {"--refusals", &l.refusalsBeforeDisconnect, "refused messages in a burst before a client is disconnected"},
      {"--peer-timeout", &l.peerTimeoutSeconds, "seconds of silence before a peer times out"},
      {"--hello-timeout", &l.helloTimeoutSeconds, "seconds a new connection has to say Hello"},
      {"--seat-hold", &l.seatHoldSeconds, "seconds a dropped member's seat is kept for its resume"},
      {"--fight-reach", &l.fightReachUnits, "units between two strings within which a fight opens"},
      {"--max-pose-age", &l.maxPoseAgeSeconds, "seconds a pose may have aged and still open a fight"},
      {"--pose-age-allowance", &l.poseAgeUnitsPerSecond, "units of reach added per second of pose age"},
      {"--taps-per-second", &l.tapsPerSecond, "speed rises a member may make a second"},
      {"--tap-burst", &l.tapBurst, "speed rises a member may make at once"},
      {"--outcome-calls", &l.outcomeCallSeconds, "seconds a decided fight's calls are taken"},
      {"--sign-ins-per-minute", &l.signInsPerMinute, "account sign-ins a client may make a minute"},
  };
}

// Takes the whole text or fails: "12x" stops at the x and is refused, as are an empty string, a
// leading space or plus sign, and a number too large for T. A minus sign fails for unsigned types.
// `out` may already be written when this returns false, as with "12x".
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string Usage() {
  wire::Limits defaults;
  std::ostringstream out;
  out << "usage: kite-server [--host ADDRESS] [--port N] [limits]\n"
      << "  --host ADDRESS  address to listen on (default 0.0.0.0)\n"
      << "  --port N        UDP port (default " << kDefaultPort << "; 0 picks a free one)\n"
      << "  --idle-exit S   stop once no client has been connected for S seconds (default: never)\n";
  for (const Flag& flag : Flags(defaults)) {
    out << "  " << flag.name << " N  " << flag.help << " (default ";
    std::visit([&](auto* v) { out << *v; }, flag.value);
    out << ")\n";
  }
  return out.str();
}

std::optional<Settings> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Settings settings;
  std::vector<Flag> flags = Flags(settings.limits);
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (arg == "--help" || arg == "-h") {
      error.clear();
      return std::nullopt;
    }
    // A value is consumed together with its option, so this sees option positions only: in "--host
    // --help" the second word becomes the host. The last branch below may dereference `flag`
    // because any name outside the table, other than the three tested here, returns first.
    auto flag = std::find_if(flags.begin(), flags.end(), [&](const Flag& f) { return arg == f.name; });
    if (arg != "--host" && arg != "--port" && arg != "--idle-exit" && flag == flags.end()) {
      error = "unknown option " + arg;
      return std::nullopt;
    }
    if (k + 1 >= args.size()) {
      error = arg + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[++k];
    bool ok = false;
    if (arg == "--host") {
      settings.host = value;
      ok = !value.empty();
    } else if (arg == "--port") {
      ok = ParseNumber(value, settings.port);
    } else if (arg == "--idle-exit") {
      // Zero is refused here, so "never" can be had only by leaving the option out. Port 0, by
      // contrast, passes.
      ok = ParseNumber(value, settings.idleExitSeconds) && settings.idleExitSeconds > 0;
    } else {
      std::visit([&](auto* v) { ok = ParseNumber(value, *v) && *v > 0; }, flag->value);
    }
    if (!ok) {
      error = "bad value for " + arg + ": " + value;
      return std::nullopt;
    }
  }
  // A repeated option keeps its last value. The table still points into the local `settings`, not
  // into the returned one.
  return settings;
}

}  // namespace kite::server
