#pragma once
// Where the game finds the account service that stands for the social network:
//
//   --accounts URL (or $KITE_ACCOUNTS)  "http://HOST:PORT" or "https://HOST:PORT"
//   neither                             the multiplayer server's host, over http, on the
//                                       TCP port of the same number as its UDP port

#include <optional>
#include <string>
#include <vector>

#include "app/online_service.h"

// The service's address; nothing (with `error`) when the one given is not http(s)://.
std::optional<std::string> ChooseAccounts(const std::vector<std::string>& args, const char* environment,
                                          const ServerChoice& server, std::string& error);
// Installs the social network served from `url`.
void InstallSocialNetwork(const std::string& url);
