#pragma once
// Stand-in of the phone's game service. It keeps each leaderboard's best score and
// the unlocked achievements in a small file in the data folder, signs in after a
// short real-time delay (or fails to, when told), and shows its two screens as
// dialogs on the overlay listing the leaderboards and the achievements.
//
// File "game_services.txt", one entry a line, rewritten whole after every change:
//   # comment
//   score <leaderboard id> <best score>
//   unlocked <achievement id>
// Ids are 1 to 64 of a-z, 0-9 and _. Lines that do not read are logged and skipped;
// a file over 64 KiB is ignored.
//
// Chosen: the ids are the game's own names, and requests made before sign-in are
// kept as a phone keeps them until it reaches the service.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/game_services.h"
#include "platform/object.h"

namespace standin {

class StandInGameServices : public GameServices {
public:
    static constexpr const char* kFileName = "game_services.txt";
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr size_t kMaxIdLength = 64;

    // What the service knows of, in the order its screens list them.
    struct Entry {
        const char* id;
        const char* title;
    };
    static const std::vector<Entry>& Leaderboards();
    static const std::vector<Entry>& Achievements();

    float signInSeconds = 0.5f;      // real seconds a sign-in takes
    bool failSignIn = false;         // sign-ins fail (no account, no network)
    std::vector<std::string> requests;  // every request as "score <id> <n>", "unlock <id>", "show ..."

    // Signed in (a sign-in has ended well).
    bool IsInitialized() const override { return signedIn_; }
    // Signs in after signInSeconds of real time, or fails then when failSignIn is set.
    void Initialize() override;
    // Keeps `score` when it beats the kept one; a malformed id is logged and dropped.
    void ReportScore(const std::string& leaderboardId, long long score) override;
    // Keeps the unlock; a malformed id is logged and dropped.
    void UnlockAchievement(const std::string& achievementId) override;
    // Shows the leaderboards dialog when signed in; otherwise logs and shows nothing.
    void ShowLeaderboards() override;
    // Shows the achievements dialog when signed in; otherwise logs and shows nothing.
    void ShowAchievements() override;

    // The best score kept for `leaderboardId`, or -1 when none.
    long long BestScore(const std::string& leaderboardId);
    // Whether `achievementId` is kept as unlocked.
    bool IsUnlocked(const std::string& achievementId);
    // The screen showing now, or null.
    GameObject* shownScreen() const {
        GameObject* screen = screen_.Get();
        return screen && screen->activeInHierarchy() ? screen : nullptr;
    }
    // The file in the data folder.
    static std::filesystem::path File();

private:
    void Load();
    void Save() const;
    void ShowScreen(const std::string& title, const std::vector<std::string>& rows);

    bool loaded_ = false;
    bool signedIn_ = false;
    bool signingIn_ = false;
    std::map<std::string, long long> best_;
    std::set<std::string> unlocked_;
    Ref<GameObject> screen_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for pending sign-ins
};

}  // namespace standin
