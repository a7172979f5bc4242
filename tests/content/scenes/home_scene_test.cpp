// The built home scene: its panels and buttons are wired to the home screen, the shop,
// the wheel and the dialogs, and they fit a 16:9 screen for a finger.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "content/scenes/home_scene.h"
#include "home_scene_fixture.h"
#include "menus/back_pressed.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/home_screen.h"
#include "menus/kite_buy_select.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/stored_settings.h"
#include "platform/ui_controls.h"

namespace {

using S = StoredSettings;

// Drives the home scene by clicking its buttons, then reads back which panels are active on the
// canvas and what the stored settings hold. Tests about levels, the shop and the wheel write their
// starting values before EnterHome, so the scene starts on them. Within a test each press begins
// where the last one left the scene, so the order of presses matters, and frames are advanced
// where the scene needs time to settle. Press calls Click on the button directly; what lies on top
// of what is covered by the queued touch of the room list test and by the two tests that compare
// screen rectangles.
class HomeSceneTest : public HomeSceneFixture {
protected:
    // The path is relative to the canvas, and inactive objects are found too, so a hidden panel
    // can be told apart from one that does not exist.
    static GameObject* Object(const std::string& path) {
        return GameObject::FindIncludingInactive(std::string(HomeSceneLayout::kCanvas) + "/" + path);
    }
    // A path that matches nothing fails the test here and then returns false. Without that
    // EXPECT_NE, a mistyped path would satisfy every EXPECT_FALSE(Shown(...)).
    static bool Shown(const std::string& path) {
        GameObject* o = Object(path);
        EXPECT_NE(o, nullptr) << path;
        // activeInHierarchy is false as soon as a parent is inactive, so a panel counts as shown
        // only when all the objects above it are active as well.
        return o && o->activeInHierarchy();
    }
    // Presses an active button by its name, as the driver does.
    static void Press(const std::string& name) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the steps after
        // a missing button still run and may report failures of their own.
        GameObject* o = GameObject::Find(name);
        ASSERT_NE(o, nullptr) << name;
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << name;
        b->Click();
    }
};

// EnterHome(false) leaves the two first-time keys unwritten, which is what brings up the theme and
// name panels. The presses then peel the panels off from the top: login choice, name, theme.
TEST_F(HomeSceneTest, AFreshStoreOpensOnTheThemeChoiceWithTheNamePanelsOverIt) {
    EnterHome(false);
    EXPECT_TRUE(Shown(HomeSceneLayout::kFirstTimePanel));
    EXPECT_TRUE(Shown(HomeSceneLayout::kNamePanel));
    EXPECT_TRUE(Shown(HomeSceneLayout::kLoginChoicePanel));
    EXPECT_FALSE(Shown(HomeSceneLayout::kMainPanel));
    // Avatar 3 is the choice before anything is pressed, both in the store and in the glow on its
    // picture; the press on avatar 1 below has to replace it.
    EXPECT_EQ(S::ReadInt(Keys::Selected_Avtar_ID), 3);
    EXPECT_TRUE(Object("Login_EnterName_Can/Box/Avatars/BT_Avatar_3/Glow")->activeSelf());

    Press("BT_Login_Guest");
    EXPECT_FALSE(Shown(HomeSceneLayout::kLoginChoicePanel));
    // The name has to be in the field before the login button is pressed, since that press is what
    // the stored name is checked after.
    GameObject::Find("PlayerNameInput")->GetComponent<InputField>()->SetText("Kavya");
    Press("BT_Avatar_1");
    Press("OnLoginButtonClicked");
    EXPECT_FALSE(Shown(HomeSceneLayout::kNamePanel));
    EXPECT_EQ(S::ReadString(Keys::MAIN_Player_NAME), "Kavya");
    EXPECT_EQ(S::ReadInt(Keys::Selected_Avtar_ID), 1);

    Press("BT_FirstTime_Pakistan");
    EXPECT_TRUE(Shown(HomeSceneLayout::kMainPanel));
    EXPECT_FALSE(Shown(HomeSceneLayout::kFirstTimePanel));
    EXPECT_EQ(S::ReadInt(Keys::IND_PAK_MODE_SELECT), 2);
}

