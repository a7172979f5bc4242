// How many players a set of kite-server processes holds, with the load spread over generator
// processes. Each simulated player is a client of the client library playing quick matches as
// the game does: it joins the lobby, presses quick match (a random join, tried twice with a
// pause, else a visible room of two of its own under a drawn code, waiting there for the next
// player), and once two are in the room each plays the match: its kite's pose 20 times a
// second, 5 taps a second (SendKhech_Dhil_Data, a drumming hand), a string contact reported
// every few seconds by the room's master, and each fight the arbiter decides gives its winner a
// point on its "score". When the match's time is up both leave and press quick match again.
// A player left alone in its room for a while leaves and presses again (as a bored one would).
//
// Players are spread over the servers in pairs. The ramp rises in steps; per step, once every
// player is connected and the rooms have filled, a window is measured:
//
//   relay p99   the relay probe of bench/relay through each server in turn (a call relayed
//               by a loaded server, timed alternately with the same packet echoed by a raw
//               ENet host: the baseline)
//   quick match the time from a press to its player's room holding two, median and p99, of
//               the presses that completed during the step (its ramp included: that is when
//               most players press)
//   CPU, memory the servers' CPU (percent of one core, summed) and resident memory, and the
//               generators', each per 1,000 players (spawned servers only: others are not ours
//               to read)
//   delivery    calls and poses that arrived against those sent in the window
//
// A step holds when no player was lost, the calls arrived and the relay p99 is under twice the
// baseline's; it is measured once every player is connected and nine in ten are in a match.
// The count held is printed at the end. Nothing asserts on speed; the exit status is 1 when not
// even the first step's players could connect.
//
//   bench_load [--spawn N [--shared-lobby] | --servers HOST:PORT,...]
//              [--steps 4000,8000,12000,16000,20000] [--processes P] [--threads T]
//              [--step-seconds S] [--match-seconds M]
//
// --spawn starts N kite-server processes of its own on free loopback ports, each its own
// lobby, or with --shared-lobby all on one Redis of its own (so a quick match may be sent to
// another process and follow the redirect); --servers uses servers already running
// (127.x.x.x addresses only).
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame_slices.h"
#include "match_stream.h"
#include "platform/net/client.h"
#include "process_stats.h"
#include "redis_process.h"
#include "relay_probe.h"
#include "server_process.h"

namespace {

using namespace kite;
using bench::CpuSeconds;
using bench::Ratio;
using bench::ResidentBytes;
using bench::Seconds;

// Chosen: two players a frame a worker: with eight workers, about a thousand a second arrive
// at the servers, a stream their sockets take without dropping handshakes.
constexpr size_t kPlayersStartedPerFrame = 2;
// The game's quick match: two random joins with a pause between, then a room of its own.
constexpr int kRandomJoinTries = 2;
constexpr double kRetryMinSeconds = 0.4, kRetryMaxSeconds = 1.4;
constexpr int kCodeMin = 1000, kCodeMax = 9999;
// Chosen: a player alone this long in its own room gives up and presses again, so two rooms
// created in the same instant do not wait for each other for ever.
constexpr double kAloneSeconds = 8.0;
constexpr double kFightEverySeconds = 6.0;
constexpr double kSettleSeconds = 60.0;
constexpr double kProbeSampleSeconds = 0.005;
constexpr double kHeldLatencyRatio = 2.0;
constexpr double kCallsDeliveredToHold = 0.99;
constexpr double kConnectedToHold = 0.99;  // in a match or matchmaking, not gone
// Chosen: a step is measured once nine in ten are in a match: the others are between matches
// or waiting in a room of their own, as a lobby always has some.
constexpr double kInMatchToMeasure = 0.9;
// Quick-match times are counted in buckets of a millisecond up to this; slower ones in the last.
constexpr size_t kMatchBuckets = 30000;
constexpr int kEndReasons = 5;

// What one generator process counts, in memory shared with the parent.
struct Shared {
  std::atomic<size_t> target{0};  // players this generator should have started
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> callsSent{0}, callsReceived{0}, posesSent{0}, posesReceived{0};
  std::atomic<uint64_t> fightsDecided{0}, matches{0}, slices{0}, lateSlices{0};
  std::atomic<int64_t> connected{0}, inMatch{0}, lost{0};
  std::atomic<uint64_t> lostBy[kEndReasons]{};
  std::atomic<uint32_t> quickMatchMs[kMatchBuckets]{};
};

struct Totals {
  uint64_t callsSent = 0, callsReceived = 0, posesSent = 0, posesReceived = 0, fightsDecided = 0, matches = 0;
  uint64_t slices = 0, lateSlices = 0;
  int64_t connected = 0, inMatch = 0, lost = 0;
  uint64_t lostBy[kEndReasons] = {};
  std::vector<uint64_t> quickMatchMs = std::vector<uint64_t>(kMatchBuckets);

