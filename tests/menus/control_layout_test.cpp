// The control layout editor: draggable copies of the on-screen controls, their saved
// and factory places, the gameplay controls that follow them, and the size gestures.

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/button_id.h"
#include "common/stored_keys.h"
#include "menus/all_buttons.h"
#include "menus/item_drag.h"
#include "platform/behaviour.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/ui_fixture.h"

namespace {

using S = StoredSettings;

// BuildScene is registered under this name, so each load of it builds a fresh set of objects from
// the current gOptions.
constexpr const char* kSceneName = "LayoutTestScene";
// Shared by the copies and the gameplay controls. Positions refer to an element's corner, so half
// of this is added wherever a finger should land in the middle.
constexpr Vector2 kCopySize{80.f, 80.f};

// Where the scene puts copy i (the first-run layout), and its gameplay control.
Vector2 SceneCopyPlace(std::size_t i) { return {60.f + 130.f * float(i), 120.f}; }
// The row differs from the copies' row on purpose: control 1 begins at (170, 500) and its copy at
// (190, 120), so a control found at its copy's place must have been moved there.
Vector2 SceneGameplayPlace(std::size_t i) { return {40.f + 130.f * float(i), 500.f}; }

// Suffixes 0 and 1 are x and y of the saved place, 2 and 3 are x and y of the factory place.
// Stored relies on this order.
std::string KeyOf(ButtonId id, std::size_t suffix) {
    return Keys::ControlLayoutKey(ButtonIdName(id), Keys::kLayoutSuffixes[suffix]);
}

// The play scene's first-play reset, starting before the editor does.
class FirstPlayReset : public Behaviour {
public:
    // Goes through the static Instance, as the reset button does, and does nothing when no editor
    // has registered itself.
    void Start() override {
        if (AllButtons::Instance) AllButtons::Instance->ResetPosition();
    }
};

// Read by BuildScene while the scene loads, so a test has to change these before it calls
// StartPlayScene.
struct SceneOptions {
    bool panelHidden = false;              // the layout panel starts switched off
    bool resetBeforeEditorStarts = false;  // a first-play reset runs before the editor's Start
    // Controls past this count are still built on the HUD; they are just left out of the editor's
    // list.
    std::size_t gameplayListed = kButtonIdCount;  // how many gameplay controls the editor lists
    std::array<Vector3, kButtonIdCount> copyScales;
    // The array is filled with full size here, so a test sets only the scales it cares about.
    SceneOptions() { copyScales.fill({1, 1, 1}); }
};

// What the last build of the scene made.
struct Built {
    // Overwritten by each load. After a second StartPlayScene the helpers look at the new scene's
    // objects, not the earlier ones.
    Ref<GameObject> panel;
    std::array<Ref<GameObject>, kButtonIdCount> copies;
    std::array<Ref<GameObject>, kButtonIdCount> gameplay;
    Ref<Button> resetButton;
};

// Globals, because the scene builder is a static function called through a lambda that captures
// nothing. SetUp puts both back to their defaults.
SceneOptions gOptions;
Built gBuilt;

class ControlLayoutTest : public UiTest {
protected:
    // Registers the scene without loading it, which leaves a test free to write stored settings
    // and options first and so choose what the editor finds when it starts.
    void SetUp() override {
        UiTest::SetUp();
        S::ResetForTests();
        AllButtons::ResetStatics();
        gOptions = SceneOptions{};
        gBuilt = Built{};
        SceneManager::Register(kSceneName, [] { BuildScene(); });
    }
    // The store is cleared after the base class has torn down, so a value written during that
    // teardown does not reach the next test.
    void TearDown() override {
        UiTest::TearDown();
        S::ResetForTests();
        AllButtons::ResetStatics();
    }

