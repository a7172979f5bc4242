// The ENet side of kite-server: owns the socket and moves packets between it and the Server.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "server/server.h"
#include "server/settings.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace kite::server {

class NetworkLoop {
 public:
  // Binds the host and port of `settings`; null with `error` set when that fails.
  static std::unique_ptr<NetworkLoop> Open(const Settings& settings, Server& server, std::string& error);
  ~NetworkLoop();

  uint16_t port() const { return port_; }

  // Serves until `stop` is set; `now` is read once per turn and passed to the server.
  void Run(const std::atomic<bool>& stop);

 private:
  NetworkLoop(Server& server, ENetHost* host, const Settings& settings);
  void HandleEvents(double now);
  void Flush();

  Server& server_;
  ENetHost* host_;
  uint16_t port_ = 0;
  uint32_t timeoutMs_;
  PeerId nextPeer_ = 1;
  std::map<PeerId, ENetPeer*> peers_;
};

}  // namespace kite::server
