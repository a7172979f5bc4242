/*
 * Drives the home scene: its handlers show and hide panels, write the player's choices to stored
 * settings and load the next scene. Start restores the scene from those settings through hooks
 * that a shared routine calls between its own steps, so the order of that sequence matters. Stored
 * keys also carry data between handlers: a video button records what it is for and the reward
 * callback reads it later, and a theme change is remembered while the player confirms the loss of
 * data. Update only eases the level strip and marks the selected level.
 */
#include "menus/home_screen.h"

#include <cmath>

#include "ads/fb_ads.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/startapp_ads_manager.h"
#include "common/flight_state.h"
#include "common/network_names.h"
#include "common/play_modes.h"
#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "menus/chat_status_manager.h"
#include "menus/counter.h"
#include "menus/free_coin_enable_disable.h"
#include "menus/home_name_entry.h"
#include "menus/ind_pak_ui.h"
#include "menus/kite_buy_select.h"
#include "menus/return_flags.h"
#include "menus/sound_manager.h"
#include "menus/stored_settings_routines.h"
#include "platform/ad_mediation.h"
#include "platform/animation.h"
#include "platform/application.h"
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/device_clock.h"
#include "platform/network.h"
#include "platform/progress_dialog.h"
#include "platform/saturating_add.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/time.h"

namespace {

using S = StoredSettings;
// These two go into VIDEO_REWARD_CLICK when a video is offered and tell RewardVideo what to pay.
constexpr int kVideoForCoins = 1;
constexpr int kVideoForSpin = 2;
// The panel a coin video was started from, kept in KITE_SCREEN_CLICK; it decides which countdown
// RewardVideo starts.
constexpr int kCoinVideoHome = 0;
constexpr int kCoinVideoKiteSelect = 1;
constexpr int kCoinVideoLevelSelect = 2;
constexpr int kRatePromptAfterLevels = 2;  // the prompt shows once more levels than this were completed
constexpr int kKiteTab = 0;
constexpr int kReelTab = 1;
constexpr int kInterstitialOnArrival = 1;
constexpr int kInterstitialFromPlay = 4;
constexpr Color kTabSelected{1.f, 0.92f, 0.016f, 1.f};  // yellow
constexpr Color kTabUnselected{1, 1, 1, 1};

// This helper and the ones below do nothing when the object is unset or lacks the component, so
// callers need no checks of their own.
void SetShown(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* p = panel.Get()) p->SetActive(shown);
}

bool Shown(const Ref<GameObject>& panel) {
    GameObject* p = panel.Get();
    return p && p->activeSelf();
}

// An exact comparison: a page still growing or shrinking in its clip does not count as open, and
// neither does an unset object.
bool ScaleIsOne(const Ref<GameObject>& object) {
    GameObject* o = object.Get();
    return o && o->transform().localScale() == Vector3{1, 1, 1};
}

bool ScaleBelowOne(const Ref<GameObject>& object) {
    GameObject* o = object.Get();
    return o && o->transform().localScale().x < 1.f;
}

void PlayClip(const Ref<GameObject>& object, const char* clip) {
    if (GameObject* o = object.Get())
        if (Animation* a = o->GetComponent<Animation>()) a->Play(clip);
}

void SetPressable(const Ref<GameObject>& object, bool pressable) {
    if (GameObject* o = object.Get())
        if (Button* b = o->GetComponent<Button>()) b->interactable = pressable;
}

void SetShine(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.Get())
        if (ShineEffect* s = o->GetComponent<ShineEffect>()) s->shining = on;
}

void SetTint(const Ref<GameObject>& object, Color colour) {
    if (GameObject* o = object.Get())
        if (Image* i = o->GetComponent<Image>()) i->color = colour;
}

bool Reachable() { return Device::internetReachability() != NetworkReachability::NotReachable; }

}  // namespace

void HomeScreen::ResetStatics() { instance = nullptr; }

// Levels 1 and 2 need no scrolling. From level 3 on, the strip moves one step left per level:
// level 5 asks for -3 * kLevelStepUnits. Taking the larger value stops the strip at
// kLevelStripEndUnits. A level outside 1 to kLevelCount gives 0.
float HomeScreen::LevelStripTargetFor(int k) {
    if (k < 1 || k > kLevelCount) return 0.f;
    if (k <= 2) return 0.f;
    return std::max(-kLevelStepUnits * float(k - 2), kLevelStripEndUnits);
}

