#include "content/flight_test_scene.h"

#include <cstdio>

#include "content/joystick_direction_stand_in.h"
#include "content/string_length_stand_in.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "menus/sound_manager.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace {

// Chosen layout: the kite launches from the origin; the player stands on a rooftop
// behind and below it, and the ground lies below the lowest height the kite may fly at.
constexpr Vector3 kRigPosition{0, -3, -6};
constexpr Vector3 kReelLocalPosition{0.3f, -0.4f, 0.6f};
constexpr Vector3 kKiteColliderSize{1.f, 1.f, 0.1f};
constexpr float kGroundTopHeight = -6.f;
constexpr Vector3 kGroundSize{2000.f, 1.f, 2000.f};
// Used for the printed text alone: a string of 10 units is shown as 50 m.
constexpr float kMetresPerUnit = 5.f;

GameObject* BuildRig() {
    GameObject* rig = GameObject::Create("Player_Camera");
    rig->transform().SetPosition(kRigPosition);
    auto* camera = rig->AddComponent<Player_Camera>();

    GameObject* reel = GameObject::Create("LinePoint1", &rig->transform());
    reel->transform().SetLocalPosition(kReelLocalPosition);
    camera->LinePoint1 = &reel->transform();

    GameObject* direction = GameObject::Create("Joystick", &rig->transform());
    camera->joystick = direction;
    camera->M_Joystic = GameObject::Create("M_Joystic", &rig->transform());
    const char* indicatorNames[] = {"Speed_Dhil", "Speed_Khech", "Speed_Idle"};
    // The names are matched to the slots by index, so Kite_Speed_Obj may not hold more than the
    // three names listed.
    for (size_t i = 0; i < camera->Kite_Speed_Obj.size(); ++i)
        camera->Kite_Speed_Obj[i] = GameObject::Create(indicatorNames[i], &rig->transform());

    auto* stick = rig->AddComponent<JoystickDirectionStandIn>();
    stick->direction = direction;
    auto* measure = rig->AddComponent<StringLengthStandIn>();
    measure->reelPoint = &reel->transform();
    return rig;
}

GameObject* BuildKite() {
    GameObject* kite = GameObject::Create("Kite");
    kite->AddComponent<FlyingKite>();
    auto* body = kite->AddComponent<Rigidbody>();
    // Keeps the physics step from adding its own downward pull to the kite's motion.
    body->useGravity = false;
    auto* box = kite->AddComponent<BoxCollider>();
    box->size = kKiteColliderSize;
    GameObject::Create("LinePoint2", &kite->transform());
    return kite;
}

void BuildFlightTestScene() {
    // The rig first: its joystick stand-in then runs before the kite in each step.
    GameObject* rig = BuildRig();
    GameObject* kite = BuildKite();
    // These links wait until both objects exist. LinePoint2 is looked up by name, so the name here
    // must match the child made in BuildKite.
    auto* camera = rig->GetComponent<Player_Camera>();
    camera->LookObj = &kite->transform();
    camera->LinePoint2 = kite->transform().Find("LinePoint2");
    rig->GetComponent<StringLengthStandIn>()->kite = &kite->transform();

    GameObject* sound = GameObject::Create("SOUND");
    sound->AddComponent<Sound_Manager>();

    GameObject* ground = GameObject::Create("Ground");
    ground->tag = "Ground";
    // A position is the box's centre, so it goes half the thickness below the wanted top: -6 - 0.5
    // = -6.5 puts the upper face at -6.
    ground->transform().SetPosition({0, kGroundTopHeight - kGroundSize.y * 0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = kGroundSize;
}

}  // namespace

void RegisterFlightTestScene() {
    SceneManager::Register(kFlightTestScene, BuildFlightTestScene);
}

std::string DescribeKite() {
    Transform* kite = nullptr;
    // The kite the camera looks at comes first; the search by name serves when there is no rig or
    // its LookObj is empty.
    if (Player_Camera* rig = Player_Camera::instance.Get()) kite = rig->LookObj.Get();
    if (!kite) {
        GameObject* found = GameObject::Find("Kite");
        kite = found ? &found->transform() : nullptr;
    }
    if (!kite) return "no kite";
    Vector3 p = kite->position();
    char line[256];
    // The size limit cuts a longer line to 255 characters and still ends it properly.
    std::snprintf(
        line, sizeof line,
        "kite at (%.2f, %.2f, %.2f) string %.2f units (%.0f m) Val_Dhil %.1f Val_Khech %.1f "
        "TEMP_Val_Dhil %.1f TEMP_Val_Khech %.1f",
        p.x, p.y, p.z, Player_Camera::distance, Player_Camera::distance * kMetresPerUnit,
        FlyingKite::Val_Dhil, FlyingKite::Val_Khech, FlyingKite::TEMP_Val_Dhil,
        FlyingKite::TEMP_Val_Khech);
    return line;
}
