// The home screen's controller on a small stand of its panels: what a player sees on
// arrival, the level panel, the kite-and-reel tabs, the theme, the online buttons and
// the rewards of watched videos.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_config.h"
#include "ads/live_ad_ids.h"
#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "content/scenes/persistent_objects.h"
#include "game_reset.h"
#include "menus/chat_status_manager.h"
#include "menus/counter.h"
#include "menus/free_coin_enable_disable.h"
#include "menus/home_name_entry.h"
#include "menus/home_screen.h"
#include "menus/ind_pak_ui.h"
#include "menus/kite_buy_select.h"
#include "menus/sound_manager.h"
#include "platform/ad_mediation.h"
#include "platform/animation.h"
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/device_clock.h"
#include "platform/headless/headless.h"
#include "platform/scene.h"
#include "platform/standin/install.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

namespace {

using S = StoredSettings;

// Statics outlive a single test in the same process, so both fixtures clear them before and after
// each test.
void ResetHomeWorld() {
    ResetGameWorld();
    HomeScreen::ResetStatics();
    Chat_Status_Manager::ResetStatics();
    Counter::ResetStatics();
    AdsConfig::ResetForTests();
    standin::UninstallAdStandIns();
    Device::ResetForTests();
    DeviceClock::ClearOverride();
}

// The sprite carries nothing but a name, which is enough because the tests tell pictures apart by
// name.
SpriteRef Look(const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    return sprite;
}

// Scales x and y from the first value to the second over the given time and keeps z at 1, so
// ScaleClip(1, 0, 0.5f) shrinks a page away in half a second.
AnimationClip ScaleClip(float from, float to, float seconds) {
    AnimationClip clip;
    clip.lengthSeconds = seconds;
    clip.scale = {{0.f, Vector3{from, from, 1}}, {seconds, Vector3{to, to, 1}}};
    return clip;
}

// The home screen with the panels and parts its handlers switch, the persistent
// objects and the ad stand-ins; nothing starts until Start() advances a frame.
class HomeScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHomeWorld();
        Debug::SetQuiet(true);
        ads = standin::InstallAdStandIns();
        AdsConfig::Use(LiveAdIds());
        // A fixed weekday lets the first-launch test compare the stored day with a known word.
        DeviceClock::SetWeekdayOverride("Tuesday");
        // The loading scene needs no real content: the tests ask for the active scene's name to
        // see whether a button led into play.
        SceneManager::Register(SceneNames::Loading, [] { GameObject::Create("LoadingStandIn"); });
        SceneManager::Register(SceneNames::HomeScreen, [] {});
        SceneManager::LoadScene(SceneNames::HomeScreen);
        // Build creates its objects in the current scene, so the load gets a frame to finish
        // first.
        Headless::AdvanceFrames(1);
    }
    void TearDown() override {
        ResetHomeWorld();
        Debug::SetQuiet(false);
    }

    // Builds the stand in the current scene: what every test needs, before the first frame.
    void Build() {
        // The tests reach the ad objects through their static instances, so these must exist
        // before the home screen starts.
        EnsurePersistentObjects();
        GameObject* camera = GameObject::Create("Main Camera");
        home = camera->AddComponent<HomeScreen>();
        shop = camera->AddComponent<Kite_Buy_Select>();
        freeCoins = camera->AddComponent<FreeCoin_Enable_Disable>();
        // Every panel starts hidden and is kept under its object name, which is the name that
        // Shown() takes. The main panel is then switched on by itself.
        for (const char* name : {"HomeScreen_Can", "KiteSelect_Can", "ModeSelect_Can", "LevelSelect_Can", "Exit_Can",
                                 "FirstTime_Country_Can", "RateUS_Can", "Login_EnterName_Can", "Login_Selection_Can",
                                 "No_Internet_Can", "LostAllData_Can", "LevelLock_Info_Notify", "Highscore_Obj",
                                 "Extra_Moregame_Button", "Setting_RATEUS_BT_Freecoin"}) {
            GameObject* panel = GameObject::Create(name);
            panel->SetActive(false);
            panels[name] = panel;
        }
        panels["HomeScreen_Can"]->SetActive(true);
        home->HomeScreen_Can = panels["HomeScreen_Can"];
        home->KiteSelect_Can = panels["KiteSelect_Can"];
        home->ModeSelect_Can = panels["ModeSelect_Can"];
        home->LevelSelect_Can = panels["LevelSelect_Can"];
        home->Exit_Can = panels["Exit_Can"];
        home->FirstTime_Country_Can = panels["FirstTime_Country_Can"];
        home->RateUS_Can = panels["RateUS_Can"];
        home->Login_EnterName_Can = panels["Login_EnterName_Can"];
        home->Login_Selection_Can = panels["Login_Selection_Can"];
        home->No_Internet_Can = panels["No_Internet_Can"];
        home->LostAllData_Can = panels["LostAllData_Can"];
        home->LevelLock_Info_Notify = panels["LevelLock_Info_Notify"];
        home->Highscore_Obj = panels["Highscore_Obj"];
        home->Extra_Moregame_Button = panels["Extra_Moregame_Button"];
        home->Setting_RATEUS_BT_Freecoin = panels["Setting_RATEUS_BT_Freecoin"];
        home->RateUS_Info_TXT = GameObject::Create("RateUS_Info_TXT")->AddComponent<Text>();

        GameObject* strip = GameObject::CreateWith("Level_Panel", std::make_unique<RectTransform>());
        // The cast relies on the RectTransform handed to CreateWith just above. The anchors
        // stretch the strip over its parent, so its offsets are the distances of its edges from
        // the parent's edges.
        auto& rect = static_cast<RectTransform&>(strip->transform());
        rect.SetAnchors({0, 0}, {1, 1});
        home->Level_Panel = &rect;
        // Buttons, locks and markers are parallel lists: level k sits at index k - 1 in all three,
        // so they must be filled together.
        for (int k = 1; k <= HomeScreen::kLevelCount; ++k) {
            GameObject* button = GameObject::Create("BT_LEVEL_" + std::to_string(k));
            home->LVL_BTN.push_back(button->AddComponent<Button>());
            GameObject* lock = GameObject::Create("Lock", &button->transform());
            home->Lock_Obj.push_back(lock);
            GameObject* marker = GameObject::Create("Selected", &button->transform());
            marker->SetActive(false);
            home->SelectedLvl_Obj.push_back(marker);
        }

        // Both pages start at scale 0, so a page at full scale in a test was brought there by the
        // controller's animation.
        for (auto [field, name] : {std::pair{&home->KitePanel, "KitePanel"}, std::pair{&home->ReelPanel, "ReelPanel"}}) {
            GameObject* page = GameObject::Create(name);
            page->transform().SetLocalScale({0, 0, 1});
            auto* animation = page->AddComponent<Animation>();
            animation->AddClip(HomeScreen::kPageOut, ScaleClip(1, 0, 0.5f));
            animation->AddClip(HomeScreen::kPageIn, ScaleClip(0, 1, 0.5f));
            *field = page;
        }
        // The tabs start at the small scale of 0.85, the same value their grow clip starts from
        // and their shrink clip ends on.
        for (auto [field, name] : {std::pair{&home->KiteBtn, "KiteBtn"}, std::pair{&home->ReelBtn, "ReelBtn"}}) {
            GameObject* tab = GameObject::Create(name);
            tab->transform().SetLocalScale({0.85f, 0.85f, 1});
            tab->AddComponent<Image>();
            tab->AddComponent<Button>();
            tab->AddComponent<ShineEffect>();
            auto* animation = tab->AddComponent<Animation>();
            animation->AddClip(HomeScreen::kTabGrow, ScaleClip(0.85f, 1, 0.25f));
            animation->AddClip(HomeScreen::kTabShrink, ScaleClip(1, 0.85f, 0.25f));
            *field = tab;
        }

        home->Ind_Tick = GameObject::Create("Ind_Tick")->AddComponent<RawImage>();
        home->Pak_Tick = GameObject::Create("Pak_Tick")->AddComponent<RawImage>();
        // Index 0 is the off picture and index 1 the on picture, the order TickOf's expectations
        // depend on.
        home->Tick_On_Off = {Look("Tick_Off"), Look("Tick_On")};
        for (int i = 0; i < 3; ++i) {
            GameObject* element = GameObject::Create("Theme_" + std::to_string(i));
            element->AddComponent<RawImage>();
            auto* theme = element->AddComponent<IND_PAK_UI>();
            theme->M_RawImage = true;
            // The pictures go in the order India, Pakistan, selected. Each name ends in the
            // element's number, so a test can tell both which look is worn and by which element.
            theme->All_Img = {Look("India_" + std::to_string(i)), Look("Pakistan_" + std::to_string(i)),
                              Look("Selected_" + std::to_string(i))};
            home->UI_Obj.push_back(theme);
        }
        home->Coin_TXT_Anim = GameObject::Create("Coin_TXT_Anim")->AddComponent<Text>();
    }

    void Start() { Headless::AdvanceFrames(1); }
    // The world made afresh and the home screen built and started for a returning player, so
    // each case of a table starts from the same screen.
    void FreshReturningHome() {
        // Runs the fixture's SetUp again inside a test. Build then replaces the component pointers
        // and the panel entries, so pointers taken from an earlier case must not be used. The
        // settings are written before Start because the home screen acts on them in its first
        // frame.
        SetUp();
        Build();
        ReturningPlayer();
        Start();
    }

    // Reads the panel's own switch and not that of its parents. A name that Build did not register
    // makes at() throw, so a misspelt panel fails the test.
    bool Shown(const char* panel) { return panels.at(panel)->activeSelf(); }
    // A tick without a texture gives an empty name, so a picture that was not set shows up as a
    // failed comparison and not as a null access.
    std::string TickOf(const Ref<RawImage>& tick) { return tick->texture ? tick->texture->name : ""; }
    std::string Picture(int element) {
        const SpriteRef& t = home->UI_Obj[size_t(element)]->gameObject().GetComponent<RawImage>()->texture;
        return t ? t->name : "";
    }
    static void Seconds(double s) { Headless::AdvanceSeconds(s); }
    // Marks the first run and the choices done, so the start opens the main panel and
    // leaves the stored progress alone.
    static void ReturningPlayer() {
        // 100 is the mark for a finished step: the theme choice and the name dialog leave the same
        // value in their keys. The theme itself is set to 1, the Indian one.
        S::WriteInt(Keys::OneTIME_Value_SET, 100);
        S::WriteInt(Keys::NEW_UPDATE_OneTIME_Value_SET, 100);
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
        S::WriteInt(Keys::FIRST_TIME_SELECT_COUNTRY, 100);
        S::WriteInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW, 100);
    }

    standin::AdStandIns ads;
    HomeScreen* home = nullptr;
    Kite_Buy_Select* shop = nullptr;
    FreeCoin_Enable_Disable* freeCoins = nullptr;
    // The map holds plain pointers to objects of the scene, so its entries are good until that
    // scene is replaced or Build runs again.
    std::map<std::string, GameObject*> panels;
};