// Both components sit on this same object and are looked up on each call. The result is null when
// one is not attached, so callers test it.
Kite_Buy_Select* HomeScreen::Shop() const { return gameObject().GetComponent<Kite_Buy_Select>(); }
FreeCoin_Enable_Disable* HomeScreen::FreeCoins() const { return gameObject().GetComponent<FreeCoin_Enable_Disable>(); }

// ---- Life cycle ----

void HomeScreen::Awake() { instance = this; }

void HomeScreen::OnDestroy() {
    // Cleared only if it still points here: another home screen may have taken the slot in its
    // Awake before this one is destroyed.
    if (instance.Get() == this) instance = nullptr;
}

void HomeScreen::OnEnable() {
    // The callbacks hold a Ref and not a bare pointer, and look the screen up again when they
    // fire, so a reward that arrives after the screen is gone is ignored.
    Ref<HomeScreen> self = this;
    mediationReward_ = AdMediation::onRewardedAdCompleted().Subscribe(
        [self](const std::string& network, const std::string& location) {
            if (HomeScreen* h = self.Get()) h->RewardedAdCompletedHandler(network, location);
        });
    primaryReward_ = FBAds::onRewardedVideoFinished.Subscribe([self] {
        if (HomeScreen* h = self.Get()) h->FB_Reward_Call();
    });
}

void HomeScreen::OnDisable() {
    // Pairs with OnEnable. Without it, disabling and enabling the screen would leave two
    // subscriptions and one video would pay twice.
    AdMediation::onRewardedAdCompleted().Unsubscribe(mediationReward_);
    FBAds::onRewardedVideoFinished.Unsubscribe(primaryReward_);
    mediationReward_ = primaryReward_ = 0;
}

