// The play scenes' procedural looks: kite designs and their shop pictures, reels and
// their strings, tails, fliers, the city and the sky.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/art/art_kites.h"
#include "content/art/art_meshes.h"
#include "content/art/art_world.h"
#include "content/scenes/ai_kite_template.h"
#include "content/scenes/play_area_fixture.h"
#include "content/scenes/play_area_materials.h"
#include "content/scenes/shop_catalogue.h"
#include "platform/animation.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace {

float ColourDistance(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

Color TextureAt(const Texture& t, Vector2 uv) {
    return t.GetPixel(std::min(t.width() - 1, int(uv.x * float(t.width()))),
                      std::min(t.height() - 1, int(uv.y * float(t.height()))));
}

// Points spread over the kite's paper and fin, in kite units.
std::vector<Vector2> KitePoints() {
    std::vector<Vector2> points;
    for (float y = -1.2f; y <= 0.95f; y += 0.06f)
        for (float x = -0.95f; x <= 0.95f; x += 0.06f)
        {
            // Clear of the outline, whose pixels are part paper, part ground.
            bool inside = true;
            for (float dx : {-0.05f, 0.f, 0.05f})
                for (float dy : {-0.05f, 0.f, 0.05f}) inside = inside && ArtMeshes::InsideKite(x + dx, y + dy);
            if (inside) points.push_back({x, y});
        }
    return points;
}

// Mean colour distance between two kite textures over the kite's points.
float KiteDifference(const Texture& a, const Texture& b) {
    float sum = 0;
    std::vector<Vector2> points = KitePoints();
    for (Vector2 p : points) sum += ColourDistance(TextureAt(a, ArtMeshes::KiteUv(p.x, p.y)), TextureAt(b, ArtMeshes::KiteUv(p.x, p.y)));
    return sum / float(points.size());
}

TEST(ArtKitesTest, EachFamilyHasFifteenNamedTexturedKitesThatLookDifferent) {
    for (int family : {1, 2}) {
        SCOPED_TRACE("family " + std::to_string(family));
        MaterialList kites = PlayAreaMaterials::Kites(family);
        ASSERT_EQ(kites.size(), size_t(PlayAreaMaterials::kKitesPerFamily));
        for (int n = 1; n <= PlayAreaMaterials::kKitesPerFamily; ++n) {
            const Material& m = *kites[size_t(n - 1)];
            char name[16];
            std::snprintf(name, sizeof name, "Kite_M%d_%02d", family, n);
            EXPECT_EQ(m.name, name);
            ASSERT_NE(m.mainTexture, nullptr) << name;
            EXPECT_LE(m.mainTexture->width(), 256);
            EXPECT_LE(m.mainTexture->height(), 256);
            EXPECT_EQ(m.color.a, 1.f) << "opaque, so it is not sorted with the blended things";
        }
        // A player tells them apart at a glance: a third of the paper or more changes colour
        // strongly (a distance of 1 is one channel going full scale).
        for (int i = 0; i < PlayAreaMaterials::kKitesPerFamily; ++i)
            for (int j = i + 1; j < PlayAreaMaterials::kKitesPerFamily; ++j)
                EXPECT_GT(KiteDifference(*kites[size_t(i)]->mainTexture, *kites[size_t(j)]->mainTexture), 0.25f)
                    << "kites " << i + 1 << " and " << j + 1;
    }
    // The two families are not the same designs in other names.
    for (int n = 1; n <= PlayAreaMaterials::kKitesPerFamily; ++n)
        EXPECT_GT(KiteDifference(*ArtKites::KiteTexture(1, n), *ArtKites::KiteTexture(2, n)), 0.25f) << "kite " << n;
}

TEST(ArtKitesTest, ShopPicturesShowTheDesignTheKiteWears) {
    for (int family : {1, 2}) {
        std::vector<SpriteRef> pictures = ShopCatalogue::KitePictures(family);
        ASSERT_EQ(pictures.size(), size_t(ShopCatalogue::kItemCount));
        for (int n = 1; n <= ShopCatalogue::kItemCount; ++n) {
            SCOPED_TRACE("family " + std::to_string(family) + " kite " + std::to_string(n));
            const Texture& picture = *pictures[size_t(n - 1)]->texture;
            const Texture& worn = *ArtKites::KiteTexture(family, n);
            int matching = 0, points = 0;
            for (Vector2 p : KitePoints()) {
                Color shown = TextureAt(picture, ArtKites::KitePictureUv(p.x, p.y));
                EXPECT_EQ(shown.a, 1.f) << "inside the kite the picture is opaque at " << p.x << "," << p.y;
                // Compared away from the edges between colours (and the thin spars), which
                // fall on different pixels at the two sizes.
                Color wears = TextureAt(worn, ArtMeshes::KiteUv(p.x, p.y));
                bool even = true;
                for (Vector2 d : {Vector2{0.05f, 0}, Vector2{-0.05f, 0}, Vector2{0, 0.05f}, Vector2{0, -0.05f}})
                    even = even && ColourDistance(TextureAt(worn, ArtMeshes::KiteUv(p.x + d.x, p.y + d.y)), wears) < 0.05f;
                if (!even) continue;
                ++points;
                matching += ColourDistance(shown, wears) < 0.1f ? 1 : 0;
            }
            EXPECT_GT(points, 100);
            EXPECT_GE(matching, points * 97 / 100);
        }
    }
    EXPECT_EQ(ShopCatalogue::KitePictures(1)[0]->texture->GetPixel(0, ShopCatalogue::kPicturePixels / 2).a, 0.f)
        << "beside the kite the picture is clear";
}

// A reel's wound string is the colour the rig flies; reels differ from one another.
TEST(ArtKitesTest, ReelsAreWoundWithTheStringTheirNumberGives) {
    MaterialList reels = PlayAreaMaterials::Reels();
    ASSERT_EQ(reels.size(), size_t(PlayAreaMaterials::kReelCount));
    std::set<uint32_t> strings;
    for (int n = 1; n <= PlayAreaMaterials::kReelCount; ++n) {
        SCOPED_TRACE("reel " + std::to_string(n));
        const Material& m = *reels[size_t(n - 1)];
        char name[16];
        std::snprintf(name, sizeof name, "Reel_%02d", n);
        EXPECT_EQ(m.name, name);
        ASSERT_NE(m.mainTexture, nullptr);
        Color string = ArtKites::ReelStringColour(n);
        strings.insert(uint32_t(string.r * 255) << 16 | uint32_t(string.g * 255) << 8 | uint32_t(string.b * 255));
        // The wound part (u 0.5..1) averages to the string's colour, a little shaded.
        const Texture& t = *m.mainTexture;
        Color mean{0, 0, 0, 0};
        int count = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = t.width() / 2; x < t.width(); ++x, ++count) {
                Color c = t.GetPixel(x, y);
                mean.r += c.r, mean.g += c.g, mean.b += c.b;
            }
        mean = {mean.r / float(count), mean.g / float(count), mean.b / float(count), 1};
        float cosine = (mean.r * string.r + mean.g * string.g + mean.b * string.b) /
                       (std::sqrt(mean.r * mean.r + mean.g * mean.g + mean.b * mean.b) *
                        std::sqrt(string.r * string.r + string.g * string.g + string.b * string.b));
        EXPECT_GT(cosine, 0.99f) << "the drum's colour leans away from the string's";
        EXPECT_NEAR(mean.r + mean.g + mean.b, (string.r + string.g + string.b) * 0.8f,
                    0.25f * (string.r + string.g + string.b));
    }
    EXPECT_EQ(strings.size(), size_t(PlayAreaMaterials::kReelCount));
}