// Follows a first launch up to the choice of theme 2, then starts the scene again to show that the
// choice was stored and not just held by the component.
TEST_F(HomeScreenTest, AFirstLaunchAsksForTheThemeUnderTheNamePanelsAndTheChoiceOpensTheMainPanel) {
    Build();
    Start();
    EXPECT_FALSE(Shown("HomeScreen_Can"));
    EXPECT_TRUE(Shown("FirstTime_Country_Can"));
    EXPECT_TRUE(Shown("Login_EnterName_Can"));
    EXPECT_TRUE(Shown("Login_Selection_Can"));
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 500) << "the first-run values are written";
    EXPECT_EQ(S::ReadString(Keys::ACCEPT_DAY), "Tuesday");
    EXPECT_FALSE(FBAds::instance->adView) << "no banner before the choice";
    EXPECT_EQ(home->RateUS_Info_TXT->text, "HEY, ENJOYING VIVU RUDA? \n RATE US");

    home->FirstTime_Mode_Value(2);
    EXPECT_TRUE(Shown("HomeScreen_Can"));
    EXPECT_FALSE(Shown("FirstTime_Country_Can"));
    EXPECT_EQ(S::ReadInt(Keys::FIRST_TIME_SELECT_COUNTRY), 100);
    EXPECT_EQ(S::ReadInt(Keys::IND_PAK_MODE_SELECT), 2);
    EXPECT_EQ(TickOf(home->Pak_Tick), "Tick_On");
    EXPECT_EQ(TickOf(home->Ind_Tick), "Tick_Off");
    EXPECT_TRUE(FBAds::instance->adView) << "the banner appears with the main panel";

    // The next start goes straight to the main panel.
    SceneManager::LoadScene(SceneNames::HomeScreen);
    Headless::AdvanceFrames(1);
    // The old pointers belong to the scene that was just replaced. Build fills the map again.
    panels.clear();
    Build();
    // The name dialog writes this key on login, but no HomeNameEntry is on this stand, so the test
    // marks the name as entered by hand.
    S::WriteInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW, 100);
    Start();
    EXPECT_TRUE(Shown("HomeScreen_Can"));
    EXPECT_FALSE(Shown("FirstTime_Country_Can"));
    EXPECT_FALSE(Shown("Login_EnterName_Can"));
}

