/*
 * Fills the two sides of a result board and marks the winner, the loser or a tie on them. A side's
 * cut count is written to its label as text and can be read back from there, so a result can be
 * decided from the numbers on display. The comparison then sets medals, flags, status texts and
 * decorations. Nothing is remembered between calls; the state lives in the scene objects the
 * panels refer to.
 */
#include "ai/two_player_board.h"

#include <cstdlib>
#include <vector>

#include "menus/selected_avtar_img.h"
#include "platform/animation.h"
#include "platform/debug.h"
#include "platform/ui_refs.h"

namespace {
using UiRefs::SetShown;
using UiRefs::SetText;

constexpr int kWinnerMedal = 0;
constexpr int kOtherMedal = 1;
constexpr float kDimmedFlagAlpha = 0.5f;
const Color kFlagShown{1, 1, 1, 1};
const Color kFlagDimmed{1, 1, 1, kDimmedFlagAlpha};

// The glint on `image`, where it has one.
void Shine(const Ref<Image>& image) {
    if (Image* target = image.Get())
        if (auto* shine = target->GetComponent<ShineEffect>()) shine->shining = true;
}

// The side's medal and flag shine, but only when its medal carries the glint.
void ShineSide(const GameOverPanel& side) {
    Image* medal = side.medal.Get();
    if (!medal || !medal->GetComponent<ShineEffect>()) return;
    Shine(side.medal);
    Shine(side.flag);
}

void Tint(const Ref<Image>& image, Color colour) {
    if (Image* target = image.Get()) target->color = colour;
}

}  // namespace

void ShowListPicture(const Ref<Image>& image, int index) {
    Image* target = image.Get();
    if (!target) return;
    auto* list = target->GetComponent<Selected_Avtar_IMG>();
    // An empty list must stop here, because the fallback below reads entry 0.
    if (!list || list->All_Avtar_Image.empty()) return;
    const std::vector<SpriteRef>& pictures = list->All_Avtar_Image;
    if (index < 0 || index >= int(pictures.size())) {
        Debug::LogWarning("No picture " + std::to_string(index) + " in a list of " + std::to_string(pictures.size()));
        index = 0;
    }
    target->sprite = pictures[size_t(index)];
}

void FillBoardSide(GameOverPanel& panel, const std::string& name, int cuts) {
    SetText(panel.cutKite, std::to_string(cuts));
    SetText(panel.coinEarned, std::to_string(cuts * kCoinsPerCut));
    SetText(panel.playerName, name);
}

// Parses the label FillBoardSide wrote: 7 cuts are stored as "7" and come back as 7. A missing
// label or text without a leading number gives 0.
int CutsShown(const GameOverPanel& panel) {
    const Text* label = panel.cutKite.Get();
    return label ? std::atoi(label->text.c_str()) : 0;
}

void CompareBoardScores(GameOverPanel& own, GameOverPanel& other, const BoardDecorations& decorations, int score1,
                        int score2) {
    GameOverPanel* winner = &own;
    GameOverPanel* loser = &other;
    if (score1 > score2) {
        ShowListPicture(own.medal, kWinnerMedal);
        ShineSide(own);
        SetShown(decorations.ScorePart1, true);
        ShowListPicture(other.medal, kOtherMedal);
        Tint(other.flag, kFlagDimmed);
    } else {
        // Equal scores take this branch too: at 3 to 3, `own` is first marked as the loser.
        ShowListPicture(own.medal, kOtherMedal);
        ShowListPicture(other.medal, kWinnerMedal);
        Tint(own.flag, kFlagDimmed);
        ShineSide(other);
        SetShown(decorations.ScorePart2, true);
        winner = &other;
        loser = &own;
    }
    SetText(winner->status, kWinnerText);
    SetText(loser->status, kLoserText);
    SetShown(winner->Winner_Img, true);
    SetShown(loser->Winner_Img, false);

    // The tie step has to come last, since it overwrites the medal, status and winner decoration
    // set above.
    if (score1 != score2) return;
    for (GameOverPanel* side : {&own, &other}) {
        ShowListPicture(side->medal, kWinnerMedal);
        ShineSide(*side);
        // Undoes the dimming `own`'s flag received in the branch for equal scores.
        Tint(side->flag, kFlagShown);
        SetText(side->status, kTieText);
        SetShown(side->Winner_Img, false);
    }
    SetShown(decorations.ScorePart1, true);
    SetShown(decorations.ScorePart2, true);
    SetShown(decorations.Tie_Img, true);
}
