/*
 * Assembles the home screen in code and gives its buttons something to do. BuildHomeScene makes
 * the camera, canvas, panels and dialogs, then hands references to them to HomeScreenStandIn, the
 * return flags and the back-key object. The settings controls and level buttons must be in place
 * before HomeScreenStandIn starts, because its start applies the sound settings and locks levels.
 * From there a press goes through a stored callback into that component, which writes the chosen
 * mode or level to the stored settings and loads the next scene.
 */
#include "content/home_scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/persistent_objects.h"
#include "content/play_area_sound.h"
#include "menus/back_pressed.h"
#include "menus/return_flags.h"
#include "menus/scene_names.h"
#include "menus/sound_manager.h"
#include "menus/sound_settings.h"
#include "menus/stored_keys.h"
#include "menus/stored_settings_routines.h"
#include "platform/behaviour.h"
#include "platform/device_clock.h"
#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/ui_controls.h"
#include "platform/ui_events.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

namespace {

using namespace HomeSceneLayout;

constexpr Vector2 kReferenceResolution{1280, 720};
constexpr Vector2 kDialogSize{760, 480};
constexpr Vector2 kIconSize{64, 64};
constexpr Vector2 kSliderSize{300, 32};
// Shared by the camera and the whole-screen panels, so no seam shows where a panel ends or is
// hidden.
constexpr Color kBackgroundColour{0.1f, 0.25f, 0.45f, 1.f};
constexpr Color kPanelColour{0.05f, 0.08f, 0.15f, 0.9f};
constexpr Color kControlColour{0.15f, 0.35f, 0.6f, 1.f};
constexpr Color kOnColour{0.2f, 0.8f, 0.3f, 1.f};
constexpr Color kOffColour{0.6f, 0.2f, 0.2f, 1.f};
constexpr int kModeClassic = 1;
constexpr int kModeLevel = 2;
constexpr int kLevelCount = 15;
constexpr Vector2 kWideButtonSize{260, 70};
constexpr Color kCaptionColour{1, 1, 1, 1};

// The cast is unchecked: pass only objects created with a RectTransform, as Element does. A plain
// GameObject::Create gives no such promise.
RectTransform& Rect(GameObject& element) { return static_cast<RectTransform&>(element.transform()); }

GameObject* Element(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
    GameObject* element = GameObject::CreateWith(name, std::make_unique<RectTransform>(), parent);
    RectTransform& rect = Rect(*element);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return element;
}

// A whole-screen panel.
GameObject* Panel(const std::string& name, Transform* parent, bool shown) {
    GameObject* panel = Element(name, parent, {0, 0}, {0, 0});
    // With the anchors on the parent's opposite corners, the size given to Element counts as an
    // addition to the parent's size, so {0, 0} means an exact fit.
    Rect(*panel).SetAnchors({0, 0}, {1, 1});
    panel->AddComponent<Image>()->color = kBackgroundColour;
    panel->SetActive(shown);
    return panel;
}

// A dialog in the middle of the screen, hidden until something opens it.
GameObject* Dialog(const std::string& name, Transform* parent) {
    GameObject* dialog = Element(name, parent, {0, 0}, kDialogSize);
    dialog->AddComponent<Image>()->color = kPanelColour;
    dialog->SetActive(false);
    return dialog;
}

SpriteRef Look(const std::string& name, Color colour) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->widthPixels = sprite->heightPixels = 64;
    // A 4 by 4 texture is enough for a sprite of 64 pixels, since one flat colour looks the same
    // however far it is stretched.
    sprite->texture = Texture::Create(name, 4, 4, colour);
    return sprite;
}

// The home screen's start as far as its parts exist: the stored-settings steps with the
// return flags and the sound check in their places.
class HomeScreenStandIn : public Behaviour {
public:
    // Its pictures, icons and sliders are filled in by BuildSettingsDialog; the dialog's buttons
    // and sliders call back into this same object.
    Sound_Settings sound;
    ReturnFlagPanels returnFlags;
    Ref<GameObject> LevelSelect_Can;

