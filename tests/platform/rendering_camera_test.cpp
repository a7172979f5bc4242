/*
 * Checks where a camera puts world points on the screen and in clip depth, and which cameras the
 * engine lists or picks as the main one. Each test builds its cameras through MakeCamera, changes
 * depth, tag or active state, and then queries the camera or the static lists. Those lists cover
 * the whole engine, so a test's result depends on the cameras made before the query and on the
 * order they were made in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/rendering.h"

namespace {

using RenderingCameraTest = EngineTest;

// A 16:9 screen whose centre is (640, 360). Screen y grows upward here: the top edge expects 720,
// the bottom edge 0.
constexpr Vector2 kScreen{1280, 720};

Camera* MakeCamera(const std::string& name, Vector3 position = {0, 0, 0}, Vector3 euler = {0, 0, 0}) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles(euler);
    return o->AddComponent<Camera>();
}

TEST_F(RenderingCameraTest, WorldToScreenIsLeftHandedWithYUp) {
    // Half the vertical view at 60 degrees, 10 units ahead: the top edge of the screen.
    const float edgeY = 10.f * std::tan(glm::radians(30.f));
    // Half the view's width at depth 10: 5.77 * 1280 / 720 is about 10.26. Half of that to the
    // left lands half way between centre and edge, at 640 - 320 = 320.
    const float edgeX = edgeY * kScreen.x / kScreen.y;
    struct Case {
        const char* what;
        Vector3 cameraPosition, cameraEuler, world;
        Vector3 expected;  // pixels x, y and depth
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {640, 360, 10}},
        {"top edge", {0, 0, 0}, {0, 0, 0}, {0, edgeY, 10}, {640, 720, 10}},
        {"bottom edge", {0, 0, 0}, {0, 0, 0}, {0, -edgeY, 10}, {640, 0, 10}},
        {"right edge", {0, 0, 0}, {0, 0, 0}, {edgeX, 0, 10}, {1280, 360, 10}},
        {"half way left", {0, 0, 0}, {0, 0, 0}, {-edgeX / 2, 0, 10}, {320, 360, 10}},
        {"moved camera", {5, 2, -3}, {0, 0, 0}, {5, 2, 7}, {640, 360, 10}},
        // Turned 90 degrees right the camera looks along +X and its right is -Z.
        {"turned ahead", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {640, 360, 10}},
        {"turned right", {0, 0, 0}, {0, 90, 0}, {10, 0, -edgeX}, {1280, 360, 10}},
        // Looking 90 degrees up (x = -90) the camera's up is -Z.
        {"looking up", {0, 0, 0}, {-90, 0, 0}, {0, 10, 0}, {640, 360, 10}},
        {"looking up, screen top", {0, 0, 0}, {-90, 0, 0}, {0, 10, -edgeY}, {640, 720, 10}},
        // Rolled 90 degrees the camera's up is -X, so a point toward -X is at the top.
        {"rolled", {0, 0, 0}, {0, 0, 90}, {-edgeY, 0, 10}, {640, 720, 10}},
    };
    // The engine is reset for each row, so a row is judged with its own camera alone.
    for (const Case& c : cases) {
        Engine::ResetForTests();
        Camera* camera = MakeCamera("Camera", c.cameraPosition, c.cameraEuler);
        Vector3 got = camera->WorldToScreenPoint(c.world, kScreen);
        EXPECT_NEAR(got.x, c.expected.x, 0.05f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 0.05f) << c.what;
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f) << c.what;
    }
}

TEST_F(RenderingCameraTest, PointsBehindTheCameraHaveNegativeDepth) {
    Camera* camera = MakeCamera("Camera");
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -4}, kScreen).z, 0.f);
    // Depth is the signed distance along the view direction in world units, so its sign tells a
    // point behind the camera from one in front.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, -4}, kScreen).z, -4.f, 1e-4f);
    // In the camera's own plane there is no division by zero.
    Vector3 inPlane = camera->WorldToScreenPoint({1, 0, 0}, kScreen);
    // This point has view depth zero. Only finite results are required; no particular pixel is
    // promised.
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
}

TEST_F(RenderingCameraTest, ProjectionMapsTheClipPlanesToMinusOneAndOne) {
    Camera* camera = MakeCamera("Camera");
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 200.f;
    // The view matrix applies first, then the projection. The aspect ratio does not matter here,
    // as the tested points lie on the view axis.
    glm::mat4 viewProjection = camera->ProjectionMatrix(16.f / 9.f) * camera->ViewMatrix();
    auto ndcDepth = [&](float z) {
        glm::vec4 clip = viewProjection * glm::vec4(0, 0, z, 1);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(ndcDepth(0.5f), -1.f, 1e-4f);
    EXPECT_NEAR(ndcDepth(200.f), 1.f, 1e-4f);
    // Depth is not linear in distance: with these planes 10 units gives about 0.905 and 50 gives
    // about 0.985, so only the order is compared.
    EXPECT_GT(ndcDepth(50.f), ndcDepth(10.f));  // farther is deeper
}

TEST_F(RenderingCameraTest, CamerasAreListedByDepthSkippingDisabledAndInactive) {
    Camera* sky = MakeCamera("Sky");
    sky->depth = -1;
    Camera* world = MakeCamera("World");
    world->depth = 0;
    Camera* overlay = MakeCamera("Overlay");
    overlay->depth = 5;
    Camera* sameDepth = MakeCamera("SameDepth");
    sameDepth->depth = 0;
    // Attached in an order different from their depths.
    std::swap(sky->depth, overlay->depth);
    // After the swap the depths are overlay -1, world 0, sameDepth 0 and sky 5. Equal depths keep
    // the order of creation.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{overlay, world, sameDepth, sky}));

    world->SetEnabled(false);
    sky->gameObject().SetActive(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{overlay, sameDepth}));

    world->SetEnabled(true);
    Destroy(&sameDepth->gameObject());
    Headless::AdvanceFrames(1);
    // Once enabled again, world returns to its place by depth, and the destroyed camera is gone
    // after the frame.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{overlay, world}));
}

TEST_F(RenderingCameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Camera* other = MakeCamera("Other");
    other->depth = -5;
    // The untagged camera has the lower depth, yet it never stands in for a missing main camera.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* tagged = MakeCamera("Main Camera");
    tagged->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderingCameraTest, MainAmongSeveralTaggedIsTheLeastDepthThenTheFirstMade) {
    std::vector<Camera*> tagged;
    for (float depth : {2.f, 1.f, 1.f}) {
        tagged.push_back(MakeCamera("Main " + std::to_string(tagged.size())));
        tagged.back()->gameObject().tag = "MainCamera";
        tagged.back()->depth = depth;
    }
    EXPECT_EQ(Camera::main(), tagged[1]);
    tagged[1]->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), tagged[2]);
    tagged[0]->depth = 1.f;
    // Lowered to 1, the first camera ties with the third and wins because it was made earlier.
    EXPECT_EQ(Camera::main(), tagged[0]);
}

}  // namespace
