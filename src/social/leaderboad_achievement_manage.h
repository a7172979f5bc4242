#pragma once
// Reports the best classic-mode cut count and the number of completed levels to the
// game service's two leaderboards, unlocks the six achievements at their thresholds
// and pays each achievement's coin reward once, and opens the service's screens.

#include <array>
#include <string>

#include "platform/behaviour.h"

class LeaderBoad_Achievement_Manage : public Behaviour {
public:
    static constexpr const char* kClassicLeaderboard = "leaderboard_top_cutter_in_classic_mode";
    static constexpr const char* kLevelLeaderboard = "leaderboard_top_challenger";
    static constexpr int kRewardCoins = 500;
    static constexpr int kRewardPaid = 100;

    // One achievement: its service id, the figure it needs and the key marking its reward paid.
    struct Achievement {
        const char* id;
        int threshold;
        const std::string* rewardKey;
    };
    // In the order they are checked: three on the classic best, three on completed levels.
    static const std::array<Achievement, 3>& ClassicChain();
    static const std::array<Achievement, 3>& LevelChain();

    void Start() override;

    // Sends both scores to their leaderboards, changed or not.
    void Score_Update_IN_LeaderBoard();
    // Unlocks every achievement reached and pays the rewards not yet paid.
    void Check_Unloack_Achievement();
    // Leaderboard button: reports again, then shows the screen or starts the sign-in.
    void Showleaderbord();
    // Achievement button: checks again, then shows the screen or starts the sign-in.
    void ShowAchievement();
    // Adds `Val` coins to the balance.
    void Coin_Increase(int Val);

    // Levels completed: the highest unlocked level less one, never below 0.
    static int CompletedLevels();

private:
    void Reach(const Achievement& achievement);
};