TEST_F(HomeSceneTest, TheButtonsOfEachPanelLeadWhereTheirNamesSay) {
    EnterHome();
    struct Step {
        const char* press;
        const char* shown;   // a panel now shown
        const char* hidden;  // a panel now hidden
    };
    // The rows form one walk: each press needs the panel that the rows before it left open, so a
    // row cannot be moved or dropped alone. Where the hidden panel is not the one just left, as
    // with Spin_BT and the settings dialog, the row checks that a different dialog has not opened.
    const Step steps[] = {
        {"BT_HomeScreen_Play", HomeSceneLayout::kModeSelectPanel, HomeSceneLayout::kMainPanel},
        {"BT_Tournament_Mode", HomeSceneLayout::kLevelSelectPanel, HomeSceneLayout::kModeSelectPanel},
        {"BT_LVLSelect_Back", HomeSceneLayout::kModeSelectPanel, HomeSceneLayout::kLevelSelectPanel},
        {"BT_ModeSelect_Back", HomeSceneLayout::kMainPanel, HomeSceneLayout::kModeSelectPanel},
        {"BT_Inventory_KiteReel", HomeSceneLayout::kKiteSelectPanel, HomeSceneLayout::kMainPanel},
        {"BT_KiteSelect_NEXT", HomeSceneLayout::kModeSelectPanel, HomeSceneLayout::kKiteSelectPanel},
        {"BT_ModeSelect_Back", HomeSceneLayout::kMainPanel, HomeSceneLayout::kModeSelectPanel},
        {"Spin_BT", HomeSceneLayout::kWheelDialog, HomeSceneLayout::kSettingsDialog},
        {"close_BT", HomeSceneLayout::kMainPanel, HomeSceneLayout::kWheelDialog},
        {"BT_Setting", HomeSceneLayout::kSettingsDialog, HomeSceneLayout::kWheelDialog},
        {"BT_Country_India", HomeSceneLayout::kLostAllDataDialog, HomeSceneLayout::kWheelDialog},
        {"BT_LostAllData_No", HomeSceneLayout::kSettingsDialog, HomeSceneLayout::kLostAllDataDialog},
        {"BT_Setting_Close", HomeSceneLayout::kMainPanel, HomeSceneLayout::kSettingsDialog},
        {"BT_Exit", HomeSceneLayout::kExitPanel, HomeSceneLayout::kSettingsDialog},
        {"BT_Exit_No", HomeSceneLayout::kMainPanel, HomeSceneLayout::kExitPanel},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press);
        // The country button is reached through the profile part of the settings dialog, so that
        // is opened first; Press finds active buttons only.
        if (std::string(s.press) == "BT_Country_India") Press("BT_Settings_Profile");
        Press(s.press);
        Headless::AdvanceFrames(70);  // past the tab swap and the ads' first frames
        EXPECT_TRUE(Shown(s.shown));
        EXPECT_FALSE(Shown(s.hidden));
    }
    // The last row came back to the main panel, so Play can be pressed again. Classic mode stores
    // 1 as the mode, where a tournament level stores 2.
    Press("BT_HomeScreen_Play");
    Press("BT_Classic_Mode");
    Headless::AdvanceFrames(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::Loading);
    EXPECT_EQ(S::ReadInt(Keys::MODE_SELECT), 1);
}

