#include "ai/offline_room_manager.h"

#include <cstdlib>
#include <string>

#include "common/flight_state.h"
#include "common/play_modes.h"
#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "menus/selected_avtar_img.h"
#include "platform/animation.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_refs.h"
#include "platform/utf8.h"

namespace {
using UiRefs::SetShown;
using UiRefs::SetText;

using S = StoredSettings;

constexpr const char* kLoggedInType = "Facebook";
const Color kPlayerLineColour{0, 1, 0, 1};

// Chosen: a stored look outside its range is not used; the opponent wears the default look.
int StoredLook(const std::string& key, int lowest, int highest, int fallback) {
    const int stored = S::ReadInt(key);
    if (stored >= lowest && stored <= highest) return stored;
    Debug::LogWarning("Stored " + key + " " + std::to_string(stored) + " is outside " +
                      std::to_string(lowest) + ".." + std::to_string(highest) + "; using " +
                      std::to_string(fallback));
    return fallback;
}

// " " + name + " - " + count, the way both score lines read.
std::string ScoreLine(const std::string& name, int count) {
    std::string line = " ";
    line.append(name).append(" - ").append(std::to_string(count));
    return line;
}

}  // namespace

void Offline_Room_Manager::ResetStatics() {
    instance = nullptr;
}

// ---- Scene start ----

// Chosen: the looks are fixed when the controller wakes, so no kite of the scene can
// start before them whatever the order of their starts.
void Offline_Room_Manager::Awake() {
    instance = this;
    FixOpponentLooks();
}

void Offline_Room_Manager::FixOpponentLooks() {
    if (S::ReadInt(Keys::M_OFFLINE_PLAY_AGAIN) == 1) {
        S::WriteInt(Keys::M_OFFLINE_PLAY_AGAIN, 0);
        AI_KITE_INDEX = StoredLook(Keys::M_AI_KITE_INDEX, 1, kAiKiteCount, 1);
        AI_Character_Cloth_INDEX =
            StoredLook(Keys::M_AI_Character_Cloth_INDEX, kClothLowest, kClothHighest, 1);
        AI_Dori_INDEX = StoredLook(Keys::M_AI_Dori_INDEX, 1, kDoriCount, 1);
    } else {
        AI_KITE_INDEX = Random::Range(1, kAiKiteCount + 1);
        AI_Character_Cloth_INDEX = Random::Range(kClothLowest, kClothHighest + 1);
        AI_Dori_INDEX = Random::Range(1, kDoriCount + 1);
        S::WriteInt(Keys::M_AI_KITE_INDEX, AI_KITE_INDEX);
        S::WriteInt(Keys::M_AI_Character_Cloth_INDEX, AI_Character_Cloth_INDEX);
        S::WriteInt(Keys::M_AI_Dori_INDEX, AI_Dori_INDEX);
    }
    SetShown(Tie_Img, false);
}

void Offline_Room_Manager::Start() {
    // 1. Both score lines, the player's name in full:
    FillScoreLines(false);
    // 2. Refreshed every second for the life of the scene:
    Ref<Offline_Room_Manager> self = this;
    InvokeRepeating(
        [self] {
            if (Offline_Room_Manager* room = self.Get()) room->GetPlayerScore();
        },
        kScoreRefreshSeconds, kScoreRefreshSeconds);
    // 3. The first opponent at any AI position, without an arrow:
    if (AI_POS.empty()) return;
    AI_Spawn_ID = Random::Range(0, int(AI_POS.size()));
    SetShown(AI_POS[size_t(AI_Spawn_ID)], true);
}

void Offline_Room_Manager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

// ---- Score lines ----

void Offline_Room_Manager::GetPlayerScore() {
    FillScoreLines(true);
}

void Offline_Room_Manager::FillScoreLines(bool shortenName) {
    std::string name = S::ReadString(Keys::MAIN_Player_NAME);
    // Chosen: counted in letters (code points), so a Devanagari or Urdu name is never
    // cut inside a letter.
    if (shortenName && Utf8::CodePointCount(name) > size_t(kNameShownCharacters))
        name = Utf8::Truncate(name, size_t(kNameShownCharacters)) + ".";
    if (Text* line = score.Get()) {
        line->text = ScoreLine(name, CameraRigState::TotalKite_Cutting);
        line->color = kPlayerLineColour;
    }
    SetText(score1,
            ScoreLine(S::ReadString(Keys::OFFLINE_AI_NAME), CameraRigState::Offline_AI_score));
}

