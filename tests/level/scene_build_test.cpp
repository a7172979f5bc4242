// The controller built inside a scene load, as the play scenes build it: it wakes only
// once wired, and its first-play path puts the control layout back to the factory.

#include "level_fixture.h"
#include "menus/all_buttons.h"
#include "menus/item_drag.h"

namespace {

// Counts how often its object is switched on and off.
class SwitchCounter : public Behaviour {
public:
    static inline int enables = 0;
    static inline int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

constexpr Vector2 kFactoryPlace{300, 120};
constexpr Vector2 kMovedPlace{40, 40};

void BuildTestScene() {
    GameObject* kiteObject = GameObject::Create("Kite");
    kiteObject->tag = "Player";
    kiteObject->AddComponent<FlyingKite>();
    GameObject* rigObject = GameObject::Create("Player_Camera");
    rigObject->AddComponent<Player_Camera>()->LookObj = &kiteObject->transform();

    GameObject* canvasObject = GameObject::CreateWith("Playarea_Can", std::make_unique<RectTransform>());
    canvasObject->AddComponent<Canvas>();
    GameObject* dhil = GameObject::CreateWith("BT_Dhil", std::make_unique<RectTransform>(), &canvasObject->transform());

    // The layout editor with one copy, on a panel that starts closed.
    GameObject* editor = GameObject::CreateWith("Control_POS_Change_Can", std::make_unique<RectTransform>(),
                                                &canvasObject->transform());
    editor->AddComponent<SwitchCounter>();
    GameObject* copy = GameObject::CreateWith("Dhil_Copy", std::make_unique<RectTransform>(), &editor->transform());
    static_cast<RectTransform&>(copy->transform()).SetAnchoredPosition(kFactoryPlace);
    copy->AddComponent<ItemDrag>()->btId = ButtonId::Dhil;
    auto* layout = editor->AddComponent<AllButtons>();
    layout->allBt.push_back(copy);
    layout->Gameplay_allBt.push_back(dhil);
    editor->SetActive(false);

    LevelControllerParts parts;
    parts.controlLayoutEditor = editor;
    parts.playerKite = &kiteObject->transform();
    BuildLevelController(canvasObject->transform(), parts);
}

TEST_F(LevelTest, BuiltInASceneItWakesWiredAndResetsTheLayoutOnFirstPlay) {
    SwitchCounter::enables = SwitchCounter::disables = 0;
    SceneManager::Register("LevelControllerScene", BuildTestScene);
    S::WriteInt(Keys::MODE_SELECT, 1);
    S::WriteInt(Keys::FirstTime_Tutorial_Open, 0);
    // A layout the player moved in an earlier game, with the factory place recorded then.
    ControlLayout::WritePosition(ButtonId::Dhil, ControlLayout::Slot::Saved, kMovedPlace);
    ControlLayout::WritePosition(ButtonId::Dhil, ControlLayout::Slot::Factory, kFactoryPlace);
    S::WriteInt(Keys::FirstTimeButton, 100);
    SceneManager::LoadScene("LevelControllerScene");
    Frames(2);

    ASSERT_TRUE(Playarea::Instance);
    EXPECT_EQ(SwitchCounter::enables, 1) << "the editor is switched on once at creation";
    EXPECT_EQ(SwitchCounter::disables, 1) << "and at once off again";
    EXPECT_FALSE(Object("Playarea_Can/Control_POS_Change_Can")->activeSelf());
    EXPECT_TRUE(Shown("Dialogs_Can/Tutorial"));
    Vector2 saved{0, 0};
    ASSERT_TRUE(ControlLayout::ReadPosition(ButtonId::Dhil, ControlLayout::Slot::Saved, saved));
    EXPECT_EQ(saved, kFactoryPlace) << "the first play puts the controls back";
    EXPECT_EQ(Playarea::CHK_ALERT_OPEN, 0);
}

}  // namespace
