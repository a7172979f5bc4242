/*
 * Paints the loading screen's pictures in code and lays out its scene: a camera, a dusk sky with
 * rooftops, a swaying kite, a title and a progress bar. Each picture is painted on its first use
 * and kept in a function static, so a later visit to the scene reuses it. The builder leaves the
 * bar empty and passes it to the Loading_Script component, which takes over from there. The scene
 * has to be registered under its name before it can be loaded.
 */
#include "content/scenes/loading_scene.h"

#include <cstdint>
#include <memory>

#include "common/scene_names.h"
#include "content/art/art_painter.h"
#include "content/scenes/persistent_objects.h"
#include "content/sound/play_area_sound.h"
#include "content/ui/ui_style.h"
#include "decor/rotate_image.h"
#include "decor/scalling.h"
#include "menus/loading_script.h"
#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

namespace {

constexpr Vector2 kReferenceResolution{1280, 720};
constexpr Vector2 kBarSize{800, 36};
constexpr Vector2 kBarPosition{0, 70};    // above the bottom edge, over the rooftops
constexpr Vector2 kTitleSize{600, 80};
// The kite's lower edge is at 110 - 150 = -40 and the title's upper edge at -110 + 40 = -70, which
// leaves 30 between them.
constexpr Vector2 kTitlePosition{0, -110};  // below the kite
constexpr Vector2 kKiteSize{220, 300};
constexpr Vector2 kKitePosition{0, 110};
constexpr Vector2 kSkylineSize{1280, 240};
constexpr int kTitleFontSize = 48;
constexpr Color kBarBackColour{0.10f, 0.06f, 0.20f, 0.9f};
constexpr Color kBarFillColour{1.f, 0.72f, 0.15f, 1.f};
constexpr Color kDuskTop{0.16f, 0.12f, 0.38f, 1};
constexpr Color kDuskBottom{0.96f, 0.52f, 0.28f, 1};
constexpr Color kSkylineColour{0.12f, 0.07f, 0.16f, 1};
constexpr float kKiteSwayDegreesPerFrame = 0.4f;

// The cast is unchecked, so pass only elements that were made with a RectTransform.
RectTransform& Rect(GameObject& element) { return static_cast<RectTransform&>(element.transform()); }

// Stretched pictures: clamped, so an edge never samples the opposite edge.
SpriteRef SpriteOf(std::shared_ptr<Texture> texture) {
    texture->wrapMode = TextureWrap::Clamp;
    auto sprite = std::make_shared<Sprite>();
    // Name and size are read before the texture is moved into the sprite below; after the move the
    // pointer is empty.
    sprite->name = texture->name;
    sprite->widthPixels = texture->width();
    sprite->heightPixels = texture->height();
    sprite->texture = std::move(texture);
    return sprite;
}

// The evening sky behind the bar: deep blue above, sunset orange at the horizon.
SpriteRef DuskSky() {
    static const SpriteRef sky = [] {
        // Four pixels of width are enough, since the colour changes only with height and the
        // picture is stretched sideways.
        ArtPainter p("Loading_Sky", 4, 128);
        p.VerticalGradient(kDuskBottom, kDuskTop);
        return SpriteOf(p.ToTexture());
    }();
    return sky;
}

// Rooftops, domes and water tanks against the sunset.
SpriteRef Skyline() {
    static const SpriteRef skyline = [] {
        // Shown at 1280 x 240, so each painted pixel covers two reference units each way.
        const int width = 640, height = 120;
        ArtPainter p("Loading_Skyline", width, height);
        uint32_t state = 12345;  // a fixed skyline, the same every run
        auto next = [&state](int range) {
            // Unsigned arithmetic wraps at 32 bits, so the overflow here is well defined. The
            // result skips the low eight bits, which repeat soonest in a generator of this kind,
            // and lies in 0 to range - 1. `range` must be above zero.
            state = state * 1664525u + 1013904223u;
            return int((state >> 8) % uint32_t(range));
        };
        for (int x = 0; x < width;) {
            // Widths run from 24 to 63 and heights from 30 to 99. The tallest, widest house with a
            // dome reaches 99 + 63 / 3 = 120, just the picture's height, so larger ranges need a
            // taller picture.
            int w = 24 + next(40), h = 30 + next(70);
            p.FillRect(float(x), 0, float(x + w), float(h), kSkylineColour);
            if (next(4) == 0) p.FillCircle(x + w / 2.f, float(h), w / 3.f, kSkylineColour);  // a dome
            if (next(3) == 0) p.FillRect(x + w * 0.6f, float(h), x + w * 0.85f, h + 10.f, kSkylineColour);  // a tank
            // Houses stand wall to wall, and the last may reach past the right edge. A width of at
            // least 24 makes sure the loop ends.
            x += w;
        }
        return SpriteOf(p.ToTexture());
    }();
    return skyline;
}

// A fighter kite in festival colours with its tail.
SpriteRef Kite() {
    static const SpriteRef kite = [] {
        const float w = 110, h = 150;
        ArtPainter p("Loading_Kite", int(w), int(h));
        // y counts upward: the top is at 146, the side corners at 93 and the lower tip at 33, with
        // the tail filling 33 down to 4. Later shapes paint over earlier ones, so the body comes
        // first and the spars last.
        const Vector2 top{w / 2, h - 4}, left{6, h * 0.62f}, right{w - 6, h * 0.62f}, bottom{w / 2, h * 0.22f};
        p.FillPolygon({top, right, bottom, left}, {0.92f, 0.16f, 0.30f, 1});
        p.FillPolygon({top, right, {w / 2, h * 0.62f}}, {1.f, 0.78f, 0.18f, 1});
        p.FillCircle(w / 2, h * 0.55f, 11, {0.16f, 0.46f, 0.72f, 1});
        p.FillPolygon({bottom, {w / 2 - 14, 4}, {w / 2 + 14, 4}}, {1.f, 0.78f, 0.18f, 1});
        p.Line(top, bottom, 2.5f, {0.35f, 0.2f, 0.1f, 1});
        p.Line(left, right, 2.5f, {0.35f, 0.2f, 0.1f, 1});
        return SpriteOf(p.ToTexture());
    }();
    return kite;
}

void BuildLoadingScene() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = kDuskTop;