void HomeScreen::Start() {
    // 1. Keep the screen awake, start the clock, hide a progress dialog:
    Device::SetKeepScreenAwake(true);
    Time::timeScale = 1.f;
    if (ProgressDialog* dialog = ProgressDialog::Installed()) dialog->Hide();
    // 2. The interstitial play asked for on the way home, else the first one a little later:
    if (S::ReadInt(Keys::CALL_ADS_AT_HOME) == 1) {
        // The request is cleared before the ad is asked for, so one request brings one
        // interstitial and the next visit takes the delayed path.
        S::WriteInt(Keys::CALL_ADS_AT_HOME, 0);
        StartInterstitial(kInterstitialFromPlay);
    } else {
        StartSequence(FirstInterstitialLater());
    }

    HomeScreenStartHooks hooks;
    // 5 to 8. The first-time and name panels and the level buttons, between the play context
    // and the daily roll-over:
    hooks.readPanelSettings = [this] {
        // Until a theme has been chosen, the theme panel takes the place of the main one and the
        // home ads wait; FirstTime_Mode_Value shows both ads once the choice is made.
        if (S::ReadInt(Keys::FIRST_TIME_SELECT_COUNTRY) != 0) {
            SetShown(HomeScreen_Can, true);
            SetShown(FirstTime_Country_Can, false);
            HomeNativeAd();
            ADMOB_Banner_Show();
        } else {
            SetShown(HomeScreen_Can, false);
            SetShown(FirstTime_Country_Can, true);
        }
        // The name panel is separate from the theme panel, so a new player can have both open. The
        // stored avatar is passed on here, which is why HomeNameEntry sets its default in Awake.
        if (S::ReadInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW) == 0) {
            SetShown(Login_EnterName_Can, true);
            SetShown(Login_Selection_Can, true);
            if (HomeNameEntry* entry = nameEntry.Get()) entry->BT_Avtar_Index_SET(S::ReadInt(Keys::Selected_Avtar_ID));
        }
        RefreshLevelButtonsAndBadge();
    };
    // 9 to 12. The day, the theme ticks, the rate prompt and the way back to a panel, after
    // the daily roll-over:
    hooks.ratePromptAndReturnFlags = [this] {
        Current_Day = DeviceClock::LocalWeekdayName();
        Accept_Day = S::ReadString(Keys::ACCEPT_DAY);
        SetThemeTicks(S::ReadInt(Keys::IND_PAK_MODE_SELECT));
        // Two levels do not open the prompt, three do. The counter returns to 0 when it opens, so
        // a player who ignores it meets it again only after another three; a nonzero RATE_CLICK
        // ends the prompts.
        if (S::ReadInt(Keys::RATE_CLICK) == 0 && S::ReadInt(Keys::RATE_ALERT_OPEN) > kRatePromptAfterLevels) {
            S::WriteInt(Keys::RATE_ALERT_OPEN, 0);
            SetShown(RateUS_Can, true);
            AllDialogNativeAd();
        }
        ReturnFlagPanels panels;
        panels.HomeScreen_Can = HomeScreen_Can;
        panels.ModeSelect_Can = ModeSelect_Can;
        panels.PlayerList_Can = PlayerList_Can;
        Ref<HomeScreen> self = this;
        // The return flags get the same handlers the buttons use, so coming back to a panel also
        // repeats their key writes and click sound.
        panels.BT_M_Mode_Online = [self] {
            if (HomeScreen* h = self.Get()) h->BT_M_Mode_Online();
        };
        panels.BT_Tournament_Mode = [self] {
            if (HomeScreen* h = self.Get()) h->BT_Tournament_Mode();
        };
        RunReturnFlags(panels);
        CameraRigState::TotalKite_Cutting = 0;
    };
    // 14. Show and apply the sound settings:
    hooks.applySoundSettings = [this] { CheckSound_Music(); };

    // 3. The rate prompt's text, the settings' rate-for-coins button hidden (its
    // stored-settings step is inside the routine):
    if (Text* t = RateUS_Info_TXT.Get()) t->text = kRatePromptText;
    SetShown(Setting_RATEUS_BT_Freecoin, false);
    // 3, 4 and the steps above, each in its place among the stored-settings steps:
    const Chat_Status_Manager* chat = Chat_Status_Manager::instance.Get();
    // The hooks are filled in above but do their work inside this call, so they must all be set
    // before it. The chat capture is passed as null when there is no chat manager.
    StoredSettingsRoutines::RunHomeScreenStartSettingsSteps(chat ? &chat->capture : nullptr,
                                                            DeviceClock::LocalWeekdayName(), hooks);
    // 15. The shop opens on its kites:
    ChangePanel(kKiteTab);
    // 16. The more-games button once a game has been played:
    SetShown(Extra_Moregame_Button, S::ReadInt(Keys::ONETIME_GAME_OPEN_MOREGAME) == 1);
}

// Runs as a sequence, so Start finishes at once and the ad follows after the delay.
Sequence HomeScreen::FirstInterstitialLater() {
    co_await Wait(kFirstInterstitialDelaySeconds);
    StartInterstitial(kInterstitialOnArrival);
}

void HomeScreen::Update() {
    EaseLevelStrip();
    ShowSelectedLevelMarker();
}

// ---- Main panel and mode selection ----

void HomeScreen::BT_HomeScreen_Play() {
    BT_ButtonSound();
    SetShown(HomeScreen_Can, false);
    SetShown(ModeSelect_Can, true);
}

void HomeScreen::BT_Inventory_KiteReel() {
    BT_ButtonSound();
    SetShown(HomeScreen_Can, false);
    SetShown(KiteSelect_Can, true);
    ChangePanel(kKiteTab);
    if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Show_Native_ADS_KiteSelect();
}

void HomeScreen::BT_ModeSelect_Back() {
    BT_ButtonSound();
    SetShown(ModeSelect_Can, false);
    SetShown(HomeScreen_Can, true);
    HomeNativeAd();
}

void HomeScreen::BT_Classic_Mode() {
    BT_ButtonSound();
    // The keys are stored before the scene loads, so that code in the next scene can already read
    // the choice.
    S::WriteInt(Keys::ONLINE_MODE, 0);
    Sound_Manager::currentStatus = Sound_Manager::Status::Offline;
    S::WriteInt(Keys::MODE_SELECT, WayOfPlay::Classic);
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
    SceneManager::LoadScene(SceneNames::Loading);
    HideNativeAd();
}