  std::string LostReasons() const {
    std::string text;
    for (uint8_t r = 0; r < kEndReasons; ++r)
      if (lostBy[r])
        text += (text.empty() ? "" : ", ") + std::to_string(lostBy[r]) + " " + net::EndReasonName(net::EndReason{r});
    return text;
  }
};

Totals Sum(const std::vector<Shared*>& generators) {
  Totals t;
  for (const Shared* g : generators) {
    t.callsSent += g->callsSent;
    t.callsReceived += g->callsReceived;
    t.posesSent += g->posesSent;
    t.posesReceived += g->posesReceived;
    t.fightsDecided += g->fightsDecided;
    t.matches += g->matches;
    t.slices += g->slices;
    t.lateSlices += g->lateSlices;
    t.connected += g->connected;
    t.inMatch += g->inMatch;
    t.lost += g->lost;
    for (int r = 0; r < kEndReasons; ++r) t.lostBy[r] += g->lostBy[r];
    for (size_t b = 0; b < kMatchBuckets; ++b) t.quickMatchMs[b] += g->quickMatchMs[b];
  }
  return t;
}

// The quick-match time at fraction `p` of the presses counted in `after` but not `before`, in ms.
double MatchPercentile(const Totals& before, const Totals& after, double p) {
  uint64_t total = 0;
  for (size_t b = 0; b < kMatchBuckets; ++b) total += after.quickMatchMs[b] - before.quickMatchMs[b];
  if (total == 0) return 0;
  uint64_t rank = static_cast<uint64_t>(p * static_cast<double>(total - 1)), seen = 0;
  for (size_t b = 0; b < kMatchBuckets; ++b) {
    seen += after.quickMatchMs[b] - before.quickMatchMs[b];
    if (seen > rank) return static_cast<double>(b);
  }
  return static_cast<double>(kMatchBuckets - 1);
}

struct Address {
  std::string host;
  uint16_t port;
};

// One simulated player and where it is in its quick-match loop.
struct Player {
  enum class Step { Lobby, Pressed, Retrying, Creating, Waiting, Playing, Leaving, Lost };
  std::unique_ptr<net::Client> client;
  Step step = Step::Lobby;
  int tries = 0;
  double pressedAt = 0, retryAt = 0, aloneSince = 0, matchEndsAt = 0;
  bool lobbyAsked = false;
  bool searching = false;  // pressed and not yet in a match: the press time stands
  int32_t kite = 0;
  bench::MatchStream stream;
  double nextFightAt = 0;
  int32_t score = 0;
};

class Worker {
 public:
  Worker(Shared& shared, std::vector<Address> servers, size_t players, size_t first, size_t stride, double matchSeconds,
         unsigned seed)
      : shared_(shared), servers_(std::move(servers)), players_(players), matchSeconds_(matchSeconds), random_(seed) {
    for (size_t k = 0; k < players; ++k) index_.push_back(first + k * stride);
    thread_ = std::thread([this] { Run(); });
  }
  ~Worker() {
    stop_ = true;
    thread_.join();
  }
  void SetTarget(size_t players) { target_ = std::min(players, players_.size()); }

