/*
 * Builds the loading screen in code and registers that builder under the loading scene's name. The
 * builder makes the camera and a canvas first, then the background, title and progress bar under
 * the canvas. The bar is two images of equal size: a dark back and a fill that starts at zero. The
 * fill is then handed to the Loading_Script component, the only link between this layout and the
 * code that drives it.
 */
#include "content/loading_scene.h"

#include <memory>

#include "content/persistent_objects.h"
#include "content/play_area_sound.h"
#include "menus/loading_script.h"
#include "menus/scene_names.h"
#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

namespace {

constexpr Vector2 kReferenceResolution{1280, 720};
constexpr Vector2 kBarSize{800, 36};
constexpr Vector2 kBarPosition{0, 120};   // above the bottom edge
constexpr Vector2 kTitleSize{600, 80};
constexpr Vector2 kTitlePosition{0, 60};  // above the middle
constexpr int kTitleFontSize = 48;
constexpr Color kBackgroundColour{0.07f, 0.1f, 0.2f, 1.f};
constexpr Color kBarBackColour{0.15f, 0.18f, 0.28f, 1.f};
constexpr Color kBarFillColour{0.95f, 0.7f, 0.15f, 1.f};
constexpr Color kTextColour{1, 1, 1, 1};

// The cast is unchecked, so the element must have been created with a RectTransform, as Element
// and the canvas root here are.
RectTransform& Rect(GameObject& element) { return static_cast<RectTransform&>(element.transform()); }

// Both anchors are the same point, so the size delta is the element's actual size. The pivot is
// central, so the position places the element's centre relative to that anchor point.
GameObject* Element(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* element = GameObject::CreateWith(name, std::make_unique<RectTransform>(), parent);
    RectTransform& rect = Rect(*element);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return element;
}

void BuildLoadingScene() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = kBackgroundColour;

    GameObject* root = GameObject::CreateWith("Loading_Can", std::make_unique<RectTransform>());
    root->AddComponent<Canvas>()->referenceResolution = kReferenceResolution;
    Transform* ui = &root->transform();

    GameObject* background = Element("Background", ui, {0.5f, 0.5f}, {0, 0}, kReferenceResolution);
    // Replaces the point anchors with the parent's opposite corners. The size delta now counts as
    // a difference from the parent's size, so it must go to zero for the image to cover the canvas
    // exactly at other aspect ratios too.
    Rect(*background).SetAnchors({0, 0}, {1, 1});
    Rect(*background).SetSizeDelta({0, 0});
    background->AddComponent<Image>()->color = kBackgroundColour;

    auto* title = Element("Loading_TXT", ui, {0.5f, 0.5f}, kTitlePosition, kTitleSize)->AddComponent<Text>();
    title->text = "LOADING...";
    title->fontSize = kTitleFontSize;
    title->color = kTextColour;
    title->alignment = TextAnchor::MiddleCenter;
    title->raycastTarget = false;

    // Anchored to the bottom edge with a central pivot: at y 120 and 36 high, the bar covers
    // heights 102 to 138.
    GameObject* barBack = Element("Bar_BG", ui, {0.5f, 0.f}, kBarPosition, kBarSize);
    barBack->AddComponent<Image>()->color = kBarBackColour;
    auto* fill = Element("Fill_Bar", &barBack->transform(), {0.5f, 0.5f}, {0, 0}, kBarSize)->AddComponent<Image>();
    fill->color = kBarFillColour;
    fill->filled = true;
    fill->fillMethod = ImageFillMethod::Horizontal;
    fill->SetFillAmount(0.f);

    auto* script = GameObject::Create("Loading_Script")->AddComponent<Loading_Script>();
    script->Fill_Bar = fill;

    // Chosen: the loading screen also makes the "SOUND" object when it is the first scene
    // (a scripted start at the loading screen), so that its menu music step has a manager.
    EnsurePersistentObjects();
}

}  // namespace

// Only hands over the builder and builds nothing itself, so it has to run before the loading scene
// is asked for by name.
void RegisterLoadingScene() {
    SceneManager::Register(SceneNames::Loading, BuildLoadingScene);
}
