#pragma once
// Where the game finds the account service that stands for the social network:
//
//   --accounts URL (or $KITE_ACCOUNTS)  "http://HOST:PORT" or "https://HOST:PORT"
//   neither                             the address the multiplayer server's welcome names,
//                                       and until it names one (or where it names none) the
//                                       server's host, over http, on the TCP port of the
//                                       same number as its UDP port

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/online_service.h"
#include "platform/accounts/service_address.h"

// The address the game follows: --accounts, else $KITE_ACCOUNTS (both kept as given), else
// the server-derived one, moved by what the server's welcome names; null (with `error`) when
// the one given is not http(s)://.
std::shared_ptr<accounts::ServiceAddress> ChooseAccounts(const std::vector<std::string>& args,
                                                         const char* environment, const ServerChoice& server,
                                                         std::string& error);
// Installs the social network served from `address`.
void InstallSocialNetwork(std::shared_ptr<const accounts::ServiceAddress> address);
