#include "content/play_area_scene.h"

#include <functional>
#include <memory>
#include <vector>

#include "ai/ai_flying_kite.h"
#include "ai/kite_spawner.h"
#include "content/ai_kite_template.h"
#include "content/persistent_objects.h"
#include "content/play_area_dialogs.h"
#include "content/play_area_materials.h"
#include "content/play_area_sound.h"
#include "content/ui_building.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "flight/random_tail_display.h"
#include "flight/rotation_kite.h"
#include "flight/rotation_kite_loop.h"
#include "flight/texture_change.h"
#include "flight/wind_script.h"
#include "level/lvl_mode_check.h"
#include "level/text_update_lbl.h"
#include "menus/all_buttons.h"
#include "menus/item_drag.h"
#include "platform/animation.h"
#include "platform/joystick.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui_controls.h"
#include "platform/ui_events.h"
#include "platform/ui_graphic.h"
#include "platform/ui_press_release.h"
#include "platform/ui_rect.h"

namespace {

using namespace PlayAreaLayout;

constexpr int kThemeIndia = 1;
constexpr int kThemePakistan = 2;

// ---- World layout ----

constexpr Vector3 kReelLocalPosition{0.3f, -0.4f, 0.6f};  // in the rig's axes, by the player's hands
constexpr Vector3 kReelSize{0.25f, 0.25f, 0.25f};
constexpr Vector3 kRooftopCentre{0, (kRooftopTopHeight + kGroundTopHeight) * 0.5f, -6};
constexpr Vector3 kRooftopSize{12, kRooftopTopHeight - kGroundTopHeight, 12};
constexpr Vector3 kGroundSize{3000.f, 1.f, 3000.f};  // reaches past where cut kites are removed
constexpr Vector3 kSparkPosition{0, 12, 60};
constexpr float kSpawnerRooftopSizeUnits = 8.f;

// The kite model is drawn at a tenth of its mesh size, so the tail attachment points
// (given in the model's units) hang the tail just under the kite's lower tip.
constexpr float kKiteModelScale = 0.1f;
constexpr float kKiteMeshWidth = 10.f;
constexpr float kKiteMeshHeight = 12.f;
constexpr Vector3 kKiteColliderSize{1.f, 1.2f, 0.1f};
constexpr Vector2 kTailMeshSize{1.5f, 30.f};
constexpr int kTailVariantCount = 3;
constexpr float kAnimatedKitePulseScale = 1.08f;
constexpr float kAnimatedKitePulseSeconds = 0.6f;

// Chosen: four alternative set-ups of three to five AI fliers on rooftops of low and
// tall houses in front of the player, 25 to 70 units out and within 40 degrees of
// straight ahead as seen from the rig. An AI kite stays level with its flier sideways
// and flies out along +Z, so each AI string rises from a roof up and away through the
// middle of the sky, near enough that a string let out to its limit reaches across it.
// Theme 2 flies the mirror image.
struct Setup {
    int count;
    std::array<Vector3, kMaxSpawnersPerSetup> spawners;
};
constexpr std::array<Setup, kSetupCount> kSetups{{
    {3, {{{-30, 8, 35}, {25, 3, 40}, {-5, 14, 60}}}},
    {4, {{{-40, 4, 45}, {-15, 12, 30}, {15, 2, 50}, {38, 10, 55}}}},
    {3, {{{-22, 2, 25}, {30, 16, 35}, {8, 6, 70}}}},
    {5, {{{-45, 10, 60}, {-25, 3, 30}, {0, 18, 50}, {22, 6, 28}, {42, 12, 60}}}},
}};

struct Palette {
    Color sky;
    Color rooftop;
    Color ground;
};
constexpr Palette kIndiaPalette{{0.55f, 0.75f, 0.95f, 1}, {0.80f, 0.62f, 0.45f, 1}, {0.45f, 0.40f, 0.33f, 1}};
constexpr Palette kPakistanPalette{{0.60f, 0.80f, 0.90f, 1}, {0.75f, 0.72f, 0.62f, 1}, {0.35f, 0.42f, 0.30f, 1}};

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

RectTransform& Rect(GameObject* element) { return static_cast<RectTransform&>(element->transform()); }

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

GameObject* Block(const char* name, Transform* parent, Vector3 centre, Vector3 size, Color colour) {
    GameObject* block = GameObject::Create(name, parent);
    block->transform().SetPosition(centre);
    auto* renderer = block->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Box(size);
    renderer->SetMaterial(Material::Create(ShaderKind::Lit, name, colour));
    return block;
}

// ---- Kite looks ----

// Tail variants under a tail selector; the selector shows one of them.
RandomTail_Display* AddTail(Transform& model, bool aiTail) {
    GameObject* tail = GameObject::Create("Tail", &model);
    auto* selector = tail->AddComponent<RandomTail_Display>();
    selector->AI_Trail = aiTail;
    const Color colours[kTailVariantCount] = {{0.95f, 0.2f, 0.2f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.95f, 0.85f, 0.2f, 1}};
    for (int i = 0; i < kTailVariantCount; ++i) {
        std::string name = "Tail_" + std::to_string(i + 1);
        GameObject* variant = GameObject::Create(name, &tail->transform());
        // The tail's top sits on the attachment point.
        variant->transform().SetLocalPosition({0, -kTailMeshSize.y * 0.5f, 0});
        auto* renderer = variant->AddComponent<MeshRenderer>();
        renderer->mesh = Mesh::Quad(kTailMeshSize.x, kTailMeshSize.y);
        renderer->SetMaterial(Material::Create(ShaderKind::Unlit, name.c_str(), colours[i]));
        selector->All_Tail_Obj.push_back(variant);
    }
    return selector;
}

// The animated variant of mode-1 kite 10: a slightly larger diamond that pulses.
GameObject* AddAnimatedKite(Transform& model) {
    GameObject* variant = GameObject::Create("India_Kite_10_Anim", &model);
    auto* renderer = variant->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Diamond(kKiteMeshWidth, kKiteMeshHeight);
    renderer->SetMaterial(Material::Create(ShaderKind::Lit, "Kite_M1_10_Anim", {1.f, 0.84f, 0.2f, 1}));
    auto* animation = variant->AddComponent<Animation>();
    AnimationClip pulse;
    pulse.lengthSeconds = kAnimatedKitePulseSeconds;
    pulse.loop = true;
    pulse.scale = {{0.f, Vectors::one},
                   {kAnimatedKitePulseSeconds * 0.5f, Vectors::one * kAnimatedKitePulseScale},
                   {kAnimatedKitePulseSeconds, Vectors::one}};
    animation->AddClip("Kite_10_Shine", pulse);
    animation->playAutomatically = "Kite_10_Shine";
    variant->SetActive(false);
    return variant;
}

// ---- The player's kite and camera rig ----

GameObject* BuildPlayerKite() {
    GameObject* kite = GameObject::Create("Kite");
    // Chosen: the player's side is both the kite and the string volume on the rig's
    // LinePoint1, so the kite itself crossing an AI string also starts a fight; the
    // kite is made first, so the result camera's search for this tag finds the kite.
    kite->tag = "Player";
    kite->AddComponent<FlyingKite>();
    kite->AddComponent<Rotation_Kite>();
    auto* body = kite->AddComponent<Rigidbody>();
    body->useGravity = false;
    kite->AddComponent<BoxCollider>()->size = kKiteColliderSize;
    GameObject::Create("LinePoint2", &kite->transform());

    GameObject* model = GameObject::Create("KiteModel", &kite->transform());
    model->transform().SetLocalScale(Vectors::one * kKiteModelScale);
    model->AddComponent<Rotation_Kite_Loop>();
    auto* renderer = model->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Diamond(kKiteMeshWidth, kKiteMeshHeight);
    MaterialList india = PlayAreaMaterials::Kites(kThemeIndia);
    renderer->SetMaterial(india.front());
    auto* looks = model->AddComponent<Texture_Change>();
    looks->Player_Kite = true;
    looks->New_Matirial = std::move(india);
    looks->New_Matirial_Mode2 = PlayAreaMaterials::Kites(kThemePakistan);
    looks->India_Kite_10_Anim = AddAnimatedKite(model->transform());
    AddTail(model->transform(), false);
    return kite;
}

Player_Camera* BuildRig(const Palette& palette) {
    GameObject* rigObject = GameObject::Create("Player_Camera");
    rigObject->tag = "MainCamera";
    rigObject->transform().SetPosition(kRigPosition);
    rigObject->transform().LookAt(Vector3{0, 0, 0});
    auto* camera = rigObject->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = palette.sky;
    auto* rig = rigObject->AddComponent<Player_Camera>();

    // The string's start, carrying the volume the rig stretches along the string. A
    // trigger: it reports crossings and pushes nothing. Tagged for the AI strings'
    // cut detectors.
    GameObject* start = GameObject::Create("LinePoint1", &rigObject->transform());
    start->tag = "Player";
    start->transform().SetLocalPosition(kReelLocalPosition);
    auto* volume = start->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {0, 0, 0};
    rig->LinePoint1 = &start->transform();

    GameObject* reel = GameObject::Create("Firki", &rigObject->transform());
    reel->transform().SetLocalPosition(kReelLocalPosition);
    auto* reelModel = reel->AddComponent<MeshRenderer>();
    reelModel->mesh = Mesh::Box(kReelSize);
    MaterialList reels = PlayAreaMaterials::Reels();
    reelModel->SetMaterial(reels.front());
    auto* reelLooks = reel->AddComponent<Texture_Change>();
    reelLooks->Reel = true;
    reelLooks->New_Matirial = std::move(reels);
    rig->Firki_Obj = reel;
    return rig;
}

// ---- The interface ----

// Returns the in-play interface's root, which the level controller hides at a result.
Transform& BuildInterface(Player_Camera& rig, FlyingKite& kite) {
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
    stick->handle = &Rect(&knob->gameObject());
    stick->keyboardControl = true;
    rig.joystick = direction;
    rig.M_Joystic = stickObject;
    return *ui;
}

// ---- AI kites ----

// The AI template, dressed from the play scenes' material lists: the kite wears a kite
// of the other family with a tail, each flier one of the clothes.
GameObject* BuildDressedAiKiteRig() {
    GameObject* rig = Templates::Instantiate(kAiKiteTemplate);
    if (!rig) return nullptr;
    AI_FlyingKite* kite = rig->GetComponentInChildren<AI_FlyingKite>(true);
    if (!kite) return rig;

    GameObject& kiteObject = kite->gameObject();
    if (kiteObject.GetComponent<MeshRenderer>() && !kiteObject.GetComponent<Texture_Change>()) {
        auto* looks = kiteObject.AddComponent<Texture_Change>();
        looks->AI_Kite = true;
        looks->New_Matirial = PlayAreaMaterials::Kites(kThemeIndia);
        looks->New_Matirial_Mode2 = PlayAreaMaterials::Kites(kThemePakistan);
        GameObject* mount = GameObject::Create("TailMount", &kiteObject.transform());
        mount->transform().SetLocalScale(Vectors::one * kKiteModelScale);
        looks->AI_Trail_Script = AddTail(mount->transform(), true);
    }
    MaterialList clothes = PlayAreaMaterials::FlierClothes();
    for (const Ref<GameObject>& flier : kite->ALL_Character_Obj) {
        if (!flier || !flier->GetComponent<MeshRenderer>() || flier->GetComponent<Texture_Change>()) continue;
        auto* looks = flier->AddComponent<Texture_Change>();
        looks->AI_Character = true;
        looks->New_Matirial = clothes;
    }
    return rig;
}

// The alternative AI set-ups, all switched off: the level controller switches one on.
std::vector<Ref<GameObject>> BuildSetups(int theme, const Palette& palette) {
    const float mirror = theme == kThemePakistan ? -1.f : 1.f;
    // The set-ups hang under one holder that stays on, so each can be found by name.
    GameObject* holder = GameObject::Create(kSetupHolderName);
    std::vector<Ref<GameObject>> setups;
    for (int s = 0; s < kSetupCount; ++s) {
        GameObject* setup = GameObject::Create(SetupName(s), &holder->transform());
        const Setup& layout = kSetups[size_t(s)];
        for (int i = 0; i < layout.count; ++i) {
            Vector3 place = layout.spawners[size_t(i)];
            place.x *= mirror;
            std::string name = "Kite_Spawner_" + std::to_string(i + 1);
            GameObject* spawnerObject = GameObject::Create(name, &setup->transform());
            spawnerObject->transform().SetPosition(place);
            spawnerObject->AddComponent<Kite_Spawner>()->Kite_Prefeb = kPlayAreaAiKiteTemplate;
            float height = place.y - kGroundTopHeight;
            Block("Rooftop", &spawnerObject->transform(), place - Vector3{0, height * 0.5f, 0},
                  {kSpawnerRooftopSizeUnits, height, kSpawnerRooftopSizeUnits}, palette.rooftop);
        }
        setup->SetActive(false);
        setups.push_back(setup);
    }
    return setups;
}

// ---- The scene ----

// The control layout editor: a hidden panel over the play interface with a draggable
// copy of each movable control, opened from the pause dialog. `AllButtons` sits on an
// object that is on from the start, so the saved layout is applied before play.
GameObject* BuildControlLayoutEditor(Transform& playCanvas) {
    GameObject* panel = Element("Control_POS_Change_Can", &playCanvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& rect = Rect(panel);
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
        Rect(copy).SetPivot(original.pivot());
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

void BuildPlayArea(int theme) {
    const Palette& palette = theme == kThemePakistan ? kPakistanPalette : kIndiaPalette;

    // The launch point is the world origin, where the kite is reset to; the player
    // stands behind and below it on a rooftop, above a street far below the cone.
    Block("Rooftop", nullptr, kRooftopCentre, kRooftopSize, palette.rooftop);
    GameObject* ground = Block("Ground", nullptr, {0, kGroundTopHeight - kGroundSize.y * 0.5f, 0},
                               kGroundSize, palette.ground);
    ground->tag = "Ground";
    ground->AddComponent<BoxCollider>()->size = kGroundSize;

    // The kite before the rig, so that it is the first object tagged "Player".
    GameObject* kiteObject = BuildPlayerKite();
    Player_Camera* rig = BuildRig(palette);
    rig->LookObj = &kiteObject->transform();
    rig->LinePoint2 = kiteObject->transform().Find("LinePoint2");

    GameObject* spark = GameObject::Create("SparkParticle");
    spark->transform().SetPosition(kSparkPosition);
    auto* sparks = spark->AddComponent<ParticleSystem>();
    sparks->startLifetimeSeconds = 0.4f;
    sparks->startSpeed = 3.f;
    sparks->startSize = 0.3f;
    sparks->emissionRate = 60.f;
    sparks->startColor = {1.f, 0.85f, 0.3f, 1};
    sparks->shapeAngleDegrees = 180.f;
    sparks->material = Material::Create(ShaderKind::UnlitSprite, "Spark", {1, 1, 1, 1});
    spark->SetActive(false);
    rig->SparkParticle = spark;

    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Transform& playCanvas = BuildInterface(*rig, *kiteObject->GetComponent<FlyingKite>());
    LevelControllerParts parts;
    parts.aiSetups = BuildSetups(theme, palette);
    parts.playerKite = &kiteObject->transform();
    GameObject* layoutEditor = BuildControlLayoutEditor(playCanvas);
    parts.controlLayoutEditor = layoutEditor;
    BuildLevelController(playCanvas, parts);
    FillControlLayoutEditor(*layoutEditor, playCanvas);
    EnsurePersistentObjects();
}

}  // namespace

std::string PlayAreaLayout::SetupName(int index) {
    return "QuickMode_LVL_" + std::to_string(index + 1);
}

void RegisterPlayAreaScenes() {
    RegisterAiKiteTemplate();
    Templates::Register(kPlayAreaAiKiteTemplate, BuildDressedAiKiteRig);
    SceneManager::Register(kPlayAreaScene, [] { BuildPlayArea(kThemeIndia); });
    SceneManager::Register(kPlayAreaPakScene, [] { BuildPlayArea(kThemePakistan); });
}
