// Two players of one room on a kite-server, with the steps a signed-in match takes: presenting
// a session, starting a match and a fight one of them wins, and today's ranking as the
// tournament serves it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "accounts_fixture.h"
#include "test_client.h"

namespace kite::server::testing {

class SignedInMatch : public ::testing::Test {
 protected:
  // Asha (master, actor 1) and Bilal (actor 2) in one room of the game server at `gamePort`
  // with their kites, neither presenting a session yet.
  void Seat(uint16_t gamePort) {
    a = std::make_unique<TestClient>(gamePort);
    b = std::make_unique<TestClient>(gamePort);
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

  static void SignIn(TestClient& client, const std::string& token) {
    wire::SignInT signIn;
    signIn.token = token;
    client.Send(std::move(signIn));
  }
  void StartMatch() {
    wire::LoadSceneT load;
    load.scene = wire::SceneId("PlayArea_IND_Online");
    a->Send(load);
    ASSERT_TRUE(b->WaitFor<wire::SceneLoadedT>());
  }
  // A fight `winner` reports: the reporting side wins at equal speeds.
  static void Fight(TestClient& winner, int32_t winnerKite, TestClient& loser, int32_t loserKite) {
    for (auto [client, view, x] : {std::tuple{&winner, winnerKite, 0.f}, std::tuple{&loser, loserKite, 1.f}}) {
      wire::PoseT pose;
      pose.view = view;
      pose.position = wire::MakeVec3(x, 20, 10);
      pose.rotation = wire::MakeQuat(0, 0, 0, 1);
      pose.anchor = wire::MakeVec3(x, 0, 0);
      client->Send(pose, wire::kPoseChannel, false);
    }
    ASSERT_TRUE(loser.WaitFor<wire::PoseT>() && winner.WaitFor<wire::PoseT>());
    wire::FightContactT contact;
    contact.opponent = loser.actor;
    winner.Send(contact);
    std::optional<wire::FightOutcomeT> outcome =
        winner.WaitFor<wire::FightOutcomeT>(nullptr, wire::kFightSeconds + kWaitSeconds);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->winner, winner.actor);
    ASSERT_TRUE(loser.WaitFor<wire::FightOutcomeT>());
  }
  // Today's top list as the tournament serves it to `reader`: account id -> score.
  static std::map<std::string, int> DailyRanking(AccountsClient& reader) {
    nlohmann::json data = reader.Get("/tournament/winners").body["data"];
    std::map<std::string, int> scores;
    for (const nlohmann::json& entry : data["daily_winners"]) scores[entry["user_id"]] = entry["user_score"];
    return scores;
  }

  std::unique_ptr<TestClient> a, b;
  int32_t kiteA = 0, kiteB = 0;
};

}  // namespace kite::server::testing
