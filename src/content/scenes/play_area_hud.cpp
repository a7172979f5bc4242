#include "content/scenes/play_area_hud.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/stored_keys.h"
#include "content/art/art_icons.h"
#include "content/ui/ui_building.h"
#include "content/ui/ui_style.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "flight/wind_script.h"
#include "level/lvl_mode_check.h"
#include "level/text_update_lbl.h"
#include "menus/all_buttons.h"
#include "menus/item_drag.h"
#include "platform/joystick.h"
#include "platform/object.h"
#include "platform/stored_settings.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_press_release.h"
#include "platform/ui_rect.h"

namespace {

// ---- Interface layout (reference pixels of a 1280 x 720 canvas) ----
// Top left: string length, wind, best score; top centre: level, clock (the level
// controller's), theme; top right: score, cuts and coins beside the pause and reset
// buttons; bottom: the joystick, the tug row with the spin buttons over its ends, and
// the two big string buttons at the right.

constexpr Vector2 kReferenceResolution{1280, 720};
constexpr int kLayoutEditorSortingOrder = 20;  // over the level controller's dialogs
constexpr Color kLayoutPanelColour{0.02f, 0.01f, 0.08f, 0.72f};
// A copy in the layout editor: a pale ghost of its control.
constexpr Color kLayoutCopyColour{0.85f, 0.88f, 1.f, 0.80f};
constexpr Color kLayoutCopyIconColour{0.10f, 0.06f, 0.20f, 1};
constexpr Color kHealthFillColour{0.92f, 0.16f, 0.16f, 1};
constexpr Color kDhilColour{1.f, 0.50f, 0.08f, 0.95f};     // saffron: string out
constexpr Color kKhechColour{0.06f, 0.52f, 0.66f, 0.95f};  // peacock: string in
constexpr Color kHudFace{0.10f, 0.06f, 0.20f, 0.62f};      // the smaller controls over the sky
constexpr Color kSpeedColours[] = {
    {0.20f, 0.70f, 0.25f, 1}, {1.f, 0.50f, 0.08f, 1}, {0.55f, 0.55f, 0.62f, 1}};

constexpr Vector2 kBigButtonSize{150, 150};
constexpr Vector2 kSmallButtonSize{84, 84};
constexpr Vector2 kTugButtonSize{80, 80};
constexpr float kTugSpacing = 96.f;
constexpr Vector2 kStringIconSize{60, 60};
constexpr Vector2 kIndicatorSize{44, 44};
constexpr Vector2 kSpeedGaugeSize{90, 40};
constexpr Vector2 kCutGaugeSize{170, 60};  // room for its kite and a count such as 10/15
constexpr Vector2 kHealthBarSize{300, 26};
constexpr Vector2 kJoystickSize{240, 240};
constexpr Vector2 kKnobSize{96, 96};
constexpr Vector2 kSideIconSize{40, 40};
constexpr int kBigCaptionFontSize = 34;
constexpr int kGaugeFontSize = 34;
constexpr int kSmallGaugeFontSize = 24;

// ---- Small builders ----

RectTransform& RectOf(GameObject* element) {
    return static_cast<RectTransform&>(element->transform());
}

// A number over the sky: centred on its own dark pill so it reads on clouds and sun alike.
// The pill sits on the label's own object, so it moves with it in the layout editor.
Text* Gauge(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
            int fontSize) {
    GameObject* element = Element(name, parent, anchor, position, size);
    auto* pill = element->AddComponent<Image>();
    pill->sprite = UiStyle::ButtonFace();
    pill->color = UiStyle::kPill;
    pill->raycastTarget = false;
    auto* text = element->AddComponent<Text>();
    text->color = UiStyle::kText;
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    return text;
}

// A picture saying what a gauge's number counts, a child of the gauge so it moves with it
// in the layout editor: just left of the pill, or inside it at its left end.
void GaugeIcon(Text& gauge, const char* name, SpriteRef icon, bool inside) {
    RectTransform& rect = RectOf(&gauge.gameObject());
    const float side = std::min(rect.sizeDelta().y - 12.f, kSideIconSize.y);
    UiStyle::Picture(name, &rect, {0, 0.5f}, {inside ? 10.f : -side - 6.f, 0}, {side, side}, std::move(icon));
}

// A gauge whose text follows one of the game's numbers, chosen by its name.
Text* LiveGauge(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                int fontSize = kSmallGaugeFontSize) {
    Text* text = Gauge(name, parent, anchor, position, size, fontSize);
    text->gameObject().AddComponent<TEXT_Update_LBL>();
    return text;
}

// A round glossy control with a white icon.
GameObject* RoundControl(const char* name, Transform* parent, Vector2 anchor, Vector2 position,
                         Vector2 size, SpriteRef icon, Color face) {
    GameObject* element = Element(name, parent, anchor, position, size);
    auto* image = element->AddComponent<Image>();
    image->sprite = UiStyle::RoundFace();
    image->color = face;
    UiStyle::Picture("Icon", &element->transform(), {0.5f, 0.5f}, {0, 2}, size * 0.58f,
                     std::move(icon));
    return element;
}

Button* IconButton(const char* name, Transform* parent, Vector2 anchor, Vector2 position,
                   Vector2 size, SpriteRef icon, std::function<void()> onClick,
                   Color face = kHudFace) {
    auto* button = RoundControl(name, parent, anchor, position, size, std::move(icon), face)
                       ->AddComponent<Button>();
    if (onClick) button->onClick.Subscribe(std::move(onClick));
    return button;
}

// A big string button: its word over an arrow that says which way the string goes.
Button* StringButton(const char* name, Transform* parent, Vector2 position, const char* caption,
                     SpriteRef icon, Color face, std::function<void()> onClick) {
    GameObject* element = Element(name, parent, {1, 0}, position, kBigButtonSize);
    auto* image = element->AddComponent<Image>();
    image->sprite = UiStyle::RoundFace();
    image->color = face;
    auto* button = element->AddComponent<Button>();
    button->onClick.Subscribe(std::move(onClick));
    UiStyle::Label("Text", &element->transform(), {0.5f, 0.5f}, {0, 26}, {kBigButtonSize.x, 50},
                   caption, kBigCaptionFontSize);
    UiStyle::Picture("Icon", &element->transform(), {0.5f, 0.5f}, {0, -26}, kStringIconSize,
                     std::move(icon));
    return button;
}

// ---- The interface, a part at a time ----

// The string length, the cut count and the two swipe speeds, and the health bar, hidden.
// Every number says what it counts: the cut count carries a kite, each speed the arrow of
// its string button.
void BuildGauges(Player_Camera& rig, Transform* ui) {
    rig.Distance_TXT = Gauge("Distance_TXT", ui, {0, 1}, {20, -20}, {200, 60}, kGaugeFontSize);
    rig.Total_Cut_Value_TXT =
        Gauge("Total_Cut_Value_TXT", ui, {1, 1}, {-116, -20}, kCutGaugeSize, kGaugeFontSize);
    // Inside its pill: the theme's flag sits just left of it.
    GaugeIcon(*rig.Total_Cut_Value_TXT, "KiteCut_Icon", ArtIcons::KiteLifeOn(), true);
    rig.SwipeUP_Speed_TXT =
        Gauge("SwipeUP_Speed_TXT", ui, {1, 0}, {-176, 305}, kSpeedGaugeSize, kSmallGaugeFontSize);
    GaugeIcon(*rig.SwipeUP_Speed_TXT, "Speed_Icon", ArtIcons::LetOut(), false);
    rig.SwipeDown_Speed_TXT =
        Gauge("SwipeDown_Speed_TXT", ui, {1, 0}, {-176, 40}, kSpeedGaugeSize, kSmallGaugeFontSize);
    GaugeIcon(*rig.SwipeDown_Speed_TXT, "Speed_Icon", ArtIcons::PullIn(), false);

    Image* healthBack = UiStyle::Picture("HealthBar", ui, {0.5f, 1}, {0, -92}, kHealthBarSize,
                                         UiStyle::ButtonFace(), UiStyle::kTrack);
    Image* healthFill = UiStyle::Picture("HealthFill", &healthBack->transform(), {0, 0.5f}, {0, 0},
                                         kHealthBarSize, UiStyle::ButtonFace(), kHealthFillColour);
    healthFill->filled = true;
    rig.HealthBar_Obj = &healthBack->gameObject();
    rig.HealthFillBar = healthFill;
    healthBack->gameObject().SetActive(false);
}

// Which of let-out, pull and idle the kite is doing: a small badge beside DHIL.
void BuildSpeedIndicators(Player_Camera& rig, Transform* ui) {
    const char* indicatorNames[] = {"Kite_Speed_Dhil", "Kite_Speed_Khech", "Kite_Speed_Idle"};
    const SpriteRef indicatorIcons[] = {ArtIcons::LetOut(), ArtIcons::PullIn(), ArtIcons::Steady()};
    for (size_t i = 0; i < rig.Kite_Speed_Obj.size(); ++i) {
        GameObject* indicator = RoundControl(indicatorNames[i], ui, {1, 0}, {-176, 255},
                                             kIndicatorSize, indicatorIcons[i], kSpeedColours[i]);
        rig.Kite_Speed_Obj[i] = indicator;
    }
}

// The wind reading with its arrow.
void BuildWindGauge(Transform* ui) {
    Text* wind = Gauge("Wind_TXT", ui, {0, 1}, {20, -88}, {200, 44}, kSmallGaugeFontSize);
    Image* arrow = UiStyle::Picture("Wind_Arrow", ui, {0, 1}, {228, -90}, kSideIconSize,
                                    ArtIcons::ArrowRight());
    wind->gameObject().AddComponent<Wind_Script>()->Wind_Arrow = &arrow->gameObject();
}

// Labels of the game's numbers, by object name.
void BuildNumberLabels(Transform* ui) {
    LiveGauge("LVL_NO_TXT", ui, {0.5f, 1}, {-230, -26}, {200, 48});
    LiveGauge("ModeName_TXT", ui, {0.5f, 1}, {190, -26}, {180, 48});
    const int theme = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT);
    UiStyle::Picture("ModeName_Flag", ui, {0.5f, 1}, {313, -32}, {54, 36}, ArtIcons::Flag(theme));
    // The cut count is the rig's gauge alone: a second copy of it would only repeat it.
    LiveGauge("TotalCoin_TXT", ui, {1, 1}, {-116, -90}, {130, 44});
    UiStyle::Picture("TotalCoin_Icon", ui, {1, 1}, {-252, -92}, kSideIconSize, ArtIcons::Coin());
}

