/*
 * Builds the home scene entirely in code and supplies the small UI helpers that its panel builders
 * share. The scene function first creates the components that hold the menu's logic, then the
 * canvas, and then passes one Parts record through every panel builder. The builders bind buttons
 * to those components and store the finished panels in them, so the components must come before
 * the panels. The back handling is wired last, because it looks up panels and buttons that must
 * already exist. Registration ties all this to the scene's name.
 */
#include "content/scenes/home_scene.h"

#include <memory>
#include <string>

#include "common/scene_names.h"
#include "content/art/home_art.h"
#include "content/scenes/home_scene_parts.h"
#include "content/scenes/persistent_objects.h"
#include "content/scenes/shop_catalogue.h"
#include "content/ui/ui_style.h"
#include "level/text_update_lbl.h"
#include "menus/back_pressed.h"
#include "menus/chat_status_manager.h"
#include "menus/free_coin_enable_disable.h"
#include "menus/home_name_entry.h"
#include "menus/home_screen.h"
#include "menus/kite_buy_select.h"
#include "multiplayer/internet_event.h"
#include "multiplayer/photon_manager.h"
#include "platform/particles.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui_events.h"
#include "platform/ui_rect.h"
#include "social/leaderboad_achievement_manage.h"
#include "social/rate_us_share.h"

namespace HomeScene {

namespace {

// Panel positions and sizes are in pixels of this screen. The level strip's scale is worked out
// from the same 1280 width, so the two must change together.
constexpr Vector2 kReferenceResolution{1280, 720};
constexpr Color kDimmer{0.02f, 0.02f, 0.08f, 0.62f};
constexpr Vector2 kCounterSize{230, 54};
constexpr Vector2 kCounterIconSize{46, 46};
constexpr float kBurstSpeed = 22.f;  // how fast a reward burst flies up

}  // namespace

// The returned function may outlive the panel: it holds a Ref and looks the panel up on each call,
// so once the panel is gone the call does nothing.
std::function<void()> ShowPanel(Ref<GameObject> panel, bool shown) {
    return [panel, shown] {
        if (GameObject* p = panel.Get()) p->SetActive(shown);
    };
}

// Returns a one-shot effect that stays silent until the caller plays it. The object gets no
// parent, so position is in world space.
ParticleSystem* Burst(const std::string& name, Vector3 position, int count, float lifetimeSeconds, float size,
                      float gravity, float spreadDegrees) {
    GameObject* burst = GameObject::Create(name);
    burst->transform().SetPosition(position);
    burst->transform().SetLocalEulerAngles({-90, 0, 0});  // up
    auto* particles = burst->AddComponent<ParticleSystem>();
    particles->playOnAwake = false;
    particles->looping = false;
    particles->durationSeconds = 1.f;
    // With no steady emission, all the particles come from the single burst at time zero; a rate
    // above zero would add to count.
    particles->emissionRate = 0.f;
    particles->bursts = {{0.f, count}};
    particles->startLifetimeSeconds = lifetimeSeconds;
    particles->startSpeed = kBurstSpeed;
    particles->startSize = size;
    particles->gravityModifier = gravity;
    particles->shapeAngleDegrees = spreadDegrees;
    return particles;
}

// Returns the dimmer, which starts hidden and carries the box as its child. The box itself is set
// active, so showing or hiding the dimmer alone is enough.
GameObject* Modal(const std::string& name, Transform* parent, Vector2 size, const std::string& title) {
    GameObject* dimmer = UiStyle::ScreenPanel(name, parent, false, kDimmer);
    UiStyle::DialogPanel("Box", &dimmer->transform(), size, title)->SetActive(true);
    return dimmer;
}

// Depends on the name "Box" given in Modal; for an object without such a child the result is null.
Transform* BoxOf(GameObject& modal) { return modal.transform().Find("Box"); }

// The label starts empty and relies on the attached component for its text.
Text* NumberLabel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                  int fontSize, TextAnchor alignment, Color colour) {
    Text* label = UiStyle::Label(name, parent, anchor, position, size, "", fontSize, alignment, colour);
    label->gameObject().AddComponent<TEXT_Update_LBL>();
    return label;
}