void HomeScreen::BT_Tournament_Mode() {
    BT_ButtonSound();
    S::WriteInt(Keys::ONLINE_MODE, 0);
    Sound_Manager::currentStatus = Sound_Manager::Status::Offline;
    S::WriteInt(Keys::MODE_SELECT, WayOfPlay::Level);
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
    SetShown(ModeSelect_Can, false);
    SetShown(LevelSelect_Can, true);
    // Aims the strip at the stored level; the easing itself happens in the following frames, in
    // Update.
    Unlock_Animation();
}

void HomeScreen::OnlineModeButton(const std::function<void()>& lobbyStep) {
    BT_ButtonSound();
    // The connection is tested before anything is stored, so a refused press leaves the earlier
    // mode keys and sound status as they were.
    if (!Reachable()) {
        SetShown(No_Internet_Can, true);
        AllDialogNativeAd();
        return;
    }
    S::WriteInt(Keys::ONLINE_MODE, 1);
    S::WriteInt(Keys::MODE_SELECT, WayOfPlay::Classic);
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
    Sound_Manager::currentStatus = Sound_Manager::Status::online;
    // The lobby step comes last, when the online keys are in place. With no lobby attached the
    // function is empty, and the press ends after storing the mode.
    if (lobbyStep) lobbyStep();
}

void HomeScreen::BT_M_Mode_Online() { OnlineModeButton(lobby.SkipUserName); }
void HomeScreen::BT_M_Mode_PrivateRoom() { OnlineModeButton(lobby.Create_Or_Join_PrivateRoom); }
void HomeScreen::BT_M_Mode_FB_Login() { OnlineModeButton(lobby.Room_Create_Code_FB_Login); }

void HomeScreen::BT_M_Mode_Offline() {
    BT_ButtonSound();
    S::WriteInt(Keys::ONLINE_MODE, 0);
    S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
    Sound_Manager::currentStatus = Sound_Manager::Status::Offline;
    SceneManager::LoadScene(SceneNames::Loading);
}

// ---- Kite-and-reel panel ----

void HomeScreen::BT_KiteSelect_NEXT() {
    BT_ButtonSound();
    SetShown(KiteSelect_Can, false);
    SetShown(ModeSelect_Can, true);
}

void HomeScreen::BT_KiteSelect_Back() {
    BT_ButtonSound();
    // Back works in two stages: from the reel page it returns to the kites, and only from a fully
    // open kite page does it leave for the main panel.
    if (ScaleIsOne(KitePanel)) {
        SetShown(KiteSelect_Can, false);
        SetShown(HomeScreen_Can, true);
        StartInterstitial(kInterstitialFromPlay);
    } else {
        ChangePanel(kKiteTab);
        if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Show_Native_ADS_KiteSelect();
    }
}

void HomeScreen::BT_Quick_Mode() {
    BT_ButtonSound();
    // The forward counterpart of BT_KiteSelect_Back: from the kites it goes on to the reels, and
    // from a fully open reel page it leaves for the main panel.
    if (ScaleIsOne(ReelPanel)) {
        SetShown(KiteSelect_Can, false);
        SetShown(HomeScreen_Can, true);
        HomeNativeAd();
        if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->STAPP_Show_FullScreen_ADS();
    } else {
        ChangePanel(kReelTab);
        if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Show_Native_ADS_ReelSelect();
    }
}

void HomeScreen::ChangePanel(int no) {
    // The selected tab button stands at full size and the other is shrunk, so a scale below one
    // means that the tab is not selected yet. Asking for the tab already open, or for one whose
    // button is unset, switches nothing and only refreshes the shop's animation.
    if (no == kKiteTab && ScaleBelowOne(KiteBtn)) {
        BT_ButtonSound();
        SelectTab(kKiteTab);
    } else if (no == kReelTab && ScaleBelowOne(ReelBtn)) {
        BT_ButtonSound();
        SelectTab(kReelTab);
    }
    if (Kite_Buy_Select* shop = Shop()) shop->Selected_Kite_Reel_Animation();
}

