/*
 * Loads the play scenes headless and checks what a player meets there: the opening state for
 * stored choices, the random set-up, the buttons and touches, and what outlives a scene change.
 * The fixture resets the world around each test, and its Enter writes the choices to the store
 * before the scene loads, since the scene is dressed from them. Tests then find objects by name,
 * click or queue a touch, and step frames before reading the outcome. Queued input counts only
 * once a frame has run. The rig, the gauges' values and the controllers are static, so a second
 * load within a test meets what the first left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>

#include "ads/fb_ads.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/startapp_ads_manager.h"
#include "flight/texture_change.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui_controls.h"
#include "platform/ui_events.h"
#include "platform/ui_graphic.h"
#include "play_area_fixture.h"

namespace {

// A missing object or text comes back as a marker holding its name, so a failed comparison says
// what was absent instead of crashing.
std::string TextOf(const char* objectName) {
    GameObject* o = GameObject::Find(objectName);
    Text* text = o ? o->GetComponent<Text>() : nullptr;
    return text ? text->text : "<missing " + std::string(objectName) + ">";
}

std::string MaterialOf(const char* objectName) {
    GameObject* o = GameObject::Find(objectName);
    auto* renderer = o ? o->GetComponent<MeshRenderer>() : nullptr;
    return renderer && renderer->material() ? renderer->material()->name : "<none>";
}

// Compares red, green and blue within a small tolerance, as channels made from bytes are
// fractions; alpha is not compared.
void ExpectColour(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
}

// One row of the start test: the choices stored before the load, then what the scene must show for
// them.
struct StartCase {
    const char* scene;
    PlayEntry entry;
    Color string;          // both ends of the player's string
    const char* cutGauge;  // the rig's cut gauge
    const char* levelLabel;
    const char* modeName;
    const char* kiteMaterial;
    const char* reelMaterial;  // after the reel's second dressing
};

// GoogleTest finds this by its name and argument type and prints the row with it, so a failure
// shows the scene and choices rather than raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.scene << " theme " << c.entry.theme << " mode " << c.entry.modeSelect << " level "
        << c.entry.level << " kite " << c.entry.kite << " reel " << c.entry.reel;
}

class PlayAreaStartTest : public PlayAreaTest, public ::testing::WithParamInterface<StartCase> {};

// Level mode dresses kite, reel and string by the level; classic by the shop's choice.
// A stored reel outside 1..15 leaves the string blue and the reel as it was built.
const StartCase kStartCases[] = {
    {"PlayArea", {1, 1, 1, 4, 3}, Color::FromBytes(65, 166, 81), "0", "Quick Mode", "INDIA", "Kite_M1_04", "Reel_03"},
    {"PlayArea_PAK", {2, 1, 1, 9, 7}, Color::FromBytes(48, 124, 184), "0", "Quick Mode", "PAKISTAN", "Kite_M2_09",
     "Reel_07"},
    {"PlayArea", {1, 2, 5, 2, 9}, Color::FromBytes(71, 161, 161), "0/3", "LEVEL - 5", "INDIA", "Kite_M1_05",
     "Reel_05"},
    {"PlayArea_PAK", {2, 2, 12, 1, 1}, Color::FromBytes(79, 71, 121), "0/3", "LEVEL - 12", "PAKISTAN",
     "Kite_M2_12", "Reel_12"},
    {"PlayArea", {1, 1, 1, 1, 16}, Color{0, 0, 1, 1}, "0", "Quick Mode", "INDIA", "Kite_M1_01", "Reel_01"},
};

// Runs once for each row of kStartCases. ASSERT guards the pointers that later lines follow, while
// EXPECT lets one run report several wrong readings.
TEST_P(PlayAreaStartTest, GaugesLooksAndAiKitesReadAsTheSceneStarts) {
    const StartCase& c = GetParam();
    Enter(c.scene, c.entry);
    ASSERT_EQ(SceneManager::ActiveSceneName(), c.scene);
    ASSERT_TRUE(Player_Camera::instance);
    Player_Camera& rig = Rig();
    ASSERT_TRUE(rig.LookObj);
    EXPECT_EQ(rig.LookObj->gameObject().name, "Kite");
    EXPECT_TRUE(rig.LookObj->gameObject().CompareTag("Player"));

    // The string runs from the reel to the kite; its volume is stretched along it and
    // carries the tag the AI strings' detectors look for.
    ASSERT_TRUE(rig.LinePoint1 && rig.LinePoint2 && rig.line);
    // Measured afresh from the two end points, so the rig's own distance is checked against the
    // scene and not against itself.
    float d = Distance(rig.LinePoint1->position(), rig.LinePoint2->position());
    EXPECT_NEAR(Player_Camera::distance, d, 1e-3f);
    EXPECT_GT(d, 5.f);
    EXPECT_TRUE(rig.LinePoint1->gameObject().CompareTag("Player"));
    auto* volume = rig.LinePoint1->gameObject().GetComponent<BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    // The volume's length must match the string's within half a unit, while its thickness is a
    // fixed constant.
    EXPECT_NEAR(volume->size.z, d, 0.5f);
    EXPECT_FLOAT_EQ(volume->size.x, Player_Camera::kVolumeThicknessUnits);
    ExpectColour(rig.line->startColor, c.string, "string start");
    ExpectColour(rig.line->endColor, c.string, "string end");

    // The ground below the flying cone, the launch point at the origin.
    GameObject* ground = GameObject::FindWithTag("Ground");
    ASSERT_NE(ground, nullptr);
    auto* groundBox = ground->GetComponent<BoxCollider>();
    ASSERT_NE(groundBox, nullptr);
    EXPECT_FALSE(groundBox->isTrigger);
    // Half the box's height added to its position gives its top, which has to lie below -4 so that
    // the ground stays clear of the launch point.
    EXPECT_LT(ground->transform().position().y + groundBox->size.y * 0.5f, -4.f);
    // Near the origin rather than on it, because Enter has already let at least three frames pass.
    EXPECT_LT(Distance(rig.LookObj->position(), {0, 0, 0}), 3.f);

    // Gauges and labels.
    EXPECT_EQ(rig.Distance_TXT->text,
              std::to_string(std::lround(Player_Camera::distance * 5)) + "<size=40> MTR</size>");
    EXPECT_EQ(rig.SwipeUP_Speed_TXT->text, "0");
    EXPECT_EQ(rig.SwipeDown_Speed_TXT->text, "0");
    EXPECT_EQ(rig.Total_Cut_Value_TXT->text, c.cutGauge);
    EXPECT_EQ(GameObject::Find("KiteCut_TXT"), nullptr) << "the cut count shows once, on the rig's gauge";
    EXPECT_EQ(TextOf("LVL_NO_TXT"), c.levelLabel);
    EXPECT_EQ(TextOf("ModeName_TXT"), c.modeName);
    EXPECT_EQ(TextOf("TotalCoin_TXT"), std::to_string(StoredSettingsRoutines::kStartingCoins));
    EXPECT_TRUE(TextOf("Wind_TXT").ends_with(" KM/H")) << TextOf("Wind_TXT");
    // Each presence check below is compared with this flag, so it fails both when the right object
    // is missing and when the other mode's object is there.
    bool classic = c.entry.modeSelect == 1;
    EXPECT_EQ(GameObject::Find("Highscore_Obj") != nullptr, classic);
    EXPECT_EQ(GameObject::Find("Timer_Obj_For_LVL") != nullptr, !classic);
    // A level opens on its objective dialog, which holds the kite until the player closes it.
    EXPECT_EQ(GameObject::Find("Info_Can") != nullptr, !classic);
    // The dialog has to be closed before the later waits, or a level would still be held while the
    // rest is read.
    if (!classic) {
        ASSERT_TRUE(Press("BT_Info_Dialog_OK"));
        Headless::AdvanceFrames(2);
    }
    ASSERT_TRUE(rig.HealthBar_Obj && rig.SparkParticle);
    EXPECT_FALSE(rig.HealthBar_Obj->activeSelf());
    EXPECT_FALSE(rig.SparkParticle->activeSelf());
    int shownIndicators = 0;
    for (const Ref<GameObject>& indicator : rig.Kite_Speed_Obj) {
        ASSERT_TRUE(indicator);
        shownIndicators += indicator->activeSelf() ? 1 : 0;
    }
    // The indicators share one place on the gauge as alternatives: none or two shown at once is a
    // failure.
    EXPECT_EQ(shownIndicators, 1);

    // Looks: the kite now, the reel after its second dressing.
    EXPECT_EQ(MaterialOf("KiteModel"), c.kiteMaterial);
    // Time for the reel's second dressing to happen; the kite's material above is read without
    // this wait.
    Headless::AdvanceSeconds(0.6);
    EXPECT_EQ(MaterialOf("Firki"), c.reelMaterial);

    // The camera, the joystick and the interface's event system.
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(&Camera::main()->gameObject(), &rig.gameObject());
    EXPECT_NE(EventSystem::current(), nullptr);
    ASSERT_TRUE(rig.M_Joystic && rig.joystick);
    auto* stick = rig.M_Joystic->GetComponent<Joystick>();
    ASSERT_NE(stick, nullptr);
    // The stick and the rig must hold the same joystick object, or moving the stick would never
    // reach the rig.
    EXPECT_EQ(stick->direction, rig.joystick);

    // Exactly one set-up is on, and every one of its spawners has made its AI kite.
    std::vector<Kite_Spawner*> spawners = ActiveSpawners();
    ASSERT_GE(spawners.size(), 3u);
    std::vector<AI_FlyingKite*> kites = LiveAiKites();
    EXPECT_EQ(kites.size(), spawners.size());
    // Equal totals would also hold if one spawner had made two kites and another none. Collecting
    // the spawner object each kite points back to shows that every spawner has its own.
    std::set<GameObject*> owners;
    for (AI_FlyingKite* kite : kites) owners.insert(kite->Re_Generate_POS.Get());
    for (Kite_Spawner* spawner : spawners) EXPECT_EQ(owners.count(&spawner->gameObject()), 1u);

    EXPECT_FALSE(Debug::Logged("", LogLevel::Error));
}

// The rows are numbered from 0 in the test names, so the first classic row ends in /0 and the
// last, with reel 16, in /4.
INSTANTIATE_TEST_SUITE_P(BothThemesBothModes, PlayAreaStartTest, ::testing::ValuesIn(kStartCases));

// Loads the scenes under 24 seeds and gathers the names of the set-ups switched on; by the end
// each one must have come up at least once.
TEST_F(PlayAreaTest, OneSetupIsChosenAtRandomAndEverySpawnerStandsInsideTheFlyingCone) {
    std::set<std::string> chosen;
    for (int seed = 1; seed <= 24; ++seed) {
        // SetUp runs once per test, not per pass, so each pass clears the world itself; the seed
        // must then be set before Enter, whose load makes the draw.
        ResetGameWorld();
        Random::InitState(seed);
        // Odd seeds load the first scene with theme 1, even seeds the second with theme 2; the
        // rest of the entry keeps its defaults.
        Enter(seed % 2 ? kPlayAreaScene : kPlayAreaPakScene, {seed % 2 ? 1 : 2, 1});
        GameObject* holder = GameObject::Find(PlayAreaLayout::kSetupHolderName);
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->transform().childCount(), PlayAreaLayout::kSetupCount);
        int on = 0;
        for (int s = 0; s < holder->transform().childCount(); ++s) {
            GameObject& setup = holder->transform().GetChild(s)->gameObject();
            if (setup.activeSelf()) {
                ++on;
                chosen.insert(setup.name);
            }
            // Spawners of the set-ups that are off are checked too, since any of them may be drawn
            // in another play.
            for (Kite_Spawner* spawner : SpawnersOf(setup)) {
                Vector3 from = spawner->transform().position() - PlayAreaLayout::kRigPosition;
                // The angle to the side of straight ahead (+z), seen from the rig: an offset of x
                // 3, z 3 gives 45 degrees and passes, while x 3, z -3 gives 135 and fails.
                float yaw = glm::degrees(std::atan2(from.x, from.z));
                EXPECT_LE(std::fabs(yaw), 60.f) << setup.name << " " << spawner->gameObject().name;
                EXPECT_GT(spawner->transform().position().y, 0.f) << setup.name;
                EXPECT_EQ(spawner->Kite_Prefeb, kPlayAreaAiKiteTemplate);
            }
        }
        EXPECT_EQ(on, 1) << "seed " << seed;
    }
    EXPECT_EQ(chosen.size(), size_t(PlayAreaLayout::kSetupCount));
}

TEST_F(PlayAreaTest, TheButtonsReachTheRigAndTheKite) {
    Enter(kPlayAreaScene, {});
    // Clicks at once, without Press's check that the button can be used and without stepping a
    // frame, so the readings below show the handlers' direct effect. A failed ASSERT leaves only
    // this lambda, not the test.
    auto click = [](const char* name) {
        GameObject* o = GameObject::Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_NE(o->GetComponent<Button>(), nullptr) << name;
        o->GetComponent<Button>()->Click();
    };
    click("BT_Dhil");
    click("BT_Dhil");
    // These values are static and build up over clicks, so the order counts: two clicks reach 13,
    // and the one on the other button then brings this value down to 10 while its own stands at
    // 11.5.
    EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 13.f);
    click("BT_Khech");
    EXPECT_FLOAT_EQ(FlyingKite::Val_Dhil, 10.f);
    EXPECT_FLOAT_EQ(FlyingKite::Val_Khech, 11.5f);

    struct Tug {
        const char* button;
        float roll;
    };
    // Each tug sets the roll outright instead of adding to it: after the left tug's 270, the right
    // one must read 90, where adding would give 360, that is 0.
    for (Tug tug : {Tug{"BT_Left_Thumka", 270}, Tug{"BT_Right_Thumka", 90}, Tug{"BT_Up_Thumka", 0},
                    Tug{"BT_Down_Thumka", 180}}) {
        click(tug.button);
        float roll = Kite().transform().eulerAngles().z;
        // Brings a negative reading into 0..360 first, so -90 counts as 270.
        EXPECT_NEAR(std::fmod(roll + 360.f, 360.f), tug.roll, 0.01f) << tug.button;
    }
    click("BT_Sthir");
    // The shift by one degree keeps a tiny negative roll from reading as nearly 360: 359.995
    // becomes 0.995, within the tolerance of 1.
    EXPECT_NEAR(std::fmod(Kite().transform().eulerAngles().z + 1.f, 360.f), 1.f, 0.01f);

    // The kite must first have flown away from the origin, or the reset below would prove nothing.
    Headless::AdvanceSeconds(2);
    Vector3 before = Kite().transform().position();
    EXPECT_GT(Distance(before, {0, 0, 0}), 1.f);
    click("BT_Reset");
    EXPECT_LT(Distance(Kite().transform().position(), {0, 0, 0}), 1e-4f);
}

TEST_F(PlayAreaTest, HoldingASpinButtonSpinsTheKiteUntilItIsLetGo) {
    Enter(kPlayAreaScene, {});
    GameObject* button = GameObject::Find("BT_Rotate_Left");
    ASSERT_NE(button, nullptr);
    Rect r = static_cast<RectTransform&>(button->transform()).ScreenRect();
    auto* body = Kite().GetComponent<Rigidbody>();

    // The finger stays down until an Ended touch with the same id, 3, is queued, so the frames
    // between count as holding.
    Input::QueueTouch(3, TouchPhase::Began, r.center());
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(body->isKinematic());
    float first = Kite().transform().eulerAngles().z;
    Headless::AdvanceFrames(1);
    float second = Kite().transform().eulerAngles().z;
    // Adding 360 before the remainder carries the turn over the full circle: from 358 to 2 is
    // -356, which becomes 4. The allowed turn is 3.4 to 4.6 degrees a frame.
    EXPECT_NEAR(std::fmod(second - first + 360.f, 360.f), 4.f, 0.6f);

    Input::QueueTouch(3, TouchPhase::Ended, r.center());
    Headless::AdvanceFrames(1);
    // Letting go must hand the body back to the physics, or the kite would stop answering to
    // forces.
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(PlayAreaTest, TheSoundObjectIsMadeOnceAndKeptAcrossReloads) {
    Enter(kPlayAreaScene, {});
    GameObject* sound = GameObject::Find("SOUND");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->persistent());
    auto* manager = sound->GetComponent<Sound_Manager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Sound_Manager::instance.Get(), manager);
    ASSERT_TRUE(manager->Kaipo_Che && manager->Bhaibhai);
    EXPECT_FALSE(manager->Kaipo_Che_Clip.empty());
    ASSERT_TRUE(manager->Bhaibhai->clip);
    EXPECT_GT(manager->Bhaibhai->clip->lengthSeconds(), 0.1);

    // The id tells the same object from a new one of the same name, which a search by name alone
    // cannot do.
    uint64_t id = sound->InstanceId();
    SceneManager::LoadScene(kPlayAreaPakScene);
    Headless::AdvanceFrames(2);
    ASSERT_EQ(SceneManager::ActiveSceneName(), kPlayAreaPakScene);
    ASSERT_NE(GameObject::Find("SOUND"), nullptr);
    EXPECT_EQ(GameObject::Find("SOUND")->InstanceId(), id);
    // A second sound object made by the reload would bring its own source of this name and raise
    // the count to 2.
    int cutCrySources = 0;
    for (AudioSource* source : AudioSource::All()) cutCrySources += source->gameObject().name == "Kaipo_Che";
    EXPECT_EQ(cutCrySources, 1);

    // Sound effects on (the home screen's start wrote "SOUND" 0): the cries play.
    manager->KaipoChe_Sound();
    manager->Bhaibhai_Sound();
    EXPECT_TRUE(manager->Kaipo_Che->isPlaying());
    EXPECT_TRUE(manager->Bhaibhai->isPlaying());
}

}  // namespace

namespace {

// The three ad controllers come with the first scene and stay, one of each, however
// many scenes follow.
TEST_F(PlayAreaTest, TheAdControllersAreMadeOnceAndKeptAcrossScenes) {
    Enter(kPlayAreaScene, {});
    ASSERT_TRUE(FBAds::instance && GoogleMobileAdsDemoScript::instance && StartAPP_AdsManager::instance);
    // Taken before any further load; an equal id afterwards means the controller was kept, not
    // destroyed and made again.
    uint64_t fb = FBAds::instance->InstanceId();
    uint64_t entry = GoogleMobileAdsDemoScript::instance->InstanceId();
    // The last load returns to the first scene, where a controller made on every entry would show
    // itself by a new id.
    for (const std::string& scene : {kPlayAreaPakScene, std::string("Loading"), kPlayAreaScene}) {
        SceneManager::LoadScene(scene);
        Headless::AdvanceFrames(2);
        ASSERT_TRUE(FBAds::instance) << scene;
        EXPECT_EQ(FBAds::instance->InstanceId(), fb) << scene;
        EXPECT_EQ(GoogleMobileAdsDemoScript::instance->InstanceId(), entry) << scene;
        int controllers = 0;
        for (const char* name : {"FBAds", "GoogleMobileAdsDemoScript", "StartAPP_AdsManager"})
            controllers += GameObject::Find(name) != nullptr;
        EXPECT_EQ(controllers, 3) << scene;
    }
}

}  // namespace

namespace {

// The pause dialog opens the layout editor; dragging the let-out button's copy moves
// the real button there and keeps the place for the next play.
TEST_F(PlayAreaTest, TheLayoutEditorMovesAControlAndKeepsItsPlace) {
    // The editor is reached only through the pause dialog, so the order of the presses matters;
    // Press returns false for a button not on screen.
    Enter(kPlayAreaScene, {});
    ASSERT_TRUE(Press("BT_Pause"));
    ASSERT_TRUE(Press("BT_Control_Position"));
    GameObject* copy = GameObject::Find("BT_Dhil_Layout");
    ASSERT_NE(copy, nullptr);
    auto& button = static_cast<RectTransform&>(GameObject::Find("BT_Dhil")->transform());
    auto& copyRect = static_cast<RectTransform&>(copy->transform());
    Vector2 before = button.ScreenRect().center();
    Vector2 from = copyRect.ScreenRect().center();
    // The move is about 215 units long, taken in five steps of (-40, 16). Since the copy follows
    // by its pivot, its centre need not land exactly on this point, and the check below asks only
    // for more than 150.
    Vector2 to = from + Vector2{-200, 80};
    Input::QueueTouch(1, TouchPhase::Began, from);
    Headless::AdvanceFrames(1);
    for (int i = 1; i <= 5; ++i) {
        Input::QueueTouch(1, TouchPhase::Moved, from + (to - from) * (float(i) / 5.f));
        Headless::AdvanceFrames(1);
    }
    Input::QueueTouch(1, TouchPhase::Ended, to);
    Headless::AdvanceFrames(2);
    // The copy follows the finger (by its pivot) and the real button takes the copy's place.
    Vector2 placed = copyRect.ScreenRect().center();
    EXPECT_GT(glm::length(placed - before), 150.f);
    EXPECT_LT(glm::length(button.ScreenRect().center() - placed), 2.f);
    EXPECT_TRUE(StoredSettings::Contains(Keys::ControlLayoutKey("Dhil", "X")));

    ASSERT_TRUE(Press("BT_Layout_Done"));
    // Loaded directly, with no reset, so the stored place is still there. The button is looked up
    // again because the earlier reference belongs to the scene just left.
    SceneManager::LoadScene(kPlayAreaScene);
    Headless::AdvanceFrames(3);
    auto& again = static_cast<RectTransform&>(GameObject::Find("BT_Dhil")->transform());
    EXPECT_LT(glm::length(again.ScreenRect().center() - placed), 2.f);
}

}  // namespace
