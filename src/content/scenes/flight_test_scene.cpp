#include "content/scenes/flight_test_scene.h"

#include <cstdio>
#include <memory>

#include "content/scenes/ai_kite_template.h"
#include "content/scenes/joystick_direction_stand_in.h"
#include "content/scenes/persistent_objects.h"
#include "content/ui/ui_building.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "flight/rotation_kite.h"
#include "flight/rotation_kite_loop.h"
#include "flight/wind_script.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

namespace {

// Chosen layout: the kite launches from the origin; the player stands on a rooftop
// behind and below it, and the ground lies below the lowest height the kite may fly at.
constexpr Vector3 kRigPosition{0, -3, -6};
constexpr Vector3 kReelLocalPosition{0.3f, -0.4f, 0.6f};
constexpr Vector3 kKiteColliderSize{1.f, 1.f, 0.1f};
constexpr float kGroundTopHeight = -6.f;
constexpr Vector3 kGroundSize{2000.f, 1.f, 2000.f};
constexpr float kMetresPerUnit = 5.f;

constexpr Color kGaugeColor{1, 1, 1, 1};
constexpr Color kHealthBackColor{0.2f, 0.2f, 0.2f, 0.8f};
constexpr Color kHealthFillColor{0.85f, 0.1f, 0.1f, 1};
constexpr Vector2 kGaugeSize{260, 50};
constexpr Vector2 kIndicatorSize{40, 40};
constexpr Vector2 kHealthBarSize{300, 24};

Text* Label(const char* name, Transform* parent, Vector2 anchor, Vector2 position) {
    auto* text = Element(name, parent, anchor, position, kGaugeSize)->AddComponent<Text>();
    text->color = kGaugeColor;
    text->fontSize = 32;
    text->raycastTarget = false;
    return text;
}

Image* Picture(const char* name, Transform* parent, Vector2 anchor, Vector2 position,
               Vector2 size, Color color) {
    auto* image = Element(name, parent, anchor, position, size)->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

// The gauges, the health bar, the speed indicators and the wind reading. Chosen: their
// canvas hangs under the rig so that the rig's tree holds everything it drives; an
// interface tree is laid out on the screen, so the rig's turning does not move it.
void BuildHud(GameObject* rig, Player_Camera* camera) {
    GameObject* hud = GameObject::CreateWith("HUD", std::make_unique<RectTransform>(), &rig->transform());
    hud->AddComponent<Canvas>();
    Transform* h = &hud->transform();

    camera->Distance_TXT = Label("Distance_TXT", h, {0, 1}, {20, -20});
    camera->SwipeUP_Speed_TXT = Label("SwipeUP_Speed_TXT", h, {1, 0.5f}, {-20, 40});
    camera->SwipeDown_Speed_TXT = Label("SwipeDown_Speed_TXT", h, {1, 0.5f}, {-20, -40});
    camera->Total_Cut_Value_TXT = Label("Total_Cut_Value_TXT", h, {1, 1}, {-20, -20});

    Image* back = Picture("HealthBar", h, {0.5f, 1}, {0, -20}, kHealthBarSize, kHealthBackColor);
    Image* fill = Picture("HealthFill", &back->transform(), {0, 0.5f}, {0, 0}, kHealthBarSize,
                          kHealthFillColor);
    fill->filled = true;
    camera->HealthBar_Obj = &back->gameObject();
    camera->HealthFillBar = fill;
    back->gameObject().SetActive(false);

    const char* indicatorNames[] = {"Speed_Dhil", "Speed_Khech", "Speed_Idle"};
    const Color indicatorColors[] = {{0.2f, 0.8f, 0.2f, 1}, {0.9f, 0.5f, 0.1f, 1}, {0.7f, 0.7f, 0.7f, 1}};
    for (size_t i = 0; i < camera->Kite_Speed_Obj.size(); ++i) {
        Image* indicator = Picture(indicatorNames[i], h, {1, 0.5f}, {-300, 0}, kIndicatorSize,
                                   indicatorColors[i]);
        camera->Kite_Speed_Obj[i] = &indicator->gameObject();
    }

    Text* wind = Label("Wind_TXT", h, {0, 1}, {20, -80});
    Image* arrow = Picture("Wind_Arrow", h, {0, 1}, {290, -85}, kIndicatorSize, kGaugeColor);
    wind->gameObject().AddComponent<Wind_Script>()->Wind_Arrow = &arrow->gameObject();
}

GameObject* BuildRig() {
    GameObject* rig = GameObject::Create("Player_Camera");
    rig->tag = "MainCamera";
    rig->transform().SetPosition(kRigPosition);
    rig->AddComponent<Camera>();
    auto* camera = rig->AddComponent<Player_Camera>();

    // The string's start, tagged for the cut detectors.
    GameObject* reel = BuildStringStart(rig->transform(), kReelLocalPosition);
    reel->tag = "Player";
    camera->LinePoint1 = &reel->transform();
    camera->Firki_Obj = GameObject::Create("Firki", &rig->transform());

    GameObject* direction = GameObject::Create("Joystick", &rig->transform());
    camera->joystick = direction;
    camera->M_Joystic = GameObject::Create("M_Joystic", &rig->transform());
    BuildHud(rig, camera);

    auto* stick = rig->AddComponent<JoystickDirectionStandIn>();
    stick->direction = direction;
    return rig;
}

GameObject* BuildKite() {
    GameObject* kite = GameObject::Create("Kite");
    kite->AddComponent<FlyingKite>();
    kite->AddComponent<Rotation_Kite>();
    auto* body = kite->AddComponent<Rigidbody>();
    body->useGravity = false;
    auto* box = kite->AddComponent<BoxCollider>();
    box->size = kKiteColliderSize;
    GameObject::Create("LinePoint2", &kite->transform());
    GameObject* model = GameObject::Create("KiteModel", &kite->transform());
    model->AddComponent<Rotation_Kite_Loop>();
    return kite;
}

void BuildFlightTestScene() {
    // The rig first: its joystick stand-in then runs before the kite in each step.
    GameObject* rig = BuildRig();
    GameObject* kite = BuildKite();
    auto* camera = rig->GetComponent<Player_Camera>();
    camera->LookObj = &kite->transform();
    camera->LinePoint2 = kite->transform().Find("LinePoint2");

    GameObject* spark = GameObject::Create("SparkParticle");
    spark->SetActive(false);
    camera->SparkParticle = spark;

    // The objects every scene keeps, the sound and the free-coin timers among them, so a
    // run that starts here counts the timers down as the home screen would.
    EnsurePersistentObjects();

    GameObject* ground = GameObject::Create("Ground");
    ground->tag = "Ground";
    ground->transform().SetPosition({0, kGroundTopHeight - kGroundSize.y * 0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = kGroundSize;
}

}  // namespace

void RegisterFlightTestScene() {
    SceneManager::Register(kFlightTestScene, BuildFlightTestScene);
}

std::string DescribeKite() {
    Transform* kite = nullptr;
    if (Player_Camera* rig = Player_Camera::instance.Get()) kite = rig->LookObj.Get();
    if (!kite) {
        GameObject* found = GameObject::Find("Kite");
        kite = found ? &found->transform() : nullptr;
    }
    if (!kite) return "no kite";
    Vector3 p = kite->position();
    char line[256];
    std::snprintf(
        line, sizeof line,
        "kite at (%.2f, %.2f, %.2f) string %.2f units (%.0f m) Val_Dhil %.1f Val_Khech %.1f "
        "TEMP_Val_Dhil %.1f TEMP_Val_Khech %.1f",
        p.x, p.y, p.z, Player_Camera::distance, Player_Camera::distance * kMetresPerUnit,
        FlyingKite::Val_Dhil, FlyingKite::Val_Khech, FlyingKite::TEMP_Val_Dhil,
        FlyingKite::TEMP_Val_Khech);
    return line;
}