// Each call makes a separate counter, so every panel that wants one calls this for itself.
void CoinCounter(Transform* parent, Vector2 anchor, Vector2 position) {
    Image* pill = UiStyle::Picture("Coin_Counter", parent, anchor, position, kCounterSize, UiStyle::ButtonFace(),
                                   {0.05f, 0.05f, 0.12f, 0.75f});
    Transform* p = &pill->transform();
    UiStyle::Picture("Coin", p, {0, 0.5f}, {34, 0}, kCounterIconSize, HomeArt::Coin());
    NumberLabel("TotalCoin_TXT", p, {0, 0.5f}, {140, 0}, {160, 50}, 30, TextAnchor::MiddleLeft, UiStyle::kTitle);
}

namespace {

// The order of the steps matters throughout: later ones copy pointers that earlier ones have set.
void BuildHomeScene() {
    EnsurePersistentObjects();
    // The migration's capture runs when this is created, before the home screen starts.
    GameObject::Create("Chat_Status_Manager")->AddComponent<Chat_Status_Manager>();
    BuildBackdrop();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClear::Skybox;
    camera->farClipPlane = 2000.f;
    // Lives only during the build, so builders must copy the pointers they need and never keep a
    // reference to it.
    Parts parts;
    parts.home = cameraObject->AddComponent<HomeScreen>();
    parts.shop = cameraObject->AddComponent<Kite_Buy_Select>();
    parts.freeCoins = cameraObject->AddComponent<FreeCoin_Enable_Disable>();
    ShopCatalogue::Fill(*parts.shop);
    // The avatar default is written when this is created, before the home screen hands it on.
    parts.names = GameObject::Create("HomeNameEntry")->AddComponent<HomeNameEntry>();
    parts.home->nameEntry = parts.names;
    parts.lobby = GameObject::Create("PhotonManager")->AddComponent<PhotonManager>();
    parts.lobby->names = parts.names;
    parts.links = GameObject::Create("RateUS_Share")->AddComponent<RateUS_Share>();
    parts.boards = GameObject::Create("LeaderBoad_Achievement_Manage")->AddComponent<LeaderBoad_Achievement_Manage>();
    UiStyle::EventSystemWithFocus();

    // Made with a RectTransform from the start, since the panels below it are laid out by anchors.
    GameObject* root = GameObject::CreateWith(HomeSceneLayout::kCanvas, std::make_unique<RectTransform>());
    root->AddComponent<Canvas>()->referenceResolution = kReferenceResolution;
    parts.ui = &root->transform();

    // In drawing order: the whole-screen panels, then the dialogs over them.
    BuildMainPanel(parts);
    BuildModePanel(parts);
    BuildLevelPanel(parts);
    BuildShopPanel(parts);
    BuildFirstTimePanel(parts);
    BuildWheel(parts);
    BuildLobbyPanels(parts);
    BuildSettingsDialog(parts);
    BuildSmallDialogs(parts);
    // The pointer is copied at this moment, so this has to follow the builder that sets it;
    // created any earlier, it would hold the old value for good.
    GameObject::Create("InternetEvent")->AddComponent<InternetEvent>()->NO_Internet_Can_Obj = parts.home->No_Internet_Can;
    BuildNamePanels(parts);
    BuildSocialPanels(parts);
    BuildTournamentPanels(parts);
    BuildRewardEffects(parts);

    auto* back = GameObject::Create("BACK_PRESSED")->AddComponent<BACK_PRESSED>();
    back->Exit_Can = parts.home->Exit_Can;
    back->HomeScreen_Can = parts.home->HomeScreen_Can;
    // Slot i always belongs to name i. A dialog that is not found leaves its slot untouched
    // instead of moving the others up, and the target must have at least as many slots as there
    // are names.
    for (size_t i = 0; i < HomeSceneLayout::kDialogPanels.size(); ++i)
        if (Transform* dialog = parts.ui->Find(HomeSceneLayout::kDialogPanels[i]))
            back->All_Dialog_Obj[i] = &dialog->gameObject();
    // These paths repeat names given in the panel builders. Renaming a button there raises no
    // error: the lookup fails, and the back handling merely loses that button.
    for (const char* path : {"ModeSelect_Can/BT_ModeSelect_Back", "LevelSelect_Can/BT_LVLSelect_Back",
                             "KiteSelect_Can/BT_KiteSelect_Back"})
        if (Transform* button = parts.ui->Find(path)) back->Panel_Back_BTN.push_back(button->gameObject().GetComponent<Button>());
}

}  // namespace

}  // namespace HomeScene

// Hands over the function without calling it, so nothing is built yet; this must run before the
// scene is first loaded by name.
void RegisterHomeScene() { SceneManager::Register(SceneNames::HomeScreen, HomeScene::BuildHomeScene); }
