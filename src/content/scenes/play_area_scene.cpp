#include "content/scenes/play_area_scene.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "ai/ai_flying_kite.h"
#include "ai/kite_spawner.h"
#include "common/play_modes.h"
#include "content/art/art_kites.h"
#include "content/art/art_meshes.h"
#include "content/art/art_motion.h"
#include "content/art/art_world.h"
#include "content/scenes/ai_kite_template.h"
#include "content/scenes/persistent_objects.h"
#include "content/scenes/play_area_fight_look.h"
#include "content/scenes/play_area_dialogs.h"
#include "content/scenes/play_area_hud.h"
#include "content/scenes/play_area_materials.h"
#include "content/scenes/play_key_bindings.h"
#include "content/sound/play_area_sound.h"
#include "content/ui/ui_building.h"
#include "content/ui/ui_style.h"
#include "decor/grow_to_be_seen.h"
#include "decor/rotate_sky.h"
#include "decor/string_sag.h"
#include "decor/tail_trail.h"
#include "decor/view_anchored_model.h"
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

// ---- World layout ----

// In the rig's axes: held low in the right hand, so the reel's top half shows at the
// lower edge of the view between the middle row of controls and the corner's buttons.
constexpr Vector3 kReelLocalPosition = kPlayerReelLocalPosition;
// The reel model sits a little below the string's start and is drawn a little smaller,
// between the tug row and the corner's gauges.
constexpr Vector3 kReelModelLocalPosition{0.46f, -0.56f, 1.f};
constexpr float kReelModelScale = 0.75f;
constexpr float kReelWidthUnits = 0.13f;
constexpr Vector3 kRooftopCentre{0, (kRooftopTopHeight + kGroundTopHeight) * 0.5f, -6};
constexpr Vector3 kRooftopSize{12, kRooftopTopHeight - kGroundTopHeight, 12};
constexpr int kRooftopStyle = 3;  // the player's roof has a water tank and a stair hut behind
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
constexpr float kTailEndWidth = 0.35f;
constexpr int kTailSegments = 14;
constexpr float kTailPatternRepeats = 6.f;
constexpr float kTailSwayUnits = 2.2f;  // model units at the free end
constexpr int kTailVariantCount = ArtKites::kTailVariantCount;
constexpr float kAnimatedKitePulseScale = 1.04f;
constexpr float kAnimatedKiteSweepSeconds = 1.6f;
constexpr float kAnimatedKiteLiftUnits = -0.15f;  // model units toward the viewer, over the kite
constexpr float kSpawnerClearUnits = 2.5f;  // the city leaves the AI fliers' houses this much room
constexpr float kCutKitePixels = 48.f;      // the least a falling cut kite shows on screen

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

GameObject* Block(const char* name, Transform* parent, Vector3 centre, Vector3 size, Color colour) {
    GameObject* block = GameObject::Create(name, parent);
    block->transform().SetPosition(centre);
    auto* renderer = block->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Box(size);
    renderer->SetMaterial(Material::Create(ShaderKind::Lit, name, colour));
    return block;
}

// A house from the street up to a flat roof at `roofCentre` (the object's place).
GameObject* House(const char* name, Transform* parent, int theme, Vector3 roofCentre, Vector2 size, int style,
                  const std::shared_ptr<Material>& walls) {
    GameObject* house = GameObject::Create(name, parent);
    house->transform().SetPosition(roofCentre);
    auto* renderer = house->AddComponent<MeshRenderer>();
    renderer->mesh = ArtWorld::House(theme, {0, 0, 0}, size, kGroundTopHeight - roofCentre.y, style);
    renderer->SetMaterial(walls);
    return house;
}

// ---- Kite looks ----

const std::shared_ptr<Mesh>& KiteMesh() {
    static const std::shared_ptr<Mesh> mesh = ArtMeshes::Kite(kKiteMeshWidth, kKiteMeshHeight);
    return mesh;
}

