/*
 * Works out the account service's address from the arguments, the environment or the game server,
 * in that order, then installs the social network with it.
 */
#include "app/social_service.h"

#include "platform/accounts/accounts_network.h"
#include "platform/debug.h"

std::shared_ptr<accounts::ServiceAddress> ChooseAccounts(const std::vector<std::string>& args,
                                                         const char* environment, const ServerChoice& server,
                                                         std::string& error) {
    std::string url;
    // The loop runs on after a match, so the last --accounts wins; an empty one leaves the
    // environment to decide.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--accounts") url = args[i + 1];
    if (url.empty() && environment) url = environment;
    if (url.empty()) {
        const bool v6 = server.host.find(':') != std::string::npos;
        return std::make_shared<accounts::ServiceAddress>(
            "http://" + (v6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port), false);
    }
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        error = "\"" + url + "\" is not an http:// or https:// address";
        return nullptr;
    }
    while (url.size() > 8 && url.back() == '/') url.pop_back();
    return std::make_shared<accounts::ServiceAddress>(url, true);
}

void InstallSocialNetwork(std::shared_ptr<const accounts::ServiceAddress> address) {
    // Logged first, since `address` may be null after the move below.
    Debug::Log("kite: the account service is " + address->url());
    SocialNetwork::Install(
        accounts::MakeAccountsNetwork(std::move(address), [](const std::string& line) { Debug::Log(line); }));
}
