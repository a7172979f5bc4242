/*
 * Checks what a member's arrival or departure leaves in the stored settings, which depends on the
 * scene the hook lives in. Enter loads a scene holding one hook, Leave delivers Bilal's departure,
 * and the tests read the keys and the room flags written. Enter must come first, since without a
 * hook nothing would react.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "multiplayer/room_event_hook.h"
#include "multiplayer_fixture.h"
#include "platform/headless/headless.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"

namespace {

using S = StoredSettings;

class RoomEventHookTest : public MultiplayerTest {
protected:
    // The hook is created by the scene's own builder, so it starts with that scene loaded; the
    // frame lets it start before events arrive.
    void Enter(const std::string& scene) {
        SceneManager::Register(scene, [] { GameObject::Create("Hook")->AddComponent<RoomEventHook>(); });
        SceneManager::LoadScene(scene);
        Headless::AdvanceFrames(1);
    }
    void Leave(NetProperties properties) {
        service->arriving.push_back(NetEvents::MemberLeft{{{2}, "Bilal", std::move(properties)}});
        Headless::AdvanceFrames(1);
    }
};

TEST_F(RoomEventHookTest, ALeaverDuringTheMatchIsStoredAndTheRoomClosedAndHidden) {
    Enter(SceneNames::PlayArea_IND_Online);
    Leave({{"Country", NetValue(2)}, {"score", NetValue(4)}, {"Avtar", NetValue(6)}});

    EXPECT_EQ(S::ReadInt(Keys::LeavingOtherPlayer), 1);
    EXPECT_EQ(S::ReadString(Keys::LeavePlayerName), "Bilal");
    EXPECT_EQ(S::ReadInt(Keys::LeavingPlayerCountry), 2);
    EXPECT_EQ(S::ReadInt(Keys::LeavingPlayerScore), 4);
    EXPECT_EQ(S::ReadInt(Keys::LeavingPlayerAvtar), 6);
    EXPECT_EQ(S::ReadInt(Keys::ChangeMasterPosition), 0);
    ASSERT_EQ(service->flagWrites.size(), 1u);
    // The pair holds the room's two flags, both false: closed and hidden, in one write.
    EXPECT_EQ(service->flagWrites[0], std::make_pair(false, false));
    EXPECT_TRUE(Debug::Logged("lEFT PLAYER : Bilal", LogLevel::Log));
}

TEST_F(RoomEventHookTest, ALeaverWithoutItsPropertiesStoresZeroNotAnEarlierMatchsValues) {
    Enter(SceneNames::PlayArea_IND_Online);
    S::WriteInt(Keys::LeavingPlayerScore, 9);  // from an earlier match
    // The score has the wrong type and the other two are missing; the old 9 must be overwritten
    // with 0.
    Leave({{"score", NetValue(std::string("not a number"))}});
    EXPECT_EQ(S::ReadInt(Keys::LeavingPlayerCountry), 0);
    EXPECT_EQ(S::ReadInt(Keys::LeavingPlayerScore), 0);
    EXPECT_EQ(S::ReadInt(Keys::LeavingPlayerAvtar), 0);
}

TEST_F(RoomEventHookTest, ALeaverAtHomeOnlyMarksTheMasterChangeAndAnEntrantMarksConnnected) {
    Enter(SceneNames::HomeScreen);
    // Only queued here; the frame run inside Leave delivers both events.
    service->arriving.push_back(NetEvents::MemberEntered{{{3}, "Chand", {}}});
    Leave({{"score", NetValue(4)}});

    EXPECT_EQ(S::ReadInt(Keys::Connnected), 1);
    EXPECT_EQ(S::ReadInt(Keys::ChangeMasterPosition), 1);
    // Contains tells a key that was never written from one written as 0.
    EXPECT_FALSE(S::Contains(Keys::LeavingOtherPlayer));
    EXPECT_TRUE(service->flagWrites.empty());
    EXPECT_TRUE(Debug::Logged("New player : Chand", LogLevel::Log));
}

}  // namespace
