#pragma once
// The level controller: runs a play scene from its start to its result in the level
// mode and the classic mode, and supplies the timer, the lost-kite countdown, the
// result sequences, the pause dialog and the in-play settings to the simulated room
// and the online match. It owns the level flags, which the flight model, the rig and
// the cut detectors poll.

#include <functional>
#include <string>
#include <vector>

#include "common/flight_state.h"
#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/ui_graphic.h"

class Button;
class Canvas;
class Slider;

// The level flags (CHK_GameOver, timeLeft, ...) are inherited from LevelFlags.
class Playarea : public Behaviour, public LevelFlags {
public:
    static inline Ref<Playarea> Instance;  // the scene's level controller, null when there is none
    // Back to the initial values (tests).
    static void ResetStatics();

    static constexpr float kSceneStartTimeLeftSeconds = 130.f;
    static constexpr float kOfflineRoomTimeLeftSeconds = 120.f;
    static constexpr int kOfflineRoomKiteLives = 100;
    static constexpr int kCoinsPerCut = 10;
    static constexpr int kRespawnCountdownSeconds = 4;
    static constexpr float kLevelTargetDelaySeconds = 0.1f;
    static constexpr int kLastLevel = 15;
    static constexpr int kLastRewardLevel = 14;   // the level reward dialog shows up to here
    static constexpr int kRatePromptAfterLevels = 2;
    static constexpr int kScreenshotNumberEnd = 9999;  // screenshot numbers are 0..9998
    static constexpr float kScreenshotWaitSeconds = 1.5f;  // real seconds for the capture to land
    static constexpr const char* kKiteRemainingSuffix = " KITE REMAINING";
    static constexpr const char* kShareChooserTitle = "Share your new score";
    static constexpr const char* kShareMimeType = "image/jpeg";

    // Interstitial placements.
    static constexpr int kAdClassicStart = 2;
    static constexpr int kAdPause = 3;
    static constexpr int kAdResult = 5;
    static constexpr int kAdLevelStart = 6;

    // ---- The play flow ----
    Ref<GameObject> Pause_Can;                 // pause dialog
    Ref<GameObject> LVL_Complete_Can;          // level-complete dialog
    Ref<GameObject> Info_Can;                  // level objective dialog
    Ref<GameObject> LVL_Failed_Can_QuickMode;  // result dialog after a lost game (all modes)
    Ref<GameObject> Playarea_Can;              // the in-play interface
    Ref<GameObject> RateUS_Can;                // rate dialog
    Ref<GameObject> Reward_Collect_Can;        // level reward dialog
    Ref<GameObject> Gameover_Camera_Obj;       // camera orbiting the scene behind the result
    Ref<Canvas> Joystic_Can;                   // the joystick's canvas; off while a result shows
    Ref<Text> Timer_TXT;                       // time left, "mm:ss"
    Ref<GameObject> Tutorial_Obj;              // first-play tutorial, optional
    std::vector<Ref<GameObject>> QuickMode_LVL_Obj;  // alternative AI set-ups; one is switched on
    Ref<GameObject> Timer_Obj_For_LVL;         // timer display (level mode and offline room)
    Ref<GameObject> KiteLife_Obj_For_LVL;      // kites-left display (level mode)
    Ref<GameObject> Level_NO_For_LVL;          // level-number display (level mode)
    Ref<Text> Kite_Life_TXT;                   // kites left + " KITE REMAINING"
    std::vector<Ref<Image>> KiteLife;              // kite-life icons in play
    std::vector<Ref<Image>> KiteLife_Info_Dialog;  // the same in the objective dialog
    SpriteRef KiteLife_ON;                     // icon of a kite left
    SpriteRef KiteLife_Off;                    // icon of a kite used
    int LVL_MODE_KITE_LIFE = 1;                // kites left, the flying one included
    Ref<Button> LVL_Fail_WatchVideo_BT;        // another kite for a rewarded video
    Ref<GameObject> Respawning_Wait_Dialog;    // lost-kite countdown dialog
    Ref<Text> Respawning_info_TXT;             // its text
    int Respan_Delay_TIME = 0;                 // seconds left in that countdown
    float minutes = 0.f;                       // whole minutes of timeLeft
    float seconds = 0.f;                       // whole seconds left over
    Ref<GameObject> Home_Button;               // result screen's home button; hidden for a screenshot
    Ref<GameObject> PlayAgain_Button;          // play-again buttons, shown late in the result
    Ref<GameObject> PlayWithOther_Button;
    Ref<GameObject> ScorePart1;                // score panels switched by the room and the match
    Ref<GameObject> ScorePart2;
    // The simulated room's end score board; wired by the room's scene, skipped when null.
    std::function<void()> OfflineRoom_ShowScoreBoard;
    // Leaves the multiplayer room and removes the online player objects; set by the
    // online match, skipped when null.
    std::function<void()> LeaveOnlineMatch;