    void Start() override {
        HomeScreenStartHooks hooks;
        // The hooks are handed over rather than called here because the settings routine decides
        // at which point among its own steps each one runs.
        hooks.ratePromptAndReturnFlags = [this] { RunReturnFlags(returnFlags); };
        hooks.applySoundSettings = [this] { sound.CheckSound_Music(); };
        StoredSettingsRoutines::RunHomeScreenStartSettingsSteps(nullptr, DeviceClock::LocalWeekdayName(), hooks);
        // Comes last, so the locks follow the stored level as the start steps leave it.
        RefreshLevelLocks();
    }

    // Stands in for the home screen's classic-mode button: the keys of that way of play, then
    // the loading screen.
    void BT_Classic_Mode() {
        // The choice reaches the next scene through the stored keys and the static sound status,
        // not through arguments, so all of them are set before the load is requested.
        StoredSettings::WriteInt(Keys::ONLINE_MODE, 0);
        StoredSettings::WriteInt(Keys::MODE_SELECT, kModeClassic);
        StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
        Sound_Manager::currentStatus = Sound_Manager::Status::Offline;
        SceneManager::LoadScene(SceneNames::Loading);
    }

    // Stands in for a level button of the level panel: that level, then the loading screen.
    void BT_LEVEL_Select(int level) {
        // Writes the level alone: the mode keys were already set by BT_Tournament_Mode, which is
        // what opens the level panel.
        StoredSettings::WriteInt(Keys::LVL_NO, level);
        SceneManager::LoadScene(SceneNames::Loading);
    }

    // Levels above the highest unlocked one cannot be chosen.
    void RefreshLevelLocks() {
        int unlocked = StoredSettings::ReadInt(Keys::LVL_COMPLETED);
        // Index i stands for level i + 1. With 3 stored, buttons 1 to 3 can be pressed and 4 to 15
        // cannot; with 0 stored, none can. A button that no longer exists is passed over.
        for (size_t i = 0; i < levelButtons.size(); ++i)
            if (Button* b = levelButtons[i].Get()) b->interactable = int(i) + 1 <= unlocked;
    }
    // Kept in level order, level 1 at index 0; RefreshLevelLocks relies on that and not on the
    // buttons' names.
    std::vector<Ref<Button>> levelButtons;

    // Stands in for the home screen's level-mode button: level mode chosen, the level panel open.
    void BT_Tournament_Mode() {
        // Runs from the LEVELS button and also from the return flags, so it sets up the whole mode
        // itself and does not count on keys left by an earlier choice.
        StoredSettings::WriteInt(Keys::ONLINE_MODE, 0);
        Sound_Manager::currentStatus = Sound_Manager::Status::Offline;
        StoredSettings::WriteInt(Keys::MODE_SELECT, kModeLevel);
        StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
        // Each panel is checked on its own, so a missing one does not keep the other from being
        // switched. The main panel is left as it is.
        if (GameObject* modes = returnFlags.ModeSelect_Can.Get()) modes->SetActive(false);
        if (GameObject* levels = LevelSelect_Can.Get()) levels->SetActive(true);
    }
};

Image* Icon(const std::string& name, Transform* parent, Vector2 position) {
    Image* image = Element(name, parent, position, kIconSize)->AddComponent<Image>();
    // The icon only shows a state; presses pass through it to whatever lies behind.
    image->raycastTarget = false;
    return image;
}

Slider* MakeSlider(const std::string& name, Transform* parent, Vector2 position, std::function<void()> onChange) {
    GameObject* element = Element(name, parent, position, kSliderSize);
    element->AddComponent<Image>()->color = kControlColour;
    auto* slider = element->AddComponent<Slider>();
    // The slider passes its new value, but the handlers take no argument, so this wrapper drops
    // it.
    slider->onValueChanged.Subscribe([onChange = std::move(onChange)](float) { onChange(); });
    return slider;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 position, std::function<void()> onClick) {
    GameObject* element = Element(name, parent, position, kIconSize);
    element->AddComponent<Image>()->color = kControlColour;
    auto* button = element->AddComponent<Button>();
    button->onClick.Subscribe(std::move(onClick));
    return button;
}