void HomeScreen::SelectTab(int no) {
    const bool kites = no == kKiteTab;
    const Ref<GameObject>& pageOut = kites ? ReelPanel : KitePanel;
    const Ref<GameObject>& pageIn = kites ? KitePanel : ReelPanel;
    const Ref<GameObject>& tabOn = kites ? KiteBtn : ReelBtn;
    const Ref<GameObject>& tabOff = kites ? ReelBtn : KiteBtn;
    PlayClip(pageOut, kPageOut);
    // The old page leaves during the first half of the swap and the new one enters in the second.
    // Both tab buttons stay locked until the sequence ends, so a second press cannot start an
    // overlapping swap.
    StartSequence(SwapTabPages(pageIn));
    PlayClip(tabOn, kTabGrow);
    PlayClip(tabOff, kTabShrink);
    SetPressable(KiteBtn, false);
    SetPressable(ReelBtn, false);
    SetShine(tabOn, true);
    SetShine(tabOff, false);
    SetTint(tabOn, kTabSelected);
    SetTint(tabOff, kTabUnselected);
    if (Kite_Buy_Select* shop = Shop())
        shop->Kite_reel_Scroll_Index = kites ? Kite_Buy_Select::kKiteList : Kite_Buy_Select::kReelList;
}

// The page is taken by value, so the sequence keeps its own reference across the waits after
// SelectTab has returned.
Sequence HomeScreen::SwapTabPages(Ref<GameObject> pageIn) {
    co_await Wait(kTabHalfSeconds);
    PlayClip(pageIn, kPageIn);
    co_await Wait(kTabHalfSeconds);
    SetPressable(KiteBtn, true);
    SetPressable(ReelBtn, true);
}

// ---- Level panel ----

void HomeScreen::BT_LVLSelect_Back() {
    BT_ButtonSound();
    SetShown(ModeSelect_Can, true);
    SetShown(LevelSelect_Can, false);
}

void HomeScreen::BT_LVLSelect_NEXT() {
    BT_ButtonSound();
    SceneManager::LoadScene(SceneNames::Loading);
    HideNativeAd();
}

void HomeScreen::BT_LEVEL_Select(int val) {
    BT_ButtonSound();
    // The level is stored first, because Unlock_Animation reads it back and the scene load follows
    // at once.
    S::WriteInt(Keys::LVL_NO, val);
    Unlock_Animation();
    BT_LVLSelect_NEXT();
}

void HomeScreen::BT_Lock_Level_Info_NOTIFICATION() {
    BT_ButtonSound();
    // A press while the notice is up is ignored. Otherwise the timer of the first press would hide
    // the notice too early for the second.
    if (!LevelLock_Info_Notify.Get() || Shown(LevelLock_Info_Notify)) return;
    SetShown(LevelLock_Info_Notify, true);
    StartSequence(HideLockedNoticeLater());
}

Sequence HomeScreen::HideLockedNoticeLater() {
    co_await Wait(kLockedNoticeSeconds);
    SetShown(LevelLock_Info_Notify, false);
}

void HomeScreen::Unlock_Animation() {
    const int k = S::ReadInt(Keys::LVL_NO);
    lft_riht = LevelStripTargetFor(k);
    // The right edge jumps to its place at once, while the left edge is moved by EaseLevelStrip
    // until isnextpress is cleared again.
    if (RectTransform* strip = Level_Panel.Get())
        strip->SetOffsetMax({lft_riht + kLevelStripExtraUnits, strip->offsetMax().y});
    isnextpress = true;
}

void HomeScreen::EaseLevelStrip() {
    if (!isnextpress) return;
    RectTransform* strip = Level_Panel.Get();
    if (!strip) return;
    const float left = strip->offsetMin().x;
    // Easing by a share of the distance slows down near the target and might never land on it
    // exactly, so coming within kSettleUnits counts as arrived. One last step still follows below.
    if (std::fabs(left - lft_riht) <= kSettleUnits) {
        isnextpress = false;
        strip->SetOffsetMax({lft_riht + kLevelStripExtraUnits, strip->offsetMax().y});
    }
    // Each frame covers a share of what remains. With a share of 0.1, a left edge at 0 and a
    // target of -300, the edge goes to -30 and then to -57.
    strip->SetOffsetMin({Lerp(left, lft_riht, kEaseRatePerSecond * Time::deltaTime), strip->offsetMin().y});
}

