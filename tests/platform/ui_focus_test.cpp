// The keyboard focus: which controls it reaches, how the keys move it and press what it
// is on, where it starts and where it goes back to, and the key shortcuts of controls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_press.h"
#include "ui_fixture.h"

namespace {

// Gives each test an event system and a focus navigator on one object, plus an empty canvas. The
// tests add their controls and then run a frame before they look at the focus, because the
// navigator picks its control during a frame.
class UiFocusTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* events = GameObject::Create("EventSystem");
        events->AddComponent<EventSystem>();
        focus = events->AddComponent<FocusNavigator>();
        canvas = MakeCanvas();
    }

    static void Key(KeyCode key, bool shift = false) { PressKeyOnce(key, shift); }

    // A dash stands for no focus, so a failed comparison prints a readable value instead of
    // reading through a null pointer.
    std::string Focused() const { return focus->focused() ? focus->focused()->name : "-"; }

    // A dialog over the whole screen: a backdrop, then a 2 x 2 grid of buttons
    // (A B over C D), as a dialog of the game lays them out.
    GameObject* Dialog(Transform& parent) {
        GameObject* dialog = MakeElement("Dialog", parent, {0, 0}, {1280, 720});
        // The full-screen image is what shields the controls behind the dialog from touches, and
        // so from the focus as well.
        dialog->AddComponent<Image>();
        // The y axis points up, so A and B at 400 form the upper row and C and D at 200 the lower
        // one.
        MakeButton("A", dialog->transform(), {400, 400}, {200, 80});
        MakeButton("B", dialog->transform(), {700, 400}, {200, 80});
        MakeButton("C", dialog->transform(), {400, 200}, {200, 80});
        MakeButton("D", dialog->transform(), {700, 200}, {200, 80});
        return dialog;
    }

    FocusNavigator* focus = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UiFocusTest, TabReachesEveryButtonOfADialogAndSkipsTheOnesATouchCouldNotPress) {
    // It sits above the row of A and B, so it would come first in reading order if the dialog did
    // not cover it.
    Button* behind = MakeButton("Behind", canvas->transform(), {0, 600}, {200, 80});
    GameObject* dialog = Dialog(canvas->transform());
    // From here on each button is ruled out for a different reason: inactive, not interactable,
    // marked with NoFocus, scaled to zero, and placed at x = 1400 on a screen 1280 wide.
    MakeButton("Hidden", dialog->transform(), {100, 300}, {100, 80})->gameObject().SetActive(false);
    MakeButton("Disabled", dialog->transform(), {1000, 300}, {100, 80})->interactable = false;
    MakeButton("Excluded", dialog->transform(), {1000, 500}, {100, 80})->gameObject().AddComponent<NoFocus>();
    MakeButton("Squashed", dialog->transform(), {100, 500}, {100, 80})->transform().SetLocalScale({0, 0, 1});
    MakeButton("OffScreen", dialog->transform(), {1400, 300}, {100, 80});
    Headless::AdvanceFrames(1);
    (void)behind;

    std::vector<std::string> seen;
    // The name is stored before the key is pressed, so the list holds the starting focus and the
    // results of four Tabs. The fifth Tab goes from D back to A and is checked after the loop.
    for (int i = 0; i < 5; ++i) {
        seen.push_back(Focused());
        Key(KeyCode::Tab);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "A", "B", "C", "D"}))
        << "the first key only shows the focus; then reading order: rows from the top, left to right";
    EXPECT_EQ(Focused(), "A") << "Tab wraps around";
    Key(KeyCode::Tab, true);
    EXPECT_EQ(Focused(), "D") << "Shift+Tab goes back, wrapping too";
    // Just A, B, C and D remain of the ten buttons on the canvas.
    EXPECT_EQ(FocusNavigator::FocusableInReadingOrder().size(), 4u);
}

TEST_F(UiFocusTest, ArrowsMoveToTheNearestControlThatWayAndStopAtTheEdge) {
    Dialog(canvas->transform());
    Headless::AdvanceFrames(1);
    Key(KeyCode::Tab);  // shows the focus, on A
    struct Case {
        KeyCode key;
        const char* to;
    };
    // The moves are chained, each starting where the last one ended: A to B, stay, D, C, stay, A,
    // stay. A repeated name means there is nothing further that way and the focus must not wrap as
    // it does with Tab.
    const Case moves[] = {{KeyCode::RightArrow, "B"}, {KeyCode::RightArrow, "B"}, {KeyCode::DownArrow, "D"},
                          {KeyCode::LeftArrow, "C"},  {KeyCode::DownArrow, "C"},  {KeyCode::UpArrow, "A"},
                          {KeyCode::UpArrow, "A"}};
    for (const Case& m : moves) {
        Key(m.key);
        EXPECT_EQ(Focused(), m.to);
    }
}

