#pragma once
// The online match controller, on the scene object that carries the match view (with the
// match clock, CountdownTimer). It spawns this device's player object, keeps the list of
// player objects, refreshes the live score board, shows the waiting overlay while the
// opponent is away or not there yet, runs the opponent-left sequence, fills the two result
// panels from the scores the room holds, and runs the play-again exchange that reloads the
// match in the same room.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ai/two_player_board.h"
#include "flight/online_match_host.h"
#include "platform/event.h"
#include "platform/network.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/ui_graphic.h"

class Button;
class CountdownTimer;
class ScoreManager;

class Player_Spawner : public NetworkCallbacks, public OnlineMatchHost {
public:
    static constexpr float kConfirmWaitSeconds = 10.f;
    static constexpr float kRequestGiveUpSeconds = 12.f;
    static constexpr float kScoreRefreshSeconds = 1.f;
    static constexpr float kHintArrowSeconds = 5.f;
    static constexpr int kCoinsPerCut = 10;

    static inline Ref<Player_Spawner> instance;  // the live controller, null outside the match
    // Back to the initial values (tests).
    static void ResetStatics();

    std::vector<Ref<Transform>> Player_POS;  // spawn points: 0 the master's, 1 and 2 the other's
    std::string player_Prefeb;               // the player object's template name
    int Span_ID = 0;
    Ref<GameObject> mainPlayer, EnemyPlayer;  // this device's object, as master or not
    std::vector<Ref<GameObject>> all_player;  // roots of every player object
    bool isSpawn = false;
    std::string scorePref;                    // template of a score-board entry
    Ref<Transform> scoreContent;
    std::vector<Ref<GameObject>> allPlayerScore;
    std::string EmojiPref;                    // template of an emoji entry
    Ref<Transform> EmojiContent;
    std::vector<Ref<ScoreManager>> allPlayerEmoji;
    Ref<GameObject> waitBg;
    Ref<GameObject> LeavingBg;
    Ref<Text> leavingTxt;
    bool otherPlayerIsLeave = false;
    Ref<GameObject> messagePopUp;
    Ref<Text> requestPopUptxt;
    Ref<GameObject> WaitingForRequest;
    Ref<GameObject> requestDenied;
    Ref<Text> requestDeniedTxt;
    Ref<Button> againPlayBt;
    float confirmWaitTime = kConfirmWaitSeconds;
    bool canStartWaitTime = false;
    Ref<GameObject> Tie_Img;
    std::array<Ref<GameObject>, 2> AI_Hint_Arrow;
    GameOverPanel GameOverPanel1, GameOverPanel2;  // 1 this device's player, 2 the opponent
    std::vector<SpriteRef> IND_PAK_UI;             // flags: 0 country 1, 1 otherwise
    // The level controller's winner decorations, handed over by the scene.
    Ref<GameObject> ScorePart1, ScorePart2;
    Ref<CountdownTimer> timer;       // the match clock on this object
    Ref<GameObject> timerText;       // the clock's text object, shown once both are in
    // Social pictures, when loaded; null or empty keeps the avatar.
    std::function<SpriteRef()> avatarMy, avatarOther;

    // The play-again button (it shows WaitingForRequest first).
    void WaitForConfirmation();
    // The request pop-up's accept (true) and decline (false).
    void getConfirmationFromPlayer(bool confirmation);
    // Sends emoji `val` to the others and shows it on the local player's entry.
    void WaitFor_SendEmoji(int val);
    void Show_AI_Hint_Arrow(int val) override;
    // Fills both result panels and shows the outcome.
    void ShowEndScoreBoard();
    // Shows or hides the waiting overlay for an opponent who is away, and stops or runs
    // the clock's display meanwhile.
    void ShowOpponentAway(bool away);

    // Match-view calls.
    void getPlayer();
    void PauseGame();
    void ResumeGame();
    void WantToPlayAgain(std::string requestPlayer);
    void WaitingTimeConfirmation(float waitTime);
    void SendBackConfirmation(std::string requestPlayer, bool value);
    void RestartGameON();
    void LoadMyScene(std::string sceneName);
    void SendEmoji_Other(int value);

    // OnlineMatchHost.
    Transform* SpawnPoint(int index) const override;
    std::vector<GameObject*> Players() const override;
    int& SpanId() override { return Span_ID; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnPlayerPropertiesUpdate(NetPlayer player, const NetProperties& changed) override;
    void OnRoomPropertiesUpdate(const NetProperties& changed) override;
    // The opponent's connection dropped and the server holds its seat; it came back.
    void OnPlayerAway(const NetMember& member, double holdUntil) override;
    void OnPlayerBack(const NetMember& member) override;

private:
    void Spawn();
    void RefreshScoreBoard();
    void BuildEmojiEntries();
    void onCountDownTimerIsExpired() {}
    void GameOver_TEST();
    void FillSide(GameOverPanel& panel, const std::string& name, int country, int cuts, int avatar,
                  const std::function<SpriteRef()>& picture);
    void AnswerClockStep();
    void RestartGame();
    Sequence OpponentLeft();
    Sequence ReloadMatch();
    Sequence HideArrows();
    void ShowDenied(const std::string& name);
    std::string OpponentName() const;

    SubscriptionId expiredSubscription_ = 0;
    SubscriptionId gameOverSubscription_ = 0;
    bool scoreBoardRunning_ = true;
    bool matchStarted_ = false;  // the waiting overlay was hidden once both were in
    bool resultsShown_ = false;
    bool reloading_ = false;
};