// The classic mode shows the best score; the level mode's clock, the objective dialog and
// the results are the level controller's (BuildLevelController).
void BuildHighScore(GameObject& root, Transform* ui) {
    GameObject* highScore = Element("Highscore_Obj", ui, {0, 1}, {20, -144}, {200, 44});
    auto* highScorePill = highScore->AddComponent<Image>();
    highScorePill->sprite = UiStyle::ButtonFace();
    highScorePill->color = UiStyle::kPill;
    highScorePill->raycastTarget = false;
    UiStyle::Picture("HighScore_Icon", &highScore->transform(), {0, 0.5f}, {8, 0}, {34, 34},
                     ArtIcons::Trophy());
    Text* best = UiStyle::Label("HighScore_TXT", &highScore->transform(), {0, 0}, {0, 0}, {0, 0},
                                "", kSmallGaugeFontSize);
    RectOf(&best->gameObject()).SetAnchors({0, 0}, {1, 1});
    RectOf(&best->gameObject()).SetOffsetMin({44, 0});
    RectOf(&best->gameObject()).SetOffsetMax({-8, 0});
    best->gameObject().AddComponent<TEXT_Update_LBL>();
    root.AddComponent<LVL_ModeCheck>()->Highscore_Obj = highScore;
}

// Buttons go through checked references from here on: a button outliving the rig or the
// kite does nothing.