    // ---- Pause, settings and screenshot ----
    Ref<Image> Sound, Music, Vibrate;            // switch icons
    SpriteRef Sound_ON, Sound_OFF, Music_ON, Music_OFF, Vibrate_ON, Vibrate_OFF;
    Ref<Slider> Music_Slider, TapSound_Slider, Game_Sound_Slider;
    Ref<GameObject> Control_POS_Change_Can;      // the control-layout editor
    std::string defaultSSName;                   // file name of the last screenshot
    Ref<Image> sceenShotImage;                   // screenshot preview
    bool isProcessing = false;                   // a share is being started
    bool SAVE_SS = false;                        // the last screenshot is in the preview

    // ---- Buttons ----
    void BT_Info_Dialog_OK();
    void BT_Next();
    void BT_Restart();
    void BT_Home();
    void BT_Home_LevelSelect_Screen();
    void BT_Home_ModeSelect();
    void BT_Home_PlayerSearching();
    void Quit();
    void BT_WatchVideo_To_Life();
    void BT_Pause();
    void BT_Resume();
    void Sound_BT();
    void Music_BT();
    void Vibrate_BT();
    void BT_Sound_Slider_Value_Set();
    void BT_Music_Slider_Value_Set();
    void BT_TapSound_Slider_Value_Set();
    void BT_ButtonSound();
    void Change_Control_Position();
    void ADMOB_Banner_Show();
    void Reward_Collect_Sound();
    void ScreenShot();
    void ShareScreenShot();

    // Starts the next kite: health 100, flags cleared, kite reset.
    void KiteLife_Increase();
    // Continues a lost game after a rewarded video.
    void Video_Done_To_Life_Increase();
    // Brings the icons, sliders and sources in line with the stored sound settings.
    void CheckSound_Music();
    // Stores the cut count as the best, the daily best and the week's total where reached.
    static void SaveHighScores();

    // Sequences.
    Sequence Delay_LVL_Target_Set();
    Sequence WaitFor_Life();
    Sequence GameOver();
    Sequence LVL_Complete();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // What the flow is doing, so that closing the pause dialog does not reopen the
    // frame checks while a countdown or a result is under way.
    enum class Phase { Objective, Playing, Countdown, Result };

    void RefreshTimerText();
    void RefreshKiteLives();
    void ApplyMusicOff();
    void PayCuts();
    // Shows the first-play tutorial when this play owes it.
    void ShowTutorialIfDue();
    Sequence TakeScreenShot();
    Sequence FinishShare();
    bool ClassicMode() const;
    bool OfflineRoom() const;
    bool Online() const;

    Phase phase_ = Phase::Playing;
    bool tutorialDue_ = false;  // a first play: the tutorial shows once play begins
    int coinsCredited_ = 0;  // coins of this scene already added to the balance
    SequenceId gameOver_ = 0;  // the game-over sequence, stopped by a continue
    SubscriptionId mediationReward_ = 0;
    SubscriptionId primaryReward_ = 0;
};
