// kite-server: the lobby, rooms, relay and string-fight arbiter of online play.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <vector>

#include "server/accounts/accounts_service.h"
#include "server/accounts/cluster_link.h"
#include "server/accounts/tournament_service.h"
#include "server/cluster/cluster_options.h"
#include "server/cluster/redis_directory.h"
#include "server/network_loop.h"
#include "wire/validate.h"

namespace {
// The one process-wide value: a signal handler can reach nothing else.
std::atomic<bool> stopRequested{false};
// Storing the flag is all that happens in signal context; NetworkLoop::Run reads it at the start
// of each turn and returns, and the shutdown itself runs in main.
void RequestStop(int) { stopRequested.store(true); }

void LogLine(const std::string& line) { std::cerr << "kite-server: " << line << std::endl; }

// The game server's view of the accounts and tournaments running beside it.
class ServiceAccounts : public kite::server::AccountDirectory, public kite::server::CutRecorder {
 public:
  // Both references are borrowed from the accounts service and from main, so this object must not
  // be used after either is gone.
  ServiceAccounts(kite::server::accounts::AccountStore& store, kite::server::accounts::TournamentService& tournaments)
      : store_(store), tournaments_(tournaments) {}
  std::optional<kite::server::AccountId> Authenticate(const std::string& token) override {
    // Wall-clock time, not the seconds since start that the game server counts in, because
    // sessions are judged against the calendar clock.
    std::optional<kite::server::accounts::Account> account = store_.Authenticate(token, std::time(nullptr));
    if (!account) return std::nullopt;
    return account->id;
  }
  // A cut that cannot be stored is logged and dropped here; the fight's outcome has already been
  // broadcast and stands either way.
  void RecordArbitratedCut(kite::server::AccountId account, const std::string& match) override {
    if (!tournaments_.RecordArbitratedCut(account, match))
      LogLine("lost a cut for account " + std::to_string(account) + ": the tournament tables did not take it");
  }

 private:
  kite::server::accounts::AccountStore& store_;
  kite::server::accounts::TournamentService& tournaments_;
};

// The same view of the accounts of another process of the cluster.
class ClusterAccounts : public kite::server::AccountDirectory, public kite::server::CutRecorder {
 public:
  // Implements the same two interfaces as ServiceAccounts, so Server cannot tell whether the
  // accounts live in this process or in another.
  explicit ClusterAccounts(kite::server::accounts::RemoteAccounts& remote) : remote_(remote) {}
  std::optional<kite::server::AccountId> Authenticate(const std::string& token) override {
    return remote_.Authenticate(token);
  }
  void RecordArbitratedCut(kite::server::AccountId account, const std::string& match) override {
    remote_.RecordCut(account, match);
  }

 private:
  kite::server::accounts::RemoteAccounts& remote_;
};
}  // namespace