// Tail variants under a tail selector; the selector shows one of them. The ribbons bend
// as they are drawn, so they all share one mesh.
RandomTail_Display* AddTail(Transform& model, bool aiTail) {
    static const std::shared_ptr<Mesh> ribbon = ArtMeshes::TailRibbon(kTailMeshSize.x, kTailEndWidth, kTailMeshSize.y,
                                                                      kTailSegments, kTailPatternRepeats);
    static const std::array<std::shared_ptr<Material>, kTailVariantCount> looks = [] {
        std::array<std::shared_ptr<Material>, kTailVariantCount> made;
        for (int i = 0; i < kTailVariantCount; ++i) {
            made[size_t(i)] = Material::Create(ShaderKind::Unlit, "Tail_" + std::to_string(i + 1));
            made[size_t(i)]->mainTexture = ArtKites::TailTexture(i);
        }
        return made;
    }();
    GameObject* tail = GameObject::Create("Tail", &model);
    tail->AddComponent<TailTrail>();
    auto* selector = tail->AddComponent<RandomTail_Display>();
    selector->AI_Trail = aiTail;
    for (int i = 0; i < kTailVariantCount; ++i) {
        GameObject* variant = GameObject::Create("Tail_" + std::to_string(i + 1), &tail->transform());
        // The ribbon hangs from the attachment point.
        auto* renderer = variant->AddComponent<MeshRenderer>();
        renderer->mesh = ribbon;
        renderer->SetMaterial(looks[size_t(i)]);
        renderer->wave = {.lengthUnits = kTailMeshSize.y,
                          .amplitudeUnits = kTailSwayUnits,
                          .wavesAlong = 1.3f,
                          .cyclesPerSecond = 1.1f + 0.15f * float(i)};
        selector->All_Tail_Obj.push_back(variant);
    }
    return selector;
}

// The animated variant of mode-1 kite 10: a sheet of light just in front of the paper,
// its glints sweeping across the kite in changing colours while it breathes a little.
GameObject* AddAnimatedKite(Transform& model) {
    GameObject* variant = GameObject::Create("India_Kite_10_Anim", &model);
    variant->transform().SetLocalPosition({0, 0, kAnimatedKiteLiftUnits});
    auto* renderer = variant->AddComponent<MeshRenderer>();
    renderer->mesh = KiteMesh();
    auto look = Material::Create(ShaderKind::UnlitSprite, "Kite_M1_10_Anim");
    look->mainTexture = ArtKites::ShimmerKiteTexture();
    renderer->SetMaterial(look);
    ArtMotion::AddShimmerClip(*variant->AddComponent<Animation>(), "Kite_10_Shine", kAnimatedKiteSweepSeconds,
                              kAnimatedKitePulseScale);
    variant->SetActive(false);
    return variant;
}

// ---- The player's kite and camera rig ----

}  // namespace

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
    renderer->mesh = KiteMesh();
    MaterialList india = PlayAreaMaterials::Kites(Theme::India);
    renderer->SetMaterial(india.front());
    auto* looks = model->AddComponent<Texture_Change>();
    looks->Player_Kite = true;
    looks->New_Matirial = std::move(india);
    looks->New_Matirial_Mode2 = PlayAreaMaterials::Kites(Theme::Pakistan);
    looks->India_Kite_10_Anim = AddAnimatedKite(model->transform());
    AddTail(model->transform(), false);
    return kite;
}

GameObject* BuildPlayerReel(Transform* parent) {
    GameObject* reel = GameObject::Create("Firki", parent);
    reel->transform().SetLocalPosition(kReelModelLocalPosition);
    reel->transform().SetLocalScale(Vectors::one * kReelModelScale);
    reel->AddComponent<ViewAnchoredModel>()->baseViewDegrees = Player_Camera::kWidestViewDegrees;
    auto* reelModel = reel->AddComponent<MeshRenderer>();
    static const std::shared_ptr<Mesh> reelMesh = ArtMeshes::Reel(kReelWidthUnits);
    reelModel->mesh = reelMesh;
    MaterialList reels = PlayAreaMaterials::Reels();
    reelModel->SetMaterial(reels.front());
    auto* reelLooks = reel->AddComponent<Texture_Change>();
    reelLooks->Reel = true;
    reelLooks->New_Matirial = std::move(reels);
    return reel;
}

