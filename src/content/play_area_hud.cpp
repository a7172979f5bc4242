#include "content/play_area_hud.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "content/ui_building.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "flight/wind_script.h"
#include "level/lvl_mode_check.h"
#include "level/text_update_lbl.h"
#include "menus/all_buttons.h"
#include "menus/item_drag.h"
#include "platform/joystick.h"
#include "platform/object.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_press_release.h"
#include "platform/ui_rect.h"

namespace {

// ---- Interface layout (reference pixels of a 1280 x 720 canvas) ----

constexpr Vector2 kReferenceResolution{1280, 720};
constexpr Color kTextColour{1, 1, 1, 1};
constexpr Color kButtonColour{0.1f, 0.1f, 0.1f, 0.55f};
constexpr Color kLayoutPanelColour{0.f, 0.f, 0.f, 0.35f};
constexpr Color kHealthBackColour{0.2f, 0.2f, 0.2f, 0.8f};
constexpr Color kHealthFillColour{0.85f, 0.1f, 0.1f, 1};
constexpr Color kJoystickColour{1, 1, 1, 0.25f};
constexpr Color kKnobColour{1, 1, 1, 0.6f};
constexpr Vector2 kLabelSize{260, 50};
constexpr Vector2 kBigButtonSize{150, 150};
constexpr Vector2 kSmallButtonSize{90, 90};
constexpr Vector2 kIndicatorSize{40, 40};
constexpr Vector2 kHealthBarSize{300, 24};
constexpr Vector2 kJoystickSize{240, 240};
constexpr Vector2 kKnobSize{90, 90};
constexpr int kGaugeFontSize = 32;
constexpr int kLabelFontSize = 28;

// ---- Small builders ----

RectTransform& RectOf(GameObject* element) { return static_cast<RectTransform&>(element->transform()); }

Text* Label(const char* name, Transform* parent, Vector2 anchor, Vector2 position,
            int fontSize = kLabelFontSize) {
    auto* text = Element(name, parent, anchor, position, kLabelSize)->AddComponent<Text>();
    text->color = kTextColour;
    text->fontSize = fontSize;
    text->raycastTarget = false;
    return text;
}

// A label whose text follows one of the game's numbers, chosen by its name.
Text* LiveLabel(const char* name, Transform* parent, Vector2 anchor, Vector2 position) {
    Text* text = Label(name, parent, anchor, position);
    text->gameObject().AddComponent<TEXT_Update_LBL>();
    return text;
}

Image* Picture(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
               Color colour) {
    auto* image = Element(name, parent, anchor, position, size)->AddComponent<Image>();
    image->color = colour;
    image->raycastTarget = false;
    return image;
}

Button* MakeButton(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                   std::function<void()> onClick) {
    GameObject* element = Element(name, parent, anchor, position, size);
    element->AddComponent<Image>()->color = kButtonColour;
    auto* button = element->AddComponent<Button>();
    if (onClick) button->onClick.Subscribe(std::move(onClick));
    Text* caption = Label("Text", &element->transform(), {0.5f, 0.5f}, {0, 0});
    caption->alignment = TextAnchor::MiddleCenter;
    caption->text = name;
    return button;
}

}  // namespace

// ---- The interface ----