// The fliers' clips read as what they are: holding the reel out in front, dancing with the
// arms up, standing with them down.
TEST(ArtFlierTest, TheClipsPoseTheArms) {
    ResetGameWorld();
    RegisterAiKiteTemplate();
    GameObject* rig = Templates::Instantiate(kAiKiteTemplate);
    ASSERT_NE(rig, nullptr);
    Transform* flierTransform = rig->transform().Find("AI_Character_1");
    ASSERT_NE(flierTransform, nullptr);
    GameObject& flier = flierTransform->gameObject();
    flier.SetActive(true);
    Transform* arms = flierTransform->Find("Arms");
    ASSERT_NE(arms, nullptr);
    ASSERT_NE(flierTransform->Find("Body"), nullptr);
    auto* animation = flier.GetComponent<Animation>();
    ASSERT_NE(animation, nullptr);
    struct Case {
        const char* clip;
        bool handsAboveShoulders;
        bool handsInFront;
    };
    for (Case c : {Case{"holding_firki", false, true}, Case{"dancing", true, false}, Case{"idle_standing", false, false}}) {
        SCOPED_TRACE(c.clip);
        ASSERT_TRUE(animation->Play(c.clip));
        Headless::AdvanceFrames(3);
        // The hands hang 0.3 of the height below the shoulders' pivot; the flier faces +Z.
        Vector3 shoulders = arms->position();
        Vector3 hands = arms->TransformPoint({0, -0.3f * 1.7f, 0});
        Vector3 local = flierTransform->InverseTransformPoint(hands) - flierTransform->InverseTransformPoint(shoulders);
        EXPECT_EQ(local.y > 0.1f, c.handsAboveShoulders) << local.y;
        EXPECT_EQ(local.z > 0.35f, c.handsInFront) << local.z;
    }
    ResetGameWorld();
}

