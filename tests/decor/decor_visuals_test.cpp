// The decorations that change how things look: sky, scrolling textures, blinking,
// pulsing, typing, the easing level strip, labels facing the kite and the name tag.

#include <cmath>

#include "common/stored_keys.h"
#include "decor/arrow_off_set.h"
#include "decor/auto_scrolling.h"
#include "decor/auto_type.h"
#include "decor/bl_draw_name.h"
#include "decor/canvas_look_at.h"
#include "decor/ignore_ui_raycast_when_inactive.h"
#include "decor/image_open_close.h"
#include "decor/new_behaviour_script.h"
#include "decor/rotate_sky.h"
#include "decor/scalling.h"
#include "engine_fixture.h"
#include "flight/player_camera.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/screen.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

// Adds to the engine reset the static state these tests touch: stored settings, the camera rig's
// statics and the nickname lookup. It is cleared on both sides of a test, so neither an earlier
// suite nor a later one sees it.
class DecorVisualsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StoredSettings::ResetForTests();
        Player_Camera::ResetStatics();
        bl_DrawName::ownerNickName = nullptr;
    }
    void TearDown() override {
        // The name tag test installs a lambda that captures a local counter by reference. It must
        // be dropped here, since that counter no longer exists once the test body returns.
        bl_DrawName::ownerNickName = nullptr;
        Player_Camera::ResetStatics();
        StoredSettings::ResetForTests();
        EngineTest::TearDown();
    }

    // Creates the object with a RectTransform in place of a plain Transform, which is what makes
    // the static_casts to RectTransform in the tests below valid. A null parent makes a root
    // object.
    static GameObject* Element(const std::string& name, Transform* parent) {
        return GameObject::CreateWith(name, std::make_unique<RectTransform>(), parent);
    }
    static GameObject* MakeCanvas() {
        GameObject* root = Element("Canvas", nullptr);
        root->AddComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
        return root;
    }
};

TEST_F(DecorVisualsTest, SkyIsOneOfTheScenesSkiesTurningWithGameTime) {
    std::vector<std::shared_ptr<Material>> skies;
    for (int i = 0; i < 3; ++i) skies.push_back(Material::Create(ShaderKind::Sky, "Sky" + std::to_string(i)));
    Random::InitState(3);
    auto* sky = GameObject::Create("Sky")->AddComponent<RotateSky>();
    sky->All_skybox = skies;
    Headless::AdvanceSeconds(2.0);
    ASSERT_NE(RenderSettings::skybox, nullptr);
    EXPECT_NE(std::find(skies.begin(), skies.end(), RenderSettings::skybox), skies.end());
    // The angle follows from the total game time, at 1.2 degrees a second, so about 2.4 after two
    // seconds, and is not added up frame by frame.
    EXPECT_NEAR(RenderSettings::skybox->GetFloat("_Rotation"), Time::time * 1.2f, 1e-4f);
    // Guards the check above, which would also pass with both sides at zero if the clock had not
    // moved.
    EXPECT_GT(Time::time, 1.9f);

    // Without skies of its own it leaves the scene's sky as it is, and still turns it.
    Engine::ResetForTests();
    auto own = Material::Create(ShaderKind::Sky, "SceneSky");
    RenderSettings::skybox = own;
    GameObject::Create("Sky")->AddComponent<RotateSky>();
    Headless::AdvanceSeconds(1.0);
    EXPECT_EQ(RenderSettings::skybox, own);
    EXPECT_GT(own->GetFloat("_Rotation"), 1.f);
}

// Three renderers share one material. Each scroller has to write to its renderer's own copy;
// writing to the shared one would also move the object that has no scroller. After 1.5 s the
// offsets are about 0.75 along x for the arrows and 0.015 along y for the river.
TEST_F(DecorVisualsTest, ScrollingTexturesMoveTheirOwnObjectOnly) {
    auto shared = Material::Create(ShaderKind::Unlit, "Arrows");
    GameObject* arrows = GameObject::Create("Arrows");
    auto* arrowRenderer = arrows->AddComponent<MeshRenderer>();
    arrowRenderer->SetMaterial(shared);
    arrows->AddComponent<ArrowOffSet>();
    GameObject* river = GameObject::Create("River");
    auto* riverRenderer = river->AddComponent<MeshRenderer>();
    riverRenderer->SetMaterial(shared);
    river->AddComponent<NewBehaviourScript>();
    GameObject* still = GameObject::Create("Still");
    still->AddComponent<MeshRenderer>()->SetMaterial(shared);
    Headless::AdvanceSeconds(1.5);
    Vector2 arrowOffset = arrowRenderer->material()->GetTextureOffset("_MainTex");
    Vector2 riverOffset = riverRenderer->material()->GetTextureOffset("_MainTex");
    EXPECT_NEAR(arrowOffset.x, Time::time * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(arrowOffset.y, 0.f);
    EXPECT_FLOAT_EQ(riverOffset.x, 0.f);
    EXPECT_NEAR(riverOffset.y, Time::time * 0.01f, 1e-5f);
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vector2(0, 0)) << "the shared material stays still";
}