TEST_F(HomeScreenTest, LevelsAboveTheHighestUnlockedAreLockedAndTheResetLocksAllButTheFirst) {
    Build();
    ReturningPlayer();
    // The stored number is the highest level that can be played: 5 leaves level 5 open and locks
    // level 6 onwards.
    S::WriteInt(Keys::LVL_COMPLETED, 5);
    S::WriteInt(Keys::Mode_1_HighScore, 12);
    Start();
    for (int k = 1; k <= HomeScreen::kLevelCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(home->LVL_BTN[size_t(k - 1)]->interactable, k <= 5);
        EXPECT_EQ(home->Lock_Obj[size_t(k - 1)]->activeSelf(), k > 5);
    }
    EXPECT_TRUE(Shown("Highscore_Obj"));

    S::WriteInt(Keys::TOTAL_COIN, 3000);
    S::WriteString(Keys::MAIN_Player_NAME, "Meera");
    // The reset takes two steps. This call stores the wanted theme and opens the warning, and
    // BT__LostAllDATA later reads that theme and wipes the progress.
    home->BT_Country_Change_ID(2);
    EXPECT_TRUE(Shown("LostAllData_Can"));
    EXPECT_EQ(S::ReadInt(Keys::CURRENT_ACTION_ID), 2);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 3000) << "asking changes nothing yet";
    home->BT__LostAllDATA();
    // The coins return to the 500 of a first launch and not to 0, and the highest level returns to
    // 1, so the first level stays playable.
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 500);
    EXPECT_EQ(S::ReadInt(Keys::LVL_COMPLETED), 1);
    EXPECT_EQ(S::ReadInt(Keys::IND_PAK_MODE_SELECT), 2) << "the asking theme is applied";
    EXPECT_EQ(TickOf(home->Pak_Tick), "Tick_On");
    // The player's name is the one value checked here that survives the reset.
    EXPECT_EQ(S::ReadString(Keys::MAIN_Player_NAME), "Meera");
    for (int k = 1; k <= HomeScreen::kLevelCount; ++k) EXPECT_EQ(home->LVL_BTN[size_t(k - 1)]->interactable, k == 1) << k;
    EXPECT_FALSE(Shown("Highscore_Obj"));
}

