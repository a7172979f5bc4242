#include "app/social_service.h"

#include "platform/accounts/accounts_network.h"
#include "platform/debug.h"

std::optional<std::string> ChooseAccounts(const std::vector<std::string>& args, const char* environment,
                                          const ServerChoice& server, std::string& error) {
    std::string url;
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--accounts") url = args[i + 1];
    if (url.empty() && environment) url = environment;
    if (url.empty()) {
        const bool v6 = server.host.find(':') != std::string::npos;
        return "http://" + (v6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port);
    }
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        error = "\"" + url + "\" is not an http:// or https:// address";
        return std::nullopt;
    }
    while (url.size() > 8 && url.back() == '/') url.pop_back();
    return url;
}

void InstallSocialNetwork(const std::string& url) {
    SocialNetwork::Install(accounts::MakeAccountsNetwork(url, [](const std::string& line) { Debug::Log(line); }));
    Debug::Log("kite: the account service is " + url);
}