TEST_F(DecorVisualsTest, BlinkFadesWhitePictureOrRedTextEveryTwoSeconds) {
    GameObject* canvas = MakeCanvas();
    GameObject* picture = Element("Picture", &canvas->transform());
    auto* raw = picture->AddComponent<RawImage>();
    picture->AddComponent<Image_Open_Close>();
    GameObject* label = Element("Label", &canvas->transform());
    auto* text = label->AddComponent<Text>();
    auto* blink = label->AddComponent<Image_Open_Close>();
    // The picture above runs with the default flags; the label has to switch from the raw image
    // mode to the text mode.
    blink->RAW_IMG = false;
    blink->TXT = true;
    for (double until : {0.5, 1.0, 1.5, 2.25, 3.9}) {
        // Advances by the distance to an absolute time, so rounding to whole frames does not add
        // up over the five samples. The expected value then uses the time actually reached.
        Headless::AdvanceSeconds(until - Time::time);
        float t = Time::time;
        // A triangle wave with a period of 2 s: alpha is 0 at t 0, 1 at t 1 and 0 again at t 2.
        // For example, t 2.25 gives 1 - |0.25 - 1| = 0.25.
        float expected = 1.f - std::fabs(std::fmod(t, 2.f) - 1.f);
        EXPECT_NEAR(raw->color.a, expected, 1e-4f) << t;
        EXPECT_EQ(raw->color.r + raw->color.g + raw->color.b, 3.f);
        EXPECT_NEAR(text->color.a, expected, 1e-4f) << t;
        EXPECT_EQ(text->color.r, 1.f);
        EXPECT_EQ(text->color.g + text->color.b, 0.f);
    }
}

TEST_F(DecorVisualsTest, PulseSwingsBetweenItsTurningPointsPerFrame) {
    GameObject* object = GameObject::Create("Coin");
    auto* pulse = object->AddComponent<Scalling>();
    // Start values outside the possible range, so the first frame replaces both.
    float lowest = 10, highest = 0;
    int turns = 0;
    bool growing = pulse->Scaling;
    for (int frame = 0; frame < 400; ++frame) {
        Headless::AdvanceFrames(1);
        float x = object->transform().localScale().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        turns += pulse->Scaling != growing;
        growing = pulse->Scaling;
    }
    EXPECT_GE(highest, 1.2f);
    // The scale eases toward 1.3 but turns back soon after passing 1.2, so it must stay below its
    // goal.
    EXPECT_LT(highest, 1.3f);
    EXPECT_LE(lowest, 1.05f);
    EXPECT_GE(lowest, 1.f);
    EXPECT_GE(turns, 10) << "it keeps pulsing";

    // Per frame, not per second: the same number of frames at half the frame rate scale alike.
    Engine::ResetForTests();
    GameObject* slow = GameObject::Create("Coin");
    slow->AddComponent<Scalling>()->Scaling = true;
    Headless::AdvanceFrames(5, 1.0 / 30);
    float afterFiveSlow = slow->transform().localScale().x;
    Engine::ResetForTests();
    GameObject* fast = GameObject::Create("Coin");
    fast->AddComponent<Scalling>()->Scaling = true;
    Headless::AdvanceFrames(5, 1.0 / 120);
    EXPECT_FLOAT_EQ(fast->transform().localScale().x, afterFiveSlow);
    // Each frame closes a tenth of the gap to 1.3, starting from scale 1. After five frames the
    // gap is 0.3 * 0.9^5 = 0.177, which gives 1.123 at either frame rate.
    EXPECT_NEAR(afterFiveSlow, 1.3f - 0.3f * std::pow(0.9f, 5.f), 1e-4f);
}