TEST_F(HomeScreenTest, TheLevelStripRestsOneStepPerLevelBetweenItsEnds) {
    struct Case {
        int level;
        float left;
    };
    // From level 2 on, each level moves the strip 600 units left: level 9 gives (9 - 2) * -600 =
    // -4200. Level 15 would give -7800 but stops at the end of the strip, -7233. Numbers outside 1
    // to 15 give 0.
    const Case cases[] = {{1, 0}, {2, 0}, {3, -600}, {9, -4200}, {14, -7200}, {15, -7233}, {0, 0}, {16, 0}, {-3, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(HomeScreen::LevelStripTargetFor(c.level), c.left) << c.level;
}

TEST_F(HomeScreenTest, ChoosingALevelEasesTheStripUntilItIsWithinTenUnits) {
    Build();
    ReturningPlayer();
    Start();
    RectTransform& strip = *home->Level_Panel;
    // The levels run on from each other, so the strip moves further left from 9 to 15 and then
    // back right to 1, which tries the easing in both directions.
    for (int level : {9, 15, 1}) {
        SCOPED_TRACE(level);
        const float target = HomeScreen::LevelStripTargetFor(level);
        S::WriteInt(Keys::LVL_NO, level);
        home->Unlock_Animation();
        EXPECT_TRUE(home->isnextpress);
        // The two edges stay 7233 apart once the strip rests: for level 9 the right offset is
        // -4200 + 7233 = 3033, and for level 15 it is 0. While the left edge is still easing, the
        // right one already has its final value.
        EXPECT_FLOAT_EQ(strip.offsetMax().x, target + 7233.f) << "the right offset is set at once";
        int frames = 0;
        // The limit of 600 frames ends the loop if the easing does not stop, and the check on
        // isnextpress after it then fails.
        while (home->isnextpress && frames < 600) {
            // The position is taken before the frame, since a frame that leaves the easing running
            // must have begun further than 10 units away. The last frame is left out of this
            // check.
            const float before = strip.offsetMin().x;
            Headless::AdvanceFrames(1);
            ++frames;
            if (home->isnextpress) {
                EXPECT_GT(std::fabs(before - target), 10.f) << "eases on only while further than 10";
            }
        }
        EXPECT_FALSE(home->isnextpress);
        // The strip may rest anywhere within 10 units of its target, so this is a range and not an
        // equality.
        EXPECT_LE(std::fabs(strip.offsetMin().x - target), 10.f);
        EXPECT_FLOAT_EQ(strip.offsetMax().x, target + 7233.f);
        EXPECT_GT(frames, 5) << "eased, not jumped";
    }
}

TEST_F(HomeScreenTest, OnlyTheChosenLevelIsMarkedAndEnlarged) {
    Build();
    ReturningPlayer();
    Start();
    for (int level : {4, 11}) {
        S::WriteInt(Keys::LVL_NO, level);
        // Writing the key and running a frame is enough: the marking follows the stored level
        // without a call to any handler.
        Headless::AdvanceFrames(1);
        for (int k = 1; k <= HomeScreen::kLevelCount; ++k) {
            SCOPED_TRACE(std::to_string(level) + " " + std::to_string(k));
            // On the second round this also shows that level 4 lost its marker and went back to
            // scale 1 when level 11 was chosen.
            EXPECT_EQ(home->SelectedLvl_Obj[size_t(k - 1)]->activeSelf(), k == level);
            EXPECT_FLOAT_EQ(home->LVL_BTN[size_t(k - 1)]->transform().localScale().x, k == level ? 1.2f : 1.f);
        }
    }
}

TEST_F(HomeScreenTest, TheTabsSwapPagesLockForASecondAndThePressedSelectedTabOnlyScrolls) {
    Build();
    ReturningPlayer();
    // Kite 8 is chosen so that the scroll to it has a position of its own to check, -1500.
    S::WriteInt(Keys::SelectedKiteKey(1), 8);
    Start();
    // The start opens the kite page with the same one-second tab lock as a press, so the test
    // waits until it is over.
    Seconds(1.1);
    EXPECT_EQ(home->KitePanel->transform().localScale(), (Vector3{1, 1, 1})) << "the start shows the kite page";
    EXPECT_FLOAT_EQ(home->KiteBtn->transform().localScale().x, 1.f);
    EXPECT_EQ(home->KiteBtn->GetComponent<Image>()->color, (Color{1.f, 0.92f, 0.016f, 1.f}));

    // The kite tab again: nothing but the scroll to the selected kite.
    shop->isnextpress = false;
    home->ChangePanel(0);
    // The flag was cleared just before the press, so finding it set shows that this press started
    // the scroll.
    EXPECT_TRUE(shop->isnextpress);
    EXPECT_FLOAT_EQ(shop->lft_riht, -1500.f);
    // Pressing the selected tab must not lock the tabs or play a page animation, since there is no
    // page to swap.
    EXPECT_TRUE(home->KiteBtn->GetComponent<Button>()->interactable);
    EXPECT_FALSE(home->KitePanel->GetComponent<Animation>()->IsPlaying());

    home->ChangePanel(1);
    EXPECT_EQ(shop->Kite_reel_Scroll_Index, Kite_Buy_Select::kReelList);
    EXPECT_TRUE(home->KitePanel->GetComponent<Animation>()->IsPlaying(HomeScreen::kPageOut));
    EXPECT_TRUE(home->ReelBtn->GetComponent<ShineEffect>()->shining);
    EXPECT_FALSE(home->KiteBtn->GetComponent<ShineEffect>()->shining);
    EXPECT_EQ(home->KiteBtn->GetComponent<Image>()->color, (Color{1, 1, 1, 1}));
    // The page animation is over after 0.5 seconds but the lock lasts a full one: at 0.9 seconds
    // the tabs are still off, and at 1.1 they are on again.
    Seconds(0.9);
    EXPECT_FALSE(home->KiteBtn->GetComponent<Button>()->interactable);
    EXPECT_FALSE(home->ReelBtn->GetComponent<Button>()->interactable);
    Seconds(0.2);
    EXPECT_TRUE(home->KiteBtn->GetComponent<Button>()->interactable);
    EXPECT_TRUE(home->ReelBtn->GetComponent<Button>()->interactable);
    EXPECT_EQ(home->ReelPanel->transform().localScale(), (Vector3{1, 1, 1}));

    // Back on the reel page goes to the kite page; from the kite page it leaves the panel.
    panels["KiteSelect_Can"]->SetActive(true);
    // Sets the screen as it stands when the kite panel has been opened from the main one, so that
    // leaving it has something to switch.
    panels["HomeScreen_Can"]->SetActive(false);
    home->BT_KiteSelect_Back();
    EXPECT_TRUE(Shown("KiteSelect_Can"));
    // The first back press swaps pages, which takes as long as a tab press, so the second waits
    // until that is done.
    Seconds(1.1);
    home->BT_KiteSelect_Back();
    EXPECT_FALSE(Shown("KiteSelect_Can"));
    EXPECT_TRUE(Shown("HomeScreen_Can"));
    EXPECT_EQ(GoogleMobileAdsDemoScript::instance->Current_ADS_ID, 4);
}

// Presses each video button, reports a finished video through one of the two ad sources, and
// checks the payment in time: spins at once, coins one second later.
TEST_F(HomeScreenTest, AWatchedVideoPaysWhatItsButtonAskedFor) {
    struct Case {
        const char* what;
        std::function<void(HomeScreen&)> press;
        bool throughMediation;
        // Both coin columns count from the balance before the press, so coinsLater is the total
        // gain after the delay and not an addition to coinsAtOnce.
        int coinsAtOnce, coinsLater, spinsAdded;
        const std::string* timer;  // the timer started, or null
    };
    const Case cases[] = {
        {"home coins", [](HomeScreen& h) { h.WatchVideo_TO_FreeCoin(); }, false, 0, 100, 0, nullptr},
        {"kite panel coins", [](HomeScreen& h) { h.WatchVideo_TO_FreeCoin_KiteSelect(); }, true, 0, 100, 0,
         &Keys::FREECOIN_ENABLE_TIME},
        {"level panel coins", [](HomeScreen& h) { h.WatchVideo_TO_FreeCoin_LevelSlect(); }, false, 0, 100, 0,
         &Keys::FREECOIN_ENABLE_TIME_2},
        {"free spin", [](HomeScreen& h) { h.WatchVideo_TO_FreeSpin(); }, true, 0, 0, 1, &Keys::FREECOIN_ENABLE_TIME_3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshReturningHome();
        // Read after the start, so that whatever the start writes to the balances is not taken for
        // a reward.
        const int coins = S::ReadInt(Keys::TOTAL_COIN), spins = S::ReadInt(Keys::TOTAL_SPIN);
        c.press(*home);
        if (c.throughMediation)
            AdMediation::onRewardedAdCompleted().Invoke("network", "location");
        else
            FBAds::onRewardedVideoFinished.Invoke();
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), coins + c.coinsAtOnce);
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_SPIN), spins + c.spinsAdded) << "a turn is added at once";
        // Compares addresses, not names: the timer named in the case must be running and the other
        // two must not. For the home coins the pointer is null, so none of the three may run.
        for (const std::string* timer : {&Keys::FREECOIN_ENABLE_TIME, &Keys::FREECOIN_ENABLE_TIME_2,
                                         &Keys::FREECOIN_ENABLE_TIME_3})
            EXPECT_EQ(S::ReadFloat(*timer) > 3590.f, timer == c.timer) << *timer;
        if (c.coinsLater) {
            EXPECT_EQ(home->Coin_TXT_Anim->text, "+100");
        }
        // Checks on both sides of the one-second delay: nothing is paid at 0.9 seconds and
        // everything is at 1.1.
        Seconds(0.9);
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), coins + c.coinsAtOnce);
        Seconds(0.2);
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), coins + c.coinsLater) << "paid one second after the close";
    }
}

