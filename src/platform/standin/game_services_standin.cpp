/*
 * Keeps best scores and unlocked achievements in a small text file and lists them on a full-screen
 * overlay. Scores and unlocks go through an id check, then into memory, and the whole file is
 * rewritten only when something changed. Methods that touch the stored results first call Load,
 * which reads the file once per object. Sign-in is a delayed flag that gates only the two screens;
 * reports, unlocks and queries work without it. Sign-in, report, unlock and show calls are noted
 * in `requests` before any check, so refused ones appear there too.
 */
#include "platform/standin/game_services_standin.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/application.h"
#include "platform/data_file.h"
#include "platform/debug.h"
#include "platform/standin/overlay_host.h"

namespace standin {

namespace {

// Ids are written unquoted between spaces, one record to a line, so a space or line break inside
// one would corrupt the file. Load applies the same check to what it reads back.
bool ValidId(const std::string& id) {
    if (id.empty() || id.size() > StandInGameServices::kMaxIdLength) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Null means the id is not in the table; the screens use that to find stored entries they have not
// listed yet.
const char* TitleOf(const std::vector<StandInGameServices::Entry>& entries, const std::string& id) {
    for (const auto& e : entries)
        if (id == e.id) return e.title;
    return nullptr;
}

}  // namespace

// Supplies titles and row order only: ReportScore also accepts a well-formed id that is not listed
// here.
const std::vector<StandInGameServices::Entry>& StandInGameServices::Leaderboards() {
    static const std::vector<Entry> entries = {
        {"leaderboard_top_cutter_in_classic_mode", "Top Cutter in Classic Mode"},
        {"leaderboard_top_challenger", "Top Challenger"},
    };
    return entries;
}

// The titles describe conditions that nothing here checks; the caller decides when to unlock.
const std::vector<StandInGameServices::Entry>& StandInGameServices::Achievements() {
    static const std::vector<Entry> entries = {
        {"achievement_newbie", "Newbie: cut 5 kites in one classic game"},
        {"achievement_rookie", "Rookie: cut 10 kites in one classic game"},
        {"achievement_proficient", "Proficient: cut 15 kites in one classic game"},
        {"achievement_beginner", "Beginner: complete 5 levels"},
        {"achievement_intermediate", "Intermediate: complete 10 levels"},
        {"achievement_faster", "Faster: complete 15 levels"},
    };
    return entries;
}

std::filesystem::path StandInGameServices::File() { return Application::dataFolder() / kFileName; }

// A repeated call while signed in or waiting starts nothing new. After a failure both flags are
// false, so another call tries again.
void StandInGameServices::Initialize() {
    requests.push_back("sign in");
    if (signedIn_ || signingIn_) return;
    signingIn_ = true;
    // The service may be dropped before the sign-in ends (a test, a shutdown).
    RunAfter(signInSeconds, [this, alive = std::weak_ptr<bool>(alive_)] {
        // `this` is captured raw, so this test must come before any member is touched.
        if (alive.expired()) return;
        signingIn_ = false;
        // Read when the wait ends, so a switch changed during the wait still counts.
        if (failSignIn) {
            Debug::LogWarning("game services: sign-in failed");
            return;
        }
        signedIn_ = true;
        Debug::Log("game services: signed in");
    });
}

// Keeps the highest score only: with 12 stored, 9 or 12 changes nothing, while 15 replaces it and
// is saved.
void StandInGameServices::ReportScore(const std::string& leaderboardId, long long score) {
    requests.push_back("score " + leaderboardId + " " + std::to_string(score));
    if (!ValidId(leaderboardId)) {
        Debug::LogError("game services: refused a score for a malformed leaderboard id");
        return;
    }
    // Must precede the change: Save writes just what is in memory, so stored results not yet
    // loaded would be lost.
    Load();
    auto found = best_.find(leaderboardId);
    if (found != best_.end() && found->second >= score) return;
    best_[leaderboardId] = score;
    Save();
}

void StandInGameServices::UnlockAchievement(const std::string& achievementId) {
    requests.push_back("unlock " + achievementId);
    if (!ValidId(achievementId)) {
        Debug::LogError("game services: refused to unlock a malformed achievement id");
        return;
    }
    Load();
    // `second` is true only for a new id, so repeated unlocks neither log nor write.
    if (unlocked_.insert(achievementId).second) {
        Debug::Log("game services: achievement unlocked " + achievementId);
        Save();
    }
}

// Returns -1 when no score is stored for the id.
long long StandInGameServices::BestScore(const std::string& leaderboardId) {
    Load();
    auto found = best_.find(leaderboardId);
    return found == best_.end() ? -1 : found->second;
}

bool StandInGameServices::IsUnlocked(const std::string& achievementId) {
    Load();
    return unlocked_.count(achievementId) > 0;
}

void StandInGameServices::ShowLeaderboards() {
    requests.push_back("show leaderboards");
    if (!signedIn_) {
        Debug::LogWarning("game services: the leaderboards need a signed-in player");
        return;
    }
    Load();
    std::vector<std::string> rows;
    for (const Entry& e : Leaderboards()) {
        auto found = best_.find(e.id);
        rows.push_back(std::string(e.title) + ": " + (found == best_.end() ? "-" : std::to_string(found->second)));
    }
    // Stored ids without a title follow the titled rows under their raw id.
    for (const auto& [id, score] : best_)
        if (!TitleOf(Leaderboards(), id)) rows.push_back(id + ": " + std::to_string(score));
    ShowScreen("Leaderboards", rows);
}

void StandInGameServices::ShowAchievements() {
    requests.push_back("show achievements");
    if (!signedIn_) {
        Debug::LogWarning("game services: the achievements need a signed-in player");
        return;
    }
    Load();
    std::vector<std::string> rows;
    for (const Entry& e : Achievements())
        rows.push_back(std::string(unlocked_.count(e.id) ? "[Unlocked] " : "[Locked] ") + e.title);
    for (const auto& id : unlocked_)
        if (!TitleOf(Achievements(), id)) rows.push_back("[Unlocked] " + id);
    ShowScreen("Achievements", rows);
}

void StandInGameServices::ShowScreen(const std::string& title, const std::vector<std::string>& rows) {
    RemoveElement(screen_.Get());
    GameObject* screen = MakeElement("GameServicesScreen", LayerRoot(Layer::Dialogs), {0, 0}, {1, 1});
    screen->AddComponent<Image>()->color = Color::FromBytes(15, 25, 45, 235);  // shields the game behind it
    MakeLabel("Title", MakeElement("TitleArea", screen->transform(), {0, 0.85f}, {1, 0.97f})->transform(), title, 44);
    GameObject* list = MakeElement("Rows", screen->transform(), {0.1f, 0.1f}, {0.9f, 0.83f});
    // Rows share the list height, with at least eight slots so that few rows do not stretch: 2
    // rows take 1/8 each, 10 rows take 1/10 each.
    const float rowShare = 1.f / float(std::max<size_t>(rows.size(), 8));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Anchors count upwards from the bottom, so rows are laid from 1 down: with eight slots
        // the first spans 0.875 to 1, the second 0.75 to 0.875.
        float top = 1.f - rowShare * float(i);
        GameObject* row = MakeElement("Row" + std::to_string(i + 1), list->transform(), {0, top - rowShare}, {1, top});
        MakeLabel("Text", row->transform(), rows[i], 28, TextAnchor::MiddleLeft);
    }
    GameObject* close = MakeElement("Close", screen->transform(), {1, 1}, {1, 1}, {160, 72}, {-100, -56});
    close->AddComponent<Image>()->color = Color::FromBytes(230, 230, 230);
    MakeLabel("Label", close->transform(), "Close", 30)->color = Color::FromBytes(20, 20, 20);
    // The handler captures the screen, not the service, so closing does not depend on the service
    // still existing.
    Ref<GameObject> mine = screen;
    close->AddComponent<Button>()->onClick.Subscribe([mine] { RemoveElement(mine.Get()); });
    screen_ = screen;
}

void StandInGameServices::Load() {
    if (loaded_) return;
    // Set before reading, so a missing or rejected file is not tried again either.
    loaded_ = true;
    std::filesystem::path file = File();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return;
    auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileBytes) {
        Debug::LogError("game services: " + file.string() + " is too large or unreadable; starting empty");
        return;
    }
    std::ifstream in(file);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        std::string kind, id, extra;
        long long score = 0;
        bool ok = false;
        if (fields >> kind >> id && ValidId(id)) {
            // The record must end after its last field: "score a 12" reads, while "score a",
            // "score a 12 x" and a number too large for long long are skipped.
            if (kind == "score") ok = bool(fields >> score) && !(fields >> extra);
            else if (kind == "unlocked") ok = !(fields >> extra);
        }
        if (!ok) {
            Debug::LogWarning("game services: " + file.string() + " line " + std::to_string(lineNumber) +
                              " does not read; skipped");
            continue;
        }
        if (kind == "score") {
            // With duplicate lines the highest score wins, whatever their order.
            auto found = best_.find(id);
            if (found == best_.end() || found->second < score) best_[id] = score;
        } else {
            unlocked_.insert(id);
        }
    }
}

// Rewrites the file from memory, so skipped lines and hand-written comments do not survive. If the
// write fails, memory keeps the results and the next change writes them all again.
void StandInGameServices::Save() const {
    std::ostringstream out;
    out << "# Game-service stand-in: best scores and unlocked achievements.\n";
    for (const auto& [id, score] : best_) out << "score " << id << " " << score << "\n";
    for (const auto& id : unlocked_) out << "unlocked " << id << "\n";
    // A crash mid-write leaves the old file whole.
    std::string why;
    if (!DataFile::Replace(File(), ".tmp", out.str(), why))
        Debug::LogError("game services: could not replace " + File().string() + ": " + why);
}

}  // namespace standin