// A button with a caption, for the stand-in's ways into play.
Button* CaptionedButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                        const std::string& caption, std::function<void()> onClick) {
    GameObject* element = Element(name, parent, position, size);
    element->AddComponent<Image>()->color = kControlColour;
    auto* button = element->AddComponent<Button>();
    button->onClick.Subscribe(std::move(onClick));
    GameObject* label = GameObject::CreateWith("Text", std::make_unique<RectTransform>(), &element->transform());
    auto& rect = static_cast<RectTransform&>(label->transform());
    rect.SetAnchors({0, 0}, {1, 1});
    // Zero here, with the stretched anchors, makes the caption's box follow the button's size, so
    // the centred text stays in the middle for whatever size is passed in.
    rect.SetSizeDelta({0, 0});
    auto* text = label->AddComponent<Text>();
    text->text = caption;
    text->fontSize = 28;
    text->color = kCaptionColour;
    text->alignment = TextAnchor::MiddleCenter;
    // Otherwise the label, which covers the whole button, would be the target of the press in
    // place of the button.
    text->raycastTarget = false;
    return button;
}

// The ways into offline play that exist so far: classic mode, and level mode's level panel.
void BuildPlayButtons(GameObject& main, GameObject& levels, HomeScreenStandIn& home) {
    // The callbacks keep a Ref and look it up at the moment of the press, so a press after the
    // component is gone does nothing.
    Ref<HomeScreenStandIn> owner = &home;
    CaptionedButton("BT_Classic_Mode", &main.transform(), {0, 60}, kWideButtonSize, "QUICK MODE", [owner] {
        if (HomeScreenStandIn* h = owner.Get()) h->BT_Classic_Mode();
    });
    CaptionedButton("BT_Tournament_Mode", &main.transform(), {0, -40}, kWideButtonSize, "LEVELS", [owner] {
        if (HomeScreenStandIn* h = owner.Get()) h->BT_Tournament_Mode();
    });
    for (int level = 1; level <= kLevelCount; ++level) {
        // Five columns and as many rows as needed. Level 8 gives column 2, row 1 and lands at (0,
        // 0); level 15 gives column 4, row 2 and lands at (320, -120). With buttons of 120 by 90
        // the steps of 160 and 120 leave gaps of 40 and 30. More than fifteen levels would start a
        // fourth row at -240.
        int column = (level - 1) % 5, row = (level - 1) / 5;
        Vector2 place{-320.f + 160.f * float(column), 120.f - 120.f * float(row)};
        // Added while counting up from 1, which gives levelButtons the order it needs. The level
        // is captured by value, so each button keeps its own number.
        home.levelButtons.push_back(CaptionedButton("BT_LEVEL_" + std::to_string(level), &levels.transform(), place,
                                                    {120, 90}, std::to_string(level), [owner, level] {
            if (HomeScreenStandIn* h = owner.Get()) h->BT_LEVEL_Select(level);
        }));
    }
}