TEST_F(HomeScreenTest, OnlyAnEnabledHomeScreenIsPaidAndTheSelectorPaysAgain) {
    Build();
    ReturningPlayer();
    Start();
    // Stores the free spin as the next reward, and nothing later in the test changes it.
    home->WatchVideo_TO_FreeSpin();
    const int spins = S::ReadInt(Keys::TOTAL_SPIN);
    home->SetEnabled(false);
    // Both ad sources report while the component is disabled, and neither may pay.
    FBAds::onRewardedVideoFinished.Invoke();
    AdMediation::onRewardedAdCompleted().Invoke("n", "l");
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_SPIN), spins);
    home->SetEnabled(true);
    FBAds::onRewardedVideoFinished.Invoke();
    FBAds::onRewardedVideoFinished.Invoke();
    // Two finished videos give exactly two spins. If enabling the component again had left it
    // listening twice, the same two events would have given four.
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_SPIN), spins + 2) << "the selector is not cleared";
}

TEST_F(HomeScreenTest, TheRatePromptShowsAfterThreeLevelsUntilThePlayerRated) {
    struct Case {
        int alerts, rated;
        bool shown;
        int alertsAfter;
    };
    // At three alerts an unrated player sees the prompt and the count returns to 0. Two alerts are
    // too few, and a player who has rated is not asked even at seven. In both of those cases the
    // count is left alone.
    const Case cases[] = {{3, 0, true, 0}, {2, 0, false, 2}, {7, 1, false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alerts * 10 + c.rated);
        // FreshReturningHome would already run the start, but the two rating keys have to be
        // written before it, so the steps are spelled out here.
        SetUp();
        Build();
        ReturningPlayer();
        S::WriteInt(Keys::RATE_ALERT_OPEN, c.alerts);
        S::WriteInt(Keys::RATE_CLICK, c.rated);
        Start();
        EXPECT_EQ(Shown("RateUS_Can"), c.shown);
        EXPECT_EQ(S::ReadInt(Keys::RATE_ALERT_OPEN), c.alertsAfter);
    }
}

TEST_F(HomeScreenTest, TheOnlineButtonsNeedTheInternetAndOtherwiseOnlyShowTheNotice) {
    const std::vector<std::function<void(HomeScreen&)>> buttons = {
        [](HomeScreen& h) { h.BT_M_Mode_Online(); }, [](HomeScreen& h) { h.BT_M_Mode_PrivateRoom(); },
        [](HomeScreen& h) { h.BT_M_Mode_FB_Login(); }};
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        FreshReturningHome();
        // The mode and the status are set to values that a successful press changes, so the checks
        // after the offline press can tell that nothing was written.
        S::WriteInt(Keys::MODE_SELECT, 2);
        Sound_Manager::currentStatus = Sound_Manager::Status::Offline;
        Device::SetInternetReachable(false);
        buttons[i](*home);
        EXPECT_TRUE(Shown("No_Internet_Can"));
        EXPECT_EQ(S::ReadInt(Keys::ONLINE_MODE), 0);
        EXPECT_EQ(S::ReadInt(Keys::MODE_SELECT), 2);
        EXPECT_EQ(Sound_Manager::currentStatus, Sound_Manager::Status::Offline);

        // The notice is closed by hand, so if it were shown after the second press, that press
        // would have opened it.
        panels["No_Internet_Can"]->SetActive(false);
        Device::SetInternetReachable(true);
        buttons[i](*home);
        EXPECT_FALSE(Shown("No_Internet_Can"));
        EXPECT_EQ(S::ReadInt(Keys::ONLINE_MODE), 1);
        EXPECT_EQ(S::ReadInt(Keys::MODE_SELECT), 1);
        EXPECT_EQ(S::ReadInt(Keys::OFFLINE_ROOM_JOIN), 0);
        EXPECT_EQ(Sound_Manager::currentStatus, Sound_Manager::Status::online);
    }
}

