/*
 * Checks the data that rendering works from, without drawing anything: materials, renderers,
 * textures, meshes and lines. Materials and textures are held through shared pointers, so a change
 * made through one holder shows through the others until a copy is made. Renderers belong to game
 * objects and follow their active state and destruction. Wrong input is refused or clamped, and
 * where an error is expected the tests look for it in the recent log, which the fixture clears
 * beforehand.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/debug.h"
#include "platform/rendering.h"

namespace {

class RenderingModelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderSettings::ResetForTests();
        // Debug::Logged searches the recent lines, so an error left by an earlier test could
        // otherwise satisfy a check here.
        Debug::ClearRecentLines();
    }
    void TearDown() override {
        RenderSettings::ResetForTests();
        Debug::SetQuiet(false);
        EngineTest::TearDown();
    }
};

TEST_F(RenderingModelTest, MaterialPropertiesRoundTripAndOffsetsAreByName) {
    auto sky = Material::Create(ShaderKind::Sky, "Sky");
    // An unset property reads as 0, so only HasFloat can tell it from one set to 0.
    EXPECT_FALSE(sky->HasFloat("_Rotation"));
    EXPECT_EQ(sky->GetFloat("_Rotation"), 0.f);
    sky->SetFloat("_Rotation", 12.5f);
    sky->SetFloat("_Exposure", 1.3f);
    sky->SetFloat("_Rotation", 24.f);  // overwrites, does not add
    EXPECT_TRUE(sky->HasFloat("_Rotation"));
    EXPECT_EQ(sky->GetFloat("_Rotation"), 24.f);
    EXPECT_EQ(sky->GetFloat("_Exposure"), 1.3f);
    EXPECT_EQ(sky->floats().size(), 2u);

    auto arrow = Material::Create(ShaderKind::Unlit, "Arrow");
    // The name "_MainTex" and the field mainTextureOffset reach the same value, and a write
    // through either is seen through the other. Other names have entries of their own.
    arrow->SetTextureOffset("_MainTex", {0.75f, 0});
    EXPECT_EQ(arrow->mainTextureOffset, Vector2(0.75f, 0));
    arrow->mainTextureOffset = {0, 0.25f};
    EXPECT_EQ(arrow->GetTextureOffset("_MainTex"), Vector2(0, 0.25f));
    arrow->SetTextureOffset("_DetailTex", {3, 4});
    EXPECT_EQ(arrow->GetTextureOffset("_DetailTex"), Vector2(3, 4));
    EXPECT_EQ(arrow->mainTextureOffset, Vector2(0, 0.25f));  // another texture's offset is its own
    EXPECT_EQ(arrow->GetTextureOffset("_Unknown"), Vector2(0, 0));

    RenderSettings::skybox = sky;
    RenderSettings::skybox->SetFloat("_Rotation", 90.f);
    EXPECT_EQ(sky->GetFloat("_Rotation"), 90.f);  // the scene's sky is the same material
}

TEST_F(RenderingModelTest, SharedMaterialsChangeTogetherAndInstancesApart) {
    auto texture = Texture::Create("Kite", 2, 2);
    auto shared = Material::Create(ShaderKind::Lit, "Kite_1");
    shared->mainTexture = texture;
    shared->SetFloat("_Glossiness", 0.5f);
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    ra->SetMaterial(shared);
    // The shared material sits in slot 1 here and in slot 0 of the other renderer; the colour set
    // next must reach both.
    rb->materials = {Material::Create(ShaderKind::Unlit, "Frame"), shared};
    shared->color = Color::FromBytes(226, 26, 30);
    EXPECT_EQ(ra->material()->color, rb->materials[1]->color);

    // The instance copies values such as colour and floats, but still points at the same texture.
    auto own = Material::Instantiate(*shared);
    ra->SetMaterial(own);
    own->mainTextureOffset = {0.5f, 0};
    own->SetFloat("_Glossiness", 0.9f);
    EXPECT_EQ(shared->mainTextureOffset, Vector2(0, 0));
    EXPECT_EQ(shared->GetFloat("_Glossiness"), 0.5f);
    EXPECT_EQ(own->mainTexture, texture);
    EXPECT_EQ(own->color, shared->color);
    EXPECT_EQ(ra->materials.size(), 1u);  // slot 0 replaced, not added
    // material() means slot 0, whatever else the list holds.
    EXPECT_EQ(rb->material()->name, "Frame");
}

TEST_F(RenderingModelTest, RenderersAreListedWhileAliveAndVisibleWhenEnabledAndActive) {
    GameObject* o = GameObject::Create("Kite");
    auto* mesh = o->AddComponent<MeshRenderer>();
    auto* line = o->AddComponent<LineRenderer>();
    // The list holds renderers in the order they were attached, and it does not depend on
    // visibility.
    EXPECT_EQ(Renderer::All(), (std::vector<Renderer*>{mesh, line}));
    EXPECT_TRUE(mesh->isVisible());
    mesh->enabled = false;
    EXPECT_FALSE(mesh->isVisible());
    o->SetActive(false);
    EXPECT_FALSE(line->isVisible());
    o->SetActive(true);
    EXPECT_TRUE(line->isVisible());
    Destroy(o);
    // Destruction hides the renderer at once, but the object lasts until the frame ends, so this
    // pointer can still be asked.
    EXPECT_FALSE(line->isVisible());  // not drawn in the frame it is destroyed
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(Renderer::All().empty());
}

TEST_F(RenderingModelTest, TexturePixelsAndRevision) {
    auto t = Texture::Create("Flag", 3, 2, Color::FromBytes(10, 20, 30, 40));
    EXPECT_EQ(t->pixels().size(), 3u * 2u * 4u);
    EXPECT_EQ(t->GetPixel(2, 1), Color::FromBytes(10, 20, 30, 40));
    uint64_t before = t->revision();
    t->SetPixel(1, 0, Color::FromBytes(255, 0, 0));
    EXPECT_EQ(t->GetPixel(1, 0), Color::FromBytes(255, 0, 0));
    // Four bytes per pixel, rows one after another: pixel (1, 0) starts at byte (0 * 3 + 1) * 4 =
    // 4.
    EXPECT_EQ(t->pixels()[4], 255);  // x 1 of the first row
    EXPECT_GT(t->revision(), before);
    t->SetPixel(3, 0, Color::FromBytes(0, 255, 0));  // outside: ignored
    t->SetPixel(-1, 0, Color::FromBytes(0, 255, 0));
    // Column 3 of row 0 must not wrap into the first pixel of row 1, which is where its plain
    // index would land. Reading outside gives transparent black.
    EXPECT_EQ(t->GetPixel(3, 0), (Color{0, 0, 0, 0}));

    Debug::SetQuiet(true);
    // The texture needs 3 * 2 * 4 = 24 bytes. A wrong length leaves all the old pixels in place.
    t->SetPixels(std::vector<uint8_t>(5, 0));  // wrong size: refused
    EXPECT_TRUE(Debug::Logged("texture \"Flag\"", LogLevel::Error));
    EXPECT_EQ(t->GetPixel(1, 0), Color::FromBytes(255, 0, 0));

    // Zero and negative sides are raised to 1, so a texture has at least one pixel.
    auto tiny = Texture::Create("Empty", 0, -3);
    EXPECT_EQ(tiny->width(), 1);
    EXPECT_EQ(tiny->height(), 1);
}

TEST_F(RenderingModelTest, MeshBuildersAreValidAndClockwiseFromTheirFront) {
    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
        size_t triangles;
    };
    const Case cases[] = {
        {"quad", Mesh::Quad(2, 1), 2},
        {"box", Mesh::Box({1, 2, 3}), 12},
        {"diamond", Mesh::Diamond(1, 1.2f, 0.35f), 4},
    };
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        // These three must be ASSERTs, as the loop below indexes positions and normals without
        // further checks.
        ASSERT_TRUE(m.IsValid()) << c.what;
        ASSERT_EQ(m.indices.size(), c.triangles * 3) << c.what;
        ASSERT_EQ(m.normals.size(), m.positions.size()) << c.what;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                    p = m.positions[m.indices[i + 2]];
            // Clockwise seen from the side the normal points to, in left-handed axes.
            Vector3 face = glm::cross(b - a, p - a);
            // For a face toward -Z, the corners (0,0), (0,1), (1,1) run clockwise to a viewer
            // looking along +Z, and their cross product is (0, 0, -1), along the normal. Requiring
            // more than zero also rejects triangles without area.
            EXPECT_GT(glm::dot(face, m.normals[m.indices[i]]), 0.f) << c.what << " triangle " << i / 3;
        }
    }
    // The box spans its size; the quad faces a default camera (which looks along +Z).
    auto box = Mesh::Box({1, 2, 3});
    // The extremes start reversed, so the first point replaces both.
    Vector3 hi{-1e9f}, lo{1e9f};
    for (Vector3 p : box->positions) {
        hi = glm::max(hi, p);
        lo = glm::min(lo, p);
    }
    EXPECT_EQ(hi - lo, Vector3(1, 2, 3));
    EXPECT_EQ(Mesh::Quad()->normals[0], Vector3(0, 0, -1));
    auto diamond = Mesh::Diamond(1, 1.2f, 0.25f);
    // A height of 1.2 about the centre puts the tip at 0.6. A quarter of the height down is 0.6 -
    // 0.3 = 0.3, and the width of 1 reaches 0.5 to the side.
    EXPECT_FLOAT_EQ(diamond->positions[0].y, 0.6f);
    EXPECT_FLOAT_EQ(diamond->positions[1].y, 0.3f);  // widest a quarter down
    EXPECT_FLOAT_EQ(diamond->positions[1].x, 0.5f);

    // Each case has one fault: index 3 with only three positions, two indices that make no
    // triangle, then good indices with one uv for three positions.
    Mesh broken;
    broken.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    broken.indices = {0, 1, 3};
    EXPECT_FALSE(broken.IsValid());
    broken.indices = {0, 1};
    EXPECT_FALSE(broken.IsValid());
    broken.indices = {0, 1, 2};
    broken.uvs = {{0, 0}};
    EXPECT_FALSE(broken.IsValid());
}

TEST_F(RenderingModelTest, LineKeepsItsPointsWidthsAndColours) {
    GameObject* rig = GameObject::Create("Player_Camera");
    auto* line = rig->AddComponent<LineRenderer>();
    line->SetMaterial(Material::Create(ShaderKind::UnlitSprite, "String"));
    line->startWidth = line->endWidth = 0.015f;
    line->startColor = line->endColor = Color{0, 0, 1, 1};
    line->SetPositionCount(2);
    EXPECT_EQ(line->positionCount(), 2);
    // Points added by a larger count start at the origin.
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 0));
    line->SetPosition(0, {0, 1, 0});
    line->SetPosition(1, {3, 40, 20});
    EXPECT_EQ(line->GetPosition(0), Vector3(0, 1, 0));
    EXPECT_EQ(line->GetPosition(1), Vector3(3, 40, 20));
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.015f);

    line->startWidth = 0.1f;
    line->endWidth = 0.3f;
    line->endColor = Color{1, 0, 0, 1};
    // Width runs evenly from start to end: 0.1 + (0.3 - 0.1) * 0.5 = 0.2. Colour blends the same
    // way.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.2f);
    EXPECT_FLOAT_EQ(line->WidthAt(2.f), 0.3f);  // clamped to the end
    EXPECT_EQ(line->ColorAt(0.5f), (Color{0.5f, 0, 0.5f, 1}));

    // Points outside the list are refused, never written past the end.
    Debug::SetQuiet(true);
    line->SetPosition(2, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->positionCount(), 2);
    // Reading outside the list gives the origin, not an error value, so callers have to keep to
    // positionCount.
    EXPECT_EQ(line->GetPosition(5), Vector3(0, 0, 0));
    EXPECT_TRUE(Debug::Logged("point 2 set outside its 2 points", LogLevel::Error));

    // World positions as drawn: as set in world space, moved with the object otherwise.
    rig->transform().SetPosition({10, 0, 0});
    EXPECT_EQ(line->WorldPositions()[1], Vector3(3, 40, 20));
    // The stored points do not change; the flag only decides whether the object's transform is
    // applied. Point (3, 40, 20) then moves by 10 along x.
    line->useWorldSpace = false;
    EXPECT_EQ(line->WorldPositions()[1], Vector3(13, 40, 20));

    line->SetPositionCount(1);
    EXPECT_EQ(line->positionCount(), 1);
    // A negative count empties the line.
    line->SetPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace
