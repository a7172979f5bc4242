// kite-server's options for sharing one lobby with other processes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/cluster/room_directory.h"

namespace kite::server::cluster {

struct ClusterOptions {
  std::optional<Endpoint> redis;      // --redis HOST:PORT; none: this process is the whole lobby
  std::optional<Endpoint> advertise;  // --advertise HOST:PORT; none: the bound address and port
};

// Takes --redis and --advertise out of `args`; false with `error` set on a bad value.
bool TakeClusterOptions(std::vector<std::string>& args, ClusterOptions& options, std::string& error);
std::string ClusterUsage();

}  // namespace kite::server::cluster