TEST_F(HomeScreenTest, EachWayIntoPlayWritesItsKeysFirst) {
    struct Case {
        const char* what;
        std::function<void(HomeScreen&)> press;
        // For mode there is no -1: a case that leaves it alone expects the 7 written before the
        // press.
        int online, mode, offlineRoom, level;  // -1: left as it was
        bool loads;
        const char* panelShown;  // or null
    };
    const Case cases[] = {
        {"classic", [](HomeScreen& h) { h.BT_Classic_Mode(); }, 0, 1, 0, -1, true, nullptr},
        {"levels", [](HomeScreen& h) { h.BT_Tournament_Mode(); }, 0, 2, 0, -1, false, "LevelSelect_Can"},
        {"offline room", [](HomeScreen& h) { h.BT_M_Mode_Offline(); }, 0, 7, 0, -1, true, nullptr},
        {"level 6", [](HomeScreen& h) { h.BT_LEVEL_Select(6); }, -1, 7, -1, 6, true, nullptr},
        {"level panel play", [](HomeScreen& h) { h.BT_LVLSelect_NEXT(); }, -1, 7, -1, 3, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshReturningHome();
        // The keys start at values that stand out from what the buttons write, 7 for the mode and
        // 5 for the online and offline-room keys, so a key that was not touched is told apart from
        // one that was written.
        S::WriteInt(Keys::MODE_SELECT, 7);
        S::WriteInt(Keys::ONLINE_MODE, 5);
        S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 5);
        S::WriteInt(Keys::LVL_NO, 3);
        Sound_Manager::currentStatus = Sound_Manager::Status::online;
        c.press(*home);
        EXPECT_EQ(S::ReadInt(Keys::ONLINE_MODE), c.online < 0 ? 5 : c.online);
        EXPECT_EQ(S::ReadInt(Keys::MODE_SELECT), c.mode);
        EXPECT_EQ(S::ReadInt(Keys::OFFLINE_ROOM_JOIN), c.offlineRoom < 0 ? 5 : c.offlineRoom);
        EXPECT_EQ(S::ReadInt(Keys::LVL_NO), c.level < 0 ? 3 : c.level);
        // The status starts as online, so this shows the change to offline for the buttons that
        // write the online key. The others carry no claim about the status.
        if (c.online == 0) {
            EXPECT_EQ(Sound_Manager::currentStatus, Sound_Manager::Status::Offline);
        }
        if (c.panelShown) {
            EXPECT_TRUE(Shown(c.panelShown));
        }
        // The press asks for the scene and the load needs a frame, so the active scene is read
        // after one.
        Headless::AdvanceFrames(1);
        EXPECT_EQ(SceneManager::ActiveSceneName() == SceneNames::Loading, c.loads);
    }
}

TEST_F(HomeScreenTest, TheVideoButtonsRecordWhatTheNextVideoPays) {
    struct Case {
        std::function<void(HomeScreen&)> press;
        int reward, from;
    };
    // The reward is 1 for coins and 2 for a spin. The second number says where the coins were
    // asked for: 0 for the main panel, 1 for the kite panel and 2 for the level panel.
    const Case cases[] = {{[](HomeScreen& h) { h.WatchVideo_TO_FreeCoin(); }, 1, 0},
                          {[](HomeScreen& h) { h.WatchVideo_TO_FreeCoin_KiteSelect(); }, 1, 1},
                          {[](HomeScreen& h) { h.WatchVideo_TO_FreeCoin_LevelSlect(); }, 1, 2},
                          {[](HomeScreen& h) { h.WatchVideo_TO_FreeSpin(); }, 2, 9}};
    Build();
    ReturningPlayer();
    Start();
    for (const Case& c : cases) {
        // 9 is a value none of the buttons write. The spin button leaves it in place, which is why
        // its case expects 9.
        S::WriteInt(Keys::KITE_SCREEN_CLICK, 9);
        c.press(*home);
        EXPECT_EQ(S::ReadInt(Keys::VIDEO_REWARD_CLICK), c.reward);
        EXPECT_EQ(S::ReadInt(Keys::KITE_SCREEN_CLICK), c.from);
    }
}

TEST_F(HomeScreenTest, TheStartInterstitialIsAtOnceAfterPlayAndTwoSecondsLaterOtherwise) {
    Build();
    ReturningPlayer();
    // This flag makes the start show its ad in the first frame, and the start then clears it so
    // that the next one waits again.
    S::WriteInt(Keys::CALL_ADS_AT_HOME, 1);
    Start();
    EXPECT_EQ(GoogleMobileAdsDemoScript::instance->Current_ADS_ID, 4);
    EXPECT_EQ(S::ReadInt(Keys::CALL_ADS_AT_HOME), 0);

    FreshReturningHome();
    // Cleared after the start, so that the id seen later comes from the delayed ad, which is due
    // at two seconds.
    GoogleMobileAdsDemoScript::instance->Current_ADS_ID = 0;
    Seconds(1.9);
    EXPECT_EQ(GoogleMobileAdsDemoScript::instance->Current_ADS_ID, 0);
    Seconds(0.2);
    EXPECT_EQ(GoogleMobileAdsDemoScript::instance->Current_ADS_ID, 1);
}

