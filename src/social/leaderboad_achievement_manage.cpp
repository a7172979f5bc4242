/*
 * Turns two stored figures, the best classic score and the completed levels, into leaderboard
 * scores, achievement unlocks and coins. Start and the two button handlers share the same
 * reporting and checking methods, so a screen is asked for only after the figures behind it were
 * sent. The object keeps no state of its own: scores, paid marks and the coin balance are read
 * from the stored settings at each use.
 */
#include "social/leaderboad_achievement_manage.h"

#include <algorithm>

#include "common/stored_keys.h"
#include "platform/debug.h"
#include "platform/game_services.h"
#include "platform/saturating_add.h"
#include "platform/stored_settings.h"

// Thresholds must stay in ascending order, here and in LevelChain, because the check stops at the
// first one not reached. Each entry holds the address of its reward key, not a copy.
const std::array<LeaderBoad_Achievement_Manage::Achievement, 3>& LeaderBoad_Achievement_Manage::ClassicChain() {
    static const std::array<Achievement, 3> chain = {{
        {"achievement_newbie", 5, &Keys::ACHIEVE_REWARD_1},
        {"achievement_rookie", 10, &Keys::ACHIEVE_REWARD_2},
        {"achievement_proficient", 15, &Keys::ACHIEVE_REWARD_3},
    }};
    return chain;
}

const std::array<LeaderBoad_Achievement_Manage::Achievement, 3>& LeaderBoad_Achievement_Manage::LevelChain() {
    static const std::array<Achievement, 3> chain = {{
        {"achievement_beginner", 5, &Keys::ACHIEVE_REWARD_4},
        {"achievement_intermediate", 10, &Keys::ACHIEVE_REWARD_5},
        {"achievement_faster", 15, &Keys::ACHIEVE_REWARD_6},
    }};
    return chain;
}

void LeaderBoad_Achievement_Manage::Start() {
    Score_Update_IN_LeaderBoard();
    Check_Unloack_Achievement();
}

// Chosen: before the first run writes "LVL_COMPLETED" it reads 0, and -1 completed
// levels is no score; such a store counts as none completed.
int LeaderBoad_Achievement_Manage::CompletedLevels() {
    // A stored 16 gives 15 completed levels, just enough for the last entry of LevelChain; a
    // stored 1 gives 0.
    return std::max(0, SaturatingAdd(StoredSettings::ReadInt(Keys::LVL_COMPLETED), -1));
}

void LeaderBoad_Achievement_Manage::Score_Update_IN_LeaderBoard() {
    GameServices* services = GameServices::Installed();
    if (!services) {
        Debug::LogWarning("LeaderBoad_Achievement_Manage: no game service; scores not reported");
        return;
    }
    services->ReportScore(kClassicLeaderboard, StoredSettings::ReadInt(Keys::Mode_1_HighScore));
    services->ReportScore(kLevelLeaderboard, CompletedLevels());
}

void LeaderBoad_Achievement_Manage::Check_Unloack_Achievement() {
    const int best = StoredSettings::ReadInt(Keys::Mode_1_HighScore);
    const int levels = CompletedLevels();
    for (const Achievement& a : ClassicChain()) {
        // A best of 12 reaches the entries at 5 and 10 and stops at 15. The two chains are walked
        // separately, so stopping in one does not hold back the other.
        if (best < a.threshold) break;
        Reach(a);
    }
    for (const Achievement& a : LevelChain()) {
        if (levels < a.threshold) break;
        Reach(a);
    }
}

void LeaderBoad_Achievement_Manage::Reach(const Achievement& achievement) {
    // The unlock is sent at every check, whether or not the reward was paid. An achievement
    // reached while no service was installed is therefore still unlocked by a later check.
    if (GameServices* services = GameServices::Installed()) services->UnlockAchievement(achievement.id);
    // Zero means unpaid and any other value means paid. A best of 12 on a fresh store adds 2 x 500
    // = 1000 coins at the first check and none at the next.
    if (StoredSettings::ReadInt(*achievement.rewardKey) == 0) {
        Coin_Increase(kRewardCoins);
        StoredSettings::WriteInt(*achievement.rewardKey, kRewardPaid);
    }
}

void LeaderBoad_Achievement_Manage::Showleaderbord() {
    Score_Update_IN_LeaderBoard();
    GameServices* services = GameServices::Installed();
    // Returns without a message because Score_Update_IN_LeaderBoard has just logged the missing
    // service.
    if (!services) return;
    if (services->IsInitialized()) {
        services->ShowLeaderboards();
    } else {
        // This press only starts the initialization; no screen is asked for in this call.
        // ShowAchievement does the same.
        services->Initialize();
    }
}

void LeaderBoad_Achievement_Manage::ShowAchievement() {
    Check_Unloack_Achievement();
    GameServices* services = GameServices::Installed();
    if (!services) {
        Debug::LogWarning("LeaderBoad_Achievement_Manage: no game service; no achievements screen");
        return;
    }
    if (services->IsInitialized()) {
        services->ShowAchievements();
    } else {
        services->Initialize();
    }
}

void LeaderBoad_Achievement_Manage::Coin_Increase(int Val) {
    StoredSettings::WriteInt(Keys::TOTAL_COIN, SaturatingAdd(StoredSettings::ReadInt(Keys::TOTAL_COIN), Val));
}