    GameObject* root = GameObject::CreateWith("Loading_Can", std::make_unique<RectTransform>());
    root->AddComponent<Canvas>()->referenceResolution = kReferenceResolution;
    Transform* ui = &root->transform();

    Image* background = UiStyle::Picture("Background", ui, {0.5f, 0.5f}, {0, 0}, kReferenceResolution, DuskSky());
    // Anchored to all four corners with no extra size, the sky fills the canvas whatever the
    // screen's shape. The size delta must be zeroed, as it now adds to the stretched area.
    Rect(background->gameObject()).SetAnchors({0, 0}, {1, 1});
    Rect(background->gameObject()).SetSizeDelta({0, 0});
    UiStyle::Picture("Skyline", ui, {0.5f, 0.f}, {0, 0}, kSkylineSize, Skyline());

    // The kite sways gently while the next scene loads.
    Image* kite = UiStyle::Picture("Loading_Kite", ui, {0.5f, 0.5f}, kKitePosition, kKiteSize, Kite());
    auto* sway = kite->gameObject().AddComponent<Rotate_Image>();
    sway->speed = kKiteSwayDegreesPerFrame;
    kite->gameObject().AddComponent<Scalling>();

    UiStyle::Label("Loading_TXT", ui, {0.5f, 0.5f}, kTitlePosition, kTitleSize, "LOADING...", kTitleFontSize,
                   TextAnchor::MiddleCenter, UiStyle::kTitle);

    Image* barBack = UiStyle::Picture("Bar_BG", ui, {0.5f, 0.f}, kBarPosition, kBarSize, UiStyle::ButtonFace(),
                                      kBarBackColour);
    // Eight less each way makes the fill 792 x 28, so a rim of 4 of the dark back shows around it.
    Image* fill = UiStyle::Picture("Fill_Bar", &barBack->transform(), {0.5f, 0.5f}, {0, 0}, kBarSize - Vector2{8, 8},
                                   UiStyle::ButtonFace(), kBarFillColour);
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

void RegisterLoadingScene() {
    SceneManager::Register(SceneNames::Loading, BuildLoadingScene);
}