void BuildStringButtons(Player_Camera& rig, Transform* ui) {
    Ref<Player_Camera> rigRef = &rig;
    StringButton("BT_Dhil", ui, {-20, 200}, "DHIL", ArtIcons::LetOut(), kDhilColour,
                 CallOn(rigRef, &Player_Camera::BT_DHIL_Button));
    StringButton("BT_Khech", ui, {-20, 20}, "KHECH", ArtIcons::PullIn(), kKhechColour,
                 CallOn(rigRef, &Player_Camera::BT_KHECH_Button));
    IconButton("BT_Reset", ui, {1, 1}, {-20, -120}, kSmallButtonSize, ArtIcons::Restart(),
               CallOn(rigRef, &Player_Camera::BT_RESET_Button));
}

// The tug row reads as the directions it gives: left, up, steady, down, right.
void BuildTugRow(Player_Camera& rig, FlyingKite& kite, Transform* ui) {
    struct Tug {
        const char* name;
        float slot;
        SpriteRef icon;
        void (FlyingKite::*handler)();
    };
    const Tug tugs[] = {
        {"BT_Left_Thumka", -2, ArtIcons::ArrowLeft(), &FlyingKite::BT_LeftThumka},
        {"BT_Up_Thumka", -1, ArtIcons::ArrowUp(), &FlyingKite::BT_Up_Thumka},
        {"BT_Sthir", 0, ArtIcons::Steady(), &FlyingKite::BT_Sthir},
        {"BT_Down_Thumka", 1, ArtIcons::ArrowDown(), &FlyingKite::BT_Down_Thumka},
        {"BT_Right_Thumka", 2, ArtIcons::ArrowRight(), &FlyingKite::BT_RightThumka},
    };
    // The online match swaps in its networked kite: a tug then goes to the rig's kite.
    Ref<FlyingKite> kiteRef = &kite;
    Ref<Player_Camera> rigRef = &rig;
    for (const Tug& tug : tugs)
        IconButton(tug.name, ui, {0.5f, 0}, {tug.slot * kTugSpacing, 20}, kTugButtonSize, tug.icon,
                   [kiteRef, rigRef, handler = tug.handler] {
                       FlyingKite* target = kiteRef.Get();
                       if (!target)
                           if (Player_Camera* rig = rigRef.Get())
                               if (Transform* look = rig->LookObj.Get()) target = look->GetComponent<FlyingKite>();
                       if (target) (target->*handler)();
                   });
}

