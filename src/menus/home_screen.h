#pragma once
// The controller of the home scene: what the player sees on arrival, the stored-settings
// steps of the start, the buttons of the main, mode-selection and level panels, the
// kite-and-reel tabs, the theme choice, the settings dialog's pages and the rewards of
// watched videos. It sits on the scene's "Main Camera" object together with
// Kite_Buy_Select and FreeCoin_Enable_Disable. Every reference may be left unset;
// unset ones are skipped.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/play_modes.h"
#include "menus/sound_settings.h"
#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/sequence.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

class FreeCoin_Enable_Disable;
class HomeNameEntry;
class IND_PAK_UI;
class Kite_Buy_Select;

class HomeScreen : public Behaviour {
public:
    static inline Ref<HomeScreen> instance;  // the live home screen, null when there is none
    // Back to no home screen (tests).
    static void ResetStatics();

    static constexpr int kLevelCount = 15;
    // The level strip: levels 1 and 2 fit at its start; each later level moves it one
    // button step; level 15 rests at its end.
    static constexpr float kLevelStepUnits = 600.f;
    static constexpr float kLevelStripEndUnits = -7233.f;
    static constexpr float kLevelStripExtraUnits = 7233.f;  // right offset = left target + this
    static constexpr float kSettleUnits = 10.f;             // easing stops this close to the target
    static constexpr float kEaseRatePerSecond = 10.f;
    static constexpr float kSelectedLevelScale = 1.2f;
    static constexpr float kFirstInterstitialDelaySeconds = 2.f;
    static constexpr float kLockedNoticeSeconds = 2.f;
    static constexpr int kVideoCoins = 100;
    static constexpr float kVideoCoinDelaySeconds = 1.f;
    static constexpr float kTabHalfSeconds = 0.5f;  // page out, then page in: the tabs wait both
    static constexpr int kTickOff = 0;  // Tick_On_Off index of the unticked picture
    static constexpr int kTickOn = 1;
    static constexpr int kSelectedPagePicture = 2;  // IND_PAK_UI's picture of a selected page tab
    static constexpr const char* kRatePromptText = "HEY, ENJOYING VIVU RUDA? \n RATE US";
    static constexpr const char* kVideoCoinsText = "+100";
    // Clip names the scene gives its animations.
    static constexpr const char* kPageOut = "Go";
    static constexpr const char* kPageIn = "Come";
    static constexpr const char* kTabGrow = "Increase-Btn";
    static constexpr const char* kTabShrink = "Decrease-Btn";
    static constexpr const char* kRewardTextClip = "Coin_TXT_Anim";

    // Panels, each shown or hidden as a whole.
    Ref<GameObject> HomeScreen_Can;         // main home panel
    Ref<GameObject> KiteSelect_Can;         // kite-and-reel panel
    Ref<GameObject> ModeSelect_Can;         // mode selection
    Ref<GameObject> LevelSelect_Can;        // level panel
    Ref<GameObject> Exit_Can;               // exit confirmation
    Ref<GameObject> FirstTime_Country_Can;  // first-time theme choice
    Ref<GameObject> RateUS_Can;             // rate prompt
    Ref<GameObject> Login_EnterName_Can;    // name entry
    Ref<GameObject> Login_Selection_Can;    // login choice
    Ref<GameObject> No_Internet_Can;        // no-internet notice
    Ref<GameObject> LostAllData_Can;        // lose-all-data confirmation
    Ref<GameObject> PlayerList_Can;         // the lobby's player list (a return flag opens it)

    // Level panel: level k at index k-1.
    std::vector<Ref<Button>> LVL_BTN;
    std::vector<Ref<GameObject>> Lock_Obj;
    std::vector<Ref<GameObject>> SelectedLvl_Obj;
    Ref<RectTransform> Level_Panel;  // the strip, placed by its left and right offsets
    float lft_riht = 0.f;            // target left offset
    bool isnextpress = false;        // easing in progress
    Ref<GameObject> LevelLock_Info_Notify;

    // Kite-and-reel tabs: pages with "Go" and "Come" Animations; tab buttons with
    // "Increase-Btn" and "Decrease-Btn" Animations, an Image tinted when selected and a ShineEffect.
    Ref<GameObject> KitePanel, ReelPanel;
    Ref<GameObject> KiteBtn, ReelBtn;

    // Theme.
    Ref<RawImage> Ind_Tick, Pak_Tick;
    std::array<SpriteRef, 2> Tick_On_Off;  // kTickOff, kTickOn
    std::vector<Ref<IND_PAK_UI>> UI_Obj;   // the theme-dependent elements
    int Setting_Dialog_ID = 1;             // settings page showing

    Sound_Settings sound;  // the sound icons, looks and sliders

