#include "netfault/fault_fixture.h"

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>
#include <tuple>

#include <unistd.h>

namespace kite::netfault {

namespace {

constexpr double kStartSeconds = 10.0;
constexpr auto kPumpInterval = std::chrono::microseconds(500);
// Chosen: a numbered float fits SendStartTime's range and stays exact to 2^24, so the
// receiver can tell order, gaps and duplicates.
constexpr char kNumberedCall[] = "SendStartTime";
constexpr double kCallSpacingSeconds = 0.02;  // 50 a second: inside the server's rate limit
// Chosen: ENet resends a lost handshake after half a second, then doubling; at 15 % loss each
// way a handshake plus greeting can take longer than the game's 5 s, so the players wait longer.
constexpr double kConnectTimeoutSeconds = 15.0;

}  // namespace

std::string LossRules(int percent) {
  std::string drop = "meta l4proto udp numgen random mod 100 < " + std::to_string(percent);
  drop += " counter name dropped drop; }\n";
  std::string rules = "counter dropped {}\n";
  rules += "chain in { type filter hook input priority 0; policy accept; " + drop;
  rules += "chain out { type filter hook output priority 0; policy accept; " + drop;
  return rules;
}

std::string CutRules(const std::string& address) {
  return "chain in { type filter hook input priority 0; policy accept; ip saddr " + address + " drop; }\n" +
         "chain out { type filter hook output priority 0; policy accept; ip daddr " + address + " drop; }\n";
}

void Player::Pump(double now) {
  client->Poll(now);
  while (std::optional<net::Event> event = client->NextEvent()) {
    if (const auto* call = std::get_if<net::CallReceived>(&*event); call && call->sender != client->localActor())
      calls.push_back(*call);
    if (const auto* member = std::get_if<net::MemberJoined>(&*event)) joined.push_back(member->actor);
    if (const auto* failure = std::get_if<net::OperationFailed>(&*event)) failures.push_back(*failure);
    events.push_back(std::move(*event));
  }
}

void FaultTest::SetUp() {
  if (std::optional<std::string> why = FaultsUnavailable()) GTEST_SKIP() << "network fault tests skipped: " << *why;
  serverNs = std::make_unique<Namespace>(UniqueName("srv"));
  if (!serverNs->ok()) GTEST_SKIP() << "network fault tests skipped: " << serverNs->error();
  clientNs = std::make_unique<Namespace>(UniqueName("cli"));
  ASSERT_TRUE(clientNs->ok()) << clientNs->error();
}

::testing::AssertionResult FaultTest::AddressBothEnds(const std::string& device) {
  for (auto [ns, address] : {std::pair{serverNs.get(), kServerAddress}, std::pair{clientNs.get(), kClientAddress}}) {
    CommandResult added = ns->Exec({"ip", "addr", "add", std::string(address) + kPrefix, "dev", device});
    if (!added.ok) return ::testing::AssertionFailure() << "address of " << device << ": " << added.output;
    CommandResult up = ns->Exec({"ip", "link", "set", device, "up"});
    if (!up.ok) return ::testing::AssertionFailure() << device << " up: " << up.output;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FaultTest::BuildDelayedLink(int delayMs, int jitterMs) {
  if (std::optional<std::string> missing = MissingProgram({"vde_switch", "wirefilter"}))
    return ::testing::AssertionFailure() << *missing << " is not installed (scripts/setup installs vde2)";
  switchSockets = std::make_unique<TempDir>();
  if (switchSockets->path().empty()) return ::testing::AssertionFailure() << "no temporary directory";
  std::string serverSwitch = switchSockets->path() + "/server", clientSwitch = switchSockets->path() + "/clients";
  for (auto [ns, dir] : {std::pair{serverNs.get(), serverSwitch}, std::pair{clientNs.get(), clientSwitch}}) {
    linkProcesses.push_back(std::make_unique<Process>(ns->name(), std::vector<std::string>{"vde_switch", "-s", dir, "-t", "kf0"}));
    double deadline = WallSeconds() + kStartSeconds;
    while (!std::filesystem::exists(dir + "/ctl") && WallSeconds() < deadline && linkProcesses.back()->Running())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!linkProcesses.back()->Running())
      return ::testing::AssertionFailure() << "vde_switch: " << linkProcesses.back()->Log();
  }
  std::string delay = std::to_string(delayMs) + "+" + std::to_string(jitterMs);
  linkProcesses.push_back(
      std::make_unique<Process>("", std::vector<std::string>{"wirefilter", "-v", serverSwitch + ":" + clientSwitch, "-d", delay}));
  if (!linkProcesses.back()->WaitForLog("starting", kStartSeconds))
    return ::testing::AssertionFailure() << "wirefilter: " << linkProcesses.back()->Log();
  return AddressBothEnds("kf0");
}

::testing::AssertionResult FaultTest::BuildDirectLink() {
  directLink = std::make_unique<VethPair>(*serverNs, "kf0", *clientNs, "kf0");
  if (!directLink->ok()) return ::testing::AssertionFailure() << directLink->error();
  return AddressBothEnds("kf0");
}

::testing::AssertionResult FaultTest::BuildOwnNamespace() {
  ownNs = std::make_unique<Namespace>(UniqueName("bil"));
  if (!ownNs->ok()) return ::testing::AssertionFailure() << ownNs->error();
  const Namespace& ns = *ownNs;
  ownLink = std::make_unique<VethPair>(*serverNs, "kf1", ns, "kf0");
  if (!ownLink->ok()) return ::testing::AssertionFailure() << ownLink->error();
  for (auto [at, device, address] : {std::tuple{static_cast<const Namespace*>(serverNs.get()), "kf1", kServerSecondAddress},
                                     std::tuple{&ns, "kf0", kOwnNamespaceAddress}}) {
    CommandResult added = at->Exec({"ip", "addr", "add", std::string(address) + kPrefix, "dev", device});
    if (!added.ok) return ::testing::AssertionFailure() << added.output;
    CommandResult up = at->Exec({"ip", "link", "set", device, "up"});
    if (!up.ok) return ::testing::AssertionFailure() << up.output;
  }
  CommandResult route = ns.Exec({"ip", "route", "add", std::string(kServerAddress) + "/32", "via", kServerSecondAddress});
  if (!route.ok) return ::testing::AssertionFailure() << route.output;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FaultTest::NftInstalled() {
  if (std::optional<std::string> missing = MissingProgram({"nft"}))
    return ::testing::AssertionFailure() << *missing << " is not installed (scripts/setup installs it)";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FaultTest::DropPackets(int percent) {
  loss = std::make_unique<NftTable>(*serverNs, "kfault", LossRules(percent));
  if (!loss->ok()) return ::testing::AssertionFailure() << loss->error();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FaultTest::LossApplied() const {
  std::optional<long> dropped = loss ? loss->CounterPackets("dropped") : std::nullopt;
  if (!dropped) return ::testing::AssertionFailure() << "the drop counter could not be read";
  if (*dropped <= 0) return ::testing::AssertionFailure() << "no packet was dropped: the loss never applied";
  return ::testing::AssertionSuccess();
}

void FaultTest::StartServer(const std::vector<std::string>& extraArgs) {
  std::vector<std::string> args = {KITE_SERVER_BINARY, "--host", kServerAddress, "--port", "0", "--peer-timeout",
                                   std::to_string(int(kPeerTimeoutSeconds))};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  server = std::make_unique<Process>(serverNs->name(), args);
  ASSERT_TRUE(server->WaitForLog("listening on", kStartSeconds)) << "kite-server did not start: " << server->Log();
  std::smatch match;
  std::string log = server->Log();
  ASSERT_TRUE(std::regex_search(log, match, std::regex(R"(listening on \S+ port (\d+))"))) << log;
  port = static_cast<uint16_t>(std::stoi(match[1]));
}

Player& FaultTest::AddPlayer(const std::string& nickname, double peerTimeoutSeconds, const Namespace* from) {
  players.push_back(std::make_unique<Player>());
  Player& p = *players.back();
  p.name = nickname;
  net::Settings settings;
  settings.host = kServerAddress;
  settings.port = port;
  settings.gameVersion = "1.0";
  settings.nickname = nickname;
  settings.connectTimeoutSeconds = kConnectTimeoutSeconds;
  settings.peerTimeoutSeconds = peerTimeoutSeconds;
  settings.log = [&p](const std::string& line) { p.log.push_back(line); };
  p.client = std::make_unique<net::Client>(settings);
  {
    const Namespace& ns = from ? *from : *clientNs;
    InNamespace inClients(ns);
    EXPECT_TRUE(inClients.ok()) << "cannot enter " << ns.name();
    EXPECT_TRUE(p.client->Connect(WallSeconds())) << nickname;
  }
  PumpUntil([&] { return p.client->state() != net::State::Connecting; });
  EXPECT_EQ(p.client->state(), net::State::ConnectedToServer) << nickname << " was not welcomed; " << Logs();
  return p;
}

bool FaultTest::PumpUntil(const std::function<bool()>& done, double seconds) {
  double deadline = WallSeconds() + seconds;
  while (!done()) {
    if (WallSeconds() > deadline) return false;
    for (const std::unique_ptr<Player>& p : players) p->Pump(WallSeconds());
    std::this_thread::sleep_for(kPumpInterval);
  }
  return true;
}

std::string FaultTest::RoomCode() {
  std::string code = "K";
  code += std::to_string(getpid() % 100000);
  return code;
}

::testing::AssertionResult FaultTest::FormRoomByCode(Player& a, Player& b, const std::string& code) {
  net::RoomOptions options;
  options.name = code;
  options.visible = false;
  if (!a.client->CreateRoom(options)) return ::testing::AssertionFailure() << a.name << " could not ask for a room";
  if (!PumpUntil([&] { return a.client->state() == net::State::InRoom || !a.failures.empty(); }) ||
      !a.failures.empty())
    return ::testing::AssertionFailure() << a.name << " did not get room " << code << "; " << Logs();
  if (!b.client->JoinRoom(code)) return ::testing::AssertionFailure() << b.name << " could not ask to join";
  if (!PumpUntil([&] { return (b.client->state() == net::State::InRoom && !a.joined.empty()) || !b.failures.empty(); }) ||
      !b.failures.empty())
    return ::testing::AssertionFailure() << b.name << " did not join " << code << " by its name; " << Logs();
  if (a.joined.front() != b.client->localActor() || b.client->room()->members.size() != 2)
    return ::testing::AssertionFailure() << "the two do not see the same room";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FaultTest::ExchangeCallsInOrder(Player& a, Player& b, int count) {
  double nextAt = WallSeconds();
  for (int k = 0; k < count; ++k) {
    for (Player* p : {&a, &b})
      if (!p->client->SendCall(wire::kMatchViewId, kNumberedCall, wire::Target::All, {static_cast<float>(k)}))
        return ::testing::AssertionFailure() << p->name << " could not send call " << k;
    nextAt += kCallSpacingSeconds;
    PumpUntil([&] { return WallSeconds() >= nextAt; });
  }
  auto allArrived = [&] { return a.calls.size() >= static_cast<size_t>(count) && b.calls.size() >= static_cast<size_t>(count); };
  if (!PumpUntil(allArrived))
    return ::testing::AssertionFailure() << "calls lost: " << a.name << " got " << a.calls.size() << ", " << b.name
                                         << " got " << b.calls.size() << " of " << count << "; " << Logs();
  for (Player* p : {&a, &b}) {
    if (p->calls.size() != static_cast<size_t>(count))
      return ::testing::AssertionFailure() << p->name << " got " << p->calls.size() << " calls for " << count << " sent";
    for (int k = 0; k < count; ++k) {
      const net::CallReceived& call = p->calls[k];
      const float* number = call.args.size() == 1 ? std::get_if<float>(&call.args[0]) : nullptr;
      if (call.call != kNumberedCall || !number || *number != static_cast<float>(k))
        return ::testing::AssertionFailure() << p->name << "'s call " << k << " is "
                                             << (number ? std::to_string(*number) : call.call) << ": out of order";
    }
  }
  return ::testing::AssertionSuccess();
}

std::string FaultTest::Logs() const {
  std::string text = "\nkite-server:\n" + (server ? server->Log() : std::string("(not started)"));
  for (const std::unique_ptr<Player>& p : players) {
    text += p->name + ": state " + net::StateName(p->client->state()) + ", end " +
            net::EndReasonName(p->client->endReason()) + "\n";
    for (const std::string& line : p->log) text += "  " + line + "\n";
  }
  return text;
}

}  // namespace kite::netfault