// Returns the in-play interface's root, which the level controller hides at a result.
Transform& BuildPlayInterface(Player_Camera& rig, FlyingKite& kite) {
    GameObject* root = GameObject::CreateWith("Playarea_Can", std::make_unique<RectTransform>());
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = kReferenceResolution;
    Transform* ui = &root->transform();

    // Gauges.
    rig.Distance_TXT = Label("Distance_TXT", ui, {0, 1}, {20, -20}, kGaugeFontSize);
    rig.Total_Cut_Value_TXT = Label("Total_Cut_Value_TXT", ui, {1, 1}, {-20, -20}, kGaugeFontSize);
    rig.SwipeUP_Speed_TXT = Label("SwipeUP_Speed_TXT", ui, {1, 0}, {-190, 330}, kGaugeFontSize);
    rig.SwipeDown_Speed_TXT = Label("SwipeDown_Speed_TXT", ui, {1, 0}, {-190, 40}, kGaugeFontSize);

    Image* healthBack = Picture("HealthBar", ui, {0.5f, 1}, {0, -20}, kHealthBarSize, kHealthBackColour);
    Image* healthFill = Picture("HealthFill", &healthBack->transform(), {0, 0.5f}, {0, 0}, kHealthBarSize,
                                kHealthFillColour);
    healthFill->filled = true;
    rig.HealthBar_Obj = &healthBack->gameObject();
    rig.HealthFillBar = healthFill;
    healthBack->gameObject().SetActive(false);

    const char* indicatorNames[] = {"Kite_Speed_Dhil", "Kite_Speed_Khech", "Kite_Speed_Idle"};
    const Color indicatorColours[] = {{0.2f, 0.8f, 0.2f, 1}, {0.9f, 0.5f, 0.1f, 1}, {0.7f, 0.7f, 0.7f, 1}};
    for (size_t i = 0; i < rig.Kite_Speed_Obj.size(); ++i) {
        Image* indicator = Picture(indicatorNames[i], ui, {1, 0}, {-200, 230}, kIndicatorSize, indicatorColours[i]);
        rig.Kite_Speed_Obj[i] = &indicator->gameObject();
    }

    // The wind reading with its arrow.
    Text* wind = Label("Wind_TXT", ui, {0, 1}, {20, -80});
    Image* arrow = Picture("Wind_Arrow", ui, {0, 1}, {290, -85}, kIndicatorSize, kTextColour);
    wind->gameObject().AddComponent<Wind_Script>()->Wind_Arrow = &arrow->gameObject();

    // Labels of the game's numbers, by object name.
    LiveLabel("LVL_NO_TXT", ui, {0.5f, 1}, {-300, -60});
    LiveLabel("ModeName_TXT", ui, {0.5f, 1}, {300, -60});
    LiveLabel("KiteCut_TXT", ui, {1, 1}, {-20, -70});
    LiveLabel("TotalCoin_TXT", ui, {1, 1}, {-20, -120});

    // The classic mode shows the best score; the level mode's clock, the objective dialog
    // and the results are the level controller's (BuildLevelController).
    GameObject* highScore = Element("Highscore_Obj", ui, {0, 1}, {20, -140}, kLabelSize);
    LiveLabel("HighScore_TXT", &highScore->transform(), {0, 0}, {0, 0});
    root->AddComponent<LVL_ModeCheck>()->Highscore_Obj = highScore;

    // Buttons. Handlers go through checked references: a button outliving the rig or
    // the kite does nothing.
    Ref<Player_Camera> rigRef = &rig;
    Ref<FlyingKite> kiteRef = &kite;
    auto onRig = [rigRef](void (Player_Camera::*handler)()) {
        return [rigRef, handler] {
            if (Player_Camera* r = rigRef.Get()) (r->*handler)();
        };
    };
    auto onKite = [kiteRef](void (FlyingKite::*handler)()) {
        return [kiteRef, handler] {
            if (FlyingKite* k = kiteRef.Get()) (k->*handler)();
        };
    };
    MakeButton("BT_Dhil", ui, {1, 0}, {-20, 200}, kBigButtonSize, onRig(&Player_Camera::BT_DHIL_Button));
    MakeButton("BT_Khech", ui, {1, 0}, {-20, 20}, kBigButtonSize, onRig(&Player_Camera::BT_KHECH_Button));
    MakeButton("BT_Reset", ui, {1, 1}, {-20, -180}, kSmallButtonSize, onRig(&Player_Camera::BT_RESET_Button));
    MakeButton("BT_Left_Thumka", ui, {0.5f, 0}, {-250, 20}, kSmallButtonSize, onKite(&FlyingKite::BT_LeftThumka));
    MakeButton("BT_Right_Thumka", ui, {0.5f, 0}, {-150, 20}, kSmallButtonSize, onKite(&FlyingKite::BT_RightThumka));
    MakeButton("BT_Up_Thumka", ui, {0.5f, 0}, {-50, 20}, kSmallButtonSize, onKite(&FlyingKite::BT_Up_Thumka));
    MakeButton("BT_Down_Thumka", ui, {0.5f, 0}, {50, 20}, kSmallButtonSize, onKite(&FlyingKite::BT_Down_Thumka));
    MakeButton("BT_Sthir", ui, {0.5f, 0}, {150, 20}, kSmallButtonSize, onKite(&FlyingKite::BT_Sthir));

    // The spin buttons act while held: press and release, not clicks.
    struct Spin {
        const char* name;
        float x;
        void (Player_Camera::*press)();
        void (Player_Camera::*release)();
    };
    const Spin spins[] = {
        {"BT_Rotate_Left", -250, &Player_Camera::EVE_Rotate_Left, &Player_Camera::EVE_Rotate_Left_STOP},
        {"BT_Rotate_Right", 250, &Player_Camera::EVE_Rotate_Right, &Player_Camera::EVE_Rotate_Right_STOP},
    };
    for (const Spin& spin : spins) {
        GameObject* button = Element(spin.name, ui, {0.5f, 0}, {spin.x, 130}, kSmallButtonSize);
        button->AddComponent<Image>()->color = kButtonColour;
        Label("Text", &button->transform(), {0.5f, 0.5f}, {0, 0})->text = spin.name;
        auto* relay = button->AddComponent<PressReleaseRelay>();
        relay->onPress = onRig(spin.press);
        relay->onRelease = onRig(spin.release);
    }

    // The joystick: the stick turns a plain object's roll, which the kite reads as its
    // tug angle. That object is a root of its own, so the rig's turning never adds to it.
    GameObject* direction = GameObject::Create("Joystick");
    GameObject* stickObject = Element("M_Joystic", ui, {0, 0}, {40, 40}, kJoystickSize);
    stickObject->AddComponent<Image>()->color = kJoystickColour;
    Image* knob = Picture("Knob", &stickObject->transform(), {0.5f, 0.5f}, {0, 0}, kKnobSize, kKnobColour);
    auto* stick = stickObject->AddComponent<Joystick>();
    stick->direction = direction;
    stick->handle = &RectOf(&knob->gameObject());
    stick->keyboardControl = true;
    rig.joystick = direction;
    rig.M_Joystic = stickObject;
    return *ui;
}

