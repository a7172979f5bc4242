// A kite-server with its accounts service on free loopback ports, and a small HTTP client
// for it. The service's port is read from the server's log line.
#pragma once

#include <httplib.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "server_process.h"

namespace kite::server::testing {

class AccountsServer {
public:
    explicit AccountsServer(std::vector<std::string> extraArgs = {}) : extraArgs_(std::move(extraArgs)) {
        database_ = ::testing::TempDir() + "accounts-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter_++) + ".db";
        Start();
    }
    ~AccountsServer() {
        process_.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((database_ + suffix).c_str());
    }
    // Stops the process (by its pid) and answers its wait status; the database stays.
    int Stop() { return process_->Stop(); }
    // Starts it again on the HTTP port it had, with the same database.
    void Restart() {
        process_.reset();
        Start();
    }
    int httpPort() const { return httpPort_; }
    uint16_t gamePort() const { return process_->port(); }
    ServerProcess& process() { return *process_; }

private:
    void Start() {
        std::vector<std::string> args{"--http-port", std::to_string(httpPort_), "--accounts-db", database_};
        args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
        process_ = std::make_unique<ServerProcess>(args);
        const std::string marker = "accounts service listening on 127.0.0.1 port ";
        if (process_->port() == 0 || !process_->WaitForLog(marker)) return;
        const std::string log = process_->Log();
        httpPort_ = std::atoi(log.c_str() + log.find(marker) + marker.size());
    }

    static inline int counter_ = 0;
    std::vector<std::string> extraArgs_;
    std::string database_;
    std::unique_ptr<ServerProcess> process_;
    int httpPort_ = 0;
};

// One player's view of the service: its token and the answers it gets.
class AccountsClient {
public:
    using json = nlohmann::json;
    struct Reply {
        int status = 0;  // 0: no answer at all
        json body;
        std::string raw;
    };

    explicit AccountsClient(int port) : http_("127.0.0.1", port) {
        http_.set_connection_timeout(5);
        http_.set_read_timeout(25);
    }

    Reply Post(const std::string& path, const json& body) { return Raw("POST", path, body.dump(), "application/json"); }
    Reply Get(const std::string& path) { return Raw("GET", path, "", ""); }
    Reply Raw(const std::string& method, const std::string& path, const std::string& body, const std::string& type) {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        httplib::Result result = method == "GET"    ? http_.Get(path.c_str(), headers)
                                 : method == "PUT" ? http_.Put(path.c_str(), headers, body, type.c_str())
                                                   : http_.Post(path.c_str(), headers, body, type.c_str());
        Reply reply;
        if (!result) return reply;
        reply.status = result->status;
        reply.raw = result->body;
        reply.body = json::parse(result->body, nullptr, false);
        return reply;
    }
    // Signs up and in as `name`; the account id ("" when either failed).
    std::string Join(const std::string& name, const std::string& password = "password1") {
        Post("/signup", {{"name", name}, {"password", password}});
        Reply in = Post("/signin", {{"name", name}, {"password", password}});
        if (in.status != 200) return "";
        token = in.body.value("token", "");
        id = in.body.value("id", "");
        return id;
    }

    std::string token, id;

private:
    httplib::Client http_;
};

}  // namespace kite::server::testing
