#include "app/online_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "platform/data_file.h"
#include "platform/debug.h"
#include "platform/net/net_service.h"
#include "platform/network.h"
#include "platform/social_network.h"
#include "wire/endpoint.h"
#include "wire/protocol.h"

namespace fs = std::filesystem;

namespace {

// A server the game starts for itself exits once no client has been connected this long.
constexpr int kEmbeddedIdleExitSeconds = 60;
constexpr const char* kLoopback = "127.0.0.1";

// `text` in quotes followed by `why`, for the messages below.
std::string Quoted(std::string_view text, std::string_view why) {
    std::string message(1, '"');
    message.append(text);
    message.append("\" ");
    message.append(why);
    return message;
}

// True when something already holds the UDP port on the loopback (a server, most likely).
bool PortTaken(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, kLoopback, &address.sin_addr);
    const bool taken = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                       errno == EADDRINUSE;
    ::close(fd);
    return taken;
}

// kite-server beside the game, or where the build puts it; empty when there is none.
fs::path FindServerBinary() {
    if (const char* given = std::getenv("KITE_SERVER_BINARY")) return given;
    std::error_code ec;
    const fs::path game = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (const fs::path& candidate : {game.parent_path() / "kite-server",
                                      game.parent_path() / ".." / ".." / "server" / "kite-server"}) {
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Starts `binary` detached from the game (its own session, adopted by init), with its
// output appended to `logFile`. The game does not wait for it and it outlives the game.
bool StartDetached(const fs::path& binary, const std::vector<std::string>& args, const fs::path& logFile) {
    std::vector<std::string> all{binary.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::FILE* log = DataFile::OpenToAppend(logFile);
    const int logFd = log ? ::fileno(log) : -1;

    const pid_t child = ::fork();
    if (child < 0) {
        if (log) std::fclose(log);
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::setsid();
        const int nullFd = ::open("/dev/null", O_RDWR);
        if (nullFd >= 0) ::dup2(nullFd, 0);
        const int outFd = logFd >= 0 ? logFd : nullFd;
        if (outFd >= 0) {
            ::dup2(outFd, 1);
            ::dup2(outFd, 2);
        }
        if (::fork() == 0) {
            ::close_range(3, ~0U, 0);  // none of the game's files (its display, its log) go with it
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::_exit(0);
    }
    if (log) std::fclose(log);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartEmbeddedServerIfMissing(uint16_t port, const fs::path& dataFolder) {
    if (PortTaken(port)) return;
    const fs::path binary = FindServerBinary();
    if (binary.empty()) {
        Debug::LogWarning("kite: no kite-server found beside the game; online play needs --server HOST:PORT");
        return;
    }
    const fs::path log = dataFolder / "kite-server.log";
    // The account service listens on the TCP port of the same number.
    const std::vector<std::string> args{"--host", kLoopback, "--port", std::to_string(port), "--idle-exit",
                                        std::to_string(kEmbeddedIdleExitSeconds), "--http-port", std::to_string(port),
                                        "--accounts-db", (dataFolder / "accounts.db").string()};
    if (!StartDetached(binary, args, log)) {
        Debug::LogWarning("kite: could not start " + binary.string());
        return;
    }
    std::string line = "kite: started a local kite-server on ";
    line += kLoopback;
    line += " port " + std::to_string(port) + " (its log: " + log.string() + ")";
    Debug::Log(line);
}

}  // namespace

std::optional<ServerChoice> ParseServerAddress(std::string_view text, std::string& error) {
    std::string why;
    std::optional<kite::wire::Endpoint> endpoint = kite::wire::ParseEndpoint(text, kite::wire::kDefaultPort, why);
    if (!endpoint) {
        error = Quoted(text, why);
        return std::nullopt;
    }
    return ServerChoice{endpoint->host, endpoint->port};
}

std::optional<ServerChoice> ChooseServer(const std::vector<std::string>& args, const char* environment,
                                         std::string& error) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--server") return ParseServerAddress(args[i + 1], error);
    if (environment && *environment) return ParseServerAddress(environment, error);
    return ServerChoice{kLoopback, kite::wire::kDefaultPort, true};
}

void InstallOnlineService(const ServerChoice& choice, const fs::path& dataFolder,
                          std::shared_ptr<accounts::ServiceAddress> accounts) {
    if (choice.embedded) StartEmbeddedServerIfMissing(choice.port, dataFolder);
    NetSettings settings;
    settings.host = choice.host;
    settings.port = choice.port;
    settings.sessionToken = [] {
        const SocialNetwork* network = SocialNetwork::Installed();
        return network && network->IsLoggedIn() ? network->SessionToken() : std::string();
    };
    // The version is the home scene's to set (its chat presence manager's GameVersionCode).
    auto service = std::make_unique<kite::net::NetService>([](const std::string& line) { Debug::Log(line); });
    if (accounts)
        service->OnAccountsUrl([accounts](const std::string& url) {
            if (!accounts->Heard(url)) return;
            const std::string why = url.empty() ? "" : ", as the server says";
            Debug::Log("kite: the account service is " + accounts->url() + why);
        });
    Network::Install(std::move(service), settings);
}