    // A play scene's layout: the gameplay controls on the HUD, the editor panel with a
    // copy of each control over it, and a reset button on the panel.
    static void BuildScene() {
        MakeEventSystem();
        // Created ahead of the canvas that holds the editor, so that its Start comes first.
        if (gOptions.resetBeforeEditorStarts) GameObject::Create("Playarea")->AddComponent<FirstPlayReset>();
        Canvas* hud = MakeCanvas(0);
        for (std::size_t i = 0; i < kButtonIdCount; ++i)
            gBuilt.gameplay[i] = &MakeButton("BT", hud->transform(), SceneGameplayPlace(i), kCopySize)->gameObject();

        Canvas* editor = MakeCanvas(1);
        GameObject* panel = MakeElement("Panel", editor->transform(), {0, 0}, {1280, 720});
        gBuilt.panel = panel;
        // The editor component sits on the canvas rather than on the panel. Switching the panel
        // off therefore leaves the editor itself active, which the hidden panel test depends on.
        auto* all = editor->gameObject().AddComponent<AllButtons>();
        for (std::size_t i = 0; i < kButtonIdCount; ++i) {
            GameObject* copy = MakeElement("Copy", panel->transform(), SceneCopyPlace(i), kCopySize);
            copy->AddComponent<Image>();
            // The index doubles as the ButtonId, and allBt and Gameplay_allBt are filled in the
            // same order, so entry i of both lists belongs to the same control.
            copy->AddComponent<ItemDrag>()->btId = ButtonId(i);
            copy->transform().SetLocalScale(gOptions.copyScales[i]);
            gBuilt.copies[i] = copy;
            all->allBt.push_back(copy);
        }
        for (std::size_t i = 0; i < gOptions.gameplayListed; ++i) all->Gameplay_allBt.push_back(gBuilt.gameplay[i]);
        Button* reset = MakeButton("Reset", panel->transform(), {1100, 600}, {100, 60});
        // Looks the editor up when the button is pressed instead of capturing a pointer while the
        // scene is being built.
        reset->onClick.Subscribe([] {
            if (AllButtons::Instance) AllButtons::Instance->ResetPosition();
        });
        gBuilt.resetButton = reset;
        // Done last, once the copies and the reset button are attached and listed.
        if (gOptions.panelHidden) panel->SetActive(false);
    }

    // Calling this again stands for entering the next play scene: the objects are rebuilt at their
    // scene places while the stored settings stay.
    static void StartPlayScene() {
        SceneManager::LoadScene(kSceneName);
        Headless::AdvanceFrames(2);
    }

    // Anchored gives the coordinates that are stored, World those on screen. The panel lies at the
    // origin, so the two agree for copies here and a stored place can be compared with a gameplay
    // control's screen position.
    static Vector2 Anchored(const Ref<GameObject>& o) { return Rt(o.Get()).anchoredPosition(); }
    static Vector2 World(const Ref<GameObject>& o) { return Vector2(o->transform().position()); }
    static Vector2 Copy(ButtonId id) { return Anchored(gBuilt.copies[std::size_t(id)]); }
    static Vector2 CopyOnScreen(ButtonId id) { return World(gBuilt.copies[std::size_t(id)]); }
    static Vector2 GameplayOnScreen(ButtonId id) { return World(gBuilt.gameplay[std::size_t(id)]); }
    // Does not check that the keys exist, so tests that care about a missing place ask Contains as
    // well.
    static Vector2 Stored(ButtonId id, bool factory) {
        const std::size_t base = factory ? 2 : 0;
        return {S::ReadFloat(KeyOf(id, base)), S::ReadFloat(KeyOf(id, base + 1))};
    }

