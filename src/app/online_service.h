#pragma once
// Where the game finds its multiplayer server, and the local one it starts so that
// online play works out of the box.
//
//   --server HOST:PORT (or $KITE_SERVER)  another machine's kite-server ("[::1]:7777" for
//                                         an IPv6 address; the port may be left out)
//   neither                               the kite-server on the loopback's default port;
//                                         when nothing holds that port, one is started
//                                         there, and it exits by itself once no client has
//                                         been connected for a minute

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accounts/service_address.h"

struct ServerChoice {
    std::string host;
    uint16_t port = 0;
    bool embedded = false;  // the loopback default, started when missing
};

// "HOST:PORT", "HOST" (the default port) or "[v6]:PORT"; nothing (with `error`) for anything else.
std::optional<ServerChoice> ParseServerAddress(std::string_view text, std::string& error);
// From the arguments' --server, else `environment` ($KITE_SERVER, may be null), else the
// embedded default; nothing (with `error`) when the address given is not one.
std::optional<ServerChoice> ChooseServer(const std::vector<std::string>& args, const char* environment,
                                         std::string& error);
// Installs the game's multiplayer service for `choice`, after starting the local server
// for the embedded default when none is there. The local server's log goes to
// `dataFolder`/kite-server.log. Each account service address a server's welcome names is
// handed to `accounts` (may be null).
void InstallOnlineService(const ServerChoice& choice, const std::filesystem::path& dataFolder,
                          std::shared_ptr<accounts::ServiceAddress> accounts = nullptr);
