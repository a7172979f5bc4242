// Let-out and pull taps, the arrow keys and the half-second fall-back of the speeds.

#include <vector>

#include "flight_fixture.h"
#include "platform/input.h"

namespace {

// Checks how let-out and pull taps raise two static speeds, how a tap of one kind cancels the
// other, and how speed and peak drop back once half a second passes without renewal. The helpers
// map a kind to its method and its static floats, so one test body serves both directions. Tests
// that loop over the kinds reset the world and build a new kite each time, because the floats
// outlive the kite. A recorder samples the values in every fixed step for the test that needs the
// exact moment of the drop.
enum class Kind { Dhil, Khech };

void Tap(FlyingKite& kite, Kind kind) {
    if (kind == Kind::Dhil) {
        kite.BT_TAP_Dhil();
    } else {
        kite.BT_TAP_Khech();
    }
}
// Returns a reference to the static itself, so every call reads the value as it stands at that
// moment.
float& Speed(Kind kind) {
    return kind == Kind::Dhil ? FlyingKite::Val_Dhil : FlyingKite::Val_Khech;
}
float& Peak(Kind kind) {
    return kind == Kind::Dhil ? FlyingKite::TEMP_Val_Dhil : FlyingKite::TEMP_Val_Khech;
}
float& OtherSpeed(Kind kind) {
    return Speed(kind == Kind::Dhil ? Kind::Khech : Kind::Dhil);
}
float& OtherPeak(Kind kind) {
    return Peak(kind == Kind::Dhil ? Kind::Khech : Kind::Dhil);
}
const char* Name(Kind kind) {
    return kind == Kind::Dhil ? "Dhil" : "Khech";
}

// Records the speeds after the kite's part of every fixed step (it is built after the kite).
class StepRecorder : public Behaviour {
public:
    struct Sample {
        float time, dhil, dhilPeak, khech, khechPeak;
    };
    std::vector<Sample> samples;
    void FixedUpdate() override {
        samples.push_back({Time::time, FlyingKite::Val_Dhil, FlyingKite::TEMP_Val_Dhil,
                           FlyingKite::Val_Khech, FlyingKite::TEMP_Val_Khech});
    }
};

using TapTest = FlightTest;

// The ceiling is checked before 1.5 is added and the sum is not clamped: the 14th tap finds 29.5,
// still below 30, and goes to 31. All values are multiples of 0.5, which floats hold exactly, so
// plain equality works.
TEST_F(TapTest, LetOutTapStopsOneStepPastTheCeiling) {
    // Each tap's value; the 15th finds 31 at or above the ceiling of 30 and adds nothing.
    const std::vector<float> afterTap = {11.5f, 13.f, 14.5f, 16.f, 17.5f, 19.f, 20.5f, 22.f,
                                         23.5f, 25.f, 26.5f, 28.f, 29.5f, 31.f, 31.f};
    for (Kind kind : {Kind::Dhil, Kind::Khech}) {
        SCOPED_TRACE(Name(kind));
        ResetFlightWorld();
        Build();
        Player_Camera::distance = 50;
        for (size_t i = 0; i < afterTap.size(); ++i) {
            Tap(*kite, kind);
            EXPECT_EQ(Speed(kind), afterTap[i]) << "tap " << i + 1;
            // Gaps under half a second keep the burst going.
            Headless::AdvanceSeconds(0.4);
            EXPECT_EQ(Speed(kind), afterTap[i]) << "0.4 s after tap " << i + 1;
            // After the last row 0.8 s have passed since the 14th tap. The speed is still 31, so
            // the 15th tap, although it adds nothing, has renewed the burst.
            EXPECT_EQ(Peak(kind), afterTap[i]) << "0.4 s after tap " << i + 1;
        }
    }
}

TEST_F(TapTest, TapOfOneKindCancelsTheOtherAtOnce) {
    for (Kind kind : {Kind::Dhil, Kind::Khech}) {
        SCOPED_TRACE(Name(kind));
        ResetFlightWorld();
        Build();
        Player_Camera::distance = 50;
        Kind other = kind == Kind::Dhil ? Kind::Khech : Kind::Dhil;
        // Three taps without any time between them all count: 10 + 3 * 1.5 = 14.5.
        for (int i = 0; i < 3; ++i) Tap(*kite, other);
        Steps(2);
        ASSERT_EQ(OtherPeak(kind), 14.5f);
        Tap(*kite, kind);
        // No step runs between the tap and these checks, so the cancelling has to happen inside
        // the tap itself.
        EXPECT_EQ(OtherSpeed(kind), FlyingKite::kRestSpeed);
        EXPECT_EQ(OtherPeak(kind), 0.f);
        EXPECT_EQ(Speed(kind), 11.5f);
    }
}

TEST_F(TapTest, SpeedAndPeakFallBackTogetherInTheFirstStepPastHalfASecond) {
    for (Kind kind : {Kind::Dhil, Kind::Khech}) {
        SCOPED_TRACE(Name(kind));
        ResetFlightWorld();
        Build();
        // Created after Build, because the recorder has to run behind the kite to see the values
        // of the same step.
        auto* recorder = GameObject::Create("Recorder")->AddComponent<StepRecorder>();
        Player_Camera::distance = 50;
        Headless::AdvanceFrames(3);
        Tap(*kite, kind);
        Tap(*kite, kind);
        float tapTime = kite->reset_TIME;
        // Samples from before the taps hold the resting speed and would fail against the expected
        // 13.
        recorder->samples.clear();
        // One second is twice the delay, so there are samples on both sides of the drop.
        Headless::AdvanceSeconds(1.0);

        bool fellBack = false;
        for (const auto& s : recorder->samples) {
            float speed = kind == Kind::Dhil ? s.dhil : s.khech;
            float peak = kind == Kind::Dhil ? s.dhilPeak : s.khechPeak;
            // A step exactly at the delay still belongs to the burst; only a later one drops the
            // values.
            if (s.time <= tapTime + FlyingKite::kFallBackDelaySeconds) {
                EXPECT_EQ(speed, 13.f) << "at " << s.time;
                EXPECT_EQ(peak, 13.f) << "at " << s.time;
            } else {
                // The first step past the delay drops both, and they stay down.
                EXPECT_EQ(speed, FlyingKite::kRestSpeed) << "at " << s.time;
                EXPECT_EQ(peak, 0.f) << "at " << s.time;
                fellBack = true;
            }
        }
        // Without this check the loop would also pass if no sample lay past the delay.
        EXPECT_TRUE(fellBack);
    }
}

TEST_F(TapTest, TugButtonsRenewTheBurstButDoNotStartAJoystickTug) {
    Build();
    Player_Camera::distance = 50;
    kite->BT_TAP_Dhil();
    Headless::AdvanceSeconds(0.4);
    kite->BT_LeftThumka();
    Headless::AdvanceSeconds(0.4);  // 0.8 s after the tap, 0.4 s after the button
    // Counted from the tap alone the speed would have dropped at 0.5 s; it holds at 0.8 s because
    // the button started the delay anew.
    EXPECT_EQ(FlyingKite::Val_Dhil, 11.5f);
    EXPECT_FALSE(kite->Thumka);
    Headless::AdvanceSeconds(0.2);
    EXPECT_EQ(FlyingKite::Val_Dhil, FlyingKite::kRestSpeed);
}

TEST_F(TapTest, ArrowKeysTapOncePerPress) {
    Build();
    Input::QueueKeyDown(KeyCode::UpArrow);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(FlyingKite::Val_Dhil, 11.5f);
    EXPECT_EQ(kite->Main_onDhil, 11.5f);
    Headless::AdvanceFrames(5);  // held: no more taps
    EXPECT_EQ(FlyingKite::Val_Dhil, 11.5f);
    // Release and press fall into the same frame. The new key must tap once and also cancel the
    // let-out, in the speeds as well as in the kite's Main_on values.
    Input::QueueKeyUp(KeyCode::UpArrow);
    Input::QueueKeyDown(KeyCode::DownArrow);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(FlyingKite::Val_Khech, 11.5f);
    EXPECT_EQ(kite->Main_onKhech, 11.5f);
    EXPECT_EQ(FlyingKite::Val_Dhil, FlyingKite::kRestSpeed);
    EXPECT_EQ(kite->Main_onDhil, FlyingKite::kRestSpeed);
}

}  // namespace
