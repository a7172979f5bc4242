#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ai/two_player_board.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"
// The simulated online room: the play scene of the stored theme with one AI opponent
// at one of the room's AI positions, the room controller with its two score lines,
// arrows, emoji and the two-player score board in place of the one-player result.

namespace OfflineRoomLayout {
inline constexpr int kAiPositionCount = 3;  // positions 0 and 1 take the replacements
inline constexpr int kWaitForAiPlayer =
    5;  // the opponent accepts a rematch with 5 of its 10 s left
}  // namespace OfflineRoomLayout

// The pieces the online match shares with the room.
// One side of the two-player board under `board` at `x`: avatar with flag and trophy, name,
// medal, kites cut, coins, result; behind it `decoration`, a glow shown when the side wins.
GameOverPanel BuildResultSide(const std::string& name, const std::string& decorationName, Transform* board, float x,
                              SpriteRef avatar, SpriteRef flag, Ref<GameObject>& decoration);
class Button;
class Playarea;
struct TwoPlayerBoard {
    GameOverPanel panel1, panel2;  // the player's side and the opponent's
    Ref<GameObject> tie, waiting;  // the tie picture and the rematch wait
    Ref<Button> playAgain;
};
// The two-player result board as the level controller's result dialog under `dialogs`, with
// its home, play-again and play-with-others buttons (the last also leaves for the search).
TwoPlayerBoard BuildTwoPlayerBoard(Playarea& area, Transform& dialogs, int playerCountry, std::function<void()> playAgain,
                                   std::function<void()> playOthers);
// The rematch wait over the board.
GameObject* BuildRematchWaitPanel(Transform* board);
// The chat button and the strip of emoji it opens; `onPick` gets the chosen emoji.
void BuildEmojiPicker(Transform& playCanvas, std::function<void(int)> onPick);
// An arrow at the screen's edge on the side of each of the first two `places`.
void BuildHintArrows(std::array<Ref<GameObject>, 2>& arrows, const std::vector<Vector3>& places, Transform& playCanvas);

// Registers "PlayArea_OfflineRoom" and the room's AI kite template.
void RegisterOfflineRoomScene();
