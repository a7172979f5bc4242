#include "content/play_area_scene.h"

#include <functional>
#include <memory>
#include <vector>

#include "ai/ai_flying_kite.h"
#include "ai/kite_spawner.h"
#include "content/ai_kite_template.h"
#include "content/persistent_objects.h"
#include "content/play_area_dialogs.h"
#include "content/play_area_hud.h"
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
    Transform& playCanvas = BuildPlayInterface(*rig, *kiteObject->GetComponent<FlyingKite>());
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