// The spin buttons act while held: press and release, not clicks.
void BuildSpinButtons(Player_Camera& rig, Transform* ui) {
    struct Spin {
        const char* name;
        float x;
        SpriteRef icon;
        void (Player_Camera::*press)();
        void (Player_Camera::*release)();
    };
    const Spin spins[] = {
        {"BT_Rotate_Left", -250, ArtIcons::SpinLeft(), &Player_Camera::EVE_Rotate_Left,
         &Player_Camera::EVE_Rotate_Left_STOP},
        {"BT_Rotate_Right", 250, ArtIcons::SpinRight(), &Player_Camera::EVE_Rotate_Right,
         &Player_Camera::EVE_Rotate_Right_STOP},
    };
    Ref<Player_Camera> rigRef = &rig;
    for (const Spin& spin : spins) {
        GameObject* button = RoundControl(spin.name, ui, {0.5f, 0}, {spin.x, 130}, kSmallButtonSize,
                                          spin.icon, kHudFace);
        auto* relay = button->AddComponent<PressReleaseRelay>();
        relay->onPress = CallOn(rigRef, spin.press);
        relay->onRelease = CallOn(rigRef, spin.release);
    }
}

// The joystick: the stick turns a plain object's roll, which the kite reads as its tug
// angle. That object is a root of its own, so the rig's turning never adds to it.
void BuildJoystick(Player_Camera& rig, Transform* ui) {
    GameObject* direction = GameObject::Create("Joystick");
    GameObject* stickObject = Element("M_Joystic", ui, {0, 0}, {40, 40}, kJoystickSize);
    auto* ring = stickObject->AddComponent<Image>();
    ring->sprite = ArtIcons::JoystickRing();
    Image* knob = UiStyle::Picture("Knob", &stickObject->transform(), {0.5f, 0.5f}, {0, 0},
                                   kKnobSize, ArtIcons::JoystickKnob());
    auto* stick = stickObject->AddComponent<Joystick>();
    stick->direction = direction;
    stick->handle = &RectOf(&knob->gameObject());
    stick->keyboardControl = true;
    rig.joystick = direction;
    rig.M_Joystic = stickObject;
}

}  // namespace

// Returns the in-play interface's root, which the level controller hides at a result.
Transform& BuildPlayInterface(Player_Camera& rig, FlyingKite& kite) {
    GameObject* root = GameObject::CreateWith("Playarea_Can", std::make_unique<RectTransform>());
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = kReferenceResolution;
    Transform* ui = &root->transform();

    BuildGauges(rig, ui);
    BuildSpeedIndicators(rig, ui);
    BuildWindGauge(ui);
    BuildNumberLabels(ui);
    BuildHighScore(*root, ui);
    BuildStringButtons(rig, ui);
    BuildTugRow(rig, kite, ui);
    BuildSpinButtons(rig, ui);
    BuildJoystick(rig, ui);
    return *ui;
}

