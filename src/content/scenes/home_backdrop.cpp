// The festival behind the home screen's menus: an evening sky that turns slowly, a
// town of rooftops, kites bobbing over them with their strings down to the roofs, a
// loose kite drifting up, and birds crossing the sky.

#include <array>
#include <memory>

#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "content/art/art_meshes.h"
#include "content/art/home_art.h"
#include "content/scenes/home_scene_parts.h"
#include "content/scenes/play_area_materials.h"
#include "decor/bird_fly.h"
#include "decor/home_kite_string.h"
#include "decor/moving_bird.h"
#include "decor/rotate_sky.h"
#include "platform/rendering.h"
#include "platform/stored_settings.h"

namespace HomeScene {

namespace {

constexpr float kTownDistance = 300.f;  // the rooftops and the sky's fliers, straight ahead
constexpr float kNearRoofDistance = 70.f;
constexpr Color kStringColour{0.96f, 0.94f, 0.88f, 0.9f};
constexpr float kStringWidth = 0.25f;

GameObject* Block(const char* name, Vector3 centre, Vector3 size, Color colour) {
    GameObject* block = GameObject::Create(name);
    block->transform().SetPosition(centre);
    auto* renderer = block->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Box(size);
    renderer->SetMaterial(Material::Create(ShaderKind::Lit, name, colour));
    return block;
}

// A bird seen from the side while it flies along its own +Z: two swept wings in the
// object's YZ plane, drawn from both sides.
std::shared_ptr<Mesh> BirdMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Bird";
    mesh->positions = {{0, 4.2f, -7.5f}, {0, 1.2f, 0}, {0, -0.9f, 0}, {0, 4.2f, 7.5f}, {0, 0.4f, 2.2f}, {0, 0.4f, -2.2f}};
    mesh->indices = {0, 1, 2, 2, 1, 0, 3, 2, 1, 1, 2, 3, 2, 4, 5, 5, 4, 2};
    return mesh;
}

void BuildSky() {
    GameObject* sky = GameObject::Create("Sky");
    auto* rotate = sky->AddComponent<RotateSky>();
    for (const std::shared_ptr<Texture>& picture : HomeArt::Skies()) {
        auto material = Material::Create(ShaderKind::Sky, picture->name);
        material->mainTexture = picture;
        rotate->All_skybox.push_back(material);
    }
    RenderSettings::ambientLight = {0.55f, 0.5f, 0.55f, 1};
}

void BuildTown() {
    const std::array<Color, 5> walls = {Color{0.80f, 0.52f, 0.38f, 1}, Color{0.92f, 0.80f, 0.58f, 1},
                                        Color{0.62f, 0.40f, 0.46f, 1}, Color{0.85f, 0.66f, 0.42f, 1},
                                        Color{0.55f, 0.48f, 0.62f, 1}};
    // Two rows of houses, the far one higher and paler, wide enough for the whole view.
    for (int row = 0; row < 2; ++row) {
        float z = kTownDistance + 60.f * float(1 - row);
        for (int i = 0; i < 17; ++i) {
            float x = -440.f + 55.f * float(i) + 18.f * float(row);
            float top = -92.f + float((i * 37 + row * 11) % 5) * 7.f + 14.f * float(row);
            float width = 48.f + float((i * 13) % 3) * 6.f;
            Color colour = walls[size_t((i + row * 2) % 5)];
            if (row == 0) colour = {colour.r * 0.8f + 0.12f, colour.g * 0.8f + 0.12f, colour.b * 0.8f + 0.16f, 1};
            Block("House", {x, (top - 200.f) / 2.f, z}, {width, top + 200.f, 30.f}, colour);
            // A low wall round the roof, where fliers stand.
            Block("Parapet", {x, top + 2.f, z - 14.f}, {width, 4.f, 2.f}, {colour.r * 0.75f, colour.g * 0.75f, colour.b * 0.75f, 1});
        }
    }
    // The near roof the player looks out from.
    Block("Near_Roof", {0, -48.f, kNearRoofDistance}, {260.f, 30.f, 6.f}, {0.55f, 0.30f, 0.24f, 1});
}

void BuildKites() {
    struct Place {
        float x, y, amplitude, speed;
        int look;
    };
    const std::array<Place, 5> places = {Place{-225.f, 0.f, 12.f, 0.9f, 2}, Place{-150.f, 0.f, 20.f, 0.6f, 5},
                                         Place{190.f, 0.f, 14.f, 0.7f, 8}, Place{245.f, 0.f, 9.f, 1.4f, 11},
                                         Place{-40.f, 0.f, 6.f, 1.1f, 13}};
    // The kites of the chosen theme fill the sky.
    MaterialList looks = PlayAreaMaterials::Kites(StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT) == Theme::Pakistan ? Theme::Pakistan : Theme::India);
    std::shared_ptr<Mesh> kiteMesh = ArtMeshes::Kite(20.f, 25.f);
    for (const Place& p : places) {
        GameObject* kite = GameObject::Create("Sky_Kite");
        kite->transform().SetPosition({p.x, p.y, kTownDistance - 10.f});
        auto* renderer = kite->AddComponent<MeshRenderer>();
        renderer->mesh = kiteMesh;
        if (!looks.empty()) renderer->SetMaterial(looks[size_t(p.look) % looks.size()]);
        auto* bob = kite->AddComponent<MovingBird>();
        bob->amplitude = p.amplitude;
        bob->verticalSpeed = p.speed;

        GameObject* string = GameObject::Create("Sky_Kite_String");
        auto* line = string->AddComponent<LineRenderer>();
        line->SetPositionCount(2);
        line->startWidth = line->endWidth = kStringWidth;
        line->startColor = line->endColor = kStringColour;
        line->SetMaterial(Material::Create(ShaderKind::UnlitSprite, "Sky_Kite_String", kStringColour));
        auto* follow = string->AddComponent<HomeKiteString>();
        follow->kite = &kite->transform();
        follow->roofPoint = {p.x * 0.6f, -75.f, kTownDistance - 20.f};
    }
    // A cut kite drifting up out of sight and starting again over the roofs.
    GameObject* loose = GameObject::Create("Tukkal");
    loose->transform().SetPosition({-100.f, -20.f, kTownDistance - 30.f});
    loose->transform().SetLocalEulerAngles({-90.f, 0, 0});
    auto* drift = loose->AddComponent<BirdFly>();
    drift->Tukkal = true;
    drift->speed = 7.f;
    GameObject* face = GameObject::Create("Tukkal_Kite", &loose->transform());
    face->transform().SetLocalEulerAngles({90.f, 0, 20.f});
    auto* renderer = face->AddComponent<MeshRenderer>();
    renderer->mesh = kiteMesh;
    if (looks.size() > 3) renderer->SetMaterial(looks[3]);
}

void BuildBirds() {
    struct Bird {
        float x, y, speed;
        bool right;
    };
    const std::array<Bird, 6> birds = {Bird{-280.f, 60.f, 28.f, true}, Bird{-250.f, 72.f, 28.f, true},
                                       Bird{-265.f, 48.f, 28.f, true}, Bird{120.f, 140.f, 22.f, false},
                                       Bird{150.f, 150.f, 22.f, false}, Bird{0.f, 105.f, 34.f, true}};
    std::shared_ptr<Mesh> mesh = BirdMesh();
    auto ink = Material::Create(ShaderKind::Unlit, "Bird", {0.16f, 0.12f, 0.2f, 1});
    for (const Bird& b : birds) {
        GameObject* bird = GameObject::Create("Bird");
        bird->transform().SetPosition({b.x, b.y, kTownDistance - 40.f});
        bird->transform().SetLocalEulerAngles({0, b.right ? 90.f : -90.f, 0});
        auto* renderer = bird->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->SetMaterial(ink);
        bird->AddComponent<BirdFly>()->speed = b.speed;
    }
}

}  // namespace

void BuildBackdrop() {
    BuildSky();
    BuildTown();
    BuildKites();
    BuildBirds();
}

}  // namespace HomeScene