 private:
  void Run() {
    for (bench::FrameSlices slices; !stop_;) {
      const size_t slice = slices.slice();
      for (size_t k = slice; k < started_; k += bench::FrameSlices::kSlicesPerFrame) Drive(players_[k], Seconds());
      for (size_t n = 0; slice == 0 && n < kPlayersStartedPerFrame && started_ < target_; ++n, ++started_)
        Start(players_[started_], index_[started_]);
      ++shared_.slices;
      if (!slices.Next()) ++shared_.lateSlices;
    }
  }

  // Players go to the servers in pairs, so each server's lobby can pair all of its own.
  void Start(Player& p, size_t index) {
    const Address& server = servers_[(index / 2) % servers_.size()];
    net::Settings settings;
    settings.host = server.host;
    settings.port = server.port;
    settings.gameVersion = "1.0";
    settings.nickname = "Load" + std::to_string(index);
    p.client = std::make_unique<net::Client>(settings);
    p.client->Connect(Seconds());
  }

  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

  void Press(Player& p, double now) {
    if (!p.searching) p.pressedAt = now;
    p.searching = true;
    p.tries = 0;
    p.step = p.client->JoinRandomRoom() ? Player::Step::Pressed : Player::Step::Lobby;
  }

  void Create(Player& p) {
    net::RoomOptions options;
    options.name = "Room " + std::to_string(std::uniform_int_distribution<int>(kCodeMin, kCodeMax)(random_));
    options.maxPlayers = 2;
    options.properties = {{"currentRoomTime", 2}, {"MaxPingKey", 500}};
    options.lobbyProperties = {"currentRoomTime", "MaxPingKey"};
    p.step = p.client->CreateRoom(options) ? Player::Step::Creating : Player::Step::Lobby;
  }

  void Matched(Player& p, double now) {
    int32_t bucket = static_cast<int32_t>((now - p.pressedAt) * 1000);
    ++shared_.quickMatchMs[std::clamp<int32_t>(bucket, 0, kMatchBuckets - 1)];
    ++shared_.matches;
    ++shared_.inMatch;
    p.step = Player::Step::Playing;
    p.searching = false;
    p.matchEndsAt = now + matchSeconds_;
    p.kite = 0;
    p.client->Instantiate("player_Prefeb", {}, {});
    p.score = 0;
  }

  void EndMatch(Player& p) {
    if (p.step == Player::Step::Playing) --shared_.inMatch;
    p.step = p.client->LeaveRoom() ? Player::Step::Leaving : Player::Step::Lobby;
    p.lobbyAsked = false;
  }

  void Drive(Player& p, double now) {
    if (p.step == Player::Step::Lost) return;
    p.client->Poll(now);
    while (std::optional<net::Event> event = p.client->NextEvent()) Take(p, *event, now);
    if (p.step == Player::Step::Lost) return;
    const net::State state = p.client->state();
    if (p.step == Player::Step::Lobby) {
      if (state == net::State::ConnectedToServer && !p.lobbyAsked) p.lobbyAsked = p.client->JoinLobby();
      if (state == net::State::InLobby) Press(p, now);
    } else if (p.step == Player::Step::Retrying && now >= p.retryAt) {
      int tries = p.tries;
      Press(p, now);
      p.tries = tries;
    } else if (p.step == Player::Step::Waiting && now - p.aloneSince > kAloneSeconds) {
      EndMatch(p);
    } else if (p.step == Player::Step::Playing) {
      Play(p, now);
    }
  }

