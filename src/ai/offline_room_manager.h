#pragma once
// The simulated room's controller: a match against one AI kite shown as a match against
// another player. It fixes the opponent's looks before any kite starts (kept for a
// rematch), shows the two score lines, places the opponent at one of the room's AI
// positions and points the player to each replacement, shows the player's emoji, fills
// the two-player score board at the end and answers a rematch request itself.
//
// The level controller runs the clock, the lives and the result around it; the scene
// wires its result step to ShowEndScoreBoard.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ai/two_player_board.h"
#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/ui_graphic.h"

class Offline_Room_Manager : public Behaviour {
  public:
    static constexpr int kAiKiteCount = 15;  // kite designs 1..15
    static constexpr int kClothLowest = 0;   // clothing 0..4
    static constexpr int kClothHighest = 4;
    static constexpr int kDoriCount = 11;            // string colours 1..11
    static constexpr int kNameShownCharacters = 10;  // the score line shortens longer names
    static constexpr float kScoreRefreshSeconds = 1.f;
    static constexpr float kHintArrowSeconds = 5.f;
    static constexpr float kEmojiSeconds = 3.f;
    static constexpr float kRematchWaitSeconds = 10.f;
    static constexpr int kReplacementPositions = 2;  // replacements stand at entry 0 or 1

    std::vector<Ref<GameObject>> AI_POS;  // AI positions, inactive; each holds a kite spawner
    int AI_Spawn_ID = 0;                  // index of the AI position in use
    // The live room controller, null outside the room.
    static inline Ref<Offline_Room_Manager> instance;
    Ref<Text> score;                                  // the player's score line
    Ref<Text> score1;                                 // the opponent's score line
    int AI_KITE_INDEX = 1;                            // the opponent's kite design, 1..15
    int AI_Character_Cloth_INDEX = 1;                 // the opponent flier's clothes, 0..4
    int AI_Dori_INDEX = 1;                            // the opponent's string colour, 1..11
    Ref<GameObject> messagePopUp;                     // not used by the room
    Ref<GameObject> requestDenied;                    // not used by the room
    Ref<GameObject> WaitingForRequest;                // "wait for the opponent's answer" panel
    float waitForConfirmation = kRematchWaitSeconds;  // seconds left of the rematch wait
    bool canWait = false;                             // the rematch wait is running
    int waitForAiPlayer = 0;  // the opponent accepts when the wait is down to this
    Ref<GameObject> Tie_Img;  // tie banner, optional
    std::array<Ref<GameObject>, 2> AI_Hint_Arrow;  // towards AI position 0, and towards the other
    Ref<GameObject> Emoji_Obj;                     // shows the player's emoji (an Image), optional
    std::vector<SpriteRef> All_Emoji;              // emoji pictures by emoji number
    GameOverPanel GameOverPanel1;                  // the player's side of the score board
    GameOverPanel GameOverPanel2;                  // the opponent's side

    // Chosen: the level controller's two score-board decorations are handed over by the
    // scene, since the room sits below the level controller and cannot reach it.
    Ref<GameObject> ScorePart1, ScorePart2;
    // The social profile picture while the player is logged in and it has loaded, else
    // null; skipped when empty.
    std::function<SpriteRef()> avatarMy;

    // Back to the initial values (tests).
    static void ResetStatics();

    // Both score lines, the player's name cut to 10 characters and a ".".
    void GetPlayerScore();
    // Shows the arrow towards the AI's current position for 5 s.
    void Show_AI_Hint_Arrow();
    // Shows emoji `emoji_val` for 3 s; a number outside All_Emoji is skipped.
    void Chat_Show_Emoji(int emoji_val);
    // Fills both sides of the score board and decides the result.
    void ShowEndScoreBoard();
    // Winner, loser or tie; `score1` is the player's cut count, `score2` the opponent's.
    void CompareScore(int score1, int score2);
    // The play-again button: starts the wait for the opponent's answer.
    void WaitForConfirmation();
    // Reloads the room through the loading scene with the same opponent.
    void PlayAgain();
    // The play-with-others button.
    void PlayWithOthers();
    void StartGame();

    Sequence wait_aroow_false();
    Sequence delay_Emoji_Show_Hide();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void FixOpponentLooks();
    void FillScoreLines(bool shortenName);
    void ShowHintArrows(bool first, bool second);
};
