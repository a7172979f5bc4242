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

#include "platform/accounts/service_address.h"
#include "platform/social_network.h"

namespace accounts {

// The network at `address` ("http://127.0.0.1:7777", or https://), read again for each
// sign-in; `log` gets one line per failure (never a token or a password).
//
// Chosen: a session's requests go to the service that signed it in, even when the address
// moves meanwhile, so a token never reaches a service that did not issue it.
std::unique_ptr<SocialNetwork> MakeAccountsNetwork(std::shared_ptr<const ServiceAddress> address,
                                                   std::function<void(const std::string&)> log);

}  // namespace accounts
