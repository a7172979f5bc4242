// Sign-ins on the game connection, and the cuts the arbiter gives a signed-in winner, through a
// real kite-server running its accounts and tournaments on free loopback ports.
#include <gtest/gtest.h>

#include "accounts_fixture.h"
#include "test_client.h"

namespace kite::server::testing {
namespace {

using namespace kite::wire;
using json = nlohmann::json;

class SignedInCuts : public ::testing::Test {
 protected:
  // Asha (master, actor 1) and Bilal (actor 2) in one room with their kites, both with
  // accounts, neither presenting its session yet.
  void SetUp() override {
    ASSERT_NE(server.httpPort(), 0) << server.process().Log();
    ASSERT_NE(asha.Join("asha"), "");
    ASSERT_NE(bilal.Join("bilal"), "");
    a = std::make_unique<TestClient>(server.gamePort());
    b = std::make_unique<TestClient>(server.gamePort());
    ASSERT_TRUE(a->Greet("Asha") && b->Greet("Bilal"));
    ASSERT_TRUE(a->Create("Room 4242"));
    ASSERT_TRUE(b->Join("Room 4242"));
    kiteA = a->Instantiate();
    kiteB = b->Instantiate();
    ASSERT_TRUE(kiteA && kiteB);
  }
  void TearDown() override {
    a.reset();
    b.reset();
  }

  void SignIn(TestClient& client, const std::string& token) {
    SignInT signIn;
    signIn.token = token;
    client.Send(std::move(signIn));
  }
  void StartMatch() {
    LoadSceneT load;
    load.scene = SceneId("PlayArea_IND_Online");
    a->Send(load);
    ASSERT_TRUE(b->WaitFor<SceneLoadedT>());
  }
  // A fight `winner` reports: the reporting side wins at equal speeds.
  void Fight(TestClient& winner, int32_t winnerKite, TestClient& loser, int32_t loserKite) {
    for (auto [client, view, x] : {std::tuple{&winner, winnerKite, 0.f}, std::tuple{&loser, loserKite, 1.f}}) {
      PoseT pose;
      pose.view = view;
      pose.position = MakeVec3(x, 20, 10);
      pose.rotation = MakeQuat(0, 0, 0, 1);
      pose.anchor = MakeVec3(x, 0, 0);
      client->Send(pose, kPoseChannel, false);
    }
    ASSERT_TRUE(loser.WaitFor<PoseT>() && winner.WaitFor<PoseT>());
    FightContactT contact;
    contact.opponent = loser.actor;
    winner.Send(contact);
    std::optional<FightOutcomeT> outcome = winner.WaitFor<FightOutcomeT>(nullptr, kFightSeconds + kWaitSeconds);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->winner, winner.actor);
    ASSERT_TRUE(loser.WaitFor<FightOutcomeT>());
  }
  // Today's top list as the tournament serves it: account id -> score.
  std::map<std::string, int> DailyRanking() {
    json data = asha.Get("/tournament/winners").body["data"];
    std::map<std::string, int> scores;
    for (const json& entry : data["daily_winners"]) scores[entry["user_id"]] = entry["user_score"];
    return scores;
  }

  AccountsServer server;
  AccountsClient asha{server.httpPort()}, bilal{server.httpPort()};
  std::unique_ptr<TestClient> a, b;
  int32_t kiteA = 0, kiteB = 0;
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