void BuildSettingsDialog(GameObject& dialog, HomeScreenStandIn& home) {
    Transform* d = &dialog.transform();
    Sound_Settings& s = home.sound;
    // The on and off looks differ in colour alone, green against red, and are made anew each time
    // the dialog is built.
    s.Sound_ON = Look("Sound_ON", kOnColour);
    s.Sound_OFF = Look("Sound_OFF", kOffColour);
    s.Music_ON = Look("Music_ON", kOnColour);
    s.Music_OFF = Look("Music_OFF", kOffColour);
    s.Vibrate_ON = Look("Vibrate_ON", kOnColour);
    s.Vibrate_OFF = Look("Vibrate_OFF", kOffColour);
    s.Sound = Icon("Sound", d, {-200, 120});
    s.Music = Icon("Music", d, {0, 120});
    s.Vibrate = Icon("Vibrate", d, {200, 120});
    Ref<HomeScreenStandIn> owner = &home;
    // Turns a Sound_Settings method into a callback. The inner lambda copies both the owner and
    // the method pointer, so it stays valid after this function returns, and it reaches the
    // settings through the component instead of keeping a reference to s.
    auto with = [owner](void (Sound_Settings::*handler)()) {
        return [owner, handler] {
            if (HomeScreenStandIn* h = owner.Get()) (h->sound.*handler)();
        };
    };
    MakeButton("Sound_BT", d, {-200, 40}, with(&Sound_Settings::Sound_BT));
    MakeButton("Music_BT", d, {0, 40}, with(&Sound_Settings::Music_BT));
    MakeButton("Vibrate_BT", d, {200, 40}, with(&Sound_Settings::Vibrate_BT));
    // The returned slider is stored as well as wired: the callback tells the settings that
    // something moved, and the stored field is how they reach the slider itself.
    s.Music_Slider = MakeSlider("Music_Slider", d, {0, -40}, with(&Sound_Settings::BT_Music_Slider_Value_Set));
    s.TapSound_Slider = MakeSlider("TapSound_Slider", d, {0, -100}, with(&Sound_Settings::BT_TapSound_Slider_Value_Set));
    s.Game_Sound_Slider = MakeSlider("Game_Sound_Slider", d, {0, -160}, with(&Sound_Settings::BT_Sound_Slider_Value_Set));
}

void BuildHomeScene() {
    EnsurePersistentObjects();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = kBackgroundColour;
    // Placed on the camera's object and not on a panel, so hiding a panel does not switch this
    // component off.
    auto* home = cameraObject->AddComponent<HomeScreenStandIn>();

    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* root = GameObject::CreateWith("HomeScreen_UI", std::make_unique<RectTransform>());
    root->AddComponent<Canvas>()->referenceResolution = kReferenceResolution;
    Transform* ui = &root->transform();

    GameObject* main = Panel(kMainPanel, ui, true);
    GameObject* modes = Panel(kModeSelectPanel, ui, false);
    GameObject* levels = Panel(kLevelSelectPanel, ui, false);
    GameObject* players = Panel(kPlayerListPanel, ui, false);
    // Sized from the list of names, so dialogs[i] is the dialog named kDialogPanels[i].
    std::array<GameObject*, kDialogPanels.size()> dialogs{};
    for (size_t i = 0; i < kDialogPanels.size(); ++i) dialogs[i] = Dialog(kDialogPanels[i], ui);
    GameObject* exitPanel = Dialog(kExitPanel, ui);

    // The same panel objects go to the return flags here and, in part, to the back key below; both
    // switch them directly, so neither may be given a copy.
    home->returnFlags.HomeScreen_Can = main;
    home->returnFlags.ModeSelect_Can = modes;
    home->returnFlags.PlayerList_Can = players;
    home->LevelSelect_Can = levels;
    // Coming back to level mode through the return flags ends in the same method as a press on
    // LEVELS, so both write the same keys and open the same panel.
    Ref<HomeScreenStandIn> owner = home;
    // BT_M_Mode_Online stays empty: the lobby that searches again comes with online play.
    home->returnFlags.BT_Tournament_Mode = [owner] {
        if (HomeScreenStandIn* h = owner.Get()) h->BT_Tournament_Mode();
    };
    // Index 0 must stay "Setting_Dialog": reordering kDialogPanels would put the sound controls
    // into another dialog.
    BuildSettingsDialog(*dialogs[0], *home);
    BuildPlayButtons(*main, *levels, *home);

    auto* back = GameObject::Create("BACK_PRESSED")->AddComponent<BACK_PRESSED>();
    back->Exit_Can = exitPanel;
    back->HomeScreen_Can = main;
    // Copied index by index, so the order of kDialogPanels carries over to the back key, and
    // All_Dialog_Obj needs room for all eight.
    for (size_t i = 0; i < dialogs.size(); ++i) back->All_Dialog_Obj[i] = dialogs[i];
}

}  // namespace

void RegisterHomeScene() {
    // Hands over the builder without calling it, so no object of the scene is made at this point.
    SceneManager::Register(SceneNames::HomeScreen, BuildHomeScene);
}