  void Take(Player& p, const net::Event& event, double now) {
    if (const auto* changed = std::get_if<net::StateChanged>(&event)) {
      if (changed->state == net::State::ConnectedToServer && changed->previous == net::State::Connecting)
        ++shared_.connected;
      if (changed->state == net::State::ConnectedToServer && p.step == Player::Step::Leaving)
        p.step = Player::Step::Lobby;
      bool asked = p.step == Player::Step::Pressed || p.step == Player::Step::Creating;
      if (changed->state == net::State::InRoom && asked) {
        if (p.client->room()->members.size() >= 2) {
          Matched(p, now);
        } else {
          p.step = Player::Step::Waiting;
          p.aloneSince = now;
        }
      }
      if (changed->state == net::State::Disconnected) {
        if (p.step == Player::Step::Playing) --shared_.inMatch;
        if (changed->previous != net::State::Connecting) --shared_.connected;
        p.step = Player::Step::Lost;
        ++shared_.lost;
        ++shared_.lostBy[static_cast<int>(changed->reason)];
      }
    } else if (const auto* failed = std::get_if<net::OperationFailed>(&event)) {
      if (failed->operation == wire::Operation::JoinRandomRoom) {
        if (++p.tries < kRandomJoinTries) {
          p.step = Player::Step::Retrying;
          p.retryAt = now + Uniform(kRetryMinSeconds, kRetryMaxSeconds);
        } else {
          Create(p);
        }
      } else if (failed->operation == wire::Operation::CreateRoom) {
        // Another room has the drawn code (or the server has no room left): draw again.
        Create(p);
      }
    } else if (std::holds_alternative<net::MemberJoined>(event) && p.step == Player::Step::Waiting) {
      Matched(p, now);
    } else if (std::holds_alternative<net::MemberLeft>(event) && p.step == Player::Step::Playing) {
      EndMatch(p);  // the opponent went: the match is over for this one too
    } else if (std::holds_alternative<net::CallReceived>(event)) {
      ++shared_.callsReceived;
    } else if (std::holds_alternative<net::PoseReceived>(event)) {
      ++shared_.posesReceived;
    } else if (const auto* made = std::get_if<net::Instantiated>(&event); made && made->mine) {
      p.kite = made->view;
      p.stream.Begin(now, random_);
      p.nextFightAt = now + Uniform(1, 1 + kFightEverySeconds);
    } else if (const auto* outcome = std::get_if<net::FightOutcome>(&event);
               outcome && p.step == Player::Step::Playing) {
      if (p.client->IsMaster()) ++shared_.fightsDecided;
      if (outcome->winner == p.client->localActor()) p.client->SetPlayerProperties({{"score", ++p.score}});
    }
  }

  void Play(Player& p, double now) {
    if (now >= p.matchEndsAt) return EndMatch(p);
    if (p.kite == 0) return;
    p.stream.Send(*p.client, p.kite, now, shared_.posesSent, shared_.callsSent);
    // The master's string is the one entered, once the opponent's kite is there too.
    const net::Room* room = p.client->room();
    if (p.client->IsMaster() && room && room->members.size() >= 2 && now >= p.nextFightAt) {
      for (const net::Member& m : room->members)
        if (m.actor != p.client->localActor()) p.client->SendFightContact(m.actor);
      p.nextFightAt = now + kFightEverySeconds;
    }
  }

