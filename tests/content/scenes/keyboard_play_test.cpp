// The built scenes played without a pointer: the keyboard focus on the home screen and
// in the shop, the shop's list moved to its last item by a drag, the wheel and the keys,
// and the play scene's keys, pause and resume included.

#include <gtest/gtest.h>

#include <string>

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "content/scenes/home_scene.h"
#include "flight/player_camera.h"
#include "home_scene_fixture.h"
#include "key_press.h"
#include "level/playarea.h"
#include "menus/home_screen.h"
#include "menus/kite_buy_select.h"
#include "play_area_fixture.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/ui.h"

namespace {

using S = StoredSettings;

constexpr int kItems = 15;
constexpr int kShopOpenFrames = 70;  // the list's page grows in over a second
constexpr int kMostKeys = 60;

void Key(KeyCode key) { PressKeyOnce(key); }

std::string Focused() {
    FocusNavigator* focus = FocusNavigator::current();
    return focus && focus->focused() ? focus->focused()->name : "-";
}

// Tabs until the focus is on `name`; false if it never comes.
bool TabTo(const std::string& name) {
    for (int i = 0; i < kMostKeys && Focused() != name; ++i) Key(KeyCode::Tab);
    return Focused() == name;
}

// Tabs to `name` and presses it with Return (the first press of a hidden focus shows it).
bool Choose(const std::string& name) {
    if (!TabTo(name)) return false;
    if (!FocusNavigator::current()->highlightShown()) Key(KeyCode::Return);
    Key(KeyCode::Return);
    return true;
}

class KeyboardHomeTest : public HomeSceneFixture {
protected:
    void SetUp() override {
        HomeSceneFixture::SetUp();
        // A returning player: past the first-run steps, the theme and the name.
        S::WriteInt(Keys::OneTIME_Value_SET, 100);
        S::WriteInt(Keys::NEW_UPDATE_OneTIME_Value_SET, 100);
        S::WriteInt(Keys::MULTIPLAYER_NEW_Update, 100);
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
        S::WriteInt(Keys::KiteBuyKey(1, 1), 1);
        S::WriteInt(Keys::SelectedKiteKey(1), 1);
        EnterHome();
    }

    // Opens the shop by keys and waits for its list to be in.
    void OpenShop() {
        ASSERT_TRUE(Choose("BT_Inventory_KiteReel"));
        Headless::AdvanceFrames(kShopOpenFrames);
    }

    static RectTransform& Strip() {
        return static_cast<RectTransform&>(GameObject::Find("Kite_Panel_Scroll")->transform());
    }
    static Rect ScreenOf(const std::string& name) {
        return static_cast<RectTransform&>(GameObject::Find(name)->transform()).ScreenRect();
    }
    // Whether item `name` lies whole inside the list's viewport.
    static bool InView(const std::string& name) {
        const Rect view = ScreenOf("View"), item = ScreenOf(name);
        return item.x >= view.x - 1 && item.x + item.width <= view.x + view.width + 1;
    }
};

TEST_F(KeyboardHomeTest, TheFocusStartsOnPlayAndEnterOpensTheModes) {
    EXPECT_EQ(Focused(), "BT_HomeScreen_Play");
    Key(KeyCode::Return);  // shows the focus
    Key(KeyCode::Return);
    Headless::AdvanceFrames(2);
    EXPECT_TRUE(GameObject::Find(HomeSceneLayout::kModeSelectPanel));
    EXPECT_FALSE(GameObject::Find(HomeSceneLayout::kMainPanel));
    EXPECT_NE(Focused(), "-");
    EXPECT_EQ(std::string(FocusNavigator::current()->focused()->transform().parent()->gameObject().name),
              HomeSceneLayout::kModeSelectPanel)
        << "the focus moved onto the panel that opened";
}

TEST_F(KeyboardHomeTest, TheShopStartsOnTheSelectedKiteAndTheRightArrowReachesTheLastAtTheListsEnd) {
    S::WriteInt(Keys::SelectedKiteKey(1), 1);
    OpenShop();
    ASSERT_EQ(Focused(), "Kite_1");
    for (int n = 2; n <= kItems; ++n) {
        Key(KeyCode::RightArrow);
        ASSERT_EQ(Focused(), "Kite_" + std::to_string(n));
        EXPECT_TRUE(InView(Focused())) << "the list follows the focus";
    }
    const float shown = Strip().offsetMin().x;
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "Kite_15") << "it stops at the last item";
    EXPECT_FLOAT_EQ(Strip().offsetMin().x, shown);
    EXPECT_GE(shown, Kite_Buy_Select::kStripEndLeftUnits) << "never past the list's end";
    for (int n = kItems - 1; n >= 1; --n) Key(KeyCode::LeftArrow);
    EXPECT_EQ(Focused(), "Kite_1");
    EXPECT_FLOAT_EQ(Strip().offsetMin().x, 0.f) << "and back at its start";
}