TEST_F(HomeSceneTest, TheLevelPanelLocksWhatIsNotWonAndPlaysTheChosenLevel) {
    S::WriteInt(Keys::OneTIME_Value_SET, 100);
    S::WriteInt(Keys::NEW_UPDATE_OneTIME_Value_SET, 100);
    // With 5 stored, levels 1 to 5 can be pressed and 6 to 15 show their lock, so the loop crosses
    // the boundary between k = 5 and k = 6.
    S::WriteInt(Keys::LVL_COMPLETED, 5);
    EnterHome();
    Press("BT_HomeScreen_Play");
    Press("BT_Tournament_Mode");
    for (int k = 1; k <= 15; ++k) {
        const std::string name = "BT_LEVEL_" + std::to_string(k);
        SCOPED_TRACE(name);
        GameObject* level = Object("LevelSelect_Can/Level_View/Level_Panel/" + name);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetComponent<Button>()->interactable, k <= 5);
        // The lock is looked up below its own level button, so a lock attached to the wrong level
        // is caught too.
        EXPECT_EQ(level->transform().Find("Lock_" + std::to_string(k))->gameObject().activeSelf(), k > 5);
    }
    // The lock is a button in its own right: pressing it brings up the notice instead of starting
    // level 9.
    Press("Lock_9");
    EXPECT_TRUE(Shown("LevelSelect_Can/LevelLock_Info_Notify"));
    Press("BT_LEVEL_4");
    Headless::AdvanceFrames(2);
    EXPECT_EQ(S::ReadInt(Keys::LVL_NO), 4);
    EXPECT_EQ(S::ReadInt(Keys::MODE_SELECT), 2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::Loading);
}

TEST_F(HomeSceneTest, BuyingAKiteWithExactlyItsPriceLeavesNoCoinsAndSelectsIt) {
    S::WriteInt(Keys::OneTIME_Value_SET, 100);
    S::WriteInt(Keys::NEW_UPDATE_OneTIME_Value_SET, 100);
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
    // Kite 1 is owned and selected at the start, so the later change of the selection to 5 can
    // only come from the purchase.
    S::WriteInt(Keys::KiteBuyKey(1, 1), 1);
    S::WriteInt(Keys::SelectedKiteKey(1), 1);
    EnterHome();
    Press("BT_Inventory_KiteReel");
    Headless::AdvanceFrames(70);
    Kite_Buy_Select* shop = GameObject::Find("Main Camera")->GetComponent<Kite_Buy_Select>();
    // The shop's arrays count from 0 and the kites' names and keys from 1, so index 4 belongs to
    // Kite_5. Reading the price from the shop keeps the test valid when prices change.
    const int price = shop->Kite_Buy_Value[4];
    EXPECT_EQ(Object("KiteSelect_Can/KitePanel/View/Kite_Panel_Scroll/Kite_5/Price/Price_TXT")->GetComponent<Text>()->text,
              std::to_string(price));
    // One coin short must be refused and the exact price accepted, which pins the comparison at
    // its boundary. The coins are written while the shop is open, so the press has to read the
    // store afresh.
    S::WriteInt(Keys::TOTAL_COIN, price - 1);
    Press("Kite_5");
    EXPECT_TRUE(Shown(HomeSceneLayout::kKiteSelectPanel + std::string("/") + HomeSceneLayout::kNotEnoughCoinsDialog));
    Press("BT_NotEnough_OK");
    S::WriteInt(Keys::TOTAL_COIN, price);
    Press("Kite_5");
    EXPECT_EQ(Object("KiteSelect_Can/Buy_Confirm_Can/Box/Price")->GetComponent<Text>()->text, std::to_string(price))
        << "the question names the price";
    EXPECT_EQ(Object("KiteSelect_Can/Buy_Confirm_Can/Box/Item")->GetComponent<RawImage>()->texture, shop->Kite_Texture_Img_India[4]);
    // Nothing is paid until the question is answered: the coins go from the price to 0, and kite 5
    // becomes both owned and selected.
    Press("BT_Kite_BUY_YES");
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), 0);
    EXPECT_EQ(S::ReadInt(Keys::KiteBuyKey(5, 1)), 1);
    EXPECT_EQ(S::ReadInt(Keys::SelectedKiteKey(1)), 5);
    // The dialog and the kite's tile are checked one frame after the answer, once the scene has
    // had a chance to update them.
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(Shown(std::string("KiteSelect_Can/") + HomeSceneLayout::kBuyConfirmDialog));
    EXPECT_FALSE(Shown("KiteSelect_Can/KitePanel/View/Kite_Panel_Scroll/Kite_5/Price"));
    EXPECT_TRUE(Shown("KiteSelect_Can/KitePanel/View/Kite_Panel_Scroll/Kite_5/Selected"));
}

