// What the player can make out in play: the kite and its fights at every string length,
// the string and the tail as they follow the kite.

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

#include "content/scenes/ai_kite_template.h"
#include "decor/string_sag.h"
#include "decor/tail_trail.h"
#include "platform/input.h"
#include "platform/particles.h"
#include "platform/rendering.h"
#include "platform/standin/overlay_host.h"
#include "platform/standin/dialogs_standin.h"
#include "platform/ui_rect.h"
#include "play_area_fixture.h"

namespace {

constexpr Vector2 kScreen{1280, 720};
constexpr float kKiteHeightUnits = 1.2f;
constexpr float kReadableKitePixels = 30.f;

// The kite's height on screen, from its lower to its upper tip through the main camera.
float KitePixels(const Transform& kite) {
    const Camera* view = Camera::main();
    Vector3 up = kite.up() * (kKiteHeightUnits * 0.5f);
    Vector3 top = view->WorldToScreenPoint(kite.position() + up, kScreen);
    Vector3 bottom = view->WorldToScreenPoint(kite.position() - up, kScreen);
    return glm::length(Vector2{top.x - bottom.x, top.y - bottom.y});
}

TEST_F(PlayAreaTest, TheKiteStaysReadableOnScreenAtEveryStringLength) {
    Enter(kPlayAreaScene, {});
    Transform& kite = *Rig().LookObj;
    Kite().SetEnabled(false);  // the kite is put at each length by hand
    const Vector3 reel = Rig().LinePoint1->position();
    const Vector3 outAndUp = glm::normalize(Vector3{0.2f, 0.6f, 1.f});
    for (float metres : {100.f, 400.f, 800.f}) {
        kite.SetPosition(reel + outAndUp * (metres / Player_Camera::kMetresPerUnit));
        Headless::AdvanceFrames(1);
        EXPECT_NEAR(Player_Camera::distance * Player_Camera::kMetresPerUnit, metres, metres * 0.02f);
        const Vector3 onScreen = Camera::main()->WorldToScreenPoint(kite.position(), kScreen);
        EXPECT_NEAR(onScreen.x, kScreen.x * 0.5f, 2.f) << metres << " MTR: the view keeps the kite in its middle";
        EXPECT_GT(KitePixels(kite), kReadableKitePixels) << metres << " MTR";
    }
}

struct Control {
    std::string name;
    Rect rect;
};

bool Apart(const Rect& a, const Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

// The pressable controls shown under `root`: buttons and sliders.
std::vector<Control> ControlsOf(GameObject& root) {
    std::vector<Control> found;
    std::function<void(Transform&)> walk = [&](Transform& t) {
        for (int i = 0; i < t.childCount(); ++i) {
            GameObject& child = t.GetChild(i)->gameObject();
            if (!child.activeInHierarchy()) continue;
            if (child.GetComponent<Button>() || child.GetComponent<Slider>()) {
                found.push_back({child.name, static_cast<RectTransform&>(child.transform()).ScreenRect()});
                continue;
            }
            walk(child.transform());
        }
    };
    walk(root.transform());
    return found;
}

// The player's string laid across the middle of `rival`'s string, the kite `pastUnits`
// beyond it.
void CrossStrings(const AI_FlyingKite& rival, float pastUnits) {
    Transform& kite = *PlayAreaTest::Rig().LookObj;
    const Vector3 reel = PlayAreaTest::Rig().LinePoint1->position();
    const Vector3 middle = (rival.LinePoint1->position() + rival.LinePoint2->position()) * 0.5f;
    kite.SetPosition(middle + glm::normalize(middle - reel) * pastUnits);
}

// The on-screen size of a world size `units` at `where` through the main camera.
float PixelsOf(float units, Vector3 where) {
    const Camera* view = Camera::main();
    const float away = Distance(view->transform().position(), where);
    return units / (2.f * away * std::tan(glm::radians(view->fieldOfViewDegrees) * 0.5f)) * kScreen.y;
}

// A fight shows its spark where the strings meet, big enough to see, and the kite it cuts
// swells as it falls until it can be seen go, though it is far off in a wide view.
TEST_F(PlayAreaTest, AFightsSparkAndTheCutKiteCanBeSeen) {
    Random::InitState(7);
    Enter(kPlayAreaScene, {});
    Kite().SetEnabled(false);  // the kite is put across a rival's string by hand
    Headless::AdvanceSeconds(3);
    std::vector<AI_FlyingKite*> rivals = LiveAiKites();
    ASSERT_FALSE(rivals.empty());
    AI_FlyingKite& rival = *rivals.front();
    for (int frame = 0; frame < 10 && rival.AI_Patch == 0; ++frame) {
        CrossStrings(rival, 3.f);  // again each frame: the rival keeps flying
        Headless::AdvanceFrames(1);
    }
    ASSERT_EQ(rival.AI_Patch, 1) << "the strings cross: a fight";
    Headless::AdvanceFrames(2);

    GameObject* spark = Rig().SparkParticle.Get();
    ASSERT_TRUE(spark && spark->activeInHierarchy());
    const Vector3 middle = (rival.LinePoint1->position() + rival.LinePoint2->position()) * 0.5f;
    EXPECT_LT(Distance(spark->transform().position(), middle), 1.f) << "at the crossing, not where it was built";
    const Vector3 onScreen = Camera::main()->WorldToScreenPoint(spark->transform().position(), kScreen);
    EXPECT_TRUE(onScreen.z > 0 && onScreen.x > 0 && onScreen.x < kScreen.x && onScreen.y > 0 && onScreen.y < kScreen.y);
    const float sparkPixels = PixelsOf(spark->GetComponent<ParticleSystem>()->startSize, spark->transform().position());
    EXPECT_GT(sparkPixels, 30.f);

    FlyingKite::Val_Dhil = 40.f;  // tapping fast enough to win at the decision
    Headless::AdvanceSeconds(2.1);
    ASSERT_TRUE(rival.KiteCut);
    Headless::AdvanceSeconds(2);
    EXPECT_GT(PixelsOf(kAiKiteHeightUnits * rival.transform().lossyScale().y, rival.transform().position()), 40.f)
        << "the falling kite";
    const Vector3 falling = Camera::main()->WorldToScreenPoint(rival.transform().position(), kScreen);
    EXPECT_TRUE(falling.z > 0 && falling.x > 0 && falling.x < kScreen.x && falling.y > 0 && falling.y < kScreen.y)
        << "the view keeps the falling kite in sight: " << falling.x << ", " << falling.y;
}

// The controls of the play screen, the pause dialog, the objective and the results lie
// apart, and the ads-loading notice that comes up over them leaves every one uncovered.
TEST_F(PlayAreaTest, NoTwoControlsOfAPlayDialogOverlapAndTheAdsLoadingNoticeCoversNone) {
    Enter(kPlayAreaScene, {});
    standin::StandInProgressDialog notice;
    notice.Show("ads loading...");
    Headless::AdvanceFrames(1);
    GameObject* strip = GameObject::Find("ProgressDialog");
    ASSERT_NE(strip, nullptr);
    const Rect noticeRect = static_cast<RectTransform&>(strip->transform()).ScreenRect();

    for (const char* name : {"Playarea_Can", "Dialogs_Can/Pause_Can", "Dialogs_Can/Info_Can", "Dialogs_Can/LVL_Complete_Can",
                             "Dialogs_Can/LVL_Failed_Can_QuickMode", "Dialogs_Can/Tutorial"}) {
        SCOPED_TRACE(name);
        GameObject* dialog = GameObject::FindIncludingInactive(name);
        ASSERT_NE(dialog, nullptr);
        const bool wasShown = dialog->activeSelf();
        dialog->SetActive(true);
        Headless::AdvanceFrames(1);
        const std::vector<Control> controls = ControlsOf(*dialog);
        EXPECT_FALSE(controls.empty());
        for (size_t i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(Apart(controls[i].rect, noticeRect)) << "the notice covers " << controls[i].name;
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_TRUE(Apart(controls[i].rect, controls[j].rect))
                    << controls[i].name << " overlaps " << controls[j].name;
        }
        dialog->SetActive(wasShown);
    }

    // A touch on a pause switch under the notice still reaches the switch.
    ASSERT_TRUE(Press("BT_Pause"));
    GameObject* music = GameObject::Find("Music_BT");
    ASSERT_NE(music, nullptr);
    const Rect musicRect = static_cast<RectTransform&>(music->transform()).ScreenRect();
    EXPECT_EQ(EventSystem::Raycast(musicRect.center()), music);
    notice.Hide();
}

// A press that began on a switch before an ad opened over it ends on the ad: neither the
// switch nor the ad takes that click.
TEST_F(PlayAreaTest, AnAdOpenedMidClickTakesNeitherTheClickNorGivesItToTheSwitchUnderIt) {
    Enter(kPlayAreaScene, {});
    ASSERT_TRUE(Press("BT_Pause"));
    const int music = StoredSettings::ReadInt(Keys::MUSIC);
    const Vector2 onSwitch =
        static_cast<RectTransform&>(GameObject::Find("Music_BT")->transform()).ScreenRect().center();
    Input::QueueTouch(0, TouchPhase::Began, onSwitch);
    Headless::AdvanceFrames(1);
    int adClicks = 0;
    standin::AdOverlay* ad = standin::AdOverlay::Create("Ad", 5.f);
    ad->onAdClick = [&adClicks] { ++adClicks; };
    Headless::AdvanceFrames(1);
    Input::QueueTouch(0, TouchPhase::Ended, onSwitch);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(adClicks, 0);
    EXPECT_EQ(StoredSettings::ReadInt(Keys::MUSIC), music);

    // A whole click on the ad is the ad's.
    Input::QueueTouch(0, TouchPhase::Began, onSwitch);
    Headless::AdvanceFrames(1);
    Input::QueueTouch(0, TouchPhase::Ended, onSwitch);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(adClicks, 1);
    EXPECT_EQ(StoredSettings::ReadInt(Keys::MUSIC), music);
}

// A lost kite's view opens out at its own pace, from the narrow view it was cut in back
// to the widest, and no further.
TEST_F(PlayAreaTest, ALostKitesViewOpensOutAgain) {
    Enter(kPlayAreaScene, {});
    Transform& kite = *Rig().LookObj;
    Kite().SetEnabled(false);
    kite.SetPosition(Rig().LinePoint1->position() + glm::normalize(Vector3{0, 0.6f, 1}) * 160.f);
    Headless::AdvanceFrames(1);
    const float cutIn = Camera::main()->fieldOfViewDegrees;
    EXPECT_LT(cutIn, 10.f);
    Player_Camera::Health = 0.f;  // the string is cut
    Headless::AdvanceSeconds(1);
    EXPECT_NEAR(Camera::main()->fieldOfViewDegrees, cutIn + Player_Camera::kOpeningDegreesPerSecond, 1.f);
    Headless::AdvanceSeconds(5);
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfViewDegrees, Player_Camera::kWidestViewDegrees);
}

TEST(StringSagTest, TheStringSagsMoreWhenLongerAndTrailsTheKitesMotion) {
    const Vector3 still{0, 0, 0};
    EXPECT_LT(StringSag::BowFor(10.f, still).y, 0.f);
    EXPECT_LT(StringSag::BowFor(100.f, still).y, StringSag::BowFor(10.f, still).y);
    EXPECT_GE(StringSag::BowFor(1000.f, still).y, -StringSag::kMostSagUnits - 1e-4f);
    // A kite moving right pulls the middle of its string to the left behind it, never by
    // more than a share of the string.
    Vector3 fast = StringSag::BowFor(20.f, {100, 0, 0});
    EXPECT_LT(fast.x, 0.f);
    EXPECT_LE(std::fabs(fast.x), 20.f * StringSag::kMostTrailPerUnit + 1e-4f);
    // The ends stay on the kite and the reel.
    const Vector3 from{0, 0, 0}, to{0, 10, 50}, bow{0, -3, 0};
    EXPECT_EQ(StringSag::PointAlong(from, to, bow, 0.f), from);
    EXPECT_EQ(StringSag::PointAlong(from, to, bow, 1.f), to);
    EXPECT_NEAR(StringSag::PointAlong(from, to, bow, 0.5f).y, 5.f - 3.f, 1e-5f);
}

TEST(TailTrailTest, TheTailHangsDownAndBlowsBackAgainstTheMotion) {
    struct Case {
        Vector3 velocity;
        Vector3 leaning;  // the sign of each part of the hang, 0 for none
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, -1, 0}},
        {{8, 0, 0}, {-1, -1, 0}},
        {{0, 0, -8}, {0, -1, 1}},
        {{0, 20, 0}, {0, -1, 0}},  // climbing fast: straight down, longer streaming
    };
    for (const Case& c : cases) {
        Vector3 hang = TailTrail::HangDirection(c.velocity);
        EXPECT_NEAR(glm::length(hang), 1.f, 1e-5f);
        for (int axis = 0; axis < 3; ++axis) {
            if (c.leaning[axis] == 0) EXPECT_NEAR(hang[axis], 0.f, 1e-5f);
            else EXPECT_GT(hang[axis] * c.leaning[axis], 0.f) << axis;
        }
    }
}

}  // namespace