TEST_F(DecorVisualsTest, AutoTypeTypesWholeLettersAndStartsOverWhenShownAgain) {
    GameObject* canvas = MakeCanvas();
    GameObject* next = Element("NextBT", &canvas->transform());
    GameObject* box = Element("Tutorial", &canvas->transform());
    auto* text = box->AddComponent<Text>();
    const std::string message = "Dhil \xe0\xa4\xa2\xe0\xa5\x80!";  // "Dhil ढी!": two Devanagari code points
    text->text = message;
    auto* typer = box->AddComponent<AutoType>();
    typer->NextBT = next;
    typer->SetEnabled(false);  // the scene's reference was set after the first enable; show it again
    typer->SetEnabled(true);
    // No frame has run since the enable, so hiding the button, taking the message and showing the
    // first letter all have to happen in the enable itself.
    EXPECT_FALSE(next->activeSelf());
    EXPECT_EQ(typer->message, message);
    EXPECT_EQ(text->text, "D") << "the first letter at once";
    std::vector<std::string> seen{text->text};
    for (int frame = 0; frame < 40 && !next->activeSelf(); ++frame) {
        Headless::AdvanceFrames(1);
        // Records a text only when it changed, so frames between two letters add nothing. Two
        // letters arriving in one frame would leave the list short of eight.
        if (text->text != seen.back()) seen.push_back(text->text);
    }
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(text->text, message);
    // The message has 8 code points but 12 bytes, as each Devanagari one takes 3 bytes in UTF-8.
    // Typing byte by byte would give more steps and broken characters in between.
    ASSERT_EQ(seen.size(), 8u) << "one step per letter";
    EXPECT_EQ(seen[5], "Dhil \xe0\xa4\xa2") << "never half a letter";

    box->SetActive(false);
    // The typer must keep the message it took earlier: reading the label again on enable would
    // type this text instead.
    text->text = "changed while hidden";
    box->SetActive(true);
    EXPECT_EQ(text->text, "D") << "starts over from an empty text with the same message";
    EXPECT_FALSE(next->activeSelf());
    Headless::AdvanceFrames(40);
    EXPECT_EQ(text->text, message);
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(DecorVisualsTest, LevelStripEasesToTheStartAndSettlesWithinTen) {
    GameObject* canvas = MakeCanvas();
    GameObject* strip = Element("Level_Panel", &canvas->transform());
    auto& rect = static_cast<RectTransform&>(strip->transform());
    // Anchored to all edges of the parent, so offsetMin and offsetMax are the distances of the
    // strip's corners from the parent's corners.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsetMin({-900, 0});
    rect.SetOffsetMax({0, 0});
    // Stored before the component exists, so the level is in place whenever the strip reads it.
    // Level 0 gives the target offset 0 checked below.
    StoredSettings::WriteInt(Keys::LEVEL_NO, 0);
    auto* scrolling = strip->AddComponent<AutoScrolling>();
    scrolling->Level_Panel = &rect;
    Headless::AdvanceFrames(1);
    EXPECT_FLOAT_EQ(scrolling->lft_riht, 0.f);
    EXPECT_FLOAT_EQ(rect.offsetMax().x, 1200.f);
    EXPECT_TRUE(scrolling->isnextpress);
    int frames = 1;
    float previous = -900;
    // The frame limit ends the loop if the strip never settles; the check after it then fails
    // instead of the test hanging.
    while (scrolling->isnextpress && frames < 300) {
        // The left offset may only rise from -900 toward 0. A swing past the target and back would
        // show up as a drop between two frames.
        EXPECT_GE(rect.offsetMin().x, previous) << "eases without overshooting";
        previous = rect.offsetMin().x;
        Headless::AdvanceFrames(1);
        ++frames;
    }
    EXPECT_FALSE(scrolling->isnextpress);
    EXPECT_LE(std::fabs(rect.offsetMin().x), 10.f);
    // Together with the line above, the strip has to stop between -10 and 0: close to the target,
    // but not beyond it.
    EXPECT_LE(rect.offsetMin().x, 0.f);
    EXPECT_FLOAT_EQ(rect.offsetMax().x, 1200.f);
    EXPECT_GT(frames, 20) << "eased over several frames, not jumped";
}

TEST_F(DecorVisualsTest, SkyLabelFacesTheRigsKiteAndWaitsWithoutOne) {
    GameObject* label = GameObject::Create("Label");
    label->transform().SetPosition({0, 10, 0});
    label->AddComponent<CanvasLookAt>();
    Headless::AdvanceFrames(1);
    EXPECT_NEAR(label->transform().eulerAngles().y, 0.f, 1e-4f) << "no rig: nothing to face";

    GameObject* rigObject = GameObject::Create("Player_Camera");
    auto* rig = rigObject->AddComponent<Player_Camera>();
    // Only the rig's instance and LookObj are needed, so its own updates are kept from running.
    rig->SetEnabled(false);
    Player_Camera::instance = rig;
    // Covers the state between the two others: a rig is present but its LookObj is still null, and
    // the label has to get through the frame.
    Headless::AdvanceFrames(1);  // no kite yet
    GameObject* kite = GameObject::Create("Kite");
    kite->transform().SetPosition({20, 10, 0});
    rig->LookObj = &kite->transform();
    Headless::AdvanceFrames(1);
    Vector3 facing = label->transform().forward();
    // Kite and label are both at height 10, so the direction is exactly along +X with no tilt.
    EXPECT_NEAR(facing.x, 1.f, 1e-4f);
    kite->transform().SetPosition({0, 10, -5});
    Headless::AdvanceFrames(1);
    EXPECT_NEAR(label->transform().forward().z, -1.f, 1e-4f);
}

TEST_F(DecorVisualsTest, NameTagHangsAboveTheTargetWhileInFrontOfTheCamera) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    GameObject* player = GameObject::Create("Player 2");
    player->transform().SetPosition({0, 0, 10});
    GameObject* head = GameObject::Create("Head", &player->transform());
    head->transform().SetLocalPosition({0, 1, 0});
    int lookups = 0;
    // Counts its calls, which lets the test see when the tag asks for a name and when it reuses
    // the one it has.
    bl_DrawName::ownerNickName = [&lookups](const GameObject& object) {
        ++lookups;
        return object.name == "Player 2" ? std::string("Raju") : std::string("?");
    };
    auto* tag = player->AddComponent<bl_DrawName>();
    tag->m_Target = &head->transform();
    Headless::AdvanceFrames(1);
    ASSERT_NE(tag->nameLabel(), nullptr);
    EXPECT_FALSE(tag->nameLabel()->isDrawn()) << "no camera set: no tag";
    EXPECT_EQ(lookups, 0);

    tag->main = camera;
    Headless::AdvanceFrames(3);
    // Three frames, one lookup: the answer is kept until the object's name changes, as the rename
    // to Player 3 shows further down.
    EXPECT_EQ(lookups, 1) << "looked up once per name";
    EXPECT_EQ(tag->m_PlayerName, "Raju");
    // Measured to the player's own position at z 10, not to the head: the head, one unit higher,
    // would give about 10.05.
    EXPECT_NEAR(tag->m_dist, 10.f, 1e-4f);
    ASSERT_TRUE(tag->nameLabel()->isDrawn());
    EXPECT_EQ(tag->nameLabel()->text, "Raju");
    Vector3 point = camera->WorldToScreenPoint(head->transform().position(), {float(Screen::width), float(Screen::height)});
    // Screen y grows upward here, so the top edge is y + height. The box starts 5 pixels left of
    // the projected head.
    Rect box = tag->nameLabel()->rectTransform()->ScreenRect();
    EXPECT_NEAR(box.x, point.x - 5, 1e-3f);
    EXPECT_NEAR(box.y + box.height, point.y + 7, 1e-3f) << "top edge 7 pixels above the point";
    EXPECT_NEAR(box.width, 300.f, 1e-3f);
    EXPECT_FALSE(tag->picture()->isDrawn()) << "no picture set";

    player->name = "Player 3";
    Headless::AdvanceFrames(1);
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(tag->nameLabel()->text, "?");

    cameraObject->transform().SetEulerAngles({0, 180, 0});  // the target is now behind the camera
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(tag->nameLabel()->isDrawn());

    Destroy(player);
    Headless::AdvanceFrames(1);
    // The search includes inactive objects, so a tag that was merely hidden would still be found
    // and fail the test.
    EXPECT_EQ(GameObject::FindIncludingInactive("NameTag"), nullptr) << "the tag goes with its player";
}

TEST_F(DecorVisualsTest, InactiveElementTakesNoPointerHits) {
    GameObject* canvas = MakeCanvas();
    GameObject* button = Element("Button", &canvas->transform());
    button->AddComponent<Image>();
    auto* filter = button->AddComponent<IgnoreUiRaycastWhenInactive>();
    Vector2 centre = static_cast<RectTransform&>(button->transform()).ScreenRect().center();
    EXPECT_TRUE(filter->IsRaycastLocationValid(centre));
    EXPECT_EQ(EventSystem::Raycast(centre), button);
    // The canvas is switched off, not the button, so the filter must take its parents' state into
    // account. It is asked directly as well as through the event system, which might skip an
    // inactive canvas by itself.
    canvas->SetActive(false);
    EXPECT_FALSE(filter->IsRaycastLocationValid(centre));
    EXPECT_EQ(EventSystem::Raycast(centre), nullptr);
}

}  // namespace