void HomeScreen::ShowSelectedLevelMarker() {
    const int k = S::ReadInt(Keys::LVL_NO);
    if (k < 1 || size_t(k) > SelectedLvl_Obj.size()) return;
    GameObject* marker = SelectedLvl_Obj[size_t(k - 1)].Get();
    // Update calls this each frame, but an active marker means that nothing has changed, so the
    // loops below run only after a new selection. A stored level without a marker leaves the old
    // selection standing.
    if (!marker || marker->activeSelf()) return;
    for (const Ref<GameObject>& m : SelectedLvl_Obj) SetShown(m, false);
    for (const Ref<Button>& b : LVL_BTN)
        if (Button* button = b.Get()) button->transform().SetLocalScale({1, 1, 1});
    marker->SetActive(true);
    if (size_t(k) <= LVL_BTN.size())
        if (Button* button = LVL_BTN[size_t(k - 1)].Get())
            button->transform().SetLocalScale(Vector3{1, 1, 1} * kSelectedLevelScale);
}

void HomeScreen::RefreshLevelButtonsAndBadge() {
    const int unlocked = S::ReadInt(Keys::LVL_COMPLETED);
    for (size_t i = 0; i < LVL_BTN.size(); ++i) {
        // LVL_COMPLETED acts as the highest open level: at 3, indexes 0 to 2 can be pressed and
        // index 3, level 4, is locked. Lock_Obj may be shorter than LVL_BTN, hence the size check.
        const bool locked = int(i) + 1 > unlocked;
        if (Button* b = LVL_BTN[i].Get()) b->interactable = !locked;
        if (i < Lock_Obj.size()) SetShown(Lock_Obj[i], locked);
    }
    SetShown(Highscore_Obj, S::ReadInt(Keys::Mode_1_HighScore) > 0);
}

void HomeScreen::Quit() {
    BT_ButtonSound();
    Application::Quit();
}

// ---- Theme ----

void HomeScreen::FirstTime_Mode_Value(int Val) {
    BT_ButtonSound();
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, Val);
    SetShown(HomeScreen_Can, true);
    SetShown(FirstTime_Country_Can, false);
    // Start tests this key for 0, so from now on it opens the main panel directly.
    S::WriteInt(Keys::FIRST_TIME_SELECT_COUNTRY, StoredSettingsRoutines::kMarkerDone);
    SetThemeTicks(Val);
    HomeNativeAd();
    ADMOB_Banner_Show();
    // The elements built for the first-run theme show the chosen one from here on.
    RefreshThemeElements();
}

void HomeScreen::BT_Mode1_IND() { ApplyTheme(Theme::India); }
void HomeScreen::BT_Mode2_PAK() { ApplyTheme(Theme::Pakistan); }

void HomeScreen::ApplyTheme(int mode) {
    BT_ButtonSound();
    // Stored before the rest, because the recount at the end reads the theme from this key and
    // would otherwise count the old theme's items.
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, mode);
    // Other players learn of the change only when online play is chosen and a connection exists;
    // offline the stored key is enough.
    if (S::ReadInt(Keys::ONLINE_MODE) == 1 && Network::isConnected())
        Network::SetPlayerProperties(Network::localPlayer(), {{PlayerProps::Country, mode}});
    SetThemeTicks(mode);
    RefreshThemeElements();
    MarkSelectedSettingsPage();
    // Owned items are counted per theme, so the wheel's button may have to change with it.
    if (FreeCoin_Enable_Disable* freeCoins = FreeCoins()) freeCoins->Check_All_Kite_Reel_Purchased_OR_NOT();
}

void HomeScreen::SetThemeTicks(int mode) {
    const SpriteRef& on = Tick_On_Off[kTickOn];
    const SpriteRef& off = Tick_On_Off[kTickOff];
    // Any mode other than India ticks Pakistan, so exactly one of the two is shown as on.
    if (RawImage* i = Ind_Tick.Get()) i->texture = mode == Theme::India ? on : off;
    if (RawImage* p = Pak_Tick.Get()) p->texture = mode == Theme::India ? off : on;
}

