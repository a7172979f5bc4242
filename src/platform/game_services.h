#pragma once
// The phone's game service: sign-in, leaderboards and achievements, and the
// service's own screens for both. Requests go to the installed service; without
// one installed the game only logs them.

#include <memory>
#include <string>

class GameServices {
public:
    virtual ~GameServices() = default;

    // Whether the player is signed in to the service.
    virtual bool IsInitialized() const = 0;
    // Starts signing the player in; the result arrives in a later frame (IsInitialized).
    virtual void Initialize() = 0;
    // Submits `score` to the leaderboard `leaderboardId`; the service keeps the best one.
    virtual void ReportScore(const std::string& leaderboardId, long long score) = 0;
    // Marks `achievementId` unlocked; unlocking it again changes nothing.
    virtual void UnlockAchievement(const std::string& achievementId) = 0;
    // Shows the service's leaderboard screen over the game (signed in only).
    virtual void ShowLeaderboards() = 0;
    // Shows the service's achievements screen over the game (signed in only).
    virtual void ShowAchievements() = 0;

    // The installed service, or null.
    static GameServices* Installed() { return installed_.get(); }
    // Installs `services` (null removes it).
    static void Install(std::shared_ptr<GameServices> services) { installed_ = std::move(services); }

private:
    static inline std::shared_ptr<GameServices> installed_;
};