    // Rewards and prompts.
    Ref<ParticleSystem> GetCoin_Particle;
    Ref<Text> Coin_TXT_Anim;  // its Animation plays kRewardTextClip
    Ref<Text> RateUS_Info_TXT;
    Ref<GameObject> Setting_RATEUS_BT_Freecoin;
    Ref<GameObject> Highscore_Obj;
    Ref<GameObject> Extra_Moregame_Button;

    std::string Current_Day, Accept_Day;  // today's weekday and the stored one, at the start

    // The offline name entry and avatar choice.
    Ref<HomeNameEntry> nameEntry;
    // The lobby's steps the online-play buttons lead to (the scene binds them); empty ones
    // are skipped.
    struct LobbySteps {
        std::function<void()> SkipUserName;
        std::function<void()> Create_Or_Join_PrivateRoom;
        std::function<void()> Room_Create_Code_FB_Login;
    };
    LobbySteps lobby;

    // Main panel.
    void BT_HomeScreen_Play();
    void BT_Inventory_KiteReel();
    // Mode selection.
    void BT_ModeSelect_Back();
    void BT_Classic_Mode();
    void BT_Tournament_Mode();
    void BT_M_Mode_Online();
    void BT_M_Mode_PrivateRoom();
    void BT_M_Mode_FB_Login();
    void BT_M_Mode_Offline();
    // Kite-and-reel panel.
    void BT_KiteSelect_NEXT();
    void BT_KiteSelect_Back();
    void BT_Quick_Mode();
    // Level panel.
    void BT_LVLSelect_Back();
    void BT_LVLSelect_NEXT();
    void BT_LEVEL_Select(int val);
    void BT_Lock_Level_Info_NOTIFICATION();
    void Quit();
    // Theme.
    void FirstTime_Mode_Value(int Val);
    void BT_Mode1_IND();
    void BT_Mode2_PAK();
    // Remembers the theme asking for a reset and opens the lose-all-data confirmation.
    void BT_Country_Change_ID(int val);
    // The confirmation: all data reset, then the remembered theme applied.
    void BT__LostAllDATA();
    // Level locks and the high-score badge as the stored values say.
    void RefreshLevelButtonsAndBadge();
    // The settings dialog on page `val` (0 keeps the page).
    void BT_SET_Setting_ID_SET(int val);
    // Watch-video buttons: what the next finished video pays.
    void WatchVideo_TO_FreeCoin();
    void WatchVideo_TO_FreeCoin_KiteSelect();
    void WatchVideo_TO_FreeCoin_LevelSlect();
    void WatchVideo_TO_FreeSpin();
    // Their one-time rewards are marked claimed at every start, so these pay nothing.
    void BT_RateUS_TO_FREECOIN_OneTime() {}
    void BT_ShareGame_TO_FREECOIN_OneTime() {}
    void Check_Rate_Dialog_Close_NativeADS();
    void ADMOB_Banner_Show();
    void ADMOB_Banner_Hide();
    void ADMOB_Show_Int();
    void BT_ButtonSound();
    void BT_Alert_Sound();
    // Sound settings, forwarded to `sound`.
    void Sound_BT();
    void Music_BT();
    void Vibrate_BT();
    void BT_Sound_Slider_Value_Set();
    void BT_Music_Slider_Value_Set();
    void BT_TapSound_Slider_Value_Set();
    void CheckSound_Music();
    // A rewarded video finished: both the mediation manager's and FBAds' notifications land here.
    void RewardedAdCompletedHandler(const std::string& network, const std::string& location);
    void FB_Reward_Call();

    // Eases the level strip toward level "LVL_NO".
    void Unlock_Animation();
    // The kite (0) or reel (1) tab of the kite-and-reel panel.
    void ChangePanel(int no);
    // The left offset the level strip rests at for level `k`.
    static float LevelStripTargetFor(int k);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Sequence FirstInterstitialLater();
    Sequence HideLockedNoticeLater();
    Sequence PayVideoCoinsLater();
    Sequence SwapTabPages(Ref<GameObject> pageIn);
    void ApplyTheme(int mode);
    void SetThemeTicks(int mode);
    void RefreshThemeElements();
    void MarkSelectedSettingsPage();
    void OnlineModeButton(const std::function<void()>& lobbyStep);
    void ShowRewardedVideo();
    // Click, then a coin video offered from `screen` (which free-coin timer it starts).
    void OfferCoinVideo(int screen);
    void RewardVideo();
    void EaseLevelStrip();
    void ShowSelectedLevelMarker();
    void SelectTab(int no);
    void StartInterstitial(int placement);
    void HomeNativeAd();
    void AllDialogNativeAd();
    void HideNativeAd();

    Kite_Buy_Select* Shop() const;
    FreeCoin_Enable_Disable* FreeCoins() const;

    SubscriptionId mediationReward_ = 0;
    SubscriptionId primaryReward_ = 0;
};