TEST_F(HomeScreenTest, ReturnFlagsOpenTheLevelPanelInLevelMode) {
    Build();
    ReturningPlayer();
    // Both flags are set, so the mode panel opens first and the level mode then closes it again.
    // Choosing that mode is also what writes 2 to MODE_SELECT.
    S::WriteInt(Keys::CHK_HOME_ModeSelect, 1);
    S::WriteInt(Keys::CHK_HOME_LVL_SELECT_OPEN, 1);
    S::WriteInt(Keys::LVL_NO, 9);
    Start();
    EXPECT_TRUE(Shown("LevelSelect_Can"));
    EXPECT_FALSE(Shown("ModeSelect_Can"));
    EXPECT_FALSE(Shown("HomeScreen_Can"));
    EXPECT_EQ(S::ReadInt(Keys::MODE_SELECT), 2);
    EXPECT_FLOAT_EQ(home->lft_riht, -4200.f) << "the strip eases to the stored level";
}

TEST_F(HomeScreenTest, ATurnOfThemeRedressesItsElementsTicksAndTheWheelButton) {
    Build();
    ReturningPlayer();
    Start();
    // Marks 15 kites and 15 reels as owned under theme 2 alone, so the recount gives 15 only if it
    // looks at the new theme's items.
    for (int n = 1; n <= 15; ++n) S::WriteInt(Keys::KiteBuyKey(n, 2), 1);
    for (int n = 1; n <= 15; ++n) S::WriteInt(Keys::ReelBuyKey(n, 2), 1);
    home->BT_Mode2_PAK();
    EXPECT_EQ(S::ReadInt(Keys::IND_PAK_MODE_SELECT), 2);
    EXPECT_EQ(Picture(0), "Pakistan_0");
    EXPECT_EQ(Picture(1), "Pakistan_1");
    EXPECT_EQ(Picture(2), "Selected_2") << "page 1's tab shows as selected";
    EXPECT_EQ(TickOf(home->Pak_Tick), "Tick_On");
    EXPECT_EQ(freeCoins->TEMP_Kite, 15) << "the owned items are recounted for the new theme";

    // Element 0 stands for the tab of page 2 and element 2 for that of page 1, so the selected
    // look moves from element 2 to element 0.
    home->BT_SET_Setting_ID_SET(2);
    EXPECT_EQ(home->Setting_Dialog_ID, 2);
    EXPECT_EQ(Picture(0), "Selected_0");
    EXPECT_EQ(Picture(2), "Pakistan_2");
    home->BT_SET_Setting_ID_SET(0);
    EXPECT_EQ(home->Setting_Dialog_ID, 2) << "0 keeps the page";
    home->BT_Mode1_IND();
    // The change of theme keeps page 2 selected. Its tab still wears the selected picture, while
    // element 1 takes the Indian one.
    EXPECT_EQ(Picture(0), "Selected_0");
    EXPECT_EQ(Picture(1), "India_1");
    EXPECT_EQ(TickOf(home->Ind_Tick), "Tick_On");
}

TEST_F(HomeScreenTest, TheLockedLevelNoticeShowsForTwoSeconds) {
    Build();
    ReturningPlayer();
    Start();
    home->BT_Lock_Level_Info_NOTIFICATION();
    EXPECT_TRUE(Shown("LevelLock_Info_Notify"));
    Seconds(1.5);
    home->BT_Lock_Level_Info_NOTIFICATION();  // already showing: no new two seconds
    // This makes 2.1 seconds since the first press. Had the second press started the time again,
    // the notice would stay up until 3.5 seconds.
    Seconds(0.6);
    EXPECT_FALSE(Shown("LevelLock_Info_Notify"));
}

// The old progress is written first, then the chat manager is created and takes it out of the
// settings, and the home screen's start puts it back. The order matters, since the manager
// captures what is stored when it is created.
TEST_F(HomeScreenTest, AnEarlierVersionsProgressComesBackThroughTheChatManagersCapture) {
    S::WriteInt(Keys::TOTAL_COIN, 2300);
    S::WriteInt(Keys::LVL_COMPLETED, 7);
    S::WriteInt(Keys::KiteBuyKey(4, 1), 1);
    S::WriteInt(Keys::SelectedKiteKey(1), 4);
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, 2);
    S::WriteInt(Keys::FIRST_TIME_SELECT_COUNTRY, 100);
    S::WriteString(Keys::MAIN_Player_NAME, "Old");
    GameObject::Create("Chat_Status_Manager")->AddComponent<Chat_Status_Manager>();
    EXPECT_EQ(S::ReadInt(Keys::MULTIPLAYER_NEW_Update), 100) << "captured and erased at creation";
    Build();
    Start();
    // The mark goes from 100, captured, to 101, restored.
    EXPECT_EQ(S::ReadInt(Keys::MULTIPLAYER_NEW_Update), 101);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 2300);
    EXPECT_EQ(S::ReadInt(Keys::LVL_COMPLETED), 7);
    EXPECT_EQ(S::ReadInt(Keys::KiteBuyKey(4, 1)), 1);
    EXPECT_EQ(S::ReadInt(Keys::SelectedKiteKey(1)), 4);
    EXPECT_EQ(S::ReadInt(Keys::IND_PAK_MODE_SELECT), 2);
    // The name is not brought back with the rest of the progress.
    EXPECT_EQ(S::ReadString(Keys::MAIN_Player_NAME), "");
    EXPECT_TRUE(Shown("HomeScreen_Can")) << "the theme had been chosen";
    // Index 6 is level 7, the highest one restored, and index 7 is level 8, which stays locked.
    EXPECT_TRUE(home->LVL_BTN[6]->interactable);
    EXPECT_FALSE(home->LVL_BTN[7]->interactable);
}