class ArtSceneTest : public PlayAreaTest {};

// The city is hundreds of houses in a few meshes; none stands in an AI flier's house
// or on the player's roof; the whole scene stays within a modest number of draws.
TEST_F(ArtSceneTest, TheCityIsAFewValidMeshesClearOfTheRoofsPeopleStandOn) {
    for (const std::string& scene : {kPlayAreaScene, kPlayAreaPakScene}) {
        SCOPED_TRACE(scene);
        ResetGameWorld();
        Enter(scene, {scene == kPlayAreaScene ? 1 : 2, 1});
        GameObject* city = GameObject::Find("City");
        ASSERT_NE(city, nullptr);
        std::vector<const Mesh*> meshes;
        for (int i = 0; i < city->transform().childCount(); ++i)
            if (auto* r = city->transform().GetChild(i)->gameObject().GetComponent<MeshRenderer>())
                if (r->mesh && r->mesh->name.rfind("City", 0) == 0) meshes.push_back(r->mesh.get());
        ASSERT_GE(meshes.size(), 1u);
        EXPECT_LE(meshes.size(), 4u);
        size_t vertices = 0;
        for (const Mesh* m : meshes) {
            EXPECT_TRUE(m->IsValid()) << m->name;
            vertices += m->positions.size();
        }
        EXPECT_GT(vertices, size_t(300 * 24)) << "hundreds of houses";

        std::vector<Kite_Spawner*> spawners = ActiveSpawners();
        ASSERT_FALSE(spawners.empty());
        int intruding = 0;
        for (const Mesh* m : meshes)
            for (Vector3 p : m->positions) {
                for (Kite_Spawner* s : spawners) {
                    Vector3 roof = s->transform().position();
                    if (std::fabs(p.x - roof.x) < 4.5f && std::fabs(p.z - roof.z) < 4.5f && p.y > roof.y - 1.f) ++intruding;
                }
                if (std::fabs(p.x) < 6.f && p.z > -12.f && p.z < 0.f && p.y > PlayAreaLayout::kRooftopTopHeight - 1.f)
                    ++intruding;
            }
        EXPECT_EQ(intruding, 0);

        int draws = 0;
        for (Renderer* r : Renderer::All())
            if (auto* m = dynamic_cast<MeshRenderer*>(r); m && m->isVisible() && m->mesh) ++draws;
        EXPECT_LT(draws, 120) << "draw calls";
        EXPECT_FALSE(Debug::Logged("", LogLevel::Error));
    }
}

// The sky is the theme's painted sky on a dome round the camera, turned as the game
// turns the scene's sky, clear blue high up where the camera's clear colour takes over.
TEST_F(ArtSceneTest, TheSkyIsPaintedAndTurns) {
    std::set<const Texture*> skies;
    for (const std::string& scene : {kPlayAreaScene, kPlayAreaPakScene}) {
        SCOPED_TRACE(scene);
        ResetGameWorld();
        Enter(scene, {scene == kPlayAreaScene ? 1 : 2, 1});
        ASSERT_NE(RenderSettings::skybox, nullptr);
        EXPECT_EQ(RenderSettings::skybox->shader, ShaderKind::Sky);
        GameObject* dome = GameObject::Find("SkyDome");
        ASSERT_NE(dome, nullptr);
        auto* renderer = dome->GetComponent<MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh && renderer->material());
        EXPECT_TRUE(renderer->mesh->IsValid());
        const Texture* painted = renderer->material()->mainTexture.get();
        ASSERT_NE(painted, nullptr);
        EXPECT_EQ(painted, RenderSettings::skybox->mainTexture.get());
        skies.insert(painted);
        EXPECT_LE(painted->width(), 512);
        EXPECT_LE(painted->height(), 512);

        Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        EXPECT_LT(Distance(dome->transform().position(), camera->transform().position()), 1e-3f);
        // Where the dome ends the painted sky is already the camera's clear colour.
        float highest = -1e9f;
        Vector2 highestUv{0, 0};
        for (size_t i = 0; i < renderer->mesh->positions.size(); ++i)
            if (renderer->mesh->positions[i].y > highest) highest = renderer->mesh->positions[i].y, highestUv = renderer->mesh->uvs[i];
        EXPECT_LT(ColourDistance(TextureAt(*painted, {std::fmod(highestUv.x, 1.f), highestUv.y}), camera->backgroundColor), 0.02f);
        for (float farDistance : {400.f, 550.f})
            EXPECT_LT(farDistance, Distance(renderer->mesh->positions.front(), {0, 0, 0})) << "the city stands inside it";
        EXPECT_LT(Distance(renderer->mesh->positions.front(), {0, 0, 0}), camera->farClipPlane * 0.95f);

        float before = RenderSettings::skybox->GetFloat("_Rotation");
        Headless::AdvanceSeconds(2.0);
        float turned = RenderSettings::skybox->GetFloat("_Rotation");
        EXPECT_GT(turned, before + 1.f);
        EXPECT_NEAR(dome->transform().eulerAngles().y, turned, 0.05f);
    }
    EXPECT_EQ(skies.size(), 2u) << "each theme has its own sky";
}

