// Vibration as a shake of the view: its timing, and the window applying it to the
// drawn picture while leaving the camera's transform alone.

#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/device.h"
#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/sdl/camera_shake.h"
#include "platform/sdl/desktop_window.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/time.h"
#include "sdl_window.h"

namespace {

// The largest nudge (offset length, roll) seen between `from` and `to` seconds.
struct Peak {
    float offsetUnits = 0.f, rollDegrees = 0.f;
};
// Samples every millisecond, leaving out `to` itself. The two maxima are kept separately and may
// come from different moments; roll is compared by size because it can turn either way.
Peak PeakBetween(const CameraShake& shake, double from, double to) {
    Peak peak;
    for (double t = from; t < to; t += 0.001) {
        CameraShake::Offset o = shake.At(t);
        peak.offsetUnits = std::max(peak.offsetUnits, glm::length(o.positionUnits));
        peak.rollDegrees = std::max(peak.rollDegrees, std::fabs(o.rollDegrees));
    }
    return peak;
}

// Compares exactly, with no tolerance: at rest the view must be untouched, not merely close to it.
bool IsIdentity(const glm::mat4& m) { return m == glm::mat4(1.f); }

TEST(SdlCameraShake, NothingShakesWithoutAVibration) {
    CameraShake shake;
    // Time 0.0 is included so that a shake never started is not taken for one that began at zero.
    for (double t : {0.0, 0.1, 5.0}) {
        EXPECT_FALSE(shake.IsShaking(t));
        EXPECT_EQ(glm::length(shake.At(t).positionUnits), 0.f);
        EXPECT_TRUE(IsIdentity(shake.ViewOffsetAt(t)));
    }
}

TEST(SdlCameraShake, AShakeIsAFewCentimetresAndDiesAwayToStillness) {
    CameraShake shake;
    shake.Start(10.0);
    // Three windows split the 0.25 s shake. Peaks are compared instead of single moments, since
    // the nudge may happen to be small at one instant even early on.
    Peak early = PeakBetween(shake, 10.0, 10.08), middle = PeakBetween(shake, 10.08, 10.16),
         late = PeakBetween(shake, 10.16, 10.25);
    EXPECT_GT(early.offsetUnits, 0.02f);
    EXPECT_LE(early.offsetUnits, CameraShake::kOffsetUnits * 1.3f);  // both axes together
    EXPECT_LE(early.rollDegrees, CameraShake::kRollDegrees);
    EXPECT_GT(early.offsetUnits, middle.offsetUnits);
    EXPECT_GT(middle.offsetUnits, late.offsetUnits);
    EXPECT_GT(early.rollDegrees, late.rollDegrees);
    EXPECT_LT(PeakBetween(shake, 10.23, 10.25).offsetUnits, 0.002f) << "no jolt at the end";
    // The end is exclusive: at 10.0 + 0.25 the shake is already over.
    for (double t : {10.25, 10.3, 60.0}) {
        EXPECT_FALSE(shake.IsShaking(t));
        EXPECT_TRUE(IsIdentity(shake.ViewOffsetAt(t)));
    }
    EXPECT_FALSE(shake.IsShaking(9.9)) << "nothing before the vibration";
}

TEST(SdlCameraShake, ASecondVibrationStartsTheShakeAgain) {
    CameraShake shake;
    shake.Start(0.0);
    // The second start falls inside the first shake, which alone would end at 0.25. The new end is
    // 0.2 + 0.25 = 0.45, so 0.4 still shakes and the two durations do not add up.
    shake.Start(0.2);
    EXPECT_TRUE(shake.IsShaking(0.4)) << "runs its full time from the second vibration";
    Peak fresh = PeakBetween(shake, 0.2, 0.28);
    EXPECT_GT(fresh.offsetUnits, 0.02f) << "at full strength again";
    EXPECT_FALSE(shake.IsShaking(0.45));
}

// Gives each test an offscreen window and resets the device state before and after, so that a
// vibration from one test cannot shake the picture of another.
class SdlCameraShakeWindow : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Device::ResetForTests();
        // A skip here leaves out the test body, but TearDown still runs, so Close is also called
        // on a window that failed to open.
        if (!OpenOffscreenWindow(window_)) GTEST_SKIP() << "no OpenGL context can be had here";
    }
    void TearDown() override {
        window_.Close();
        Device::ResetForTests();
        EngineTest::TearDown();
    }
    DesktopWindow window_;
};

TEST_F(SdlCameraShakeWindow, AVibrationShakesThePictureButNotTheCamera) {
    // A camera looking at a white square close by, on a plain background.
    GameObject* cameraObject = GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    cameraObject->transform().SetPosition({0, 0, -1});
    GameObject* square = GameObject::Create("Square");
    auto* renderer = square->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Quad(0.2f, 0.2f);
    renderer->SetMaterial(Material::Create(ShaderKind::Unlit, "white", {1, 1, 1, 1}));

    // Two frames are compared before vibrating: if the picture changed by itself, a later
    // difference would prove nothing about the shake.
    window_.RunFrame(DesktopWindow::kNominalFrameSeconds);
    CapturedFrame still = window_.renderer().ReadFrame();
    window_.RunFrame(DesktopWindow::kNominalFrameSeconds);
    CapturedFrame stillAgain = window_.renderer().ReadFrame();
    ASSERT_EQ(still.rgba, stillAgain.rgba) << "the picture should hold still without a vibration";

    Device::Vibrate();
    EXPECT_TRUE(window_.cameraShake().IsShaking(Time::realtimeSinceStartup));
    // A few frames in, the square has moved on the screen.
    bool moved = false;
    // Stops at the first frame that differs, so one frame with too small a nudge to change a pixel
    // does not fail the test. The camera's position is checked on each of these frames.
    for (int i = 0; i < 4 && !moved; ++i) {
        window_.RunFrame(DesktopWindow::kNominalFrameSeconds);
        moved = window_.renderer().ReadFrame().rgba != still.rgba;
        EXPECT_EQ(cameraObject->transform().position(), Vector3(0, 0, -1));
    }
    EXPECT_TRUE(moved);

    // These frames have to outlast the shake; the picture must then match the first capture byte
    // for byte, leaving no residue of the nudge.
    for (int i = 0; i < 20; ++i) window_.RunFrame(DesktopWindow::kNominalFrameSeconds);
    EXPECT_EQ(window_.renderer().ReadFrame().rgba, still.rgba) << "back to stillness after the shake";
}

}  // namespace