TEST_F(HomeScreenTest, TheInstanceGoesWithItsObject) {
    Build();
    Start();
    EXPECT_EQ(HomeScreen::instance.Get(), home);
    Destroy(&home->gameObject());
    // Destruction takes effect with the next frame, so the instance is checked after one.
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(HomeScreen::instance);
}

// ---- The name entry and avatar choice ----

class HomeNameEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHomeWorld();
        Debug::SetQuiet(true);
    }
    void TearDown() override {
        ResetHomeWorld();
        Debug::SetQuiet(false);
    }
    // Builds the component and the controls it works on. Everything is wired before the caller
    // advances a frame, because the start already marks the chosen avatar.
    HomeNameEntry* Make() {
        auto* entry = GameObject::Create("HomeNameEntry")->AddComponent<HomeNameEntry>();
        entry->PlayerNameInput = GameObject::Create("PlayerNameInput")->AddComponent<InputField>();
        entry->PlayerNameInput_SettingDialog = GameObject::Create("PlayerNameInput_SettingDialog")->AddComponent<InputField>();
        entry->EnterNameObj = GameObject::Create("Login_EnterName_Can");
        entry->Valid_Info_Dialog = GameObject::Create("Valid_Info_Dialog");
        entry->Valid_Info_Dialog->SetActive(false);
        entry->Valid_info_TXT = GameObject::Create("Valid_info_TXT")->AddComponent<Text>();
        for (int k = 1; k <= 4; ++k) {
            GameObject* button = GameObject::Create("Avatar_" + std::to_string(k));
            button->AddComponent<ShineEffect>();
            // Each glow is a child of its avatar button. The list holds the glows alone, so the
            // button, with its scale and shine, is reached through the glow's parent.
            auto* glow = GameObject::Create("Glow", &button->transform());
            glow->SetActive(false);
            entry->Selected_PlyerGlow.push_back(glow);
        }
        return entry;
    }
};

TEST_F(HomeNameEntryTest, ANewPlayerStartsWithTheThirdAvatarChosen) {
    HomeNameEntry* entry = Make();
    Headless::AdvanceFrames(1);
    // With nothing stored the start chooses avatar 3 and writes it down. The glow of avatar 3 is
    // at index 2.
    EXPECT_EQ(S::ReadInt(Keys::Selected_Avtar_ID), 3);
    EXPECT_TRUE(entry->Selected_PlyerGlow[2]->activeSelf());
    EXPECT_FLOAT_EQ(entry->Selected_PlyerGlow[2]->transform().parent()->localScale().x, 1.2f);

    entry->BT_Avtar_Index_SET(2);
    EXPECT_EQ(S::ReadInt(Keys::Selected_Avtar_ID), 2);
    for (int k = 1; k <= 4; ++k) {
        GameObject& button = entry->Selected_PlyerGlow[size_t(k - 1)]->transform().parent()->gameObject();
        EXPECT_EQ(entry->Selected_PlyerGlow[size_t(k - 1)]->activeSelf(), k == 2) << k;
        EXPECT_EQ(button.GetComponent<ShineEffect>()->shining, k == 2) << k;
    }

    // A later start keeps the choice.
    Destroy(&entry->gameObject());
    // Lets the first component go before a second one is made, so the choice can reach the new one
    // through the stored key alone.
    Headless::AdvanceFrames(1);
    Make();
    Headless::AdvanceFrames(1);
    EXPECT_EQ(S::ReadInt(Keys::Selected_Avtar_ID), 2);
}

TEST_F(HomeNameEntryTest, TheNameDialogTakesAnyNameAndTheSettingsOnlyThreeLettersOrMore) {
    HomeNameEntry* entry = Make();
    Headless::AdvanceFrames(1);
    // The name field is still empty, so the login is refused: the message opens, the name dialog
    // stays and the first-time key is not written.
    entry->OnLoginButtonClicked();
    EXPECT_TRUE(entry->Valid_Info_Dialog->activeSelf());
    EXPECT_EQ(entry->Valid_info_TXT->text, "PLEASE ENTER VALID DETAIL.");
    EXPECT_EQ(S::ReadInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW), 0);
    EXPECT_TRUE(entry->EnterNameObj->activeSelf());

    entry->PlayerNameInput->SetText("Al");
    entry->OnLoginButtonClicked();
    EXPECT_EQ(S::ReadString(Keys::MAIN_Player_NAME), "Al");
    EXPECT_EQ(S::ReadInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW), 100);
    EXPECT_FALSE(entry->EnterNameObj->activeSelf());
    // A name accepted in the first dialog is copied to the settings field, so both show the same
    // name.
    EXPECT_EQ(entry->PlayerNameInput_SettingDialog->text(), "Al");

    struct Case {
        const char* typed;
        const char* stored;
    };
    // The cases run in order on one component, so a refused name leaves what the case before had
    // stored. Letters are counted and not bytes: "राम" is three characters and is taken, while
    // "जय" is two and is refused although it fills six bytes in UTF-8.
    const Case cases[] = {{"Bo", "Al"}, {"", "Al"}, {"Ravi", "Ravi"}, {"राम", "राम"}, {"जय", "राम"}};
    for (const Case& c : cases) {
        entry->PlayerNameInput_SettingDialog->SetText(c.typed);
        entry->BT_Setting_Back_OnSavePlayerName();
        EXPECT_EQ(S::ReadString(Keys::MAIN_Player_NAME), c.stored) << c.typed;
    }
    EXPECT_EQ(entry->PlayerNameInput->text(), "राम") << "the name dialog follows a saved change";
}

}  // namespace