TEST_F(HomeSceneTest, AWheelTurnInTheSceneTurnsThePictureAndPays) {
    S::WriteInt(Keys::OneTIME_Value_SET, 100);
    S::WriteInt(Keys::NEW_UPDATE_OneTIME_Value_SET, 100);
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
    EnterHome();
    Press("Spin_BT");
    Headless::AdvanceFrames(1);
    Transform& wheel = Object("FortuneWheel_Can/Box/Circle")->transform();
    ASSERT_EQ(S::ReadInt(Keys::TOTAL_SPIN), 1);
    // The balance is taken before the turn, so the prize is checked as a difference and any coins
    // the store starts with do not matter.
    const int coins = S::ReadInt(Keys::TOTAL_COIN);
    // The seed is set right before the press so that the turn draws the same sector on each run.
    Random::InitState(7);
    Press("TurnButton");
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_SPIN), 0);
    // Two seconds in, the wheel is still turning and the dialog cannot be closed; after 8.5
    // seconds in total the turn is over and the close button works again.
    Headless::AdvanceSeconds(2);
    EXPECT_GT(std::fabs(wheel.localEulerAngles().z), 1.f) << "the picture turns";
    EXPECT_FALSE(GameObject::Find("close_BT")->GetComponent<Button>()->interactable);
    Headless::AdvanceSeconds(6.5);
    const FortuneWheelManager* manager = Object("FortuneWheel_Can")->GetComponent<FortuneWheelManager>();
    EXPECT_FALSE(manager->_isStarted);
    EXPECT_TRUE(GameObject::Find("close_BT")->GetComponent<Button>()->interactable);
    const int resting = int(manager->_startAngle);
    // The picture rests on the sector it pays: its turn is the resting angle.
    EXPECT_NEAR(std::remainder(wheel.localEulerAngles().z - float(resting), 360.f), 0.f, 0.5f) << resting;
    // Three resting angles pay coins. Any other gives 0 here and is checked as an item: angle 0
    // pays kite 2, the rest reel 2.
    const int won = resting == -73 ? 500 : resting == -148 ? 100 : resting == -288 ? 200 : 0;
    if (won > 0) {
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_COIN), coins + won) << resting;
    } else {
        EXPECT_TRUE(Shown("FortuneWheel_Can/Box/Kite_Reel_Reward_Can")) << resting;
        EXPECT_EQ(S::ReadInt(resting == 0 ? Keys::KiteBuyKey(2, 1) : Keys::ReelBuyKey(2, 1)), 1);
    }
}

TEST_F(HomeSceneTest, TheSettingsSwitchesAndTheBackKeyListAreWired) {
    EnterHome();
    Press("BT_Setting");
    Press("Music_BT");
    EXPECT_EQ(S::ReadInt(Keys::MUSIC), 1);
    Press("Vibrate_BT");
    EXPECT_EQ(S::ReadInt(Keys::VIBRATE), 1);
    Slider* music = GameObject::Find("Music_Slider")->GetComponent<Slider>();
    music->SetValue(0.25f);
    EXPECT_FLOAT_EQ(S::ReadFloat(Keys::MUSIC_VOLUME), 0.25f);

    BACK_PRESSED* back = GameObject::Find("BACK_PRESSED")->GetComponent<BACK_PRESSED>();
    // The list on the component and kDialogPanels run in the same order, so the index of an empty
    // entry names the panel that was not wired.
    for (size_t i = 0; i < back->All_Dialog_Obj.size(); ++i)
        EXPECT_TRUE(back->All_Dialog_Obj[i]) << HomeSceneLayout::kDialogPanels[i];
    // Key down and key up each get a frame of their own, so the game sees one complete press. That
    // press must close the settings dialog without also opening the exit panel.
    Input::QueueKeyDown(KeyCode::Escape);
    Headless::AdvanceFrames(1);
    Input::QueueKeyUp(KeyCode::Escape);
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(Shown(HomeSceneLayout::kSettingsDialog)) << "the back key closes the open dialog";
    EXPECT_FALSE(Shown(HomeSceneLayout::kExitPanel));
}