  Shared& shared_;
  std::vector<Address> servers_;
  std::vector<Player> players_;
  std::vector<size_t> index_;  // each player's number among all generators'
  double matchSeconds_;
  std::mt19937 random_;
  size_t started_ = 0;
  std::atomic<size_t> target_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A generator process: `players` of the whole count (numbered from `first`, every `stride`-th),
// started as its shared target rises, until told to stop.
[[noreturn]] void Generate(Shared& shared, const std::vector<Address>& servers, size_t players, size_t first,
                           size_t stride, size_t threads, double matchSeconds) {
  std::vector<std::unique_ptr<Worker>> workers;
  for (size_t w = 0; w < threads; ++w)
    workers.push_back(std::make_unique<Worker>(shared, servers, (players - w + threads - 1) / threads,
                                               first + w * stride, stride * threads, matchSeconds,
                                               static_cast<unsigned>(first * 7919 + w)));
  while (!shared.stop) {
    size_t target = shared.target;
    for (size_t w = 0; w < threads; ++w) workers[w]->SetTarget((target - std::min(target, w) + threads - 1) / threads);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  workers.clear();
  _exit(0);
}

std::vector<Address> ParseServers(const std::string& text) {
  std::vector<Address> servers;
  std::stringstream list(text);
  for (std::string item; std::getline(list, item, ',');) {
    size_t colon = item.rfind(':');
    if (colon == std::string::npos) continue;
    std::string host = item.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    servers.push_back({host, static_cast<uint16_t>(std::strtoul(item.c_str() + colon + 1, nullptr, 10))});
  }
  return servers;
}

// The probe's client speaks IPv4 only, so the servers are IPv4 loopback ones.
bool Loopback(const std::string& host) { return host.starts_with("127."); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> steps = {4000, 8000, 12000, 16000, 20000};
  size_t spawn = 5, processes = 4, threads = 2;
  double stepSeconds = 10.0, matchSeconds = 120.0;  // Chosen: the game's quick match lasts two minutes
  std::vector<Address> servers;
  bool sharedLobby = false;
  for (int k = 1; k < argc; ++k) {
    std::string option = argv[k];
    if (option == "--shared-lobby") {
      sharedLobby = true;
      continue;
    }
    if (k + 1 >= argc) break;
    std::string value = argv[++k];
    if (option == "--steps") steps = bench::ParseSteps(value);
    if (option == "--spawn") spawn = std::max<size_t>(1, std::strtoul(value.c_str(), nullptr, 10));
    if (option == "--servers") servers = ParseServers(value);
    if (option == "--processes") processes = std::max<size_t>(1, std::strtoul(value.c_str(), nullptr, 10));
    if (option == "--threads") threads = std::max<size_t>(1, std::strtoul(value.c_str(), nullptr, 10));
    if (option == "--step-seconds") stepSeconds = std::max(1.0, std::atof(value.c_str()));
    if (option == "--match-seconds") matchSeconds = std::max(5.0, std::atof(value.c_str()));
  }
  if (steps.empty()) {
    std::fprintf(stderr, "bench_load: no step of at least two players\n");
    return 2;
  }
  for (const Address& a : servers)
    if (!Loopback(a.host) || a.port == 0) {
      std::fprintf(stderr, "bench_load: %s:%u is not a loopback server\n", a.host.c_str(), a.port);
      return 2;
    }
  size_t perProcess = (steps.back() + processes - 1) / processes;
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < perProcess + 256) {
    std::fprintf(stderr, "bench_load: %zu players a process need more open files than the limit of %llu; "
                 "add processes\n", perProcess, static_cast<unsigned long long>(files.rlim_cur));
    return 2;
  }

  enet_initialize();
  // Spawned servers take their share of players, the probe and headroom; the probe samples
  // 200 calls a second, above the default rate limit.
  std::vector<std::unique_ptr<server::testing::ServerProcess>> spawned;
  std::unique_ptr<server::testing::RedisProcess> redis;
  if (servers.empty() && sharedLobby) {
    redis = std::make_unique<server::testing::RedisProcess>();
    if (redis->port() == 0) {
      std::fprintf(stderr, "bench_load: redis-server did not start\n");
      return 1;
    }
  }
  if (servers.empty()) {
    // A shared lobby places rooms by load, so a process holds about its share of the players,
    // and in a burst up to twice as many again on their way from one lobby to another (a
    // process at its limit refuses them: placement does not know the limits). Every peer
    // slot costs the transport a visit each turn, so slots are not free.
    size_t fair = (steps.back() + spawn - 1) / spawn;
    size_t share = (sharedLobby ? 3 * fair + 64 : fair) + 16;
    for (size_t s = 0; s < spawn; ++s) {
      std::vector<std::string> args = {"--max-clients", std::to_string(std::min<size_t>(share, 4000)), "--max-rooms",
                                       std::to_string(share), "--messages-per-second", "1000", "--message-burst",
                                       "1000"};
      if (redis) args.insert(args.end(), {"--redis", redis->Address()});
      spawned.push_back(std::make_unique<server::testing::ServerProcess>(args));
      if (spawned.back()->port() == 0) {
        std::fprintf(stderr, "bench_load: kite-server did not start:\n%s", spawned.back()->Log().c_str());
        return 1;
      }
      servers.push_back({"127.0.0.1", spawned.back()->port()});
    }
  }
  bench::EchoHost echo;
  if (echo.port() == 0) {
    std::fprintf(stderr, "bench_load: the echo host did not start\n");
    return 1;
  }

  std::vector<Shared*> generators;
  std::vector<pid_t> children;
  for (size_t g = 0; g < processes; ++g) {
    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return 1;
    generators.push_back(new (memory) Shared);
    pid_t child = fork();
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      Generate(*generators.back(), servers, perProcess, g, processes, threads, matchSeconds);
    }
    children.push_back(child);
  }
  auto stopGenerators = [&] {
    for (Shared* g : generators) g->stop = true;
    for (pid_t child : children) {
      double until = Seconds() + 10;
      while (waitpid(child, nullptr, WNOHANG) == 0 && Seconds() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitpid(child, nullptr, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
      }
    }
  };

  std::printf("kite-server load: %zu server processes%s, %zu generator processes of %zu threads; quick matches of "
              "%.0f s, each player 20 poses and 5 taps a second, a fight every %.0f s a room; %.0f s a step\n\n",
              servers.size(), spawned.empty() ? " (given)" : redis ? " (spawned, one lobby on Redis)" : " (spawned, each its own lobby)", processes, threads,
              matchSeconds, kFightEverySeconds, stepSeconds);
  std::printf("%8s %8s %12s %11s %6s %9s %9s %11s %12s %12s %11s %12s %9s %9s %7s %s\n", "players", "in match",
              "relay p99 us", "echo p99 us", "ratio", "match med", "match p99", "server CPU%", "CPU%/1000 pl",
              "MiB/1000 pl", "gen CPU%", "gen MiB/1000", "calls ok", "poses ok", "late", "held");
  size_t largestHeld = 0;
  bool firstConnected = false;
  auto cpuOf = [](const std::vector<pid_t>& pids) {
    double total = 0;
    for (pid_t pid : pids) total += CpuSeconds(pid);
    return total;
  };
  auto memoryOf = [](const std::vector<pid_t>& pids) {
    double total = 0;
    for (pid_t pid : pids) total += ResidentBytes(pid);
    return total;
  };
  std::vector<pid_t> serverPids;
  for (const auto& s : spawned) serverPids.push_back(s->pid());

  for (size_t s = 0; s < steps.size(); ++s) {
    size_t players = steps[s];
    for (size_t g = 0; g < processes; ++g)
      generators[g]->target = (players - std::min(players, g) + processes - 1) / processes;
    double settleBy = Seconds() + kSettleSeconds;
    const Totals stepStart = Sum(generators);
    Totals now = stepStart;
    auto settled = [&] {
      return now.lost > 0 || (now.connected >= static_cast<int64_t>(players) &&
                              static_cast<double>(now.inMatch) >= kInMatchToMeasure * static_cast<double>(players));
    };
    while (!settled() && Seconds() < settleBy) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      now = Sum(generators);
    }
    if (now.connected < static_cast<int64_t>(players)) {
      std::printf("%8zu not held: %lld of %zu connected, %lld lost (%s)\n", players,
                  static_cast<long long>(now.connected), players, static_cast<long long>(now.lost),
                  now.LostReasons().c_str());
      break;
    }
    firstConnected = true;

    std::vector<std::unique_ptr<bench::RelayProbe>> probes;
    for (size_t k = 0; k < servers.size(); ++k) {
      probes.push_back(std::make_unique<bench::RelayProbe>(servers[k].port, echo.port(),
                                                           "probe " + std::to_string(s) + "/" + std::to_string(k)));
      if (!probes.back()->ready()) break;
    }
    if (!probes.back()->ready()) {
      std::printf("%8zu not held: the probe failed: %s\n", players, probes.back()->error().c_str());
      break;
    }
    std::vector<double> relay, baseline;
    size_t probesLost = 0;
    double serverCpu = cpuOf(serverPids), generatorCpu = cpuOf(children), start = Seconds();
    Totals before = Sum(generators);
    for (size_t n = 0; Seconds() < start + stepSeconds; ++n) {
      double relayUs = 0, echoUs = 0;
      if (probes[n % probes.size()]->Sample(relayUs, echoUs)) {
        relay.push_back(relayUs);
        baseline.push_back(echoUs);
      } else {
        ++probesLost;
      }
      double wait = start + static_cast<double>(n + 1) * kProbeSampleSeconds - Seconds();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    Totals after = Sum(generators);
    double elapsed = Seconds() - start;
    double serverPercent = 100 * (cpuOf(serverPids) - serverCpu) / elapsed;
    double generatorPercent = 100 * (cpuOf(children) - generatorCpu) / elapsed;
    double perThousand = 1000.0 / static_cast<double>(players), mib = 1024.0 * 1024.0;
    double relayP99 = bench::Percentile(relay, 0.99), echoP99 = bench::Percentile(baseline, 0.99);
    double calls = Ratio(after.callsReceived - before.callsReceived, after.callsSent - before.callsSent);
    double poses = Ratio(after.posesReceived - before.posesReceived, after.posesSent - before.posesSent);
    double connected = Ratio(static_cast<uint64_t>(after.connected), players);
    bool held = after.lost == 0 && probesLost == 0 && connected >= kConnectedToHold && calls >= kCallsDeliveredToHold &&
                echoP99 > 0 && relayP99 < kHeldLatencyRatio * echoP99;
    char serverColumns[64] = "           -            -            -";  // servers not ours to read
    if (!spawned.empty())
      std::snprintf(serverColumns, sizeof serverColumns, "%12.1f %12.1f %12.1f", serverPercent,
                    serverPercent * perThousand, memoryOf(serverPids) / mib * perThousand);
    std::printf("%8zu %7.1f%% %12.1f %11.1f %6.2f %7.0fms %7.0fms %s %11.1f %12.1f %8.1f%% %8.1f%% %6.1f%% %s", players,
                100 * Ratio(static_cast<uint64_t>(after.inMatch), players), relayP99, echoP99,
                echoP99 > 0 ? relayP99 / echoP99 : 0.0, MatchPercentile(stepStart, after, 0.5),
                MatchPercentile(stepStart, after, 0.99), serverColumns, generatorPercent,
                memoryOf(children) / mib * perThousand, 100 * calls, 100 * poses,
                100 * Ratio(after.lateSlices - before.lateSlices, after.slices - before.slices), held ? "yes" : "no");
    if (after.lost) std::printf(" (%lld lost: %s)", static_cast<long long>(after.lost), after.LostReasons().c_str());
    if (probesLost) std::printf(" (%zu probes lost)", probesLost);
    std::printf(" [%llu quick matches]\n", static_cast<unsigned long long>(after.matches - stepStart.matches));
    std::fflush(stdout);
    if (held) largestHeld = players;
  }
  stopGenerators();
  std::printf("\nlargest count held across %zu servers with relay p99 under %.0fx the raw ENet echo: %zu players\n",
              servers.size(), kHeldLatencyRatio, largestHeld);
  return firstConnected ? 0 : 1;
}