namespace {

Player_Camera* BuildRig(int theme) {
    GameObject* rigObject = GameObject::Create("Player_Camera");
    rigObject->tag = "MainCamera";
    rigObject->transform().SetPosition(kRigPosition);
    rigObject->transform().LookAt(Vector3{0, 0, 0});
    auto* camera = rigObject->AddComponent<Camera>();
    // Chosen: the painted sky is a dome (ArtWorld::BuildSkyDome) and the camera clears
    // to its even blue above it: the sky pass works out a direction per pixel, which on
    // the software renderer costs as much as the rest of the frame; the dome is one
    // texture look-up where it shows at all.
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = ArtWorld::SkyZenith(theme);
    auto* rig = rigObject->AddComponent<Player_Camera>();

    // The string's start, tagged for the AI strings' cut detectors.
    GameObject* start = BuildStringStart(rigObject->transform(), kReelLocalPosition);
    start->tag = "Player";
    rig->LinePoint1 = &start->transform();

    GameObject* reel = BuildPlayerReel(&rigObject->transform());
    rig->Firki_Obj = reel;

    // The string as the player sees it, from the reel in the hand.
    // Under the rig, so it is told apart from the AI kites' curves by its path.
    auto* curve = GameObject::Create("String_Curve", &rigObject->transform())->AddComponent<StringSag>();
    curve->sourceObject = rigObject;
    curve->startAt = &reel->transform();
    curve->view = camera;
    curve->baseViewDegrees = Player_Camera::kWidestViewDegrees;
    return rig;
}

// ---- AI kites ----

// The AI template, dressed from the play scenes' material lists: the kite wears a kite
// of the other family with a tail, each flier one of the clothes.
GameObject* BuildDressedAiKiteRig(const std::string& templateName) {
    GameObject* rig = Templates::Instantiate(templateName);
    if (!rig) return nullptr;
    AI_FlyingKite* kite = rig->GetComponentInChildren<AI_FlyingKite>(true);
    if (!kite) return rig;

    GameObject& kiteObject = kite->gameObject();
    // A cut kite falling far off would be a speck: it swells until it can be seen go.
    auto* falling = kiteObject.AddComponent<GrowToBeSeen>();
    falling->heightUnits = kAiKiteHeightUnits;
    falling->minimumPixels = kCutKitePixels;
    falling->when = [kiteRef = Ref<AI_FlyingKite>(kite)] { return kiteRef && kiteRef->KiteCut; };
    auto* curve = GameObject::Create("String_Curve", &rig->transform())->AddComponent<StringSag>();
    curve->sourceObject = &kiteObject;
    curve->view = Camera::main();
    curve->baseViewDegrees = Player_Camera::kWidestViewDegrees;
    if (kiteObject.GetComponent<MeshRenderer>() && !kiteObject.GetComponent<Texture_Change>()) {
        auto* looks = kiteObject.AddComponent<Texture_Change>();
        looks->AI_Kite = true;
        looks->New_Matirial = PlayAreaMaterials::Kites(Theme::India);
        looks->New_Matirial_Mode2 = PlayAreaMaterials::Kites(Theme::Pakistan);
        GameObject* mount = GameObject::Create("TailMount", &kiteObject.transform());
        mount->transform().SetLocalScale(Vectors::one * kKiteModelScale);
        looks->AI_Trail_Script = AddTail(mount->transform(), true);
        looks->India_Kite_10_Anim = AddAnimatedKite(mount->transform());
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
std::vector<Ref<GameObject>> BuildSetups(int theme, const std::shared_ptr<Material>& walls) {
    // The set-ups hang under one holder that stays on, so each can be found by name.
    GameObject* holder = GameObject::Create(kSetupHolderName);
    std::vector<Ref<GameObject>> setups;
    for (int s = 0; s < kSetupCount; ++s) {
        GameObject* setup = GameObject::Create(SetupName(s), &holder->transform());
        const Setup& layout = kSetups[size_t(s)];
        for (int i = 0; i < layout.count; ++i) {
            const Vector3 place = SpawnerPlace(theme, s, i);
            std::string name = "Kite_Spawner_" + std::to_string(i + 1);
            GameObject* spawnerObject = GameObject::Create(name, &setup->transform());
            spawnerObject->transform().SetPosition(place);
            spawnerObject->AddComponent<Kite_Spawner>()->Kite_Prefeb = kPlayAreaAiKiteTemplate;
            BuildFlierHouse(&spawnerObject->transform(), theme, place, s + i, walls);
        }
        setup->SetActive(false);
        setups.push_back(setup);
    }
    return setups;
}

// ---- The scene ----

// The sky, the city round the player's roof with its flags, and the birds.
void BuildWorld(int theme, const std::shared_ptr<Material>& walls) {
    RenderSettings::skybox = ArtWorld::Sky(theme);
    // An empty list keeps this sky and only turns it.
    GameObject::Create("Sky")->AddComponent<RotateSky>();

    std::vector<Vector3> spawners;
    for (int s = 0; s < kSetupCount; ++s)
        for (int i = 0; i < kSetups[size_t(s)].count; ++i) spawners.push_back(SpawnerPlace(theme, s, i));
    const Vector2 roofSize{kRooftopSize.x, kRooftopSize.z};
    const ArtWorld::City& city = ArtWorld::CityOf(theme, spawners, kSpawnerRooftopSizeUnits * 0.5f + kSpawnerClearUnits,
                                                  kGroundTopHeight, kRooftopCentre, roofSize);
    GameObject* cityObject = GameObject::Create("City");
    for (size_t i = 0; i < city.meshes.size(); ++i) {
        GameObject* part = GameObject::Create("City_" + std::to_string(i + 1), &cityObject->transform());
        auto* renderer = part->AddComponent<MeshRenderer>();
        renderer->mesh = city.meshes[i];
        renderer->SetMaterial(walls);
    }
    ArtWorld::BuildFlags(theme, city.flagSpots, &cityObject->transform());
    ArtWorld::BuildFarKites(kRigPosition, nullptr);
    ArtWorld::BuildBirds(&GameObject::Create("Birds")->transform());
}

// Opaque things draw in the order they were made: the street and the sky after the
// city, so the houses in front hide them before their pixels are worked out.
void BuildStreetAndSky(int theme) {
    GameObject* ground = Block("Ground", nullptr, {0, kGroundTopHeight - kGroundSize.y * 0.5f, 0}, kGroundSize,
                               ArtWorld::GroundColour(theme));
    ground->GetComponent<MeshRenderer>()->material()->shader = ShaderKind::Unlit;  // seen from above only
    ground->tag = "Ground";
    ground->AddComponent<BoxCollider>()->size = kGroundSize;
    ArtWorld::BuildSkyDome(theme, nullptr);
}

}  // namespace

void BuildPlayAreaScene(int theme, const PlayAreaVariant& variant) {
    const std::shared_ptr<Material> walls = ArtWorld::CityMaterial(theme);

    // The AI fliers' houses before the city, so that the nearer of them hide what is
    // behind them before it is drawn.
    std::vector<Ref<GameObject>> setups;
    if (variant.buildAi) {
        variant.buildAi(walls);
    } else {
        setups = BuildSetups(theme, walls);
    }
    // The launch point is the world origin, where the kite is reset to; the player
    // stands behind and below it on a rooftop, above a street far below the cone.
    House("Rooftop", nullptr, theme, kRooftopCentre + Vector3{0, kRooftopSize.y * 0.5f, 0},
          {kRooftopSize.x, kRooftopSize.z}, kRooftopStyle, walls);
    BuildWorld(theme, walls);
    BuildStreetAndSky(theme);

    // The kite before the rig, so that it is the first object tagged "Player".
    GameObject* kiteObject = BuildPlayerKite();
    Player_Camera* rig = BuildRig(theme);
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
    sparks->material->mainTexture = ArtKites::SparkTexture();
    rig->gameObject().AddComponent<FightView>();
    spark->SetActive(false);
    rig->SparkParticle = spark;

    UiStyle::EventSystemWithFocus();
    Transform& playCanvas = BuildPlayInterface(*rig, *kiteObject->GetComponent<FlyingKite>());
    LevelControllerParts parts;
    parts.aiSetups = std::move(setups);
    parts.playerKite = &kiteObject->transform();
    GameObject* layoutEditor = BuildControlLayoutEditor(playCanvas);
    parts.controlLayoutEditor = layoutEditor;
    parts.resultDialog = variant.resultDialog;
    Playarea* area = BuildLevelController(playCanvas, parts);
    // The result camera waits under the rig's view; once it is seen it sees the same sky.
    if (GameObject* result = GameObject::Find("Gameover_Camera")) {
        if (auto* camera = result->GetComponent<Camera>()) {
            camera->clearFlags = CameraClear::SolidColor;
            camera->backgroundColor = ArtWorld::SkyZenith(theme);
        }
    }
    if (variant.finish) variant.finish(*area, playCanvas, *rig);
    FillControlLayoutEditor(*layoutEditor, playCanvas);
    BindPlayKeys(playCanvas);
    EnsurePersistentObjects();
}

GameObject* BuildFlierHouse(Transform* parent, int theme, Vector3 roofCentre, int style,
                            const std::shared_ptr<Material>& walls) {
    return House("Rooftop", parent, theme, roofCentre, {kSpawnerRooftopSizeUnits, kSpawnerRooftopSizeUnits}, style,
                 walls);
}

std::string PlayAreaLayout::SetupName(int index) {
    return "QuickMode_LVL_" + std::to_string(index + 1);
}

Vector3 PlayAreaLayout::SpawnerPlace(int theme, int setup, int spawner) {
    Vector3 place = kSetups[size_t(setup)].spawners[size_t(spawner)];
    if (theme == Theme::Pakistan) place.x = -place.x;
    return place;
}

void RegisterPlayAreaScenes() {
    RegisterAiKiteTemplate();
    Templates::Register(kPlayAreaAiKiteTemplate, [] { return BuildDressedAiKiteRig(kAiKiteTemplate); });
    Templates::Register(kPlayAreaRoomAiKiteTemplate,
                        [] { return BuildDressedAiKiteRig(kAiKiteOfflineRoomTemplate); });
    SceneManager::Register(kPlayAreaScene, [] { BuildPlayAreaScene(Theme::India); });
    SceneManager::Register(kPlayAreaPakScene, [] { BuildPlayAreaScene(Theme::Pakistan); });
}