void HomeScreen::RefreshThemeElements() {
    for (const Ref<IND_PAK_UI>& element : UI_Obj) {
        if (IND_PAK_UI* e = element.Get()) {
            // Switching an element off and on makes it go through its enable step again, which is
            // how it takes up the stored theme.
            e->SetEnabled(false);
            e->SetEnabled(true);
        }
    }
}

void HomeScreen::MarkSelectedSettingsPage() {
    auto mark = [this](size_t index) {
        if (index >= UI_Obj.size()) return;
        IND_PAK_UI* element = UI_Obj[index].Get();
        // The picture at kSelectedPagePicture must exist, so a list that ends before that index is
        // skipped.
        if (!element || element->All_Img.size() <= size_t(kSelectedPagePicture)) return;
        if (RawImage* picture = element->gameObject().GetComponent<RawImage>())
            picture->texture = element->All_Img[kSelectedPagePicture];
    };
    // The page numbers do not follow the list order: page 1 is element 2 and page 2 is element 0.
    // Other pages mark nothing.
    if (Setting_Dialog_ID == 1) mark(2);
    if (Setting_Dialog_ID == 2) mark(0);
}

void HomeScreen::BT_Country_Change_ID(int val) {
    // Only remembers the theme that was asked for. BT__LostAllDATA applies it if the player
    // accepts losing the progress.
    S::WriteInt(Keys::CURRENT_ACTION_ID, val);
    SetShown(LostAllData_Can, true);
}

void HomeScreen::BT__LostAllDATA() {
    // The theme is read back after the reset, so this relies on Reset_Data leaving
    // CURRENT_ACTION_ID in place. The callback redraws the level buttons from the reset values.
    StoredSettingsRoutines::Reset_Data([this] { RefreshLevelButtonsAndBadge(); });
    if (S::ReadInt(Keys::CURRENT_ACTION_ID) == Theme::India)
        BT_Mode1_IND();
    else
        BT_Mode2_PAK();
}

void HomeScreen::BT_SET_Setting_ID_SET(int val) {
    // Zero or a negative value keeps the current page and only refreshes the dialog.
    if (val > 0) Setting_Dialog_ID = val;
    RefreshThemeElements();
    MarkSelectedSettingsPage();
    HomeNameEntry* entry = nameEntry.Get();
    if (!entry) return;
    entry->BT_Avtar_Index_SET(S::ReadInt(Keys::Selected_Avtar_ID));
    if (InputField* field = entry->PlayerNameInput_SettingDialog.Get())
        field->SetTextWithoutNotify(S::ReadString(Keys::MAIN_Player_NAME));
}

// ---- Rewarded videos ----

void HomeScreen::ShowRewardedVideo() {
    if (FBAds* ads = FBAds::instance.Get()) ads->ShowRewardedVideo();
}

void HomeScreen::OfferCoinVideo(int screen) {
    BT_ButtonSound();
    // The reward callbacks do not say which button started the video, so the purpose and the panel
    // are stored before it is shown.
    S::WriteInt(Keys::VIDEO_REWARD_CLICK, kVideoForCoins);
    S::WriteInt(Keys::KITE_SCREEN_CLICK, screen);
    ShowRewardedVideo();
}

void HomeScreen::WatchVideo_TO_FreeCoin() { OfferCoinVideo(kCoinVideoHome); }

void HomeScreen::WatchVideo_TO_FreeCoin_KiteSelect() { OfferCoinVideo(kCoinVideoKiteSelect); }

void HomeScreen::WatchVideo_TO_FreeCoin_LevelSlect() { OfferCoinVideo(kCoinVideoLevelSelect); }

void HomeScreen::WatchVideo_TO_FreeSpin() {
    BT_ButtonSound();
    S::WriteInt(Keys::VIDEO_REWARD_CLICK, kVideoForSpin);
    ShowRewardedVideo();
}

// Both ad sources end in the same payout; the network and location names are not used.
void HomeScreen::RewardedAdCompletedHandler(const std::string&, const std::string&) { RewardVideo(); }
void HomeScreen::FB_Reward_Call() { RewardVideo(); }