    // A finger drags the copy from its middle to `to`, in a few moves.
    static void DragCopy(ButtonId id, Vector2 to) {
        // The touch begins inside the copy so that it is the one picked up. For Dhil dragged to
        // (600, 400), the finger starts at (230, 160) and moves through about (353, 240) and (477,
        // 320) before it reaches the target. The copy's corner, not its middle, ends up at the
        // target.
        const Vector2 from = CopyOnScreen(id) + kCopySize / 2.f;
        TouchFrame(0, TouchPhase::Began, from);
        for (int step = 1; step <= 3; ++step)
            TouchFrame(0, TouchPhase::Moved, from + (to - from) * (float(step) / 3.f));
        TouchFrame(0, TouchPhase::Ended, to);
    }
};

// Allows for float rounding in the drag and layout arithmetic. A coordinate that is not a number
// fails the comparison too.
void ExpectPlace(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(ControlLayoutTest, TheFirstPlaySceneRecordsTheFactoryLayoutAndPlacesTheControls) {
    StartPlayScene();

    // The value that marks the factory layout as recorded; a later test writes it by hand to
    // prevent a new recording.
    EXPECT_EQ(S::ReadInt(Keys::FirstTimeButton), 100);
    for (std::size_t i = 0; i < kButtonIdCount; ++i) {
        const ButtonId id = ButtonId(i);
        const std::string name(ButtonIdName(id));
        ExpectPlace(Copy(id), SceneCopyPlace(i), name + " copy");
        ExpectPlace(Stored(id, true), SceneCopyPlace(i), name + " factory place");
        // Recording the factory layout must not create saved places, which are left to drags and
        // resets.
        EXPECT_FALSE(S::Contains(KeyOf(id, 0)) || S::Contains(KeyOf(id, 1))) << name;
        // The controls were built in the row at y 500, so this holds only if the editor moved
        // them.
        ExpectPlace(GameplayOnScreen(id), CopyOnScreen(id), name + " gameplay control");
    }
}

TEST_F(ControlLayoutTest, ADraggedControlIsAtItsNewPlaceInTheNextPlayScene) {
    StartPlayScene();
    const Vector2 target{700.f, 450.f};
    const Vector2 from = CopyOnScreen(ButtonId::Dhil) + kCopySize / 2.f;

    // While the finger moves, the copy follows it; nothing is stored yet.
    TouchFrame(0, TouchPhase::Began, from);
    TouchFrame(0, TouchPhase::Moved, from + Vector2(30, 30));
    // The copy's corner jumps to the finger, and the offset at which it was grabbed is not kept.
    // The grab at (230, 160) plus (30, 30) puts the copy at (260, 190), where keeping the offset
    // would give (220, 150).
    ExpectPlace(CopyOnScreen(ButtonId::Dhil), from + Vector2(30, 30), "copy under the finger");
    EXPECT_FALSE(S::Contains(KeyOf(ButtonId::Dhil, 0)));
    ExpectPlace(GameplayOnScreen(ButtonId::Dhil), SceneCopyPlace(1), "let-out button before the drop");
    TouchFrame(0, TouchPhase::Moved, target);
    TouchFrame(0, TouchPhase::Ended, target);

    // The drop is what writes the store and moves the gameplay control, hence the checks on both
    // sides of it.
    ExpectPlace(Stored(ButtonId::Dhil, false), Copy(ButtonId::Dhil), "saved place");
    ExpectPlace(GameplayOnScreen(ButtonId::Dhil), target, "let-out button after the drop");

    // The rebuilt copy starts at (190, 120) again, so finding it at the target shows that the
    // place was read back from the store.
    StartPlayScene();
    ExpectPlace(CopyOnScreen(ButtonId::Dhil), target, "copy in the next scene");
    ExpectPlace(GameplayOnScreen(ButtonId::Dhil), target, "let-out button in the next scene");
    // A copy never dragged keeps the scene's place, and so does its control.
    ExpectPlace(Copy(ButtonId::Left), SceneCopyPlace(2), "Left copy");
    ExpectPlace(GameplayOnScreen(ButtonId::Left), SceneCopyPlace(2), "Left button");
    EXPECT_FALSE(S::Contains(KeyOf(ButtonId::Left, 0)) || S::Contains(KeyOf(ButtonId::Left, 1)));
    // The factory layout was not taken again from the moved copy.
    ExpectPlace(Stored(ButtonId::Dhil, true), SceneCopyPlace(1), "Dhil factory place");
}

TEST_F(ControlLayoutTest, ResetAfterSeveralDragsRestoresAndStoresTheFirstRunLayout) {
    StartPlayScene();
    DragCopy(ButtonId::Dhil, {600, 400});
    // Reloading between the drags makes the first move one saved in an earlier scene. The reset
    // has to undo that as well as the moves made in the current scene.
    StartPlayScene();
    DragCopy(ButtonId::Pause, {900, 300});
    DragCopy(ButtonId::Joystick, {300, 600});
    // Guards against a test that passes because nothing moved: from (710, 120) to (300, 600) is a
    // distance of about 631.
    ASSERT_GT(glm::length(Copy(ButtonId::Joystick) - SceneCopyPlace(5)), 100.f);

    // Ten units in from the corner is inside the 100 by 60 button, so the reset runs through its
    // click handler.
    Tap(World(Ref<GameObject>(&gBuilt.resetButton->gameObject())) + Vector2(10, 10));

    for (std::size_t i = 0; i < kButtonIdCount; ++i) {
        const ButtonId id = ButtonId(i);
        const std::string name(ButtonIdName(id));
        ExpectPlace(Copy(id), SceneCopyPlace(i), name + " copy");
        // A reset writes the factory place as the saved place; it does not delete the saved keys.
        ExpectPlace(Stored(id, false), SceneCopyPlace(i), name + " saved place");
        ExpectPlace(GameplayOnScreen(id), CopyOnScreen(id), name + " gameplay control");
    }
    StartPlayScene();
    ExpectPlace(GameplayOnScreen(ButtonId::Dhil), SceneCopyPlace(1), "let-out button after the reset");
}

TEST_F(ControlLayoutTest, AFirstPlayResetBeforeTheEditorStartsUsesTheSceneLayout) {
    // The reset now runs before the editor's Start, so it cannot count on a factory layout
    // recorded there.
    gOptions.resetBeforeEditorStarts = true;
    StartPlayScene();

    for (std::size_t i = 0; i < kButtonIdCount; ++i) {
        const ButtonId id = ButtonId(i);
        const std::string name(ButtonIdName(id));
        ExpectPlace(Copy(id), SceneCopyPlace(i), name + " copy");
        ExpectPlace(Stored(id, true), SceneCopyPlace(i), name + " factory place");
        // Unlike a plain first run, the saved places exist here, because the reset stored them.
        ExpectPlace(Stored(id, false), SceneCopyPlace(i), name + " saved place");
        ExpectPlace(GameplayOnScreen(id), SceneCopyPlace(i), name + " gameplay control");
    }
}

TEST_F(ControlLayoutTest, ResetSendsAControlWithNoRecordedFactoryPlaceToItsScenePlace) {
    // The layout was recorded in a play scene that had only the let-out control.
    const Vector2 dhilFactory{300.f, 310.f}, leftSaved{700.f, 200.f};
    // With the mark set, the start does not record the factory layout again, so Left stays without
    // a factory place.
    S::WriteInt(Keys::FirstTimeButton, 100);
    S::WriteFloat(KeyOf(ButtonId::Dhil, 2), dhilFactory.x);
    S::WriteFloat(KeyOf(ButtonId::Dhil, 3), dhilFactory.y);
    S::WriteFloat(KeyOf(ButtonId::Left, 0), leftSaved.x);
    S::WriteFloat(KeyOf(ButtonId::Left, 1), leftSaved.y);
    StartPlayScene();
    // Confirms that the saved place was applied, so that the move back to (320, 120) is the work
    // of the reset.
    ASSERT_EQ(Copy(ButtonId::Left), leftSaved);

    AllButtons::Instance->ResetPosition();

    ExpectPlace(Copy(ButtonId::Dhil), dhilFactory, "Dhil copy");
    ExpectPlace(Copy(ButtonId::Left), SceneCopyPlace(2), "Left copy");
    ExpectPlace(Stored(ButtonId::Left, false), SceneCopyPlace(2), "Left saved place");
    ExpectPlace(GameplayOnScreen(ButtonId::Left), SceneCopyPlace(2), "Left button");
    // The scene place serves as a fallback for this reset and is not written down as a factory
    // place.
    EXPECT_FALSE(S::Contains(KeyOf(ButtonId::Left, 2)));
}

TEST_F(ControlLayoutTest, AHiddenLayoutPanelStillPlacesTheGameplayControls) {
    const Vector2 saved{500.f, 333.f};
    S::WriteFloat(KeyOf(ButtonId::Khecho, 0), saved.x);
    S::WriteFloat(KeyOf(ButtonId::Khecho, 1), saved.y);
    gOptions.panelHidden = true;
    StartPlayScene();

    ExpectPlace(GameplayOnScreen(ButtonId::Khecho), saved, "pull-in button");
    // Score has no saved place, so its control takes the scene place of its copy, (840, 120), even
    // though that copy is hidden.
    ExpectPlace(GameplayOnScreen(ButtonId::Score), SceneCopyPlace(6), "score button");
    gBuilt.panel->SetActive(true);
    Headless::AdvanceFrames(1);
    ExpectPlace(Copy(ButtonId::Khecho), saved, "pull-in copy once shown");
}

TEST_F(ControlLayoutTest, StoredPlacesThatAreNotNumbersLeaveTheCopyWhereTheSceneHasIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    S::WriteFloat(KeyOf(ButtonId::Dhil, 0), nan);
    // The y is a usable number, yet the copy is expected at (190, 120): one bad coordinate makes
    // the whole pair unusable.
    S::WriteFloat(KeyOf(ButtonId::Dhil, 1), 200.f);
    // Only y is written for Right, so this covers a missing x together with an infinite y.
    S::WriteFloat(KeyOf(ButtonId::Right, 1), -inf);
    StartPlayScene();

    ExpectPlace(Copy(ButtonId::Dhil), SceneCopyPlace(1), "Dhil copy");
    ExpectPlace(Copy(ButtonId::Right), SceneCopyPlace(3), "Right copy");
    ExpectPlace(GameplayOnScreen(ButtonId::Dhil), SceneCopyPlace(1), "let-out button");
}

TEST_F(ControlLayoutTest, OnlyListedGameplayControlsFollowTheirCopies) {
    for (std::size_t listed : {std::size_t(0), std::size_t(3)}) {
        SCOPED_TRACE(listed);
        // Without this the second pass would begin with the places that the first pass's drags had
        // saved.
        S::ResetForTests();
        gOptions.gameplayListed = listed;
        StartPlayScene();
        DragCopy(ButtonId::Tutorial, {640, 360});
        DragCopy(ButtonId::Pause, {800, 360});
        for (std::size_t i = 0; i < kButtonIdCount; ++i) {
            // With none listed, the controls all stay in their own row; with three listed,
            // controls 0 to 2 follow and the others stay.
            const Vector2 expected = i < listed ? CopyOnScreen(ButtonId(i)) : SceneGameplayPlace(i);
            ExpectPlace(GameplayOnScreen(ButtonId(i)), expected, std::string(ButtonIdName(ButtonId(i))));
        }
        // The drop is stored even in the pass where no gameplay control is listed.
        EXPECT_TRUE(S::Contains(KeyOf(ButtonId::Pause, 0)));
    }
}

TEST_F(ControlLayoutTest, AOneFingerDoubleTapPutsEveryCopyBackToFullSize) {
    struct Case {
        const char* name;
        bool secondFingerHeld;
        bool reset;
    };
    // The case with a held finger comes last, as that finger is not lifted inside the loop.
    for (const Case& c : {Case{"one finger", false, true}, Case{"with a second finger down", true, false}}) {
        SCOPED_TRACE(c.name);
        gOptions.copyScales.fill({0.8f, 1.2f, 1.f});
        StartPlayScene();
        if (c.secondFingerHeld) TouchFrame(1, TouchPhase::Began, {1000, 700});
        // The last argument is the tap count. The point is below the row of copies, so the gesture
        // does not depend on hitting one.
        TouchFrame(0, TouchPhase::Began, {640, 600}, 2);
        for (const Ref<GameObject>& copy : gBuilt.copies) {
            const Vector3 scale = copy->transform().localScale();
            EXPECT_EQ(scale == Vector3(1, 1, 1), c.reset) << scale.x << "," << scale.y;
        }
    }
}

TEST_F(ControlLayoutTest, TheEndOfAPinchUndoesShrinkingOnly) {
    // Copies 0 and 1 are each shrunk along a single axis, which is enough to count as shrunk; copy
    // 2 is enlarged on both.
    gOptions.copyScales[0] = {0.8f, 1.f, 1.f};
    gOptions.copyScales[1] = {1.f, 0.9f, 1.f};
    gOptions.copyScales[2] = {1.3f, 1.3f, 1.f};
    for (TouchPhase end : {TouchPhase::Ended, TouchPhase::Canceled}) {
        SCOPED_TRACE(end == TouchPhase::Ended ? "lifted" : "cancelled");
        StartPlayScene();
        auto drag = [](std::size_t i) { return gBuilt.copies[i]->GetComponent<ItemDrag>(); };
        // Set after the load, because each load creates new ItemDrag components.
        drag(2)->maximumScale = 1.35f;
        drag(0)->minimumScale = 0.75f;

        // Two fingers on the empty panel spread, then close.
        TouchFrame(0, TouchPhase::Began, {600, 400});
        TouchFrame(1, TouchPhase::Began, {700, 400});
        // Queued without running a frame, so both fingers move in the same frame and their
        // distance goes from 100 to 200 in one step.
        Input::QueueTouch(0, TouchPhase::Moved, {550, 400});
        TouchFrame(1, TouchPhase::Moved, {750, 400});
        EXPECT_NEAR(drag(2)->pinchScale(), 1.35f, 1e-5f);  // bounded
        EXPECT_NEAR(drag(3)->pinchScale(), 1.07f, 1e-5f);
        Input::QueueTouch(0, TouchPhase::Moved, {600, 400});
        TouchFrame(1, TouchPhase::Moved, {700, 400});
        EXPECT_NEAR(drag(0)->pinchScale(), 0.75f, 1e-5f);  // bounded
        // Had the spread to 1.07 been kept, closing would bring this back to about 1. The value
        // 0.93 shows that each step starts from the copy's actual scale.
        EXPECT_NEAR(drag(3)->pinchScale(), 0.93f, 1e-5f);
        // The step is not applied to the copies.
        EXPECT_EQ(gBuilt.copies[3]->transform().localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(gBuilt.copies[0]->transform().localScale(), Vector3(0.8f, 1.f, 1.f));

        // Lifting or cancelling one of the two fingers is enough to end the pinch.
        TouchFrame(1, end, {700, 400});
        EXPECT_EQ(gBuilt.copies[0]->transform().localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(gBuilt.copies[1]->transform().localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(gBuilt.copies[2]->transform().localScale(), Vector3(1.3f, 1.3f, 1.f));
        // Lifts the remaining finger so that the next pass starts with no touch down.
        TouchFrame(0, TouchPhase::Ended, {600, 400});
    }
}

}  // namespace
