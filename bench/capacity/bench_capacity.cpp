// How many players one kite-server process holds. Simulated players of the client library,
// many per process (a few threads, each polling its share; the library has no process-wide
// state), meet in rooms of two on the loopback, and each plays a match's traffic: 20 poses a
// second of its kite beside its opponent's, 5 taps a second as SendKhech_Dhil_Data calls (let-out
// rising by the tap step, then back to rest, as a drumming hand), and every few seconds the
// room's creator reports a string contact, which the arbiter checks against the poses, decides
// two seconds later and announces to both. The count ramps up in steps; once every player of a
// step streams, the step is measured for a while:
//
//   relay p99   the relay probe of bench/relay (a call relayed by the loaded server, timed
//               alternately with the same packet echoed by a raw ENet host: the baseline)
//   server CPU  utime + stime of the kite-server process (/proc/<pid>/stat) over the window,
//               in percent of one core, and that per 1,000 players
//   delivery    calls and poses that arrived against those sent in the window; fights: the
//               contacts reported whose outcome came back before the room's next report
//   generator   the CPU of this process and the share of its slices that ran late (when
//               they are many, the players, not the server, set the pace)
//   rcvbuf      UDP datagrams the machine dropped for a full socket buffer in the window
//               (/proc/net/snmp; any program's, but a saturated server's show here first)
//
// A step holds when every player is in its room and streaming, none was lost, the calls
// arrived and the relay p99 is under twice the baseline's. The ramp goes on through a step
// that does not hold (its figures show how far off it is) and stops at one whose players
// cannot all stream; the largest count held is printed. Nothing here asserts on speed; the
// exit status is 1 when not even the first step's players could all stream.
//
//   bench_capacity [--steps 500,1000,2000,3000,4000] [--step-seconds S] [--threads N]
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/client.h"
#include "frame_slices.h"
#include "match_stream.h"
#include "process_stats.h"
#include "relay_probe.h"
#include "server_process.h"

namespace {

using namespace kite;
using bench::CpuSeconds;
using bench::Ratio;
using bench::Seconds;

// Chosen: each worker starts at most one room a frame (with four workers, 480 players a
// second), so a step's handshakes arrive as a stream: a burst overflows the server's socket
// buffer and the lost handshakes outlast the client's connect time-out.
constexpr size_t kRoomsStartedPerFrame = 1;
constexpr int kEndReasons = 5;  // the values of net::EndReason
constexpr double kSettleSeconds = 30.0;        // a step's players must all stream within this
constexpr double kProbeSampleSeconds = 0.005;  // Chosen: 200 probe samples a second
constexpr double kHeldLatencyRatio = 2.0;
constexpr double kCallsDeliveredToHold = 0.99;  // calls are reliable: all but those in flight
// Chosen: a fight every six seconds a room: two seconds of fight, four of flying between.
constexpr double kFightEverySeconds = 6.0;

struct Counters {
  std::atomic<uint64_t> callsSent{0}, callsReceived{0}, posesSent{0}, posesReceived{0};
  std::atomic<uint64_t> fightsDecided{0}, fightsMissed{0};
  std::atomic<int64_t> streaming{0}, lost{0};
  std::atomic<uint64_t> lostBy[kEndReasons]{};  // by net::EndReason
  std::atomic<uint64_t> slices{0}, lateSlices{0};  // slices polled; those that overran their time
};

struct Totals {
  uint64_t callsSent = 0, callsReceived = 0, posesSent = 0, posesReceived = 0;
  uint64_t fightsDecided = 0, fightsMissed = 0;
  int64_t streaming = 0, lost = 0;
  uint64_t lostBy[kEndReasons] = {};
  uint64_t slices = 0, lateSlices = 0;

