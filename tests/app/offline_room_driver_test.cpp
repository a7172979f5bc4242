// A simulated room played through the automation driver as a player plays it: in from
// the waiting room's stored choice, a rival kite cut, the clock run out, the two-player
// score board read, and a rematch against the same opponent.

#include <gtest/gtest.h>

#include <string>

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "driver_player.h"

namespace {

using namespace driver_play;

constexpr double kMatchSeconds = 120.0;
constexpr double kButtonsAfterEndSeconds = 5.0;  // the result's buttons come last
constexpr double kRematchAnswerSeconds = 5.0;    // the room's opponent accepts after this
const std::string kBoard = kResult;

}  // namespace

TEST(OfflineRoomThroughTheDriver, ACutWinsTheMatchAndTheRematchMeetsTheSameOpponent) {
    Player player(23);
    // What the simulated waiting room leaves for the room (the lobby's online button set
    // ONLINE_MODE before it).
    player.Do("frames 2");
    player.Do("set-string " + Keys::MAIN_Player_NAME + " Raghavendra Kumar");
    player.Do("set-string " + Keys::OFFLINE_AI_NAME + " Ayesha");
    player.Do("set-int " + Keys::OFFLINE_AI_AVTAR_ID + " 1");
    player.Do("set-int " + Keys::ONLINE_MODE + " 1");
    player.Do("set-int " + Keys::MODE_SELECT + " " + std::to_string(kClassicMode));
    player.Do("set-int " + Keys::OFFLINE_ROOM_JOIN + " 1");
    player.Do("load " + SceneNames::Loading);
    ASSERT_TRUE(player.WaitForPlayScene(SceneNames::PlayArea_OfflineRoom));
    player.StartPlaying();
    EXPECT_EQ(player.Stored(Keys::ONLINE_MODE), 0) << "the loading screen puts the room offline";
    EXPECT_EQ(player.Do("ai-kites")["kites"].size(), 1u) << "one opponent";
    const int kite = player.Stored(Keys::M_AI_KITE_INDEX);
    const int cloth = player.Stored(Keys::M_AI_Character_Cloth_INDEX);
    const int dori = player.Stored(Keys::M_AI_Dori_INDEX);
    const int coinsBefore = player.Stored(Keys::TOTAL_COIN);

    ASSERT_EQ(player.SteerAndFight(true), Outcome::Won);
    player.Do("seconds 1.5");
    EXPECT_EQ(player.Text("score"), " Raghavendr. - 1");
    EXPECT_EQ(player.Text("score1"), " Ayesha - 0");

    // The clock runs to its end whatever happens; the board follows 3 s later.
    const double left = player.Flag("Playarea.timeLeft");
    ASSERT_GT(left, 0.0);
    player.Do("seconds " + std::to_string(left + kResultDelaySeconds + kButtonsAfterEndSeconds));
    player.CloseAds();
    ASSERT_TRUE(player.Shown(kBoard));
    const int cuts = int(player.Flag("Player_Camera.TotalKite_Cutting"));
    const int lost = int(player.Flag("Player_Camera.Offline_AI_score"));
    EXPECT_GE(cuts, 1);
    EXPECT_EQ(player.Text(kBoard + "/Player_Panel/PlayerName"), "Raghavendra Kumar");
    EXPECT_EQ(player.Text(kBoard + "/Player_Panel/CutKite"), std::to_string(cuts));
    EXPECT_EQ(player.Text(kBoard + "/Player_Panel/CoinEarned"),
              std::to_string(cuts * kCoinsPerCut));
    EXPECT_EQ(player.Text(kBoard + "/Opponent_Panel/PlayerName"), "Ayesha");
    EXPECT_EQ(player.Text(kBoard + "/Opponent_Panel/CutKite"), std::to_string(lost));
    const std::string mine = cuts > lost ? "Winner" : cuts == lost ? "Tie" : "Loser";
    const std::string theirs = cuts > lost ? "Loser" : cuts == lost ? "Tie" : "Winner";
    EXPECT_EQ(player.Text(kBoard + "/Player_Panel/Status"), mine);
    EXPECT_EQ(player.Text(kBoard + "/Opponent_Panel/Status"), theirs);
    EXPECT_EQ(player.Stored(Keys::TOTAL_COIN), coinsBefore + cuts * kCoinsPerCut);

    // Play again: a wait for the opponent's answer, then the room once more.
    player.Do("press " + kBoard + "/PlayAgain_Button");
    EXPECT_TRUE(player.Shown(kBoard + "/WaitingForRequest"));
    player.Do("seconds " + std::to_string(kRematchAnswerSeconds - 0.5));
    EXPECT_EQ(player.Scene(), SceneNames::PlayArea_OfflineRoom) << "still waiting";
    player.Do("seconds 1");
    EXPECT_EQ(player.Scene(), SceneNames::Loading);
    ASSERT_TRUE(player.WaitForPlayScene(SceneNames::PlayArea_OfflineRoom));
    EXPECT_EQ(player.Stored(Keys::M_OFFLINE_PLAY_AGAIN), 0);
    EXPECT_EQ(player.Stored(Keys::M_AI_KITE_INDEX), kite);
    EXPECT_EQ(player.Stored(Keys::M_AI_Character_Cloth_INDEX), cloth);
    EXPECT_EQ(player.Stored(Keys::M_AI_Dori_INDEX), dori);
    EXPECT_EQ(player.Text("score1"), " Ayesha - 0") << "the same opponent, the scores afresh";
    EXPECT_NEAR(player.Flag("Playarea.timeLeft"), kMatchSeconds, 1.0);
    EXPECT_EQ(player.Quit(), 0);
}