TEST_F(UiFocusTest, TheFirstKeyShowsTheFocusThenReturnOrSpacePressesItAndATouchHidesIt) {
    Button* only = MakeButton("Only", canvas->transform(), {500, 300}, {200, 80});
    int clicks = 0;
    only->onClick.Subscribe([&] { ++clicks; });
    Headless::AdvanceFrames(1);
    // Having a focus and showing it are separate states: the control is chosen at once, but its
    // highlight waits for a key.
    EXPECT_EQ(Focused(), "Only");
    EXPECT_FALSE(focus->highlightShown());

    Key(KeyCode::Return);
    EXPECT_EQ(clicks, 0) << "a hidden focus is shown before anything is pressed";
    EXPECT_TRUE(focus->highlightShown());
    Key(KeyCode::Return);
    Key(KeyCode::Space);
    // One click from Return and one from Space, both sent while the highlight was showing.
    EXPECT_EQ(clicks, 2);

    // The tap lands outside the button, so it can hide the highlight without adding a click of its
    // own.
    Tap({10, 10});
    EXPECT_FALSE(focus->highlightShown()) << "pointer players never see the focus";
    // With the highlight hidden again, this key behaves like the first Return and presses nothing.
    Key(KeyCode::Space);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiFocusTest, TheHighlightSitsAroundTheFocusedControl) {
    MakeButton("Only", canvas->transform(), {500, 300}, {200, 80});
    focus->highlightPaddingPixels = 5;
    Headless::AdvanceFrames(1);
    Key(KeyCode::Tab);
    // The outline is looked up by name, so this test depends on the names the navigator gives its
    // highlight objects.
    Transform* outline = GameObject::Find("FocusHighlight")->transform().Find("Outline");
    ASSERT_NE(outline, nullptr);
    // The padding is added on every side: 500 - 5 = 495, 300 - 5 = 295, 200 + 10 = 210 and 80 + 10
    // = 90.
    EXPECT_EQ(static_cast<RectTransform*>(outline)->ScreenRect(), (Rect{495, 295, 210, 90}));
    EXPECT_FALSE(outline->gameObject().GetComponent<Image>()->raycastTarget) << "it must not take the touches";
}

TEST_F(UiFocusTest, FocusStartsOnTheMarkedControlAndComesBackWhenTheDialogOverItCloses) {
    GameObject* panel = MakeElement("Panel", canvas->transform(), {0, 0}, {1280, 720});
    MakeButton("Top", panel->transform(), {100, 600}, {200, 80});
    // The marked button is the middle one, so neither the first nor the last place in reading
    // order could explain the result.
    MakeButton("Play", panel->transform(), {500, 300}, {200, 80})->gameObject().AddComponent<FocusStart>();
    MakeButton("Bottom", panel->transform(), {100, 100}, {200, 80});
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Focused(), "Play");
    // The first Tab just shows the focus on Play and the second moves it to Bottom.
    Key(KeyCode::Tab);
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Bottom");

    GameObject* dialog = Dialog(canvas->transform());
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Focused(), "A") << "a dialog keeps the focus inside itself";
    // Moves the focus within the dialog before closing it, so the return to Bottom is tested after
    // the player has used the dialog too.
    Key(KeyCode::DownArrow);
    dialog->SetActive(false);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Focused(), "Bottom") << "the control the dialog covered gets the focus back";

}

TEST_F(UiFocusTest, AStartMarkedThroughAShownChildTakesTheFocusWhenItAppearsLate) {
    GameObject* list = MakeElement("List", canvas->transform(), {0, 0}, {1280, 720});
    MakeButton("Back", list->transform(), {100, 100}, {200, 80});
    std::vector<GameObject*> markers;
    for (int n = 0; n < 3; ++n) {
        // The items stand at x = 100, 400 and 700 in a row above Back, which makes Item1 the first
        // in reading order.
        Button* item = MakeButton(("Item" + std::to_string(n + 1)).c_str(), list->transform(),
                                  {100 + 300 * float(n), 400}, {200, 80});
        // The marker is a child with no button of its own, so the start has to be resolved to the
        // item above it. While the marker is inactive it does not count.
        GameObject* marker = MakeElement("Selected", item->transform(), {0, 0}, {10, 10});
        marker->AddComponent<FocusStart>();
        marker->SetActive(false);
        markers.push_back(marker);
    }
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Focused(), "Item1") << "nothing marked: the first in reading order";
    markers[1]->SetActive(true);  // the list shows its selected item after it opened
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Focused(), "Item2");
    // Tab shows the focus on Item2 and the arrow takes it to Item3. From then on the position is
    // the player's choice.
    Key(KeyCode::Tab);
    Key(KeyCode::RightArrow);
    // Moving the mark to Item1 would pull the focus there if the player had not moved it.
    markers[1]->SetActive(false);
    markers[0]->SetActive(true);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Focused(), "Item3") << "a focus the player moved stays where they put it";
}