  // "N timed out, M refused" of the players lost, empty when none was.
  std::string LostReasons() const {
    std::string text;
    for (uint8_t r = 0; r < kEndReasons; ++r)
      if (lostBy[r]) text += (text.empty() ? "" : ", ") + std::to_string(lostBy[r]) + " " + net::EndReasonName(net::EndReason{r});
    return text;
  }
};

// One simulated player: connects, meets its partner, instantiates its kite, then streams.
struct Player {
  std::unique_ptr<net::Client> client;
  bool askedRoom = false, askedKite = false, streaming = false, lost = false;
  int32_t kite = 0;
  bench::MatchStream stream;
  double nextFightAt = 0;
  bool awaitingOutcome = false;     // it reported a contact whose outcome has not come yet
};

struct Room {
  std::string name;
  Player creator, joiner;
};

// A thread polling its share of the rooms: the first SetTarget() of them are brought up, in
// order, and kept streaming; nothing is shared with other workers but the counters.
class Worker {
 public:
  Worker(uint16_t port, size_t rooms, size_t first, size_t stride) : port_(port), rooms_(rooms) {
    for (size_t k = 0; k < rooms; ++k) rooms_[k].name = "cap" + std::to_string(first + k * stride);
    thread_ = std::thread([this] { Run(); });
  }
  ~Worker() {
    stop_ = true;
    thread_.join();
  }
  void SetTarget(size_t rooms) { target_ = std::min(rooms, rooms_.size()); }
  const Counters& counters() const { return counters_; }

 private:
  void Run() {
    std::mt19937 random(static_cast<unsigned>(port_ + rooms_.size()));
    for (bench::FrameSlices slices; !stop_;) {
      const size_t slice = slices.slice();
      for (size_t k = slice; k < started_; k += bench::FrameSlices::kSlicesPerFrame)
        Drive(rooms_[k], Seconds(), random);
      for (size_t n = 0; slice == 0 && n < kRoomsStartedPerFrame && started_ < target_; ++n)
        Start(rooms_[started_++], Seconds());
      ++counters_.slices;
      if (!slices.Next()) ++counters_.lateSlices;
    }
  }

  void Start(Room& room, double now) {
    for (Player* p : {&room.creator, &room.joiner}) {
      net::Settings settings;
      settings.port = port_;
      settings.gameVersion = "1.0";
      settings.nickname = room.name;
      p->client = std::make_unique<net::Client>(settings);
      p->client->Connect(now);
    }
  }

  void Drive(Room& room, double now, std::mt19937& random) {
    for (Player* p : {&room.creator, &room.joiner}) Pump(*p, now, random);
    Player& c = room.creator;
    Player& j = room.joiner;
    if (!c.askedRoom && c.client->state() == net::State::ConnectedToServer) {
      net::RoomOptions options;
      options.name = room.name;
      options.visible = false;
      c.askedRoom = c.client->CreateRoom(options);
    }
    if (!j.askedRoom && j.client->state() == net::State::ConnectedToServer && c.client->state() == net::State::InRoom)
      j.askedRoom = j.client->JoinRoom(room.name);
    for (Player* p : {&c, &j}) {
      if (!p->askedKite && p->client->state() == net::State::InRoom)
        p->askedKite = p->client->Instantiate("player_Prefeb", {}, {}) != 0;
      if (p->streaming) p->stream.Send(*p->client, p->kite, now, counters_.posesSent, counters_.callsSent);
    }
    // The creator's string is the one entered, once both kites stream.
    if (c.streaming && j.streaming && now >= c.nextFightAt) {
      if (c.awaitingOutcome) ++counters_.fightsMissed;
      c.awaitingOutcome = c.client->SendFightContact(j.client->localActor());
      c.nextFightAt = std::max(c.nextFightAt + kFightEverySeconds, now);
    }
  }

  void Pump(Player& p, double now, std::mt19937& random) {
    p.client->Poll(now);
    while (std::optional<net::Event> event = p.client->NextEvent()) {
      if (std::holds_alternative<net::CallReceived>(*event)) {
        ++counters_.callsReceived;
      } else if (std::holds_alternative<net::PoseReceived>(*event)) {
        ++counters_.posesReceived;
      } else if (std::holds_alternative<net::FightOutcome>(*event) && p.awaitingOutcome) {
        p.awaitingOutcome = false;
        ++counters_.fightsDecided;
      } else if (const auto* made = std::get_if<net::Instantiated>(&*event); made && made->mine) {
        p.kite = made->view;
        p.streaming = true;
        ++counters_.streaming;
        // Spread the players over the periods, as real ones would be.
        p.stream.Begin(now, random);
        p.nextFightAt = now + std::uniform_real_distribution<double>(1, 1 + kFightEverySeconds)(random);
      } else if (const auto* changed = std::get_if<net::StateChanged>(&*event);
                 changed && changed->state == net::State::Disconnected && !p.lost) {
        p.lost = true;
        ++counters_.lost;
        ++counters_.lostBy[static_cast<int>(changed->reason)];
        if (p.streaming) --counters_.streaming;
        p.streaming = false;
      }
    }
  }