void HomeScreen::RewardVideo() {
    Counter* counter = Counter::instance.Get();
    const int reward = S::ReadInt(Keys::VIDEO_REWARD_CLICK);
    if (reward == kVideoForCoins) {
        if (ParticleSystem* burst = GetCoin_Particle.Get()) burst->Play();
        if (Text* text = Coin_TXT_Anim.Get()) {
            text->text = kVideoCoinsText;
            if (Animation* a = text->gameObject().GetComponent<Animation>()) a->Play(kRewardTextClip);
        }
        // The text and the burst start now, while the coins are added after a delay, so the total
        // changes later than the animation begins.
        StartSequence(PayVideoCoinsLater());
        const int from = S::ReadInt(Keys::KITE_SCREEN_CLICK);
        // A video started from the main panel matches neither case and starts no countdown.
        if (counter && from == kCoinVideoKiteSelect) counter->FreeCoin_Disable();
        if (counter && from == kCoinVideoLevelSelect) counter->FreeCoin_Disable_2();
    }
    if (reward == kVideoForSpin) {
        // At the largest int the count stays there instead of overflowing to a negative number of
        // turns.
        S::WriteInt(Keys::TOTAL_SPIN, SaturatingAdd(S::ReadInt(Keys::TOTAL_SPIN), 1));
        if (counter) counter->FreeCoin_Disable_3();
    }
    if (Sound_Manager* sound = Sound_Manager::Find()) sound->CoinCollect_Sound();
}

Sequence HomeScreen::PayVideoCoinsLater() {
    co_await Wait(kVideoCoinDelaySeconds);
    // The total is read after the wait and not before, so coins spent or won in the meantime are
    // kept.
    S::WriteInt(Keys::TOTAL_COIN, SaturatingAdd(S::ReadInt(Keys::TOTAL_COIN), kVideoCoins));
}

// ---- Prompts, ads and sounds ----

void HomeScreen::Check_Rate_Dialog_Close_NativeADS() {
    // The rate prompt may close over another panel, and the home ad belongs only to the main one.
    if (Shown(HomeScreen_Can)) HomeNativeAd();
}

void HomeScreen::ADMOB_Banner_Show() {
    if (FBAds* ads = FBAds::instance.Get()) ads->Show_Banner_ADS();
}

void HomeScreen::ADMOB_Banner_Hide() {
    if (FBAds* ads = FBAds::instance.Get()) ads->HideBanner_ADS();
}

void HomeScreen::ADMOB_Show_Int() { StartInterstitial(kInterstitialFromPlay); }

// The placement number tells the ad script which occasion this is: the delayed ad on arrival, or
// one on the way back from play or the shop. Without an ad script the request is dropped.
void HomeScreen::StartInterstitial(int placement) {
    if (GoogleMobileAdsDemoScript* ads = GoogleMobileAdsDemoScript::instance.Get()) ads->ShowInterstitial(placement);
}

void HomeScreen::HomeNativeAd() {
    if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Show_Native_ADS_HomeScreen();
}

void HomeScreen::AllDialogNativeAd() {
    if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Show_Native_ADS_AllDialog();
}

void HomeScreen::HideNativeAd() {
    if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Hide_Native_ADS();
}

void HomeScreen::BT_ButtonSound() {
    if (Sound_Manager* s = Sound_Manager::Find()) s->BT_CLICK_Sound();
}

void HomeScreen::BT_Alert_Sound() {
    if (Sound_Manager* s = Sound_Manager::Find()) s->Alert_Open_Sound();
}

// The sound controls hand over to the shared `sound` member, which holds the logic; Start reaches
// CheckSound_Music through its last hook.
void HomeScreen::Sound_BT() { sound.Sound_BT(); }
void HomeScreen::Music_BT() { sound.Music_BT(); }
void HomeScreen::Vibrate_BT() { sound.Vibrate_BT(); }
void HomeScreen::BT_Sound_Slider_Value_Set() { sound.BT_Sound_Slider_Value_Set(); }
void HomeScreen::BT_Music_Slider_Value_Set() { sound.BT_Music_Slider_Value_Set(); }
void HomeScreen::BT_TapSound_Slider_Value_Set() { sound.BT_TapSound_Slider_Value_Set(); }
void HomeScreen::CheckSound_Music() { sound.CheckSound_Music(); }