// The control layout editor: a hidden panel over the play interface and its dialogs with
// a draggable copy of each movable control, opened from the pause dialog. `AllButtons` sits on an
// object that is on from the start, so the saved layout is applied before play.
GameObject* BuildControlLayoutEditor(Transform& playCanvas) {
    // A canvas of its own over the dialogs, so the pause dialog it is opened from does not
    // cover the copies; laid out like the play canvas, so a copy sits on its control.
    GameObject* panel =
        GameObject::CreateWith("Control_POS_Change_Can", std::make_unique<RectTransform>());
    auto* canvas = panel->AddComponent<Canvas>();
    const Canvas* play = playCanvas.gameObject().GetComponent<Canvas>();
    canvas->referenceResolution = play ? play->referenceResolution : kReferenceResolution;
    canvas->sortingOrder = kLayoutEditorSortingOrder;
    panel->AddComponent<Image>()->color = kLayoutPanelColour;
    UiStyle::Label("Layout_Hint", &panel->transform(), {0.5f, 1}, {0, -100}, {800, 40},
                   "Drag the controls where your thumbs like them", 26, TextAnchor::MiddleCenter,
                   UiStyle::kTitle);
    panel->SetActive(false);
    return panel;
}

// Fills the editor with copies of the controls that exist (the pause button comes with
// the level controller, so this runs after it is built).
void FillControlLayoutEditor(GameObject& panel, Transform& playCanvas) {
    // Each movable control, by its place in ButtonId's order.
    const std::pair<ButtonId, const char*> controls[] = {
        {ButtonId::Dhil, "BT_Dhil"},          {ButtonId::Left, "BT_Rotate_Left"},
        {ButtonId::Right, "BT_Rotate_Right"}, {ButtonId::Khecho, "BT_Khech"},
        {ButtonId::Joystick, "M_Joystic"},    {ButtonId::Score, "Total_Cut_Value_TXT"},
        {ButtonId::Reset, "BT_Reset"},        {ButtonId::Pause, "BT_Pause"},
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
        // The copy looks like a ghost of its control: the same face, its icon or caption.
        auto* face = copy->AddComponent<Image>();
        const Image* look = control->gameObject().GetComponent<Image>();
        face->sprite = look && look->sprite ? look->sprite : UiStyle::ButtonFace();
        face->color = kLayoutCopyColour;
        if (Transform* icon = control->Find("Icon"))
            if (const Image* picture = icon->gameObject().GetComponent<Image>()) {
                const auto& from = static_cast<const RectTransform&>(*icon);
                UiStyle::Picture("Icon", &copy->transform(), from.anchorMin(),
                                 from.anchoredPosition(), from.sizeDelta(), picture->sprite,
                                 kLayoutCopyIconColour);
            }
        // A caption child, or the control's own text (a gauge), shown the same way.
        Transform* caption = control->Find("Text");
        if (!caption && control->gameObject().GetComponent<Text>()) caption = control;
        if (const Text* words = caption ? caption->gameObject().GetComponent<Text>() : nullptr) {
            const auto& from = static_cast<const RectTransform&>(*caption);
            bool own = caption == control;
            UiStyle::Label("Text", &copy->transform(), own ? Vector2{0, 0} : from.anchorMin(),
                           own ? Vector2{0, 0} : from.anchoredPosition(), from.sizeDelta(),
                           words->text, words->fontSize, words->alignment, kLayoutCopyIconColour);
        }
        copy->AddComponent<ItemDrag>()->btId = id;
        keeper->allBt.push_back(copy);
        keeper->Gameplay_allBt.push_back(&control->gameObject());
    }
    Ref<GameObject> panelRef = &panel;
    Ref<AllButtons> keeperRef = keeper;
    UiStyle::CaptionButton(
        "BT_Layout_Reset", &panel.transform(), {0.5f, 1}, {-200, -20}, {180, 64}, "RESET",
        [keeperRef] {
            if (AllButtons* k = keeperRef.Get()) k->ResetPosition();
        },
        UiStyle::kButtonCalm);
    UiStyle::CaptionButton(
        "BT_Layout_Done", &panel.transform(), {0.5f, 1}, {20, -20}, {180, 64}, "DONE",
        [panelRef] {
            if (GameObject* p = panelRef.Get()) p->SetActive(false);
        },
        UiStyle::kButtonGood);
}
