// The ENet side of kite-server: owns the socket and moves packets between it and the Server.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/server.h"
#include "server/settings.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace kite::server {

class NetworkLoop {
 public:
  // Binds the host and port of `settings`; null with `error` set when that fails.
  static std::unique_ptr<NetworkLoop> Open(const Settings& settings, Server& server, std::string& error);
  ~NetworkLoop();

  uint16_t port() const { return port_; }

  // Serves until `stop` is set (or, with an idle exit, until no client has been connected
  // for that long), passing the server the seconds since Run started.
  void Run(const std::atomic<bool>& stop);

 private:
  NetworkLoop(Server& server, ENetHost* host, const Settings& settings);
  void HandleEvents();
  void Handle(ENetEvent& event, double now);
  double Now() const;
  // Drops, as timed out, every peer that has left a reliable send unanswered for the time-out.
  void DropSilentPeers(double now);
  void Flush();

  Server& server_;
  ENetHost* host_;
  uint16_t port_ = 0;
  uint32_t timeoutMs_;
  double idleExitSeconds_;  // 0: never
  PeerId nextPeer_ = 1;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::unordered_map<PeerId, ENetPeer*> peers_;
  std::vector<Outgoing> sending_;  // kept between turns for its capacity
  std::vector<PeerId> silent_;
};

}  // namespace kite::server