int main(int argc, char** argv) {
  using namespace kite::server;
  std::string error;
  // The program name is left out. Four option groups read this vector before ParseArguments, which
  // sees what they leave in it, so a new group belongs ahead of that call.
  std::vector<std::string> args(argv + 1, argv + argc);
  accounts::AccountsSettings accountsSettings;
  if (!accounts::TakeAccountsOptions(args, accountsSettings, error)) {
    std::cerr << "kite-server: " << error << "\n" << Usage() << accounts::AccountsUsage();
    return 2;
  }
  accounts::TournamentSettings tournamentSettings;
  if (!accounts::TakeTournamentOptions(args, tournamentSettings, error)) {
    std::cerr << "kite-server: " << error << "\n";
    return 2;
  }
  accounts::AccountsLinkSettings linkSettings;
  if (!accounts::TakeAccountsLinkOptions(args, linkSettings, error)) {
    std::cerr << "kite-server: " << error << "\n";
    return 2;
  }
  cluster::ClusterOptions clusterOptions;
  if (!cluster::TakeClusterOptions(args, clusterOptions, error)) {
    std::cerr << "kite-server: " << error << "\n" << cluster::ClusterUsage();
    return 2;
  }
  std::optional<Settings> settings = ParseArguments(args, error);
  // No settings with an empty error means that the usage text was asked for: it goes to standard
  // output with status 0. With an error, the same text goes to standard error with status 2.
  if (!settings) {
    (error.empty() ? std::cout : std::cerr) << (error.empty() ? "" : "kite-server: " + error + "\n") << Usage()
                                            << accounts::AccountsUsage() << accounts::TournamentUsage()
                                            << accounts::AccountsLinkUsage() << cluster::ClusterUsage();
    return error.empty() ? 0 : 2;
  }
  if (!linkSettings.accountsUrl.empty()) {
    if (kite::wire::Rule bad = kite::wire::CheckServiceUrl(linkSettings.accountsUrl)) {
      std::cerr << "kite-server: --accounts-url refused: " << *bad << "\n";  // the address may hold a secret
      return 2;
    }
  }
  // Stays empty when no key file is named; a file that is named but cannot be loaded ends the
  // start instead of running on without a key.
  std::optional<accounts::ClusterKey> clusterKey;
  if (!linkSettings.keyFile.empty()) {
    clusterKey = accounts::ClusterKey::Load(linkSettings.keyFile, error);
    if (!clusterKey) {
      std::cerr << "kite-server: " << error << "\n";
      return 2;
    }
  }
  // A negative port means that this process serves no accounts of its own. Three setups pass the
  // two checks below: accounts here, accounts elsewhere with both address and key, or no accounts
  // at all.
  const bool accountsHere = accountsSettings.port >= 0;
  if (!accountsHere && !linkSettings.accountsUrl.empty() && !clusterKey) {
    std::cerr << "kite-server: --accounts-url without --http-port needs --cluster-key-file\n";
    return 2;
  }
  if (!accountsHere && linkSettings.accountsUrl.empty() && clusterKey) {
    std::cerr << "kite-server: --cluster-key-file needs --http-port or --accounts-url\n";
    return 2;
  }
  // A write to a Redis that went away must be a broken connection, not the end of the process.
  if (clusterOptions.redis) std::signal(SIGPIPE, SIG_IGN);
  // Declared before the loop, which holds a reference to it, so it is destroyed after the loop.
  Server server(settings->limits, LogLine);
  server.AnnounceAccounts(linkSettings.accountsUrl);
  // The socket is bound before the services start, so a port already in use is found early and
  // loop->port() can give the port really bound. Failures of this kind return 1, while unusable
  // options return 2.
  std::unique_ptr<NetworkLoop> loop = NetworkLoop::Open(*settings, server, error);
  if (!loop) {
    std::cerr << "kite-server: " << error << "\n";
    return 1;
  }
  // Declared first so it outlives the HTTP threads that serve its routes.
  std::unique_ptr<accounts::TournamentService> tournaments;
  std::unique_ptr<accounts::AccountsService> accountsService;
  std::unique_ptr<ServiceAccounts> serviceAccounts;
  std::unique_ptr<accounts::RemoteAccounts> remoteAccounts;
  std::unique_ptr<ClusterAccounts> clusterAccounts;
  if (accountsHere) {
    accountsSettings.host = settings->host;
    // The accounts service gets the same Redis address as the room directory further down.
    if (clusterOptions.redis) {
      accountsSettings.redisHost = clusterOptions.redis->host;
      accountsSettings.redisPort = clusterOptions.redis->port;
    }
    accountsService = std::make_unique<accounts::AccountsService>(accountsSettings, LogLine);
    std::optional<accounts::TournamentZone> zone = accounts::TournamentZone::Load(tournamentSettings.zone, error);
    if (!zone) {
      std::cerr << "kite-server: " << error << "\n";
      return 2;
    }
    tournaments = std::make_unique<accounts::TournamentService>(
        *zone, accounts::TournamentService::MakeClock(tournamentSettings), LogLine);
    // Opened before the routes are added and the service started, so no request meets a tournament
    // service without its database.
    if (!tournaments->Open(accountsSettings.databasePath, error)) {
      std::cerr << "kite-server: " << error << "\n";
      return 1;
    }
    // Made while the routes are added, before any request is served.
    accountsService->AddRoutes([&](httplib::Server& http, accounts::AccountStore& store,
                                   const accounts::AccountsService::Authenticate& signedIn) {
      tournaments->AddRoutes(http, store, signedIn);
      serviceAccounts = std::make_unique<ServiceAccounts>(store, *tournaments);
      // Without a cluster key, the tournament routes and this process's own view of the accounts
      // are still set up, but no routes for other processes are added.
      if (!clusterKey) return;
      accounts::ClusterHandlers handlers;
      // Captures the pointer variables of main by reference; they are set by the time a request
      // can arrive and stay in place until main returns.
      handlers.authenticate = [&serviceAccounts](const std::string& token) {
        return serviceAccounts->Authenticate(token);
      };
      // Cuts reported by another process carry their own cut string and age, so they go straight
      // to the tournaments and not through ServiceAccounts, which has only the account and match.
      handlers.recordCut = [&tournaments](AccountId account, const std::string& match, const std::string& cut,
                                          int64_t ageSeconds) {
        return tournaments->RecordArbitratedCut(account, match, cut, ageSeconds);
      };
      accounts::AddClusterRoutes(http, *clusterKey, std::move(handlers), LogLine);
    });
    if (!accountsService->Start(error)) {
      std::cerr << "kite-server: " << error << "\n";
      return 1;
    }
    // One object fills both roles, sign-in lookup and cut recording. Server gets plain pointers
    // and owns neither, so the object has to live until Run has returned.
    server.UseAccounts(serviceAccounts.get(), serviceAccounts.get());
  } else if (clusterKey) {
    // Reached only with an accounts address, since a key with neither an address nor local
    // accounts was turned away above.
    accounts::RemoteAccounts::Timing timing;
    timing.retrySeconds = linkSettings.cutRetrySeconds;
    remoteAccounts = std::make_unique<accounts::RemoteAccounts>(linkSettings.accountsUrl, *clusterKey, timing,
                                                                LogLine);
    clusterAccounts = std::make_unique<ClusterAccounts>(*remoteAccounts);
    server.UseAccounts(clusterAccounts.get(), clusterAccounts.get());
    LogLine("accounts of the cluster at " + linkSettings.accountsUrl);
  }
  std::unique_ptr<cluster::RedisDirectory> roomDirectory;
  if (clusterOptions.redis) {
    cluster::RedisDirectorySettings directorySettings;
    directorySettings.redis = *clusterOptions.redis;
    directorySettings.advertise = clusterOptions.advertise.value_or(cluster::Endpoint{settings->host, loop->port()});
    if (!clusterOptions.advertise && (settings->host == "0.0.0.0" || settings->host == "::"))
      std::cerr << "kite-server: listening on every address; give --advertise so other processes can send "
                   "players here\n";
    roomDirectory = std::make_unique<cluster::RedisDirectory>(
        directorySettings, [](const std::string& line) { std::cerr << "kite-server: " << line << std::endl; });
    server.UseRoomDirectory(roomDirectory.get());
  }
  // Installed just before serving; until here a signal has its default effect and ends the
  // process, which also interrupts a slow start.
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  // Tests read the port from this first line.
  std::cout << "kite-server listening on " << settings->host << " port " << loop->port() << std::endl;
  loop->Run(stopRequested);
  // Stopped only after the loop has returned, when no message or tick can ask for an account or
  // record a cut any more, and before the objects their handlers use are destroyed.
  if (accountsService) accountsService->Stop();
  if (remoteAccounts) remoteAccounts->Stop();
  const Stats& stats = server.stats();
  std::cerr << "kite-server: stopped after " << stats.received << " messages, " << stats.refused << " refused, "
            << stats.disconnectedForRefusals << " clients disconnected for refusals\n";
  return 0;
}
