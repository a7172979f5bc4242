#pragma once
// The social network served by the game's own account service (kite-server's HTTP JSON
// service): the SDK's requests and a chat client, each on background threads of its own,
// their answers handed to the game thread by Poll and Service.
//
// Chosen: the session token lives only in memory, never on disk, so a restarted game
// signs in again (and shows the guest until it does).

#include <functional>
#include <memory>
#include <string>

#include "platform/social_network.h"

namespace accounts {

// The network at `baseUrl` ("http://127.0.0.1:7777", or https://); `log` gets one line
// per failure (never a token or a password).
std::unique_ptr<SocialNetwork> MakeAccountsNetwork(const std::string& baseUrl,
                                                   std::function<void(const std::string&)> log);

}  // namespace accounts