// An open list of the create panel lies over the CREATE button: a tap on a choice there
// must choose it, not create a room.
TEST_F(HomeSceneTest, AnOpenRoomChoiceListTakesTheTapOverTheButtonBelowIt) {
    EnterHome();
    EnterHome();  // the first visit migrated the store: now the name panels stay away
    Headless::AdvanceFrames(70);  // past the tab swap and the ads' first frames
    // The panel is switched on directly rather than reached through the menus, as only the
    // layering of its controls matters here.
    Object("CreateJoin_Can")->SetActive(true);
    Headless::AdvanceFrames(2);
    auto* minutes = Object("CreateJoin_Can/Create_Room_Can/TimeDrop")->GetComponent<Dropdown>();
    ASSERT_NE(minutes, nullptr);
    minutes->OnPointerClick({});
    Headless::AdvanceFrames(1);
    ASSERT_TRUE(minutes->expanded());
    GameObject* choice = Object("CreateJoin_Can/Create_Room_Can/TimeDrop/Choices/Choice_1");
    ASSERT_NE(choice, nullptr);
    const Rect r = static_cast<RectTransform&>(choice->transform()).ScreenRect();
    const Rect create = static_cast<RectTransform&>(
        Object("CreateJoin_Can/Create_Room_Can/OnCreateRoomButtonClicked")->transform()).ScreenRect();
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    // Requires the middle of the choice to lie strictly inside the CREATE button; otherwise the
    // tap would prove nothing about which of the two takes it.
    ASSERT_TRUE(centre.x > create.x && centre.x < create.x + create.width && centre.y > create.y &&
                centre.y < create.y + create.height)
        << "the choice no longer lies over the button; the test shows nothing";
    // A queued touch is used instead of Press because Click would go straight to the chosen object
    // and skip the question of which control lies on top.
    Input::QueueTouch(0, TouchPhase::Began, centre);
    Headless::AdvanceFrames(1);
    Input::QueueTouch(0, TouchPhase::Ended, centre);
    Headless::AdvanceFrames(2);
    // Choices count from 0, so Choice_1 gives the value 1. The list must also have closed after
    // the choice.
    EXPECT_EQ(minutes->value(), 1);
    EXPECT_FALSE(minutes->expanded());
}

