// The scene every fault test plays: a server namespace running kite-server and a client
// namespace holding two players of the client library, joined by a link the test spoils;
// then a room formed by code and reliable calls exchanged both ways.
//
// Chosen: the players live in this test process, their sockets opened inside the client
// namespace (InNamespace around Connect), so the test drives them directly and needs no
// second program; kite-server runs in its own namespace as a real process.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "netfault/netns.h"
#include "platform/net/client.h"

namespace kite::netfault {

constexpr char kServerAddress[] = "10.213.0.1";
constexpr char kClientAddress[] = "10.213.0.2";
constexpr char kPrefix[] = "/24";
// Chosen: generous next to the link's faults, still bounded; ENet resends what is lost.
constexpr double kFaultWaitSeconds = 20.0;
// Chosen: under heavy loss ENet's doubling resend interval can leave one reliable message
// unanswered past the game's 5 s, so the fault tests give the link this long at both ends
// unless a test is about the link dropping; what they test is that the room forms and the
// calls arrive, in order, through the loss.
constexpr double kPeerTimeoutSeconds = 20.0;

// One player: a client and what it was delivered.
struct Player {
  std::string name;
  std::unique_ptr<net::Client> client;
  std::vector<net::CallReceived> calls;  // from the other members, in delivery order
  std::vector<int32_t> joined;           // actors of MemberJoined
  std::vector<net::OperationFailed> failures;
  std::vector<net::Event> events;  // everything delivered, in order
  std::vector<std::string> log;

  void Pump(double now);
};

// A player's namespace of its own reaches the server's through a second veth pair, so that
// it alone can be cut off.
constexpr char kServerSecondAddress[] = "10.214.0.1";
constexpr char kOwnNamespaceAddress[] = "10.214.0.2";

// nftables rules (a table's body) that drop `percent` of UDP packets at random both ways.
std::string LossRules(int percent);
// nftables rules that drop everything to and from `address`.
std::string CutRules(const std::string& address);

class FaultTest : public ::testing::Test {
 protected:
  // Makes both namespaces (skipping the test where that cannot be done); the link between
  // them is the test's to build.
  void SetUp() override;

  // Gives `device` kServerAddress in the server namespace and kClientAddress in the client
  // one, and brings both up.
  ::testing::AssertionResult AddressBothEnds(const std::string& device);
  // Joins the namespaces through vde switches and a wirefilter that delays each direction by
  // `delayMs` +/- `jitterMs` (tap interfaces kf0, addressed); the processes go with the test.
  ::testing::AssertionResult BuildDelayedLink(int delayMs, int jitterMs);
  // Joins the client namespace to the server's by a veth pair (kf0 at both ends), addressed
  // as AddressBothEnds does; the pair is `directLink`.
  ::testing::AssertionResult BuildDirectLink();
  // Makes `ownNs`, a namespace for one player alone, and joins it to the server namespace by
  // `ownLink` (kf1 there, kf0 in `ownNs`), addressed kServerSecondAddress and
  // kOwnNamespaceAddress, with a route to kServerAddress.
  ::testing::AssertionResult BuildOwnNamespace();
  // Fails where nft, which spoils and cuts the links, is not installed.
  static ::testing::AssertionResult NftInstalled();
  // Drops `percent` of the UDP packets both ways in the server namespace (LossRules); the
  // table is `loss`.
  ::testing::AssertionResult DropPackets(int percent);
  // `loss` has dropped at least one packet.
  ::testing::AssertionResult LossApplied() const;
  // Starts kite-server in the server namespace on kServerAddress and waits for its port.
  void StartServer(const std::vector<std::string>& extraArgs = {});
  // Adds a player connected from the client namespace (or `from`) and waits for the server's
  // welcome.
  Player& AddPlayer(const std::string& nickname, double peerTimeoutSeconds = kPeerTimeoutSeconds,
                    const Namespace* from = nullptr);
  // Polls every player until `done` holds or `seconds` of wall-clock time pass.
  bool PumpUntil(const std::function<bool()>& done, double seconds = kFaultWaitSeconds);

  // A private room's code, different for every test process.
  static std::string RoomCode();
  // a creates an invisible room named `code`, b joins it by that name.
  ::testing::AssertionResult FormRoomByCode(Player& a, Player& b, const std::string& code);
  // Each sends `count` numbered calls to the other; both must get all of them, in order.
  ::testing::AssertionResult ExchangeCallsInOrder(Player& a, Player& b, int count);

  // What the server and the players said, for a failure message.
  std::string Logs() const;

  std::unique_ptr<Namespace> serverNs, clientNs;
  std::unique_ptr<TempDir> switchSockets;
  std::vector<std::unique_ptr<Process>> linkProcesses;  // switches and the wire, stopped first
  std::unique_ptr<Process> server;
  uint16_t port = 0;
  std::vector<std::unique_ptr<Player>> players;
  // Declared last so they go before the server and the players, as a test's own would.
  std::unique_ptr<VethPair> directLink;
  std::unique_ptr<Namespace> ownNs;
  std::unique_ptr<VethPair> ownLink;
  std::unique_ptr<NftTable> loss;
};

}  // namespace kite::netfault