// ---- The opponent's replacement and emoji ----

void Offline_Room_Manager::Show_AI_Hint_Arrow() {
    ShowHintArrows(AI_Spawn_ID == 0, AI_Spawn_ID != 0);
    StartSequence(wait_aroow_false());
}

void Offline_Room_Manager::ShowHintArrows(bool first, bool second) {
    SetShown(AI_Hint_Arrow[0], first);
    SetShown(AI_Hint_Arrow[1], second);
}

Sequence Offline_Room_Manager::wait_aroow_false() {
    co_await Wait(kHintArrowSeconds);
    ShowHintArrows(false, false);
}

void Offline_Room_Manager::Chat_Show_Emoji(int emoji_val) {
    GameObject* shown = Emoji_Obj.Get();
    if (!shown) return;
    if (emoji_val < 0 || emoji_val >= int(All_Emoji.size())) {
        Debug::LogWarning("No emoji " + std::to_string(emoji_val) + " among " +
                          std::to_string(All_Emoji.size()));
        return;
    }
    if (auto* picture = shown->GetComponent<Image>())
        picture->sprite = All_Emoji[size_t(emoji_val)];
    shown->SetActive(true);
    StartSequence(delay_Emoji_Show_Hide());
}

Sequence Offline_Room_Manager::delay_Emoji_Show_Hide() {
    co_await Wait(kEmojiSeconds);
    SetShown(Emoji_Obj, false);
}

// ---- The score board ----

void Offline_Room_Manager::ShowEndScoreBoard() {
    // 1. The player's side; the social picture over the chosen avatar when logged in:
    FillBoardSide(GameOverPanel1, S::ReadString(Keys::MAIN_Player_NAME),
              CameraRigState::TotalKite_Cutting);
    if (S::ReadString(Keys::LoggedType) == kLoggedInType && avatarMy) {
        if (SpriteRef picture = avatarMy())
            if (Image* avatar = GameOverPanel1.Selected_Avtar_IMG.Get()) avatar->sprite = picture;
    }
    // 2. The opponent's side:
    FillBoardSide(GameOverPanel2, S::ReadString(Keys::OFFLINE_AI_NAME),
              CameraRigState::Offline_AI_score);
    ShowListPicture(GameOverPanel2.Selected_Avtar_IMG, S::ReadInt(Keys::OFFLINE_AI_AVTAR_ID));
    // 3. The result, from the counts as shown:
    CompareScore(CutsShown(GameOverPanel1), CutsShown(GameOverPanel2));
}

void Offline_Room_Manager::CompareScore(int score1, int score2) {
    CompareBoardScores(GameOverPanel1, GameOverPanel2, {ScorePart1, ScorePart2, Tie_Img}, score1, score2);
}

// ---- Rematch ----

void Offline_Room_Manager::WaitForConfirmation() {
    canWait = true;
}

void Offline_Room_Manager::Update() {
    if (!canWait) return;
    waitForConfirmation -= Time::deltaTime;
    if (waitForConfirmation > float(waitForAiPlayer)) return;
    canWait = false;
    waitForConfirmation = kRematchWaitSeconds;
    SetShown(WaitingForRequest, false);
    PlayAgain();
}

void Offline_Room_Manager::PlayAgain() {
    S::WriteInt(Keys::M_OFFLINE_PLAY_AGAIN, 1);
    S::WriteInt(Keys::ONLINE_MODE, 1);
    S::WriteInt(Keys::MODE_SELECT, WayOfPlay::Classic);
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 1);
    SceneManager::LoadScene(SceneNames::Loading);
}

void Offline_Room_Manager::PlayWithOthers() {
    S::WriteInt(Keys::PlayWithOthers, 1);
}

void Offline_Room_Manager::StartGame() {}
