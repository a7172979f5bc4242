// Sign-ins on the game connection, and the cuts the arbiter gives a signed-in winner, through a
// real kite-server running its accounts and tournaments on free loopback ports.
#include <gtest/gtest.h>

#include "signed_in_match.h"

namespace kite::server::testing {
namespace {

using namespace kite::wire;
using json = nlohmann::json;

class SignedInCuts : public SignedInMatch {
 protected:
  // Both players have accounts; neither presents its session yet.
  void SetUp() override {
    ASSERT_NE(server.httpPort(), 0) << server.process().Log();
    ASSERT_NE(asha.Join("asha"), "");
    ASSERT_NE(bilal.Join("bilal"), "");
    Seat(server.gamePort());
  }
  std::map<std::string, int> DailyRanking() { return SignedInMatch::DailyRanking(asha); }

  AccountsServer server;
  AccountsClient asha{server.httpPort()}, bilal{server.httpPort()};
};

TEST_F(SignedInCuts, ASignedInWinnersCutsCountPerMatchAndAGuestsNone) {
  SignIn(*a, asha.token);
  std::string wrong = bilal.token;
  wrong.back() = wrong.back() == '0' ? '1' : '0';
  SignIn(*b, wrong);
  ASSERT_TRUE(server.process().WaitForLog("peer 1 signed in as account " + asha.id));
  ASSERT_TRUE(server.process().WaitForLog("peer 2 gave an unknown or expired session; a guest"));

  StartMatch();
  Fight(*a, kiteA, *b, kiteB);
  Fight(*b, kiteB, *a, kiteA);  // the guest's cut counts for nobody
  Fight(*a, kiteA, *b, kiteB);
  EXPECT_EQ(DailyRanking(), (std::map<std::string, int>{{asha.id, 2}}));

  // A rematch is a match of its own: the day keeps the better one, not the sum.
  StartMatch();
  Fight(*a, kiteA, *b, kiteB);
  EXPECT_EQ(DailyRanking(), (std::map<std::string, int>{{asha.id, 2}}));

  // The tokens went nowhere but to the server's check.
  for (const std::string& token : {asha.token, wrong}) {
    EXPECT_EQ(server.process().Log().find(token), std::string::npos);
    EXPECT_FALSE(a->ReceivedBytesHold(token));
    EXPECT_FALSE(b->ReceivedBytesHold(token));
  }
}

TEST_F(SignedInCuts, ASignInDuringTheMatchCountsFromThenOnAndASignOutEndsIt) {
  StartMatch();
  Fight(*b, kiteB, *a, kiteA);  // still a guest
  SignIn(*b, bilal.token);
  ASSERT_TRUE(server.process().WaitForLog("peer 2 signed in as account " + bilal.id));
  Fight(*b, kiteB, *a, kiteA);
  SignIn(*b, "");
  ASSERT_TRUE(server.process().WaitForLog("peer 2 signed out; a guest"));
  Fight(*b, kiteB, *a, kiteA);
  EXPECT_EQ(DailyRanking(), (std::map<std::string, int>{{bilal.id, 1}}));
}

TEST(SignInWithoutAccounts, AServerWithNoAccountServiceKeepsEveryoneAGuest) {
  ServerProcess server;
  ASSERT_NE(server.port(), 0);
  TestClient client(server.port());
  ASSERT_TRUE(client.Greet("Asha"));
  SignInT signIn;
  signIn.token = "0123456789abcdef0123456789abcdef";
  client.Send(signIn);
  EXPECT_TRUE(server.WaitForLog("peer 1 signed in, but this server keeps no accounts; a guest"));
  EXPECT_EQ(server.Log().find(signIn.token), std::string::npos);
}

}  // namespace
}  // namespace kite::server::testing