  uint16_t port_;
  std::vector<Room> rooms_;
  size_t started_ = 0;  // rooms_[0, started_) have been started
  std::atomic<size_t> target_{0};
  std::atomic<bool> stop_{false};
  Counters counters_;
  std::thread thread_;
};

Totals Sum(const std::vector<std::unique_ptr<Worker>>& workers) {
  Totals t;
  for (const auto& w : workers) {
    const Counters& c = w->counters();
    t.callsSent += c.callsSent;
    t.callsReceived += c.callsReceived;
    t.posesSent += c.posesSent;
    t.posesReceived += c.posesReceived;
    t.fightsDecided += c.fightsDecided;
    t.fightsMissed += c.fightsMissed;
    t.streaming += c.streaming;
    t.lost += c.lost;
    for (int r = 0; r < kEndReasons; ++r) t.lostBy[r] += c.lostBy[r];
    t.slices += c.slices;
    t.lateSlices += c.lateSlices;
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  // Chosen: steps to 4,000 players, ENet's peer limit per host (4,095) less the probes and headroom.
  std::vector<size_t> steps = {500, 1000, 2000, 3000, 4000};
  double stepSeconds = 5.0;
  size_t threads = 4;  // Chosen: at 4,000 players a worker polls 1,000, well inside its frame
  for (int k = 1; k + 1 < argc; k += 2) {
    if (std::strcmp(argv[k], "--steps") == 0) steps = bench::ParseSteps(argv[k + 1]);
    if (std::strcmp(argv[k], "--step-seconds") == 0) stepSeconds = std::max(1.0, std::atof(argv[k + 1]));
    if (std::strcmp(argv[k], "--threads") == 0) threads = std::max<size_t>(1, std::strtoul(argv[k + 1], nullptr, 10));
  }
  if (steps.empty()) {
    std::fprintf(stderr, "bench_capacity: no step of at least two players\n");
    return 2;
  }
  // Every simulated player has a socket of its own.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < steps.back() + 256) {
    std::fprintf(stderr, "bench_capacity: %zu players need more open files than the limit of %llu\n", steps.back(),
                 static_cast<unsigned long long>(files.rlim_cur));
    return 2;
  }

  enet_initialize();
  size_t rooms = steps.back() / 2;
  // The probes come and go with the steps; the call rate is raised only so that the probe may
  // sample 200 calls a second (the simulated players send 25 messages a second each).
  server::testing::ServerProcess server({"--max-clients", std::to_string(steps.back() + 16), "--max-rooms",
                                         std::to_string(rooms + 16), "--messages-per-second", "1000",
                                         "--message-burst", "1000"});
  if (server.port() == 0) {
    std::fprintf(stderr, "bench_capacity: kite-server did not start:\n%s", server.Log().c_str());
    return 1;
  }
  bench::EchoHost echo;
  if (echo.port() == 0) {
    std::fprintf(stderr, "bench_capacity: the echo host did not start\n");
    return 1;
  }

  std::vector<std::unique_ptr<Worker>> workers;
  for (size_t w = 0; w < threads; ++w)
    workers.push_back(std::make_unique<Worker>(server.port(), (rooms - w + threads - 1) / threads, w, threads));

  std::printf("kite-server capacity: rooms of two, each player 20 poses and 5 taps a second, a fight a room every "
              "%.0f s; %zu generator threads, %.0f s a step\n\n",
              kFightEverySeconds, threads, stepSeconds);
  std::printf("%8s %13s %12s %6s %13s %12s %13s %14s %10s %9s %9s %10s %12s %s\n", "players", "relay p99 us",
              "echo p99 us", "ratio", "relay med us", "server CPU%", "CPU%/1000 pl", "generator CPU%", "late slices",
              "calls ok", "poses ok", "fights ok", "rcvbuf drops", "held");
  size_t largestHeld = 0;
  bool firstStreamed = false;
  for (size_t s = 0; s < steps.size(); ++s) {
    size_t players = steps[s];
    for (size_t w = 0; w < threads; ++w) workers[w]->SetTarget((players / 2 - w + threads - 1) / threads);
    double settleStart = Seconds(), settleCpu = CpuSeconds(server.pid());
    double settleBy = settleStart + kSettleSeconds;
    Totals before = Sum(workers);
    while (before.streaming < static_cast<int64_t>(players) && before.lost == 0 && Seconds() < settleBy) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      before = Sum(workers);
    }
    if (before.streaming < static_cast<int64_t>(players)) {
      std::printf("%8zu not held: %lld of %zu streaming, %lld lost (%s); server CPU %.0f%% meanwhile\n", players,
                  static_cast<long long>(before.streaming), players, static_cast<long long>(before.lost),
                  before.LostReasons().c_str(),
                  100 * (CpuSeconds(server.pid()) - settleCpu) / std::max(1e-3, Seconds() - settleStart));
      break;
    }
    firstStreamed = true;

    bench::RelayProbe probe(server.port(), echo.port(), "probe" + std::to_string(s));
    if (!probe.ready()) {
      std::printf("%8zu not held: the probe failed: %s\n", players, probe.error().c_str());
      break;
    }
    std::vector<double> relay, baseline;
    size_t probesLost = 0;
    const char* lastLost = "";
    double cpuStart = CpuSeconds(server.pid()), generatorStart = CpuSeconds(getpid()), start = Seconds();
    long dropsBefore = bench::UdpReceiveBufferDrops();
    before = Sum(workers);
    for (double nextSample = start; Seconds() < start + stepSeconds; nextSample += kProbeSampleSeconds) {
      double relayUs = 0, echoUs = 0;
      if (probe.Sample(relayUs, echoUs)) {
        relay.push_back(relayUs);
        baseline.push_back(echoUs);
      } else {
        ++probesLost;
        lastLost = probe.lost();
      }
      double wait = nextSample + kProbeSampleSeconds - Seconds();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    Totals after = Sum(workers);
    long drops = bench::UdpReceiveBufferDrops() - dropsBefore;
    double elapsed = Seconds() - start;
    double cpuPercent = 100 * (CpuSeconds(server.pid()) - cpuStart) / elapsed;
    double generatorPercent = 100 * (CpuSeconds(getpid()) - generatorStart) / elapsed;

    double relayP99 = bench::Percentile(relay, 0.99), echoP99 = bench::Percentile(baseline, 0.99);
    double calls = Ratio(after.callsReceived - before.callsReceived, after.callsSent - before.callsSent);
    double poses = Ratio(after.posesReceived - before.posesReceived, after.posesSent - before.posesSent);
    uint64_t decided = after.fightsDecided - before.fightsDecided;
    double fights = Ratio(decided, decided + after.fightsMissed - before.fightsMissed);
    bool held = after.lost == 0 && probesLost == 0 && server.Running() && calls >= kCallsDeliveredToHold &&
                echoP99 > 0 && relayP99 < kHeldLatencyRatio * echoP99;
    std::printf("%8zu %13.1f %12.1f %6.2f %13.1f %12.1f %13.1f %14.1f %10.1f%% %8.1f%% %8.1f%% %9.1f%% %12ld %s", players, relayP99,
                echoP99, echoP99 > 0 ? relayP99 / echoP99 : 0.0, bench::Percentile(relay, 0.5), cpuPercent,
                cpuPercent * 1000 / static_cast<double>(players), generatorPercent,
                100 * Ratio(after.lateSlices - before.lateSlices, after.slices - before.slices), 100 * calls,
                100 * poses, 100 * fights, drops, held ? "yes" : "no");
    if (after.lost) std::printf(" (%lld players lost: %s)", static_cast<long long>(after.lost), after.LostReasons().c_str());
    if (probesLost) std::printf(" (%zu probes lost, the last a %s)", probesLost, lastLost);
    std::printf("\n");
    std::fflush(stdout);
    if (held) largestHeld = players;
  }
  workers.clear();
  std::printf("\nlargest count held with relay p99 under %.0fx the raw ENet echo: %zu players\n", kHeldLatencyRatio,
              largestHeld);
  return firstStreamed ? 0 : 1;
}