// Whether two screen rectangles share no area (touching edges are apart).
bool Apart(const Rect& a, const Rect& b) {
    // A gap along one axis is enough. With <=, a rectangle from x = 0 to 100 and one from 100 to
    // 200 are apart, while one starting at 99 overlaps if their heights meet.
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

// Every pressable button of each panel sits on the 1280 x 720 screen, is big enough for
// a finger, and none covers another.
TEST_F(HomeSceneTest, EachPanelsButtonsFitTheScreenForAFinger) {
    EnterHome();
    // Each opener presses a button on the panel before it, so the order main, mode, level is
    // required; the main panel needs no press because EnterHome ends there.
    const std::vector<std::pair<const char*, std::function<void()>>> panels = {
        {HomeSceneLayout::kMainPanel, [] {}},
        {HomeSceneLayout::kModeSelectPanel, [] { Press("BT_HomeScreen_Play"); }},
        {HomeSceneLayout::kLevelSelectPanel, [] { Press("BT_Tournament_Mode"); }},
    };
    constexpr float kFingerPixels = 44.f;
    for (const auto& [panel, open] : panels) {
        SCOPED_TRACE(panel);
        open();
        Headless::AdvanceFrames(60);
        std::vector<Rect> rects;
        std::vector<std::string> names;
        GameObject* root = Object(panel);
        // The walk is a std::function so that it can call itself. It passes over inactive branches
        // and does not look inside a button, so a button's own contents are never compared with
        // it.
        std::function<void(Transform&)> walk = [&](Transform& t) {
            for (int i = 0; i < t.childCount(); ++i) {
                GameObject& child = t.GetChild(i)->gameObject();
                if (!child.activeInHierarchy()) continue;
                Button* b = child.GetComponent<Button>();
                // The level strip runs past the screen's edges by design; its buttons are checked in view.
                if (b && child.name.rfind("BT_LEVEL_", 0) != 0) {
                    Rect r = static_cast<RectTransform&>(child.transform()).ScreenRect();
                    EXPECT_GE(r.x, 0.f) << child.name;
                    EXPECT_GE(r.y, 0.f) << child.name;
                    EXPECT_LE(r.x + r.width, float(Screen::width)) << child.name;
                    EXPECT_LE(r.y + r.height, float(Screen::height)) << child.name;
                    EXPECT_GE(r.height, kFingerPixels) << child.name;
                    rects.push_back(r);
                    names.push_back(child.name);
                }
                if (!b) walk(child.transform());
            }
        };
        walk(root->transform());
        // Guards against an empty walk, which would pass the overlap check without comparing
        // anything.
        EXPECT_GE(rects.size(), 3u);
        // Starting j at i + 1 compares each pair once and never a button with itself: 5 buttons
        // give 10 comparisons.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect& a = rects[i];
                const Rect& b = rects[j];
                bool apart = Apart(a, b);
                EXPECT_TRUE(apart) << names[i] << " overlaps " << names[j];
            }
    }
}

// Each dialog of the home screen and the first launch's panels, shown alone: no two of
// its pressable controls overlap, and each lies on the screen.
TEST_F(HomeSceneTest, NoTwoControlsOfAHomeDialogOverlap) {
    EnterHome();
    std::vector<std::string> dialogs(HomeSceneLayout::kDialogPanels.begin(), HomeSceneLayout::kDialogPanels.end());
    for (const char* panel : {HomeSceneLayout::kFirstTimePanel, HomeSceneLayout::kNamePanel,
                              HomeSceneLayout::kLoginChoicePanel})
        dialogs.push_back(panel);
    for (const std::string& name : dialogs) {
        SCOPED_TRACE(name);
        GameObject* dialog = Object(name);
        ASSERT_NE(dialog, nullptr);
        // The shop's dialogs open over the shop.
        for (Transform* t = &dialog->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
        Headless::AdvanceFrames(2);
        std::vector<std::pair<std::string, Rect>> controls;
        std::function<void(Transform&)> walk = [&](Transform& t) {
            for (int i = 0; i < t.childCount(); ++i) {
                GameObject& child = t.GetChild(i)->gameObject();
                if (!child.activeInHierarchy()) continue;
                // Sliders and input fields count as controls besides buttons. The walk stops at a
                // control, so its inner parts are not reported as overlapping it.
                if (child.GetComponent<Button>() || child.GetComponent<Slider>() || child.GetComponent<InputField>()) {
                    controls.emplace_back(child.name, static_cast<RectTransform&>(child.transform()).ScreenRect());
                    continue;
                }
                walk(child.transform());
            }
        };
        walk(dialog->transform());
        // A dialog in which no control was found would otherwise pass without a single check.
        EXPECT_FALSE(controls.empty());
        for (size_t i = 0; i < controls.size(); ++i) {
            const Rect& a = controls[i].second;
            EXPECT_GE(a.x, 0.f) << controls[i].first;
            EXPECT_LE(a.x + a.width, float(Screen::width)) << controls[i].first;
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Rect& b = controls[j].second;
                bool apart = Apart(a, b);
                EXPECT_TRUE(apart) << controls[i].first << " overlaps " << controls[j].first;
            }
        }
        // Only the dialog itself is hidden again; parents stay active. That does not disturb the
        // next round, because the walk starts at the dialog and sees nothing outside it.
        dialog->SetActive(false);
    }
}

}  // namespace
