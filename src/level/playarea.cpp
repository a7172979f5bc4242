#include "level/playarea.h"

#include <algorithm>

#include "ads/fb_ads.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/startapp_ads_manager.h"
#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "level/level_table.h"
#include "level/orbit_around_camera.h"
#include "level/playarea_sound.h"
#include "level/screenshot_files.h"
#include "level/text_update_lbl.h"
#include "menus/all_buttons.h"
#include "menus/sound_settings.h"
#include "menus/stored_settings_routines.h"
#include "platform/ad_mediation.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/progress_dialog.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/saturating_add.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/screen_capture.h"
#include "platform/share_sheet.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_controls.h"
#include "platform/ui_rect.h"
#include "platform/ui_refs.h"

namespace {
using UiRefs::SetShown;

using S = StoredSettings;

const std::string kLoadingScene = "Loading";
const std::string kHomeScene = "HomeScreen";
constexpr const char* kStoreAppPageAddress = "https://play.google.com/store/apps/details?id=";
constexpr int kOn = 0;  // stored switches hold 0 for on

void SetIcon(const Ref<Image>& icon, const SpriteRef& look) {
    if (Image* image = icon.Get()) image->sprite = look;
}

void ShowInterstitial(int placement) {
    if (GoogleMobileAdsDemoScript* ads = GoogleMobileAdsDemoScript::instance.Get()) ads->ShowInterstitial(placement);
}
void ShowBanner() {
    if (FBAds* ads = FBAds::instance.Get()) ads->Show_Banner_ADS();
}
void HideBanner() {
    if (FBAds* ads = FBAds::instance.Get()) ads->HideBanner_ADS();
}
void ShowNativeAd() {
    if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Show_Native_ADS_AllDialog();
}
void HideNativeAd() {
    if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Hide_Native_ADS();
}
void HideProgressDialogs() {
    if (FBAds* ads = FBAds::instance.Get()) ads->HideProgressDialog();
    if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->HideProgressDialog();
    if (ProgressDialog* dialog = ProgressDialog::Installed()) dialog->Hide();
}

bool MusicOn() { return S::ReadInt(Keys::MUSIC) == kOn; }

// A decoded capture (top row first) as the preview's picture (bottom row first).
SpriteRef PreviewSprite(const CapturedFrame& frame, const std::string& name) {
    auto texture = Texture::Create(name, frame.width, frame.height);
    std::vector<uint8_t> flipped(frame.rgba.size());
    const size_t stride = size_t(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y)
        std::copy_n(frame.rgba.begin() + long(size_t(y) * stride), stride,
                    flipped.begin() + long(size_t(frame.height - 1 - y) * stride));
    texture->SetPixels(std::move(flipped));
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    // The whole image stretched over the screen's rectangle.
    sprite->widthPixels = Screen::width;
    sprite->heightPixels = Screen::height;
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace

void Playarea::ResetStatics() {
    LevelFlags::ResetStatics();
    Instance = nullptr;
}

bool Playarea::ClassicMode() const { return S::ReadInt(Keys::MODE_SELECT) == WayOfPlay::Classic; }
bool Playarea::OfflineRoom() const { return S::ReadInt(Keys::OFFLINE_ROOM_JOIN) == 1; }
bool Playarea::Online() const { return S::ReadInt(Keys::ONLINE_MODE) == 1; }

// ---- Life cycle ----

void Playarea::Awake() {
    Instance = this;
    // The editor's own start records the factory layout, so it runs once even though
    // the panel stays closed.
    SetShown(Control_POS_Change_Can, true);
    SetShown(Control_POS_Change_Can, false);
}

void Playarea::OnEnable() {
    Ref<Playarea> self = this;
    mediationReward_ = AdMediation::onRewardedAdCompleted().Subscribe([self](const std::string&, const std::string&) {
        if (Playarea* p = self.Get()) p->Video_Done_To_Life_Increase();
    });
    primaryReward_ = FBAds::onRewardedVideoFinished.Subscribe([self] {
        if (Playarea* p = self.Get()) p->Video_Done_To_Life_Increase();
    });
}

void Playarea::OnDisable() {
    AdMediation::onRewardedAdCompleted().Unsubscribe(mediationReward_);
    FBAds::onRewardedVideoFinished.Unsubscribe(primaryReward_);
    mediationReward_ = primaryReward_ = 0;
}

void Playarea::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void Playarea::Start() {
    // 1. Start the clock, keep the screen awake, mark the game played, hide the banner, the
    // preview and the two-player result buttons:
    Time::timeScale = 1.f;
    Device::SetKeepScreenAwake(true);
    S::WriteInt(Keys::ONETIME_GAME_OPEN_MOREGAME, 1);
    HideBanner();
    if (Image* preview = sceenShotImage.Get()) preview->gameObject().SetActive(false);
    SetShown(PlayAgain_Button, false);
    SetShown(PlayWithOther_Button, false);
    // 2. No result yet:
    CHK_LEVEL_Complete = CHK_GameOver = CHK_ShowResult = 0;
    // 3. The tutorial on the first play, with the controls where they start:
    if (S::ReadInt(Keys::FirstTime_Tutorial_Open) == 0) {
        tutorialDue_ = true;
        if (AllButtons* layout = AllButtons::Instance.Get()) layout->ResetPosition();
    }
    // 4. Show and apply the sound settings:
    CheckSound_Music();
    // Chosen: any "MODE_SELECT" but 1 plays as the level mode, as the mode displays do.
    const bool classic = ClassicMode();
    if (classic) {
        // 5. Classic play starts at once, without the level's displays:
        SetShown(Info_Can, false);
        CHK_ALERT_OPEN = CHK_PauseALERT_OPEN = 0;
        SetShown(Timer_Obj_For_LVL, false);
        SetShown(KiteLife_Obj_For_LVL, false);
        SetShown(Level_NO_For_LVL, false);
        if (!Online() && !OfflineRoom()) ShowInterstitial(kAdClassicStart);
        HideBanner();
        phase_ = Phase::Playing;
        ShowTutorialIfDue();
    } else {
        // 6. A level opens on its objective, with the clock, kites and level number:
        CHK_ALERT_OPEN = CHK_PauseALERT_OPEN = 1;
        SetShown(Info_Can, true);
        SetShown(Timer_Obj_For_LVL, true);
        SetShown(KiteLife_Obj_For_LVL, true);
        SetShown(Level_NO_For_LVL, true);
        ShowInterstitial(kAdLevelStart);
        ShowBanner();
        if (MusicOn()) PlayareaSound::ObjectiveMusic();
        phase_ = Phase::Objective;
    }
    // 7. Reset the clock and the coins; a level sets its targets a moment later:
    timeLeft = kSceneStartTimeLeftSeconds;
    timeCount = 0.f;
    LVL_Earn_Coin = 0;
    coinsCredited_ = 0;
    if (!classic) StartSequence(Delay_LVL_Target_Set());
    // 8. Switch on one AI set-up at random:
    if (!QuickMode_LVL_Obj.empty())
        SetShown(QuickMode_LVL_Obj[size_t(Random::Range(0, int(QuickMode_LVL_Obj.size())))], true);
    // 9. Offer the extra-kite video only when one is ready, else ask for one:
    if (Button* watch = LVL_Fail_WatchVideo_BT.Get()) {
        AdMediation* mediation = AdMediation::Installed();
        if (mediation && mediation->IsRewardedVideoReady()) {
            watch->interactable = true;
        } else {
            if (mediation) mediation->LoadRewardedVideo();
            watch->interactable = false;
        }
    }
    // 10. The offline room's own clock and kites:
    if (OfflineRoom()) {
        timeLeft = kOfflineRoomTimeLeftSeconds;
        LVL_MODE_KITE_LIFE = kOfflineRoomKiteLives;
        SetShown(Timer_Obj_For_LVL, true);
    }
}

Sequence Playarea::Delay_LVL_Target_Set() {
    co_await Wait(kLevelTargetDelaySeconds);
    const LevelTargets level = LevelTable::LevelFor(S::ReadInt(Keys::LVL_NO));
    timeLeft = float(level.timeLimitSeconds);
    Player_Camera::Kite_LVL_Target = level.kitesToCut;
    LVL_MODE_KITE_LIFE = level.kites;
    const ClockParts clock = SplitClock(timeLeft);
    minutes = float(clock.minutes);
    seconds = float(clock.seconds);
}

void Playarea::BT_Info_Dialog_OK() {
    SetShown(Info_Can, false);
    CHK_ALERT_OPEN = CHK_PauseALERT_OPEN = 0;
    HideNativeAd();
    HideBanner();
    CheckSound_Music();
    phase_ = Phase::Playing;
    ShowTutorialIfDue();
}

// Chosen: in a level the first-play tutorial waits until the objective dialog is closed,
// so the two never cover each other, and the marker is written only once it shows: a
// player who leaves at the objective still gets the tutorial next time.
void Playarea::ShowTutorialIfDue() {
    if (!tutorialDue_) return;
    tutorialDue_ = false;
    S::WriteInt(Keys::FirstTime_Tutorial_Open, StoredSettingsRoutines::kMarkerDone);
    SetShown(Tutorial_Obj, true);
}

// ---- Every frame ----

void Playarea::Update() {
    const bool classic = ClassicMode();
    const bool room = OfflineRoom();
    // 1. The back key pauses, unless a dialog, a result or the end of time is showing:
    const bool pauseShowing = Pause_Can && Pause_Can->activeSelf();
    if (Input::GetKeyDown(KeyCode::Escape) && !pauseShowing && CHK_PauseALERT_OPEN == 0 && CHK_ShowResult == 0 &&
        timeLeft > 0) {
        BT_Pause();
        HideNativeAd();
    } else if (Input::GetKeyDown(KeyCode::Escape) && pauseShowing &&
               !(Control_POS_Change_Can && Control_POS_Change_Can->activeSelf())) {
        // The back key takes the pause back, as its resume button does (not under the
        // layout editor, which its own button closes).
        BT_Resume();
    }
    // 2. Run and show the clock while no dialog is open (the room's runs regardless):
    if (!classic || room) {
        if (timeLeft > 0 && (CHK_ALERT_OPEN == 0 || room)) {
            timeLeft -= Time::deltaTime;
            timeCount += Time::deltaTime;
        }
        RefreshTimerText();
    }
    // 3. Show the kites left:
    if (!classic) RefreshKiteLives();
    // 4. Enough kites cut completes the level:
    if (!classic && CHK_ALERT_OPEN == 0 &&
        (CHK_LEVEL_Complete == 1 || Player_Camera::TotalKite_Cutting >= Player_Camera::Kite_LVL_Target)) {
        CHK_ALERT_OPEN = 1;
        StartSequence(LVL_Complete());
    }
    // 5. A lost kite: count down to the next while kites are left, else the game is over:
    if (CHK_ALERT_OPEN == 0 && CHK_GameOver == 1) {
        CHK_ALERT_OPEN = 1;
        if (LVL_MODE_KITE_LIFE > 1) {
            Respan_Delay_TIME = kRespawnCountdownSeconds;
            SetShown(Respawning_Wait_Dialog, true);
            LVL_MODE_KITE_LIFE -= 1;
            Player_Camera::Offline_AI_score += 1;
            phase_ = Phase::Countdown;
            StartSequence(WaitFor_Life());
        } else {
            gameOver_ = StartSequence(GameOver());
        }
    }
    // 6. The game is over when the time runs out:
    if ((!classic || room) && CHK_ALERT_OPEN == 0 && timeLeft <= 0) {
        CHK_ALERT_OPEN = 1;
        gameOver_ = StartSequence(GameOver());
    }
    // 7. Or when a result is asked for:
    if (CHK_ALERT_OPEN == 0 && CHK_ShowResult == 1) {
        CHK_ALERT_OPEN = 1;
        gameOver_ = StartSequence(GameOver());
    }
}

void Playarea::RefreshTimerText() {
    const ClockParts clock = SplitClock(timeLeft);
    minutes = float(clock.minutes);
    seconds = float(clock.seconds);
    if (Text* timer = Timer_TXT.Get()) timer->text = ClockText(timeLeft);
}

void Playarea::RefreshKiteLives() {
    if (Text* lives = Kite_Life_TXT.Get()) lives->text = std::to_string(LVL_MODE_KITE_LIFE) + kKiteRemainingSuffix;
    for (const std::vector<Ref<Image>>* icons : {&KiteLife, &KiteLife_Info_Dialog})
        for (size_t i = 0; i < icons->size(); ++i)
            SetIcon((*icons)[i], int(i) < LVL_MODE_KITE_LIFE ? KiteLife_ON : KiteLife_Off);
}

// ---- Lives ----

Sequence Playarea::WaitFor_Life() {
    for (;;) {
        if (Text* info = Respawning_info_TXT.Get())
            info->text = "<size=70>RE-FLYING IN</size> " + std::to_string(Respan_Delay_TIME) + " SECONDS";
        co_await Wait(1.0);
        Respan_Delay_TIME -= 1;
        if (Respan_Delay_TIME <= 0) {
            SetShown(Respawning_Wait_Dialog, false);
            KiteLife_Increase();
            co_return;
        }
    }
}

void Playarea::KiteLife_Increase() {
    Player_Camera::Health = 100.f;
    FlyingKite::KitePatch = 0;
    CHK_GameOver = 0;
    // A pause opened during the countdown still holds the level clock.
    const bool pauseHolds = Pause_Can && Pause_Can->activeSelf() && !OfflineRoom();
    CHK_ALERT_OPEN = pauseHolds ? 1 : 0;
    phase_ = Phase::Playing;
    if (Player_Camera* rig = Player_Camera::instance.Get())
        if (Transform* kite = rig->LookObj.Get())
            if (FlyingKite* flight = kite->GetComponent<FlyingKite>()) flight->Reset_Kite();
}

void Playarea::BT_WatchVideo_To_Life() {
    if (FBAds* ads = FBAds::instance.Get()) ads->ShowRewardedVideo();
}

void Playarea::Video_Done_To_Life_Increase() {
    // The result's later steps (its interstitial, its play-again buttons) no longer apply.
    StopSequence(gameOver_);
    gameOver_ = 0;
    SetShown(Playarea_Can, true);
    if (Canvas* joystick = Joystic_Can.Get()) joystick->SetEnabled(true);
    SetShown(LVL_Failed_Can_QuickMode, false);
    CheckSound_Music();
    KiteLife_Increase();
    HideNativeAd();
    HideProgressDialogs();
    HideBanner();
    if (Button* watch = LVL_Fail_WatchVideo_BT.Get()) watch->interactable = false;
}

// ---- Results ----

void Playarea::SaveHighScores() {
    const int cuts = Player_Camera::TotalKite_Cutting;
    if (cuts >= S::ReadInt(Keys::Mode_1_HighScore)) S::WriteInt(Keys::Mode_1_HighScore, cuts);
    StoredSettingsRoutines::RecordGameCuts(cuts);
}

void Playarea::PayCuts() {
    LVL_Earn_Coin = Player_Camera::TotalKite_Cutting * kCoinsPerCut;
    // A game continued by a video ends again with the earlier cuts still counted: only
    // the cuts not yet paid in this scene are added to the balance.
    const int unpaid = std::max(0, LVL_Earn_Coin - coinsCredited_);
    S::WriteInt(Keys::TOTAL_COIN, SaturatingAdd(S::ReadInt(Keys::TOTAL_COIN), unpaid));
    coinsCredited_ += unpaid;
}

Sequence Playarea::GameOver() {
    phase_ = Phase::Result;
    Debug::Log("GAmeOver....");
    SetShown(Playarea_Can, false);
    if (Canvas* joystick = Joystic_Can.Get()) joystick->SetEnabled(false);
    co_await Wait(1.0);
    PlayareaSound::GameOver();
    PlayareaSound::SilenceResultMusic();
    co_await Wait(2.0);
    if (OfflineRoom() && OfflineRoom_ShowScoreBoard) OfflineRoom_ShowScoreBoard();
    SaveHighScores();
    PayCuts();
    SetShown(LVL_Failed_Can_QuickMode, true);
    ShowBanner();
    co_await Wait(0.5);
    if (GameObject* camera = Gameover_Camera_Obj.Get())
        if (auto* orbit = camera->GetComponent<OrbitAroundCamera>()) orbit->SetEnabled(false);
    co_await Wait(1.5);
    if (ClassicMode() || S::ReadInt(Keys::LVL_NO) != 1) ShowInterstitial(kAdResult);
    SetShown(PlayAgain_Button, true);
    SetShown(PlayWithOther_Button, true);
    co_await Wait(2.0);
    if (MusicOn()) PlayareaSound::MenuMusic();
}

Sequence Playarea::LVL_Complete() {
    phase_ = Phase::Result;
    co_await Wait(1.0);
    PlayareaSound::LevelComplete();
    PlayareaSound::SilenceResultMusic();
    co_await Wait(0.1);
    SetShown(LVL_Complete_Can, true);
    ShowBanner();
    PayCuts();
    const int level = S::ReadInt(Keys::LVL_NO);
    if (level >= S::ReadInt(Keys::LVL_COMPLETED)) S::WriteInt(Keys::LVL_COMPLETED, SaturatingAdd(S::ReadInt(Keys::LVL_COMPLETED), 1));
    S::WriteInt(Keys::RATE_ALERT_OPEN, SaturatingAdd(S::ReadInt(Keys::RATE_ALERT_OPEN), 1));
    ShowNativeAd();
    co_await Wait(0.5);
    if (S::ReadInt(Keys::LVL_NO) <= kLastRewardLevel) SetShown(Reward_Collect_Can, true);
    co_await Wait(1.0);
    if (S::ReadInt(Keys::LVL_NO) > 1) ShowInterstitial(kAdResult);
    co_await Wait(3.0);
    if (MusicOn()) PlayareaSound::MenuMusic();
}

// ---- Navigation ----

void Playarea::BT_Next() {
    if (!ClassicMode()) {
        if (S::ReadInt(Keys::RATE_CLICK) == 0 && S::ReadInt(Keys::RATE_ALERT_OPEN) > kRatePromptAfterLevels) {
            S::WriteInt(Keys::RATE_ALERT_OPEN, 0);
            SetShown(RateUS_Can, true);
            return;
        }
        const int level = S::ReadInt(Keys::LVL_NO);
        if (level <= kLastRewardLevel) {
            S::WriteInt(Keys::LVL_NO, SaturatingAdd(level, 1));
            SceneManager::LoadScene(kLoadingScene);
            return;
        }
    }
    SceneManager::LoadScene(kHomeScene);
}

void Playarea::BT_Restart() { SceneManager::LoadScene(kLoadingScene); }

void Playarea::BT_Home() {
    S::WriteInt(Keys::CHK_HOME, 1);
    SceneManager::LoadScene(kLoadingScene);
    S::WriteInt(Keys::CALL_ADS_AT_HOME, 1);
    if ((Online() || OfflineRoom()) && LeaveOnlineMatch) LeaveOnlineMatch();
    if (CHK_GameOver == 0) SaveHighScores();
}

void Playarea::BT_Home_LevelSelect_Screen() {
    S::WriteInt(Keys::CHK_HOME, 1);
    S::WriteInt(Keys::CHK_HOME_LVL_SELECT_OPEN, 1);
    SceneManager::LoadScene(kLoadingScene);
}

void Playarea::BT_Home_ModeSelect() { S::WriteInt(Keys::CHK_HOME_ModeSelect, 1); }

void Playarea::BT_Home_PlayerSearching() { S::WriteInt(Keys::CHK_HOME_PlayerSearching, 1); }

void Playarea::Quit() {
    PlayareaSound::Click();
    Application::Quit();
}

// ---- Pause and settings ----

void Playarea::CheckSound_Music() {
    // 1. Effects: the icon, and the car sound's flag follows them:
    if (S::ReadInt(Keys::SOUND) != kOn) {
        SetIcon(Sound, Sound_OFF);
        S::WriteInt(Keys::CAR_SOUND, 1);
    } else {
        SetIcon(Sound, Sound_ON);
        S::WriteInt(Keys::CAR_SOUND, 0);
    }
    // 2. Music: the icon, and the music stopped or played:
    if (!MusicOn()) {
        SetIcon(Music, Music_OFF);
        ApplyMusicOff();
    } else {
        SetIcon(Music, Music_ON);
        PlayareaSound::PlayareaMusic();
    }
    // 3. The stored volumes on the sliders:
    SoundSettingSteps::ShowVolumes(Music_Slider, TapSound_Slider, Game_Sound_Slider);
    // 4. Vibration's icon:
    SetIcon(Vibrate, S::ReadInt(Keys::VIBRATE) != kOn ? Vibrate_OFF : Vibrate_ON);
}

void Playarea::ApplyMusicOff() {
    PlayareaSound::StopMenuMusic();
    PlayareaSound::SilenceBackground();
}

void Playarea::BT_Pause() {
    SetShown(Pause_Can, true);
    AudioListener::volume = 0.f;
    PlayareaSound::SilenceBackground();
    if (!OfflineRoom()) CHK_ALERT_OPEN = 1;
    CHK_PauseALERT_OPEN = 1;
    ShowBanner();
    ShowInterstitial(kAdPause);
}

void Playarea::BT_Resume() {
    SetShown(Pause_Can, false);
    CheckSound_Music();
    // Chosen: closing the pause dialog over the objective dialog, a countdown or a result
    // leaves their hold in place; clearing it would run the frame checks again and spend
    // a second life or pay the result twice.
    switch (phase_) {
        case Phase::Playing:
            CHK_ALERT_OPEN = CHK_PauseALERT_OPEN = 0;
            break;
        case Phase::Objective:
            CHK_ALERT_OPEN = CHK_PauseALERT_OPEN = 1;
            break;
        case Phase::Countdown:
        case Phase::Result:
            CHK_ALERT_OPEN = 1;
            CHK_PauseALERT_OPEN = 0;
            break;
    }
    HideBanner();
}

void Playarea::Sound_BT() {
    PlayareaSound::Click();
    if (S::ReadInt(Keys::SOUND) == kOn && S::ReadFloat(Keys::SOUND_VOLUME) > 0) {
        S::WriteInt(Keys::SOUND, 1);
        S::WriteInt(Keys::CAR_SOUND, 1);
        SetIcon(Sound, Sound_OFF);
    } else {
        S::WriteInt(Keys::SOUND, 0);
        S::WriteInt(Keys::CAR_SOUND, 0);
        SetIcon(Sound, Sound_ON);
    }
}

void Playarea::Music_BT() {
    PlayareaSound::Click();
    if (MusicOn() && S::ReadFloat(Keys::MUSIC_VOLUME) > 0) {
        S::WriteInt(Keys::MUSIC, 1);
        SetIcon(Music, Music_OFF);
        ApplyMusicOff();
    } else {
        S::WriteInt(Keys::MUSIC, 0);
        SetIcon(Music, Music_ON);
        PlayareaSound::PlayareaMusic();
    }
}

void Playarea::Vibrate_BT() { SoundSettingSteps::ToggleVibration(Vibrate, Vibrate_ON, Vibrate_OFF); }

void Playarea::BT_Sound_Slider_Value_Set() { SoundSettingSteps::ApplyGameSoundVolume(Game_Sound_Slider); }

void Playarea::BT_Music_Slider_Value_Set() {
    Slider* slider = Music_Slider.Get();
    if (!slider) return;
    S::WriteFloat(Keys::MUSIC_VOLUME, slider->value());
    PlayareaSound::SetMusicVolumes(slider->value());
}

void Playarea::BT_TapSound_Slider_Value_Set() { SoundSettingSteps::ApplyTapSoundVolume(TapSound_Slider); }

void Playarea::BT_ButtonSound() { PlayareaSound::Click(); }

void Playarea::Change_Control_Position() {
    SetShown(Control_POS_Change_Can, true);
    HideBanner();
}

void Playarea::ADMOB_Banner_Show() { ShowBanner(); }

void Playarea::Reward_Collect_Sound() { PlayareaSound::BuyClick(); }

// ---- Screenshot and share ----

void Playarea::ScreenShot() { StartSequence(TakeScreenShot()); }

Sequence Playarea::TakeScreenShot() {
    const std::filesystem::path& folder = Application::dataFolder();
    // Chosen: only the game's own screenshots are cleared, never any other picture.
    ScreenshotFiles::DeleteAll(folder);
    SetShown(Home_Button, false);
    const std::string name = ScreenshotFiles::NameFor(Random::Range(0, kScreenshotNumberEnd));
    ScreenCapture::CaptureToPng(folder / name);
    defaultSSName = name;
    co_await EndOfFrame();
    co_await WaitRealtime(kScreenshotWaitSeconds);
    std::optional<CapturedFrame> frame = ScreenshotFiles::Read(folder, defaultSSName);
    if (frame) {
        SAVE_SS = true;
        if (Image* preview = sceenShotImage.Get()) {
            preview->sprite = PreviewSprite(*frame, defaultSSName);
            preview->gameObject().SetActive(true);
        }
    }
    // Chosen: a capture that cannot be read shows no preview, and the home button comes
    // back all the same so the result screen can still be left.
    SetShown(Home_Button, true);
}

void Playarea::ShareScreenShot() {
    if (isProcessing) return;
    isProcessing = true;
    ShareRequest request;
    request.chooserTitle = kShareChooserTitle;
    request.text = "Download " + Application::productName + " from " + kStoreAppPageAddress +
                   Application::identifier + "&hl=en";
    request.mimeType = kShareMimeType;
    // A name that is not one of the game's screenshots is never handed on.
    if (auto path = ScreenshotFiles::ExistingScreenshot(Application::dataFolder(), defaultSSName))
        request.imagePath = *path;
    if (ShareSheet* sheet = ShareSheet::Installed()) sheet->Share(request);
    else Debug::Log("share: no share sheet; \"" + request.text + "\"");
    if (StartSequence(FinishShare()) == 0) isProcessing = false;
}

Sequence Playarea::FinishShare() {
    // Chosen: a second press in the same frame is still ignored; the flag clears at its end.
    co_await EndOfFrame();
    isProcessing = false;
}