// The string the rig flies is the one wound on the chosen reel.
TEST_F(ArtSceneTest, TheRigFliesTheStringWoundOnItsReel) {
    for (int reel : {1, 7, 15}) {
        SCOPED_TRACE("reel " + std::to_string(reel));
        ResetGameWorld();
        Enter(kPlayAreaScene, {1, 1, 1, 1, reel});
        ASSERT_TRUE(Rig().line);
        EXPECT_LT(ColourDistance(Rig().line->startColor, ArtKites::ReelStringColour(reel)), 1e-3f);
        Headless::AdvanceSeconds(0.6);  // the reel's second dressing
        auto* model = GameObject::Find("Firki")->GetComponent<MeshRenderer>();
        ASSERT_TRUE(model && model->material());
        EXPECT_EQ(model->material()->mainTexture, ArtKites::ReelTexture(reel));
    }
}

// The reel is held at the lower edge of the view, right of the middle, clear of the corner.
TEST_F(ArtSceneTest, TheReelShowsAtTheLowerEdgeOfTheView) {
    Enter(kPlayAreaScene, {});
    GameObject* reel = GameObject::Find("Firki");
    ASSERT_NE(reel, nullptr);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    Vector2 screen{float(Screen::width), float(Screen::height)};
    Vector3 at = camera->WorldToScreenPoint(reel->transform().position(), screen);
    EXPECT_GT(at.z, 0.f);
    EXPECT_GT(at.x, screen.x * 0.55f);
    EXPECT_LT(at.x, screen.x * 0.8f);
    EXPECT_GT(at.y, -screen.y * 0.02f) << "its middle is on the screen or just under it";
    EXPECT_LT(at.y, screen.y * 0.12f);
}

// Kite 10 of theme 1 wears its flowing variant; the bands move across it.
TEST_F(ArtSceneTest, TheAnimatedKiteShimmers) {
    Enter(kPlayAreaScene, {1, 1, 1, 10, 1});
    GameObject* variant = GameObject::Find("India_Kite_10_Anim");
    ASSERT_NE(variant, nullptr);
    auto* renderer = variant->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->material(), nullptr);
    ASSERT_NE(renderer->material()->mainTexture, nullptr);
    EXPECT_EQ(renderer->material()->mainTexture->wrapMode, TextureWrap::Repeat);
    Vector2 before = renderer->material()->mainTextureOffset;
    Headless::AdvanceSeconds(0.3);
    EXPECT_GT(std::fabs(renderer->material()->mainTextureOffset.x - before.x), 0.05f);
}

// The shown tail flutters: its free end swings, its top stays tied to the kite. The wave
// bends the ribbon as it is drawn, so the points are those the renderer's wave draws.
TEST_F(ArtSceneTest, TheShownTailFluttersFromAFixedTop) {
    Enter(kPlayAreaScene, {});
    GameObject* tail = GameObject::Find("Tail");
    ASSERT_NE(tail, nullptr);
    MeshRenderer* shown = nullptr;
    for (int i = 0; i < tail->transform().childCount(); ++i) {
        auto* r = tail->transform().GetChild(i)->gameObject().GetComponent<MeshRenderer>();
        if (r && r->isVisible()) shown = r;
    }
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->mesh && shown->mesh->IsValid());
    ASSERT_NE(shown->material()->mainTexture, nullptr);
    auto topAndEnd = [&] {
        float top = 0, end = 0;
        for (Vector3 rest : shown->mesh->positions) {
            Vector3 p = shown->wave.Displace(rest, Time::timeAsDouble);
            if (rest.y > -0.01f) top += std::fabs(p.x);
            if (rest.y < -29.99f) end += p.x;
        }
        return std::pair{top, end};
    };
    auto [top0, end0] = topAndEnd();
    float moved = 0;
    for (int i = 0; i < 10; ++i) {
        Headless::AdvanceFrames(5);
        auto [top, end] = topAndEnd();
        EXPECT_NEAR(top, top0, 1e-4f);
        moved = std::max(moved, std::fabs(end - end0));
    }
    EXPECT_GT(moved, 0.5f);
}

}  // namespace