TEST_F(KeyboardHomeTest, ADragOrTheWheelMovesTheListToItsLastItemAndNoFurther) {
    OpenShop();
    ASSERT_FLOAT_EQ(Strip().offsetMin().x, 0.f);
    EXPECT_FALSE(InView("Kite_15"));
    const Rect first = ScreenOf("Kite_2");
    const Vector2 from = first.center();
    // A swipe to the left over an item, far past the end of the list.
    Input::QueueTouch(0, TouchPhase::Began, from);
    Headless::AdvanceFrames(1);
    for (int step = 1; step <= 12; ++step) {
        Input::QueueTouch(0, TouchPhase::Moved, from - Vector2{float(step) * 400.f, 0});
        Headless::AdvanceFrames(1);
    }
    Input::QueueTouch(0, TouchPhase::Ended, from - Vector2{4800, 0});
    Headless::AdvanceFrames(1);
    EXPECT_FLOAT_EQ(Strip().offsetMin().x, Kite_Buy_Select::kStripEndLeftUnits) << "it stops at its end";
    EXPECT_TRUE(InView("Kite_15"));
    EXPECT_FALSE(GameObject::Find(HomeSceneLayout::kBuyConfirmDialog)) << "a drag that began on an item buys nothing";

    // The wheel, turned away from the player, brings the start back a button at a time.
    const Vector2 over = ScreenOf("View").center();
    Input::SetMousePosition(over);
    Input::QueueScroll({0, 1});
    Headless::AdvanceFrames(1);
    EXPECT_FLOAT_EQ(Strip().offsetMin().x, Kite_Buy_Select::kStripEndLeftUnits + Kite_Buy_Select::kItemStepUnits);
    Input::QueueScroll({0, 20});
    Headless::AdvanceFrames(1);
    EXPECT_FLOAT_EQ(Strip().offsetMin().x, 0.f) << "and no further than its start";
}

TEST_F(KeyboardHomeTest, TheBuyQuestionKeepsTheFocusAndStartsOnYes) {
    S::WriteInt(Keys::TOTAL_COIN, 100000);
    OpenShop();
    Key(KeyCode::Return);  // shows the focus on the selected kite
    Key(KeyCode::RightArrow);
    Key(KeyCode::RightArrow);
    ASSERT_EQ(Focused(), "Kite_3");
    Key(KeyCode::Return);
    Headless::AdvanceFrames(1);
    ASSERT_TRUE(GameObject::Find(HomeSceneLayout::kBuyConfirmDialog));
    EXPECT_EQ(Focused(), "BT_Kite_BUY_YES");
    for (int i = 0; i < 4; ++i) {
        Key(KeyCode::Tab);
        const std::string at = Focused();
        EXPECT_TRUE(at == "BT_Kite_BUY_YES" || at == "BT_Buy_NO") << at << " is behind the question";
    }
    ASSERT_TRUE(TabTo("BT_Buy_NO"));
    Key(KeyCode::Return);
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(GameObject::Find(HomeSceneLayout::kBuyConfirmDialog));
    EXPECT_EQ(Focused(), "Kite_3") << "the item the question covered has the focus again";
}

TEST_F(KeyboardHomeTest, TheLevelStripFollowsTheFocusToTheLastLevel) {
    S::WriteInt(Keys::LVL_COMPLETED, kItems);  // every level open
    SceneManager::LoadScene(SceneNames::HomeScreen);
    Headless::AdvanceFrames(2);
    ASSERT_TRUE(Choose("BT_HomeScreen_Play"));
    Headless::AdvanceFrames(kShopOpenFrames);
    ASSERT_TRUE(Choose("BT_Tournament_Mode"));
    Headless::AdvanceFrames(kShopOpenFrames);
    ASSERT_TRUE(TabTo("BT_LEVEL_1"));
    for (int level = 2; level <= kItems; ++level) Key(KeyCode::RightArrow);
    ASSERT_EQ(Focused(), "BT_LEVEL_15");
    const Rect view = ScreenOf("Level_View"), last = ScreenOf("BT_LEVEL_15");
    EXPECT_GE(last.x, view.x - 1);
    EXPECT_LE(last.x + last.width, view.x + view.width + 1) << "the strip showed the last level";
    EXPECT_GE(static_cast<RectTransform&>(GameObject::Find("Level_Panel")->transform()).offsetMin().x,
              HomeScreen::kLevelStripEndUnits);
}

using KeyboardPlayTest = PlayAreaTest;

TEST_F(KeyboardPlayTest, EscapePausesAndResumesAndTheControlsKeysWorkOnlyOutsideThePause) {
    Enter(SceneNames::PlayArea, {});
    Headless::AdvanceFrames(5);
    ASSERT_EQ(Focused(), "-") << "the play controls are played by their keys, not by the focus";

    Key(KeyCode::Escape);
    ASSERT_TRUE(GameObject::Find("Pause_Can"));
    EXPECT_EQ(Playarea::CHK_PauseALERT_OPEN, 1);
    EXPECT_EQ(Focused(), "BT_Resume");
    Key(KeyCode::Alpha1);  // the left tug, under the dialog
    EXPECT_NEAR(Kite().transform().eulerAngles().z, 0.f, 1e-3f) << "a covered control ignores its key";

    Key(KeyCode::Escape);
    EXPECT_FALSE(GameObject::Find("Pause_Can"));
    EXPECT_EQ(Playarea::CHK_PauseALERT_OPEN, 0);
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);

    Key(KeyCode::Alpha1);
    EXPECT_NEAR(Kite().transform().eulerAngles().z, 270.f, 1e-3f) << "the left tug rolls the kite to -90";
    Key(KeyCode::F);
    EXPECT_NEAR(Kite().transform().eulerAngles().z, 0.f, 1e-3f) << "steady rolls it back";

    Key(KeyCode::P);
    EXPECT_TRUE(GameObject::Find("Pause_Can")) << "P presses the pause button";
    Key(KeyCode::Return);  // shows the focus on resume
    Key(KeyCode::Return);
    EXPECT_FALSE(GameObject::Find("Pause_Can"));
}

}  // namespace
