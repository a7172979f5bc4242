#pragma once
// The two-player result board shared by the simulated room and the online match: its
// sides, how a side is filled and how the result is shown.

#include <string>

#include "platform/object.h"
#include "platform/ui_graphic.h"

// One side of the two-player score board; its members are set in the scene.
struct GameOverPanel {
    Ref<Text> cutKite;     // kites cut
    Ref<Text> coinEarned;  // coins
    Ref<Text> playerName;
    Ref<Image> Selected_Avtar_IMG;  // the avatar; carries the avatar list (Selected_Avtar_IMG)
    Ref<Image> medal;  // carries an avatar list of two medals: 0 the winner's, 1 the other
    Ref<Image> flag;   // country flag
    Ref<Text> status;  // "Winner", "Loser" or "Tie"
    Ref<GameObject> Winner_Img;  // the winner's decoration
};

// The decorations the result switches on: the winner side's and the tie picture.
struct BoardDecorations {
    Ref<GameObject> ScorePart1, ScorePart2, Tie_Img;
};

inline constexpr int kCoinsPerCut = 10;
inline constexpr const char* kWinnerText = "Winner";
inline constexpr const char* kLoserText = "Loser";
inline constexpr const char* kTieText = "Tie";

// Cut count, coins (10 a cut) and name of one side.
void FillBoardSide(GameOverPanel& panel, const std::string& name, int cuts);
// Shows picture `index` of the list on `image`; a number outside the list shows picture 0.
void ShowListPicture(const Ref<Image>& image, int index);
// The cut count a side shows.
int CutsShown(const GameOverPanel& panel);
// Winner, loser or tie; `score1` is `own`'s cut count, `score2` `other`'s.
void CompareBoardScores(GameOverPanel& own, GameOverPanel& other, const BoardDecorations& decorations, int score1,
                        int score2);
