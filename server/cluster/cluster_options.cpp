/*
 * Pulls the lobby-sharing options out of the command line and leaves the remaining words, in
 * order, for another parser.
 */
#include "server/cluster/cluster_options.h"

#include "wire/endpoint.h"

namespace kite::server::cluster {

bool TakeClusterOptions(std::vector<std::string>& args, ClusterOptions& options, std::string& error) {
  std::vector<std::string> rest;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (arg != "--redis" && arg != "--advertise") {
      rest.push_back(arg);
      continue;
    }
    if (k + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    std::string why;
    // Advancing k here consumes the value, so it is not read as an option itself.
    std::optional<Endpoint> endpoint = wire::ParseEndpoint(args[++k], std::nullopt, why);
    if (!endpoint) {
      error = "bad value for " + arg + ": " + args[k] + " (HOST:PORT)";
      return false;
    }
    (arg == "--redis" ? options.redis : options.advertise) = *endpoint;
  }
  // Checked after the loop, so the two options may come in either order.
  if (options.advertise && !options.redis) {
    error = "--advertise needs --redis";
    return false;
  }
  // `args` is replaced only on success; after a failure it is unchanged, though `options` may be
  // partly filled.
  args = std::move(rest);
  return true;
}

std::string ClusterUsage() {
  return "  --redis HOST:PORT      share one lobby with every kite-server using this Redis\n"
         "  --advertise HOST:PORT  where clients reach this process (default: its --host and port)\n";
}

}  // namespace kite::server::cluster
