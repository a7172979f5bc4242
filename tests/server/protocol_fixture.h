// Protocol tests: a real kite-server per test and clients that greet it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "server_process.h"
#include "test_client.h"

namespace kite::server::testing {

class Protocol : public ::testing::Test {
 protected:
  // The server flags of the test; a test that needs others calls StartServer itself first.
  void StartServer(const std::vector<std::string>& args = {}) {
    server = std::make_unique<ServerProcess>(args);
    ASSERT_NE(server->port(), 0) << "kite-server did not start";
  }

  // A connected, greeted client (the server is started on first use).
  TestClient& Client(const std::string& nickname, const std::string& game = "1.0") {
    if (!server) StartServer();
    clients.push_back(std::make_unique<TestClient>(server->port()));
    TestClient& c = *clients.back();
    EXPECT_TRUE(c.connected()) << nickname << " could not connect";
    EXPECT_TRUE(c.Greet(nickname, game)) << nickname << " was not welcomed";
    return c;
  }

  std::unique_ptr<ServerProcess> server;
  std::vector<std::unique_ptr<TestClient>> clients;  // destroyed before the server
  // A crash, or a sanitizer's report at exit, fails the test that ran the server.
  void TearDown() override {
    clients.clear();
    if (!server) return;
    int status = server->Stop();
    if (!ServerProcess::CleanExit(status)) {
      std::string log = server->Log();
      ADD_FAILURE() << "kite-server ended badly (wait status " << status << "); its log ends:\n"
                    << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    }
  }
};

}  // namespace kite::server::testing
