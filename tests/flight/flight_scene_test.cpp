// The flight test scene: the launch, the stick, and the status line.

#include "common/stored_keys.h"
#include "content/scenes/flight_test_scene.h"
#include "flight_fixture.h"
#include "platform/scene.h"

namespace {

// The kite member hides the one in FlightTest, which stays null here because Build is not called.
// Use kite->transform() in these tests, not the fixture's kiteTransform() or roll().
class FlightSceneTest : public FlightTest {
protected:
    // The scene makes its own rig, kite and sound manager. The kite is reached through the rig's
    // LookObj, so the instance has to be checked first.
    void LoadScene() {
        RegisterFlightTestScene();
        SceneManager::LoadScene(kFlightTestScene);
        Headless::AdvanceFrames(1);
        ASSERT_TRUE(Player_Camera::instance);
        ASSERT_TRUE(Sound_Manager::instance);
        kite = Player_Camera::instance->LookObj->gameObject().GetComponent<FlyingKite>();
        ASSERT_NE(kite, nullptr);
    }
    FlyingKite* kite = nullptr;
};

TEST_F(FlightSceneTest, KiteLaunchesFromTheSceneStartAndHangsAtTheLaunchLength) {
    LoadScene();
    EXPECT_EQ(kite->transform().position(), Vector3(0, 0, 0));
    Headless::AdvanceSeconds(1.0);
    // One second is about 50 steps of 0.04 up, or 2 units, so 1.5 leaves room for the start.
    EXPECT_GT(kite->transform().position().y, 1.5f);  // climbing and moving out
    Headless::AdvanceSeconds(3.0);
    // One idle step is 0.2 units out and 0.04 up; the string is measured once a frame.
    const float oneStep = glm::length(Vector3(0, 0.04f, 0.2f));
    EXPECT_GE(Player_Camera::distance, 19.9f);
    EXPECT_LE(Player_Camera::distance, 19.9f + oneStep);
    Vector3 hanging = kite->transform().position();
    Headless::AdvanceSeconds(2.0);
    // Exact equality holds because a hanging kite is put back on its recorded point and does not
    // drift.
    EXPECT_EQ(kite->transform().position(), hanging);
    EXPECT_EQ(StoredSettings::ReadInt(Keys::Selected_Control), 1);
    EXPECT_EQ(kite->playContext(), FlyingKite::PlayContext::Level);
    EXPECT_TRUE(GameObject::Find("Player_Camera/Speed_Idle"));
    EXPECT_FALSE(GameObject::Find("Player_Camera/Speed_Dhil"));
    EXPECT_FALSE(GameObject::Find("Player_Camera/Speed_Khech"));
}

TEST_F(FlightSceneTest, StickTugsTheKiteTowardItsDirection) {
    LoadScene();
    Headless::AdvanceSeconds(4.0);
    Vector3 hanging = kite->transform().position();
    Input::SetButton("moveLeft", true);
    Headless::AdvanceSeconds(0.2);
    Input::SetButton("moveLeft", false);
    // A roll of 90 turns the kite's up axis toward world -X, so the tug carries it left while its
    // height stays the same.
    EXPECT_LT(AngleGap(kite->transform().eulerAngles().z, 90), 1e-3f);
    Headless::AdvanceSeconds(1.0);
    EXPECT_LT(kite->transform().position().x, hanging.x - 1.f);  // out to the player's left
    EXPECT_NEAR(kite->transform().position().y, hanging.y, 1e-3f);
}

TEST_F(FlightSceneTest, StatusLineShowsPositionStringAndSpeeds) {
    RegisterFlightTestScene();
    EXPECT_EQ(DescribeKite(), "no kite");
    LoadScene();
    // No frame runs between these writes and the description, so the values cannot change. The
    // expected text shows 20 units as 100 m, which is 5 m to the unit.
    Player_Camera::distance = 20;
    FlyingKite::Val_Dhil = 11.5f;
    FlyingKite::TEMP_Val_Dhil = 13;
    EXPECT_EQ(DescribeKite(),
              "kite at (0.00, 0.00, 0.00) string 20.00 units (100 m) Val_Dhil 11.5 Val_Khech 10.0 "
              "TEMP_Val_Dhil 13.0 TEMP_Val_Khech 0.0");
}

}  // namespace