TEST_F(UiFocusTest, ASliderTakesLeftAndRightAndAFieldTakesTheTypingUntilReturn) {
    GameObject* sliderObject = MakeElement("Volume", canvas->transform(), {400, 400}, {400, 40});
    sliderObject->AddComponent<Image>();
    Slider* slider = sliderObject->AddComponent<Slider>();
    slider->SetValue(0.5f);
    GameObject* fieldObject = MakeElement("Name", canvas->transform(), {400, 200}, {400, 60});
    fieldObject->AddComponent<Image>();
    InputField* field = fieldObject->AddComponent<InputField>();
    Headless::AdvanceFrames(1);
    Key(KeyCode::Tab);
    ASSERT_EQ(Focused(), "Volume");
    Key(KeyCode::RightArrow);
    Key(KeyCode::RightArrow);
    Key(KeyCode::LeftArrow);
    // Two steps right and one left leave one step of 0.1 above the start: 0.5 + 0.1 + 0.1 - 0.1 =
    // 0.6. The tolerance absorbs float rounding.
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
    EXPECT_EQ(Focused(), "Volume");

    // The slider keeps just the horizontal arrows, so Down still leaves it for the field below.
    Key(KeyCode::DownArrow);
    ASSERT_EQ(Focused(), "Name");
    // The first Return starts the typing and the second one ends it; in between, the field holds
    // on to the arrows.
    Key(KeyCode::Return);
    EXPECT_TRUE(field->isFocused());
    Key(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "Name") << "the arrows do not take the focus out of a field being typed in";
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
}

TEST_F(UiFocusTest, AKeyShortcutPlaysItsControlOnlyWhileATouchCouldReachIt) {
    Button* reset = MakeButton("Reset", canvas->transform(), {100, 100}, {100, 100});
    reset->gameObject().AddComponent<KeyShortcut>()->keys = {KeyCode::R};
    int resets = 0;
    reset->onClick.Subscribe([&] { ++resets; });
    GameObject* spinObject = MakeElement("Spin", canvas->transform(), {300, 100}, {100, 100});
    spinObject->AddComponent<Image>();
    // Reports press and release separately, so the test can see how long the control is held and
    // not just that it was clicked.
    auto* spin = spinObject->AddComponent<PressReleaseRelay>();
    std::vector<std::string> calls;
    spin->onPress = [&] { calls.push_back("press"); };
    spin->onRelease = [&] { calls.push_back("release"); };
    spinObject->AddComponent<KeyShortcut>()->keys = {KeyCode::Q, KeyCode::E};

    // No Tab came before this, so the shortcut acts at once and does not need the highlight to be
    // showing first.
    Key(KeyCode::R);
    EXPECT_EQ(resets, 1);
    Input::QueueKeyDown(KeyCode::Q);
    Headless::AdvanceFrames(1);
    // E goes down in the same frame in which Q goes up, so there is no frame with neither held and
    // the press continues without a release.
    Input::QueueKeyDown(KeyCode::E);
    Input::QueueKeyUp(KeyCode::Q);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"press"})) << "held while any of its keys is";
    Input::QueueKeyUp(KeyCode::E);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "release"}));

    Input::QueueKeyDown(KeyCode::Q);
    Headless::AdvanceFrames(1);
    // Created last and as large as the screen, so it covers both controls. Q is still down, which
    // means the release must come from the covering and not from the key.
    GameObject* pause = MakeElement("Pause", canvas->transform(), {0, 0}, {1280, 720});
    pause->AddComponent<Image>();
    Headless::AdvanceFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "release", "press", "release"}))
        << "a dialog opening over a held control lets it go";
    Input::QueueKeyUp(KeyCode::Q);
    Key(KeyCode::R);
    Key(KeyCode::Q);
    EXPECT_EQ(resets, 1) << "a covered control is as dead to its key as to a touch";
    // Still four calls: pressing Q under the cover added neither a press nor a release.
    EXPECT_EQ(calls.size(), 4u);
}

// Adds the notches up, so a scroll that should not have arrived changes the total.
struct WheelCounter : Behaviour, ScrollHandler {
    Vector2 turned{0, 0};
    void OnScroll(Vector2 notches) override { turned += notches; }
};

TEST_F(UiFocusTest, TheWheelGoesToTheScrollHandlerUnderThePointer) {
    GameObject* list = MakeElement("List", canvas->transform(), {0, 0}, {400, 400});
    list->AddComponent<Image>();
    auto* wheel = list->AddComponent<WheelCounter>();
    // The item lies over the list and the test gives it no scroll handler, so the wheel event has
    // to climb to its parent.
    MakeButton("Item", list->transform(), {50, 50}, {100, 100});
    Input::SetMousePosition({100, 100});  // over the item, inside the list
    Input::QueueScroll({0, -2});
    Headless::AdvanceFrames(1);
    Input::SetMousePosition({800, 100});  // outside it
    Input::QueueScroll({0, 1});
    Headless::AdvanceFrames(2);
    // Had the second scroll reached the list too, the total would be (0, -1).
    EXPECT_EQ(wheel->turned, Vector2(0, -2));
}

}  // namespace
