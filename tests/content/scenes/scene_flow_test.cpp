/*
 * Steps the real loading and home scenes frame by frame without a display and checks where the
 * game ends up. Stored settings are the input: a test writes the flags that describe the way of
 * play, loads the loading scene, and advances frames until another scene becomes active. The
 * result is read from the active scene's name, from the flags left in storage and from the objects
 * that scene built. World, settings and scene registrations are shared global state, so each test
 * starts from the fixture's reset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "content/scenes/flight_test_scene.h"
#include "content/scenes/home_scene.h"
#include "content/scenes/loading_scene.h"
#include "game_reset.h"
#include "scripted_network_service.h"
#include "menus/counter.h"
#include "menus/loading_script.h"
#include "menus/sound_manager.h"
#include "platform/audio.h"
#include "platform/debug.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/network.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_controls.h"

namespace {

using S = StoredSettings;

// "ONLINE_MODE" as the last stand-in play scene read it when it was built.
int arrivedOnlineMode = -1;

class SceneFlowTest : public ::testing::Test {
protected:
    // Runs before each test, and is also called by hand in the table test below, so it must stay
    // fit to run more than once within one test.
    void SetUp() override {
        ResetGameWorld();
        Debug::ClearRecentLines();
        arrivedOnlineMode = -1;
        RegisterLoadingScene();
        RegisterHomeScene();
        // Small stand-ins for the play scenes: the flow only needs to know which one arrived.
        for (const std::string* name :
             {&SceneNames::PlayArea, &SceneNames::PlayArea_PAK, &SceneNames::PlayArea_OfflineRoom}) {
            // The builder runs when the scene is built, so it records the stored mode as the play
            // scene itself would find it. A later read from the test could not show that the value
            // was already right on arrival.
            SceneManager::Register(*name, [] {
                arrivedOnlineMode = S::ReadInt(Keys::ONLINE_MODE);
                GameObject::Create("PlayStandIn");
            });
        }
    }
    void TearDown() override { ResetGameWorld(); }

    // The home scene as a returning player meets it: theme chosen and name entered.
    static void EnterHomeAsReturningPlayer() {
        S::WriteInt(Keys::FIRST_TIME_SELECT_COUNTRY, 100);
        S::WriteInt(Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW, 100);
        SceneManager::LoadScene(SceneNames::HomeScreen);
        Headless::AdvanceFrames(2);
    }

    // The loading scene built and started, with its controller.
    static Loading_Script& EnterLoading() {
        SceneManager::LoadScene(SceneNames::Loading);
        Headless::AdvanceFrames(2);
        EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::Loading);
        return *GameObject::Find("Loading_Script")->GetComponent<Loading_Script>();
    }

    // Frames until the active scene is no longer "Loading" (at most `limit`).
    static int FramesUntilLoadingEnds(int limit = 400) {
        int frames = 0;
        while (SceneManager::ActiveSceneName() == SceneNames::Loading && frames < limit) {
            Headless::AdvanceFrames(1);
            ++frames;
        }
        return frames;
    }

    // The search includes inactive objects so that a hidden panel gives a plain false, while a
    // panel missing from the scene also fails the test. Without that, a renamed panel would
    // satisfy a check that it is hidden.
    static bool Shown(const char* panel) {
        GameObject* p = GameObject::FindIncludingInactive(std::string("HomeScreen_UI/") + panel);
        EXPECT_NE(p, nullptr) << panel;
        return p && p->activeInHierarchy();
    }
};

TEST_F(SceneFlowTest, TheLoadingScreenPicksTheSceneFromTheStoredWayOfPlay) {
    struct Case {
        const char* what;
        int chkHome, onlineMode, offlineRoom, theme;
        const std::string* scene;
        int arrivedOnline;  // "ONLINE_MODE" inside the play scene (-1: not a stand-in)
    };
    // The simulated room stores online mode 1 but must arrive with 0, so the flag has to be
    // cleared before the play scene is built. The last case sets both the home flag and online
    // mode, and home must win; its builder records nothing, so the value stays at -1.
    const Case cases[] = {
        {"classic, theme 1", 0, 0, 0, 1, &SceneNames::PlayArea, 0},
        {"classic, theme 2", 0, 0, 0, 2, &SceneNames::PlayArea_PAK, 0},
        {"simulated room", 0, 1, 1, 1, &SceneNames::PlayArea_OfflineRoom, 0},
        {"home after an online match", 1, 1, 0, 2, &SceneNames::HomeScreen, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework runs this only once, before the first case. Repeating it clears the
        // flags and the recorded mode, so one case cannot pass on what the case before it left
        // behind.
        SetUp();
        S::WriteInt(Keys::CHK_HOME, c.chkHome);
        S::WriteInt(Keys::ONLINE_MODE, c.onlineMode);
        S::WriteInt(Keys::OFFLINE_ROOM_JOIN, c.offlineRoom);
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, c.theme);
        S::WriteInt(Keys::MODE_SELECT, 1);
        EnterLoading();
        FramesUntilLoadingEnds();
        EXPECT_EQ(SceneManager::ActiveSceneName(), *c.scene);
        EXPECT_EQ(arrivedOnlineMode, c.arrivedOnline);
        EXPECT_EQ(S::ReadInt(Keys::CHK_HOME), 0);
    }
}

TEST_F(SceneFlowTest, AHeldPlaySceneStartsOnlyAtTheNinetyNinthStep) {
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
    Time::timeScale = 0.f;  // left paused: the loading screen must start the clock again
    Loading_Script& script = EnterLoading();
    ASSERT_TRUE(script.async);
    float lastCounter = 0.f;
    int frames = 0;
    while (SceneManager::ActiveSceneName() == SceneNames::Loading && frames < 400) {
        // Taken before the frame is advanced, so after the loop it holds the last count seen while
        // the loading scene was still active. The loop tests the scene first, which keeps the
        // controller from being read once its scene is gone.
        lastCounter = script.counter;
        if (frames == 51) {
            EXPECT_GT(script.async->progress, 0.8f) << "the scene has long been loaded";
            EXPECT_FALSE(script.async->isDone);
            // The bar takes the count at the frame's update, before that frame's step.
            EXPECT_FLOAT_EQ(GameObject::Find("Loading_Can/Bar_BG/Fill_Bar")->GetComponent<Image>()->fillAmount(),
                            (script.counter - 1.f) / 100.f);
            EXPECT_GT(script.counter, 40.f);
        }
        Headless::AdvanceFrames(1);
        ++frames;
    }
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::PlayArea);
    // The count is 98 going into the frame that changes scene, so the step to 99 made in that
    // frame is the one that lets the play scene in.
    EXPECT_FLOAT_EQ(lastCounter, 98.f) << "seen on the loading screen just before the release";
    EXPECT_GE(frames, 99);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

TEST_F(SceneFlowTest, TheHomeSceneIsNotHeldBack) {
    S::WriteInt(Keys::CHK_HOME, 1);
    EnterLoading();
    // A held scene takes at least 99 frames, so a limit of 10 tells the two paths apart with room
    // to spare.
    EXPECT_LT(FramesUntilLoadingEnds(), 10);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::HomeScreen);
}

// The master asks the service for the match scene, which the room's other member follows;
// the other member's own loading screen asks for nothing.
TEST_F(SceneFlowTest, TheOnlineMatchIsLoadedThroughTheMultiplayerServiceByTheMaster) {
    SceneManager::Register(SceneNames::PlayArea_IND_Online, [] { GameObject::Create("MatchStandIn"); });
    for (bool master : {true, false}) {
        SCOPED_TRACE(master ? "master" : "other member");
        auto owned = std::make_unique<ScriptedService>();
        // Ownership moves to the network layer on install, so this plain pointer is kept to read
        // the record of loaded scenes. It is used only within the same round, before the next
        // service is installed.
        ScriptedService* service = owned.get();
        // Naming another member as master makes the local player the follower, who must stay on
        // the loading screen with nothing requested.
        if (!master) service->theRoom.masterClient = {2};
        Network::Install(std::move(owned), {});
        Network::automaticallySyncScene = true;
        S::WriteInt(Keys::ONLINE_MODE, 1);
        S::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
        SceneManager::LoadScene(SceneNames::Loading);
        Headless::AdvanceFrames(4);
        EXPECT_EQ(service->scenesLoaded, master ? std::vector<std::string>{SceneNames::PlayArea_IND_Online}
                                                : std::vector<std::string>{});
        EXPECT_EQ(SceneManager::ActiveSceneName(), master ? SceneNames::PlayArea_IND_Online : SceneNames::Loading);
        EXPECT_EQ(S::ReadInt(Keys::ONLINE_MODE), 1);
    }
}

// Home, a level, and back through the level-panel button (bound with the mode-panel
// flag): the home screen ends on the level panel, music on again, one "SOUND" throughout.
TEST_F(SceneFlowTest, ThePlaySceneReturnFlagsLeadHomeToTheLevelPanel) {
    EnterHomeAsReturningPlayer();
    ASSERT_EQ(SceneManager::ActiveSceneName(), SceneNames::HomeScreen);
    GameObject* sound = GameObject::Find("SOUND");
    ASSERT_NE(sound, nullptr);
    // The number is copied now because it is compared after several scene changes; an equal number
    // at the end proves it is the same object and not a rebuilt one with the same name.
    const uint64_t soundId = sound->InstanceId();
    EXPECT_TRUE(Shown(HomeSceneLayout::kMainPanel));

    // Music off in the settings dialog.
    GameObject::Find("HomeScreen_UI/HomeScreen_Can/BT_Setting")->GetComponent<Button>()->Click();
    GameObject::Find("HomeScreen_UI/Setting_Dialog/Box/Sound_Page/Music_BT")->GetComponent<Button>()->Click();
    GameObject::Find("HomeScreen_UI/Setting_Dialog/Box/BT_Setting_Close")->GetComponent<Button>()->Click();
    // The setting is stored inverted: 1 means music off and 0 means on, which is why the check
    // after the return home expects 0.
    ASSERT_EQ(S::ReadInt(Keys::MUSIC), 1);
    AudioSource* menuMusic = Sound_Manager::instance->BG_Sound.Get();
    EXPECT_FLOAT_EQ(menuMusic->EffectiveVolume(), 0.f);

    S::WriteInt(Keys::MODE_SELECT, 1);
    SceneManager::LoadScene(SceneNames::Loading);
    // The loading scene must be active before frames are counted. With the home scene still
    // active, the helper would return 0 at once and the wait would be skipped.
    Headless::AdvanceFrames(1);
    FramesUntilLoadingEnds();
    ASSERT_EQ(SceneManager::ActiveSceneName(), SceneNames::PlayArea);

    // Both the mode-panel and level-panel flags are set, so the checks below also settle which one
    // wins: the level panel shows and the mode panel stays hidden.
    S::WriteInt(Keys::CHK_HOME_ModeSelect, 1);
    S::WriteInt(Keys::CHK_HOME, 1);
    S::WriteInt(Keys::CHK_HOME_LVL_SELECT_OPEN, 1);
    SceneManager::LoadScene(SceneNames::Loading);
    Headless::AdvanceFrames(1);
    FramesUntilLoadingEnds();
    Headless::AdvanceFrames(2);
    ASSERT_EQ(SceneManager::ActiveSceneName(), SceneNames::HomeScreen);

    EXPECT_TRUE(Shown(HomeSceneLayout::kLevelSelectPanel));
    EXPECT_FALSE(Shown(HomeSceneLayout::kModeSelectPanel));
    EXPECT_FALSE(Shown(HomeSceneLayout::kMainPanel));
    EXPECT_EQ(S::ReadInt(Keys::MODE_SELECT), 2);
    // The flags serve one trip only. Left at 1, the home flag would send the next loading screen
    // home instead of into a level.
    for (const std::string* flag : {&Keys::CHK_HOME, &Keys::CHK_HOME_ModeSelect, &Keys::CHK_HOME_LVL_SELECT_OPEN})
        EXPECT_EQ(S::ReadInt(*flag), 0) << *flag;
    EXPECT_EQ(S::ReadInt(Keys::MUSIC), 0);
    ASSERT_TRUE(Sound_Manager::instance);
    EXPECT_EQ(Sound_Manager::instance->gameObject().InstanceId(), soundId);
    EXPECT_TRUE(menuMusic->isPlaying());
    // The source plays at half the stored volume, so a stored 0.8 gives 0.4. The check after it
    // rules out a stored volume of 0, for which this equality would hold in silence.
    EXPECT_FLOAT_EQ(menuMusic->volume, S::ReadFloat(Keys::MUSIC_VOLUME) * 0.5f);
    EXPECT_GT(menuMusic->volume, 0.f);
}

TEST_F(SceneFlowTest, TheHomeSceneBackKeyAsksBeforeLeaving) {
    EnterHomeAsReturningPlayer();
    // The first press opens the exit panel and the second closes it, so the order of the two
    // values matters.
    for (bool exitShown : {true, false}) {
        Input::QueueKeyDown(KeyCode::Escape);
        Headless::AdvanceFrames(1);
        // The key is released in a frame of its own so that the next round counts as a new press.
        Input::QueueKeyUp(KeyCode::Escape);
        Headless::AdvanceFrames(1);
        EXPECT_EQ(Shown(HomeSceneLayout::kExitPanel), exitShown);
    }
}

}  // namespace

namespace {

// Whichever scene a run starts in, the free-coin timers count down.
TEST_F(SceneFlowTest, TheFreeCoinTimersRunFromEveryFirstScene) {
    for (const std::string* scene : {&SceneNames::HomeScreen, &kFlightTestScene}) {
        SCOPED_TRACE(*scene);
        ResetGameWorld();
        RegisterHomeScene();
        RegisterFlightTestScene();
        SceneManager::LoadScene(*scene);
        Headless::AdvanceFrames(2);
        ASSERT_TRUE(Counter::instance.Get()) << "no timer keeper";
        // Starts the cooldown from its full length. With a cooldown of 60 seconds, for example,
        // the stored time would have to be within 0.2 of 57 after the three seconds that follow.
        Counter::instance->FreeCoin_Disable();
        Headless::AdvanceSeconds(3);
        EXPECT_NEAR(S::ReadFloat(Keys::FREECOIN_ENABLE_TIME), Counter::kCooldownSeconds - 3.f, 0.2f);
    }
}

}  // namespace