// The control layout editor: a hidden panel over the play interface with a draggable
// copy of each movable control, opened from the pause dialog. `AllButtons` sits on an
// object that is on from the start, so the saved layout is applied before play.
GameObject* BuildControlLayoutEditor(Transform& playCanvas) {
    GameObject* panel = Element("Control_POS_Change_Can", &playCanvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& rect = RectOf(panel);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    panel->AddComponent<Image>()->color = kLayoutPanelColour;
    panel->SetActive(false);
    return panel;
}

// Fills the editor with copies of the controls that exist (the pause button comes with
// the level controller, so this runs after it is built).
void FillControlLayoutEditor(GameObject& panel, Transform& playCanvas) {
    // Each movable control, by its place in ButtonId's order.
    const std::pair<ButtonId, const char*> controls[] = {
        {ButtonId::Dhil, "BT_Dhil"},           {ButtonId::Left, "BT_Rotate_Left"},
        {ButtonId::Right, "BT_Rotate_Right"},  {ButtonId::Khecho, "BT_Khech"},
        {ButtonId::Joystick, "M_Joystic"},     {ButtonId::Score, "Total_Cut_Value_TXT"},
        {ButtonId::Reset, "BT_Reset"},         {ButtonId::Pause, "BT_Pause"},
    };
    auto* keeper = GameObject::Create("AllButtons")->AddComponent<AllButtons>();
    for (const auto& [id, name] : controls) {
        Transform* control = playCanvas.Find(name);
        if (!control) continue;
        const RectTransform& original = static_cast<const RectTransform&>(*control);
        std::string copyName = std::string(name) + "_Layout";
        GameObject* copy = Element(copyName.c_str(), &panel.transform(), original.anchorMin(),
                                   original.anchoredPosition(), original.sizeDelta());
        RectOf(copy).SetPivot(original.pivot());
        copy->AddComponent<Image>()->color = kButtonColour;
        copy->AddComponent<ItemDrag>()->btId = id;
        keeper->allBt.push_back(copy);
        keeper->Gameplay_allBt.push_back(&control->gameObject());
    }
    Ref<GameObject> panelRef = &panel;
    Ref<AllButtons> keeperRef = keeper;
    MakeButton("BT_Layout_Reset", &panel.transform(), {0.5f, 1}, {-110, -20}, kSmallButtonSize, [keeperRef] {
        if (AllButtons* k = keeperRef.Get()) k->ResetPosition();
    });
    MakeButton("BT_Layout_Done", &panel.transform(), {0.5f, 1}, {110, -20}, kSmallButtonSize, [panelRef] {
        if (GameObject* p = panelRef.Get()) p->SetActive(false);
    });
}
