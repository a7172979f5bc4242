/*
 * Runs an online match from the local player's spawn to the result board and the rematch. Awake
 * registers the remote calls, Update spawns the local player once it is in a room, and the
 * buffered getPlayer call rebuilds the player list on each device and starts the clock. The clock
 * running out and an opponent leaving both lead to ShowEndScoreBoard, with the leaver's values
 * read from StoredSettings. A rematch passes through request, answer and score reset to a reload
 * that the master client alone carries out. canStartWaitTime, confirmWaitTime and the visibility
 * of the two rematch pop-ups hold the state of that exchange.
 */
#include "multiplayer/player_spawner.h"

#include <algorithm>
#include <cctype>

#include "common/flight_state.h"
#include "common/network_names.h"
#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "flight/flying_kite.h"
#include "flight/random_tail_display.h"
#include "multiplayer/countdown_timer.h"
#include "multiplayer/room_event_hook.h"
#include "multiplayer/score_extensions.h"
#include "multiplayer/score_manager.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_controls.h"
#include "platform/ui_refs.h"

namespace {
using UiRefs::SetShown;
using UiRefs::Shown;
using UiRefs::SetText;

using S = StoredSettings;

constexpr const char* kPlayerTag = "Player";
constexpr const char* kLoggedInType = "Facebook";
constexpr int kMasterPoint = 0;
constexpr int kOtherFirstPoint = 1;
constexpr int kOtherLastPoint = 2;
constexpr int kLookCount = 15;  // kites and reels are numbered 1..15

std::string Upper(std::string text) {
    // toupper is undefined for negative values other than EOF, which a plain char can hold for
    // non-ASCII bytes of a name, hence the cast.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

NetworkView* MatchView(const GameObject& object) { return object.GetComponent<NetworkView>(); }

Transform* RootOf(Transform& t) {
    Transform* root = &t;
    while (root->parent()) root = root->parent();
    return root;
}

// Returns a reference, so looping copies nothing. Outside a room it refers to a static empty list,
// which lets callers loop without checking for a room first.
const std::vector<NetMember>& Members() {
    static const std::vector<NetMember> none;
    const NetRoom* room = Network::room();
    return room ? room->members : none;
}

}  // namespace

void Player_Spawner::ResetStatics() {
    instance = nullptr;
    OnlineMatchHost::current = nullptr;
}

// ---- Scene start ----

void Player_Spawner::Awake() {
    instance = this;
    OnlineMatchHost::current = this;
    // A rematch paused the message queue for its reload; the match is up again.
    Network::isMessageQueueRunning = true;
    // A leave stored during an earlier match must not end this one.
    S::WriteInt(Keys::LeavingOtherPlayer, 0);
    SetShown(waitBg, true);
    SetShown(Tie_Img, false);
    if (NetworkView* view = MatchView(gameObject())) {
        view->On(Calls::getPlayer, this, &Player_Spawner::getPlayer);
        view->On(Calls::PauseGame, this, &Player_Spawner::PauseGame);
        view->On(Calls::ResumeGame, this, &Player_Spawner::ResumeGame);
        view->On(Calls::WantToPlayAgain, this, &Player_Spawner::WantToPlayAgain);
        view->On(Calls::WaitingTimeConfirmation, this, &Player_Spawner::WaitingTimeConfirmation);
        view->On(Calls::SendBackConfirmation, this, &Player_Spawner::SendBackConfirmation);
        view->On(Calls::RestartGameON, this, &Player_Spawner::RestartGameON);
        view->On(Calls::LoadMyScene, this, &Player_Spawner::LoadMyScene);
        view->On(Calls::SendEmoji_Other, this, &Player_Spawner::SendEmoji_Other);
    }
}

void Player_Spawner::OnDestroy() {
    // Clears the statics only while they still point here; a spawner that woke up before this one
    // was destroyed has already put itself there and must stay.
    if (instance.Get() == this) instance = nullptr;
    if (OnlineMatchHost::current == this) OnlineMatchHost::current = nullptr;
}

void Player_Spawner::OnEnable() {
    // The events are static and can outlive this object, so the subscriptions are kept for
    // OnDisable to remove exactly these two handlers.
    expiredSubscription_ = CountdownTimer::OnCountdownTimerHasExpired.Subscribe([this] { onCountDownTimerIsExpired(); });
    gameOverSubscription_ = CountdownTimer::countdownGameOver.Subscribe([this] { GameOver_TEST(); });
}

void Player_Spawner::OnDisable() {
    CountdownTimer::OnCountdownTimerHasExpired.Unsubscribe(expiredSubscription_);
    CountdownTimer::countdownGameOver.Unsubscribe(gameOverSubscription_);
}

void Player_Spawner::Start() {
    Ref<Player_Spawner> self = this;
    InvokeRepeating([self] {
        if (Player_Spawner* s = self.Get()) s->RefreshScoreBoard();
    }, kScoreRefreshSeconds, kScoreRefreshSeconds);
    BuildEmojiEntries();
    SetText(GameOverPanel1.playerName, S::ReadString(Keys::MAIN_Player_NAME));
    SetText(GameOverPanel2.playerName, S::ReadString(Keys::Opponent_Player_Name_Save));
    // The opponent left while this device was still loading the match: the hook heard it
    // in another scene, so the match takes it up now.
    const NetRoom* room = Network::room();
    if (room && room->members.size() < 2 && RoomEventHook::lastLeft) RoomEventHook::StoreLeaver(*RoomEventHook::lastLeft);
}

// ---- Spawning ----

void Player_Spawner::Spawn() {
    // Set before anything else, so Update spawns only once in this object's life.
    isSpawn = true;
    Debug::Log("Spawn PLayer");
    const bool master = Network::isMasterClient();
    // The master takes point 0 and others draw from points 1 and 2, so the two sides never get the
    // same index. The + 1 is there so that point 2 can be drawn too.
    Span_ID = master ? kMasterPoint : Random::Range(kOtherFirstPoint, kOtherLastPoint + 1);
    Transform* point = SpawnPoint(Span_ID);
    const Vector3 position = point ? point->position() : Vector3{0, 0, 0};
    const Quaternion rotation = point ? point->rotation() : Quaternion{1, 0, 0, 0};
    // The looks go before the object, so the copies made from it find them.
    const int mode = S::ReadInt(Keys::IND_PAK_MODE_SELECT);
    NetProperties looks{{PlayerProps::Position, Span_ID}};
    const int kite = S::ReadInt(Keys::SelectedKiteKey(mode));
    const int reel = S::ReadInt(Keys::SelectedReelKey(mode));
    // Numbers that name no kite or reel stay out; the copies then keep the template's look.
    if (kite >= 1 && kite <= kLookCount) looks[PlayerProps::Kite] = kite;
    if (reel >= 1 && reel <= kLookCount) looks[PlayerProps::Reel] = reel;
    // The stored mode doubles as the country: 1 and 2 are published, and with any other value the
    // property is left out.
    if (mode == 1 || mode == 2) looks[PlayerProps::Country] = mode;
    Network::SetPlayerProperties(Network::localPlayer(), looks);
    GameObject* made = Network::Instantiate(player_Prefeb, position, rotation, 0);
    if (master) {
        mainPlayer = made;
    } else {
        EnemyPlayer = made;
    }
    // The tail number is read from the created object, so it cannot go out with the other looks
    // before Instantiate. Other devices receive it as a later change, in OnPlayerPropertiesUpdate.
    if (made)
        if (auto* tail = made->GetComponentInChildren<RandomTail_Display>(true))
            Network::SetPlayerProperties(Network::localPlayer(), {{PlayerProps::Tail, tail->randomTail}});
    // Buffered, so a client that enters later still runs getPlayer. Each spawn sends the call
    // again, which lets the devices already in the match find the new player.
    if (NetworkView* view = MatchView(gameObject())) view->RPC(Calls::getPlayer, RpcTarget::AllBuffered);
}

// Runs once for each spawn call received, so the list is rebuilt from nothing instead of extended.
// Several tagged objects can share one root, hence the duplicate test, and roots without a
// NetworkView are left out. The score of each listed owner goes back to 0.
void Player_Spawner::getPlayer() {
    Debug::Log("getPlayer");
    all_player.clear();
    for (GameObject* tagged : GameObject::FindGameObjectsWithTag(kPlayerTag)) {
        GameObject* root = &RootOf(tagged->transform())->gameObject();
        if (std::any_of(all_player.begin(), all_player.end(), [root](const Ref<GameObject>& r) { return r.Get() == root; }))
            continue;
        NetworkView* view = root->GetComponent<NetworkView>();
        if (!view) continue;
        all_player.push_back(root);
        if (const NetMember* member = Network::Member(view->owner)) root->name = member->nickName;
        ScoreExtensions::SetScore(view->owner, 0);
    }
    if (CountdownTimer* clock = timer.Get()) {
        // With one player found, 1 > 1 leaves this false; the call sent by the second spawn finds
        // two and turns it true. StartTimer is called on both runs.
        clock->bothPlayersIn = all_player.size() > 1;
        clock->StartTimer();
    }
}

Transform* Player_Spawner::SpawnPoint(int index) const {
    if (index < 0 || index >= int(Player_POS.size())) return nullptr;
    return Player_POS[size_t(index)].Get();
}

// Leaves out entries whose object is gone, so the count Update uses can drop during a match
// without all_player being rebuilt.
std::vector<GameObject*> Player_Spawner::Players() const {
    std::vector<GameObject*> roots;
    for (const Ref<GameObject>& r : all_player)
        if (GameObject* g = r.Get()) roots.push_back(g);
    return roots;
}

// ---- The frame ----

void Player_Spawner::Update() {
    if (!isSpawn && Network::inRoom()) Spawn();
    const size_t players = Players().size();
    CountdownTimer* clock = timer.Get();
    SetShown(timerText, players > 1);
    // Chosen: the overlay goes once, when the match starts; later it belongs to the
    // opponent's pause alone, which this check would otherwise hide at once.
    if (!matchStarted_ && clock && clock->isTimeAssign && players > 1) {
        matchStarted_ = true;
        SetShown(waitBg, false);
    }
    if (S::ReadInt(Keys::Connnected) == 1 && Members().size() > 1) S::WriteInt(Keys::Connnected, 0);
    if (S::ReadInt(Keys::LeavingOtherPlayer) == 1) {
        // Cleared before the sequence starts; otherwise the next frame would read 1 again and
        // start a second countdown.
        S::WriteInt(Keys::LeavingOtherPlayer, 0);
        // A refresh rebuilds the lines from the room's members, so stopping it keeps the leaver's
        // line on screen during the countdown.
        scoreBoardRunning_ = false;
        otherPlayerIsLeave = true;
        SetShown(LeavingBg, true);
        StartSequence(OpponentLeft());
    }
    AnswerClockStep();
}

// Destroys the old lines and makes new ones from the current members, so someone who joined or
// left since the last run needs no special handling.
void Player_Spawner::RefreshScoreBoard() {
    if (!scoreBoardRunning_) return;
    for (const Ref<GameObject>& entry : allPlayerScore) Destroy(entry);
    allPlayerScore.clear();
    Transform* content = scoreContent.Get();
    if (!content || scorePref.empty()) return;
    for (const NetMember& member : Members()) {
        GameObject* entry = Templates::InstantiateIn(scorePref, *content);
        if (!entry) return;
        entry->transform().SetLocalScale({1, 1, 1});
        const int score = ScoreExtensions::GetScore(member.player);
        entry->name = std::to_string(score);
        if (auto* line = entry->GetComponent<ScoreManager>())
            line->Initalize(member.player, ScoreExtensions::GetCountry(member.player), score);
        allPlayerScore.push_back(entry);
    }
}

// The emoji methods pair entry i with member i, so the order in which entries are added here
// matters.
void Player_Spawner::BuildEmojiEntries() {
    Transform* content = EmojiContent.Get();
    if (!content || EmojiPref.empty()) return;
    for (const NetMember& member : Members()) {
        GameObject* entry = Templates::InstantiateIn(EmojiPref, *content);
        auto* line = entry ? entry->GetComponent<ScoreManager>() : nullptr;
        if (!line) continue;
        entry->name = "Emoji_Entry_" + std::to_string(allPlayerEmoji.size() + 1);
        line->Initalize(member.player, ScoreExtensions::GetCountry(member.player), ScoreExtensions::GetScore(member.player));
        allPlayerEmoji.push_back(line);
    }
}

// ---- Pause of the other device ----

void Player_Spawner::OnApplicationPause(bool paused) {
    NetworkView* view = MatchView(gameObject());
    if (!view) return;
    // The pause goes to the other devices only, while the resume goes to all, so the returning
    // device also hides its own overlay and enables its own clock.
    if (paused) {
        view->RPC(Calls::PauseGame, RpcTarget::Others);
    } else {
        view->RPC(Calls::ResumeGame, RpcTarget::All);
    }
}

void Player_Spawner::PauseGame() { ShowOpponentAway(true); }

void Player_Spawner::ResumeGame() { ShowOpponentAway(false); }

// The remote pause calls and the away and back callbacks all end here, which ties the two
// together: when the overlay is shown the clock is disabled, and when it is hidden the clock is
// enabled.
void Player_Spawner::ShowOpponentAway(bool away) {
    SetShown(waitBg, away);
    if (CountdownTimer* clock = timer.Get()) clock->SetEnabled(!away);
}

void Player_Spawner::OnPlayerAway(const NetMember&, double) { ShowOpponentAway(true); }

void Player_Spawner::OnPlayerBack(const NetMember&) { ShowOpponentAway(false); }

// ---- The end ----

void Player_Spawner::GameOver_TEST() {
    LevelFlags::CHK_ShowResult = 1;
    Debug::Log("GAmeOver....");
    CountdownTimer* clock = timer.Get();
    // The expiry event alone does not bring up the board; the clock must also report that the game
    // is over.
    if (clock && clock->gameIsOver) ShowEndScoreBoard();
}

// The first text comes after one second, then 3, 2 and 1 follow each other a second apart. The
// board appears one second after the 1, about four seconds after the opponent left.
Sequence Player_Spawner::OpponentLeft() {
    for (int left = 3; left >= 1; --left) {
        co_await Wait(1.0);
        SetText(leavingTxt, "Other Player is Disconnected \n Leaving room in " + std::to_string(left));
    }
    co_await Wait(1.0);
    SetShown(LeavingBg, false);
    // The opponent's pause can no longer end with a resume.
    ShowOpponentAway(false);
    LevelFlags::CHK_ShowResult = 1;
    ShowEndScoreBoard();
}

void Player_Spawner::FillSide(GameOverPanel& panel, const std::string& name, int country, int cuts, int avatar,
                              const std::function<SpriteRef()>& picture) {
    // Country 1 gets the first flag and any other value, 0 included, gets the second. With only
    // one sprite in the list, that one is used for both.
    if (Image* flag = panel.flag.Get())
        if (!IND_PAK_UI.empty()) flag->sprite = IND_PAK_UI[country == 1 || IND_PAK_UI.size() < 2 ? 0 : 1];
    FillBoardSide(panel, name, cuts);
    // The list avatar goes in first and stays unless `picture` is set and returns a sprite.
    // Avatars count from 1 here, so avatar 3 is passed on as 2.
    ShowListPicture(panel.Selected_Avtar_IMG, avatar - 1);
    if (picture)
        if (SpriteRef own = picture())
            if (Image* image = panel.Selected_Avtar_IMG.Get()) image->sprite = own;
}

// Can run several times for one match, since a late score change calls it again. Each run fills
// both panels anew from the current values instead of adding to what is shown.
void Player_Spawner::ShowEndScoreBoard() {
    resultsShown_ = true;
    const bool loggedIn = S::ReadString(Keys::LoggedType) == kLoggedInType;
    const std::function<SpriteRef()> none;
    const NetPlayer me = Network::localPlayer();
    for (const NetMember& member : Members()) {
        const int country = ScoreExtensions::GetCountry(member.player);
        const int cuts = ScoreExtensions::GetScore(member.player);
        const int avatar = ScoreExtensions::GetAvtar(member.player);
        if (member.player == me) {
            FillSide(GameOverPanel1, member.nickName, country, cuts, avatar, loggedIn ? avatarMy : none);
        } else if (!otherPlayerIsLeave) {
            FillSide(GameOverPanel2, member.nickName, country, cuts, avatar, avatarOther);
        }
    }
    // Someone who left may no longer be among the room's members, so the second panel takes the
    // values stored at the time of leaving. The test in the loop keeps room values out of that
    // panel in this case.
    if (otherPlayerIsLeave)
        FillSide(GameOverPanel2, S::ReadString(Keys::LeavePlayerName), S::ReadInt(Keys::LeavingPlayerCountry),
                 S::ReadInt(Keys::LeavingPlayerScore), S::ReadInt(Keys::LeavingPlayerAvtar), avatarOther);
    // The cuts are taken from the panels, so both must be filled before the comparison.
    CompareBoardScores(GameOverPanel1, GameOverPanel2, {ScorePart1, ScorePart2, Tie_Img}, CutsShown(GameOverPanel1),
                       CutsShown(GameOverPanel2));
}

void Player_Spawner::OnPlayerPropertiesUpdate(NetPlayer player, const NetProperties& changed) {
    // A cut scored just before the end reaches the room a moment later: the board follows
    // the room's scores, so both screens settle on the same result.
    if (resultsShown_ && changed.count(PlayerProps::score)) ShowEndScoreBoard();
    const bool looks = changed.count(PlayerProps::Kite) || changed.count(PlayerProps::Tail) ||
                       changed.count(PlayerProps::Reel) || changed.count(PlayerProps::Country);
    // Only the other players' kites are dressed here; an update of the local player's own looks
    // ends at this line.
    if (!looks || player == Network::localPlayer()) return;
    for (GameObject* tagged : GameObject::FindGameObjectsWithTag(kPlayerTag)) {
        auto* kite = tagged->GetComponent<FlyingKite>();
        if (!kite || kite->owner != player) continue;
        const NetMember* member = Network::Member(player);
        const NetProperties none;
        // Takes the member's whole property set, not `changed`: an update that carries just the
        // tail would otherwise pass the kite, country and reel as missing.
        const NetProperties& p = member ? member->customProperties : none;
        // The tail alone has -1 as its default, which keeps a missing tail distinct from tail 0.
        kite->WearLooks(ScoreExtensions::IntOf(p, PlayerProps::Kite), ScoreExtensions::IntOf(p, PlayerProps::Country),
                        ScoreExtensions::IntOf(p, PlayerProps::Tail, -1), ScoreExtensions::IntOf(p, PlayerProps::Reel));
    }
}

void Player_Spawner::OnRoomPropertiesUpdate(const NetProperties& changed) {
    // Other room properties do not concern the clock. The reset to 0.0 in RestartGameON is a
    // change of this property too.
    if (!changed.count(RoomProps::StartTime)) return;
    if (CountdownTimer* clock = timer.Get()) clock->ReadRoomStartTime();
}

// ---- Arrows and emoji ----

void Player_Spawner::Show_AI_Hint_Arrow(int val) {
    SetShown(AI_Hint_Arrow[0], false);
    SetShown(AI_Hint_Arrow[1], false);
    // Both arrows were hidden first, so just one is up: 0 selects the first and any other value,
    // negative ones included, the second.
    SetShown(AI_Hint_Arrow[val != 0 ? 1 : 0], true);
    StartSequence(HideArrows());
}

Sequence Player_Spawner::HideArrows() {
    co_await Wait(kHintArrowSeconds);
    SetShown(AI_Hint_Arrow[0], false);
    SetShown(AI_Hint_Arrow[1], false);
}

void Player_Spawner::WaitFor_SendEmoji(int val) {
    // Only pictures the entries have go out.
    const size_t pictures = allPlayerEmoji.empty() || !allPlayerEmoji[0] ? 0 : allPlayerEmoji[0]->All_Emoji.size();
    if (val < 0 || size_t(val) >= pictures) return;
    if (NetworkView* view = MatchView(gameObject())) view->RPC(Calls::SendEmoji_Other, RpcTarget::Others, val);
    Debug::Log("Local Emoji Number : " + std::to_string(val));
    const std::vector<NetMember>& members = Members();
    for (size_t i = 0; i < members.size() && i < allPlayerEmoji.size(); ++i)
        if (ScoreManager* entry = allPlayerEmoji[i].Get()) entry->Chat_Show_Emoji(members[i].player, val);
}

void Player_Spawner::SendEmoji_Other(int value) {
    Debug::Log("Emoji Number : " + std::to_string(value));
    // Members who joined after the entries were built have none.
    const std::vector<NetMember>& members = Members();
    for (size_t i = 0; i < members.size() && i < allPlayerEmoji.size(); ++i)
        if (ScoreManager* entry = allPlayerEmoji[i].Get()) entry->Chat_Show_Emoji_OtherPlayer(members[i].player, value);
}

// ---- Play again ----

void Player_Spawner::WaitForConfirmation() {
    NetworkView* view = MatchView(gameObject());
    if (!view) return;
    // This call goes to the other devices only and opens their pop-up. The next one goes to all,
    // so the asking device and the asked one both start an answer clock.
    view->RPC(Calls::WantToPlayAgain, RpcTarget::Others, Network::nickName());
    view->RPC(Calls::WaitingTimeConfirmation, RpcTarget::AllBuffered, confirmWaitTime);
    Ref<Player_Spawner> self = this;
    // A last resort: if an answer or the answer clock has already hidden the waiting panel, this
    // does nothing.
    Invoke([self] {
        Player_Spawner* s = self.Get();
        if (!s || !Shown(s->WaitingForRequest)) return;
        SetShown(s->WaitingForRequest, false);
        if (Button* again = s->againPlayBt.Get()) again->interactable = false;
    }, kRequestGiveUpSeconds);
}

void Player_Spawner::WantToPlayAgain(std::string requestPlayer) {
    SetShown(messagePopUp, true);
    SetText(requestPopUptxt, "<color=red>" + Upper(requestPlayer) + " </color>WANTS TO PLAY AGAIN ARE YOU INTERESTED ?");
}

// The duration sent along is ignored. The call only starts the clock, and each device counts down
// its own confirmWaitTime.
void Player_Spawner::WaitingTimeConfirmation(float) { canStartWaitTime = true; }

// Runs on both devices, and the visible pop-up tells which role this one has. The asking side
// takes silence as a refusal, while the asked side closes its pop-up and sends a no. If both
// players asked at once, both pop-ups can be up; the asking branch is tested first and closes the
// two of them.
void Player_Spawner::AnswerClockStep() {
    if (!canStartWaitTime) return;
    confirmWaitTime -= Time::deltaTime;
    if (confirmWaitTime > 0.f) return;
    canStartWaitTime = false;
    // Refilled here because WaitingTimeConfirmation does not set it; the next request would
    // otherwise start with no time left.
    confirmWaitTime = kConfirmWaitSeconds;
    if (Shown(WaitingForRequest)) {
        SetShown(messagePopUp, false);
        SetShown(WaitingForRequest, false);
        if (Button* again = againPlayBt.Get()) again->interactable = false;
        // Once the opponent has left, the live lookup may find no member, so the stored name is
        // used.
        ShowDenied(otherPlayerIsLeave ? S::ReadString(Keys::LeavePlayerName) : OpponentName());
    } else if (Shown(messagePopUp)) {
        SetShown(messagePopUp, false);
        if (NetworkView* view = MatchView(gameObject()))
            view->RPC(Calls::SendBackConfirmation, RpcTarget::Others, Network::nickName(), false);
        if (Button* again = againPlayBt.Get()) again->interactable = false;
    }
}

// Gives an empty name when no remote player is found, and the last one's name if there are
// several.
std::string Player_Spawner::OpponentName() const {
    std::string name;
    for (GameObject* root : Players())
        if (NetworkView* view = root->GetComponent<NetworkView>())
            if (view->owner != Network::localPlayer())
                if (const NetMember* member = Network::Member(view->owner)) name = member->nickName;
    return name;
}

void Player_Spawner::ShowDenied(const std::string& name) {
    SetShown(requestDenied, true);
    SetText(requestDeniedTxt, "<color=red>" + Upper(name) + "</color> DOES NOT WANTS TO PLAY AGAIN");
}

// A yes restarts nothing on this device; the asking one does that when the answer reaches it. The
// answer clock is left running here, and when it ends with both pop-ups closed it only resets
// itself.
void Player_Spawner::getConfirmationFromPlayer(bool confirmation) {
    // An answer after the pop-up closed (its clock ran out) is no answer.
    if (!Shown(messagePopUp)) return;
    SetShown(messagePopUp, false);
    if (NetworkView* view = MatchView(gameObject()))
        view->RPC(Calls::SendBackConfirmation, RpcTarget::Others, Network::nickName(), confirmation);
    // Chosen: a declined rematch leaves both play-again buttons disabled.
    if (!confirmation)
        if (Button* again = againPlayBt.Get()) again->interactable = false;
}

void Player_Spawner::SendBackConfirmation(std::string requestPlayer, bool value) {
    // Only a request still waiting takes an answer: one that arrives after the answer
    // clock ran out restarts nothing.
    if (!Shown(WaitingForRequest)) return;
    SetShown(WaitingForRequest, false);
    // Stops the answer clock, so it cannot later report a refusal for a request that has been
    // answered.
    canStartWaitTime = false;
    confirmWaitTime = kConfirmWaitSeconds;
    if (value) {
        RestartGame();
        return;
    }
    if (Button* again = againPlayBt.Get()) again->interactable = false;
    ShowDenied(requestPlayer);
}

// Runs on the device that asked, which need not be the master. The restart call therefore goes to
// all, and RestartGameON lets only the master continue.
void Player_Spawner::RestartGame() {
    for (GameObject* root : Players())
        if (NetworkView* view = root->GetComponent<NetworkView>()) ScoreExtensions::SetScore(view->owner, 0);
    if (NetworkView* view = MatchView(gameObject())) view->RPC(Calls::RestartGameON, RpcTarget::All);
}

void Player_Spawner::RestartGameON() {
    if (!Network::isMasterClient()) return;
    Debug::Log("Restart - 1");
    // Two requests accepted at once reach here twice; the match reloads once.
    if (reloading_) return;
    // Not cleared again in this object; the reload leads to a new spawner that starts with its own
    // flag.
    reloading_ = true;
    // Takes the finished match's start time out of the room, so the next match does not begin from
    // it.
    Network::SetRoomProperties({{RoomProps::StartTime, 0.0}});
    StartSequence(ReloadMatch());
    Network::DestroyAll();
}

Sequence Player_Spawner::ReloadMatch() {
    Debug::Log("Restart - 2");
    if (NetworkView* view = MatchView(gameObject())) view->RPC(Calls::LoadMyScene, RpcTarget::All, SceneNames::Loading);
    // The load call goes out first and the queue stops a frame later; stopping it at once could
    // hold that call back. Awake turns the queue on again when the match scene is back.
    co_await NextFrame();
    Network::isMessageQueueRunning = false;
}

void Player_Spawner::LoadMyScene(std::string sceneName) {
    // The others follow the master's load; a load asked of them directly would reload
    // the match twice.
    if (!Network::isMasterClient()) return;
    Debug::Log("Restart - 3");
    Network::LoadLevel(sceneName);
}
