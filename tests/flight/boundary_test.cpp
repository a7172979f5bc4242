// The boundary turn in each play context, the joystick release, and ground contact.

#include <optional>
#include <string>

#include "common/stored_keys.h"
#include "flight_fixture.h"

namespace {

constexpr float kStartRoll = 45.f;

struct Case {
    float yaw, pitch, height;
    std::optional<float> roll;  // the new roll, or none: nothing turned and `limit` cleared
};

std::string Describe(const Case& c) {
    return "yaw " + std::to_string(c.yaw) + " pitch " + std::to_string(c.pitch) + " height " +
           std::to_string(c.height);
}

class BoundaryTest : public FlightTest {
protected:
    // Writes the context keys, builds, and checks each case with the heading taken from
    // the rig (offline) or from the kite itself (online).
    void Check(int onlineMode, int offlineRoomJoin, FlyingKite::PlayContext context,
               const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Describe(c));
            ResetFlightWorld();
            StoredSettings::WriteInt(Keys::ONLINE_MODE, onlineMode);
            StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, offlineRoomJoin);
            Build();
            ASSERT_EQ(kite->playContext(), context);
            Vector3 heading{c.pitch, c.yaw, 0};
            kiteTransform().SetPosition({0, c.height, 0});
            if (context == FlyingKite::PlayContext::Online) {
                kiteTransform().SetEulerAngles({heading.x, heading.y, kStartRoll});
                rig->transform().SetEulerAngles({0, 80, 0});  // must not be read
            } else {
                kiteTransform().SetEulerAngles({10, 20, kStartRoll});
                rig->transform().SetEulerAngles(heading);
            }
            Vector3 before = kiteTransform().eulerAngles();
            kite->limit = true;  // a turn keeps it; finding the kite inside clears it

            kite->Set_Limit();

            Vector3 after = kiteTransform().eulerAngles();
            EXPECT_LT(AngleGap(after.x, before.x), 1e-3f);
            EXPECT_LT(AngleGap(after.y, before.y), 1e-3f);
            EXPECT_LT(AngleGap(after.z, c.roll.value_or(kStartRoll)), 1e-3f) << "roll " << after.z;
            EXPECT_EQ(kite->limit, c.roll.has_value());
        }
    }
};

constexpr std::optional<float> kNone;

TEST_F(BoundaryTest, LevelContextTurnsTheKiteBackIntoItsSeventyDegreeCone) {
    Check(0, 0, FlyingKite::PlayContext::Level,
          {
              {70, 0, 0, 90},  // right edge of the cone, both band ends included
              {80, 0, 0, 90},
              {90, 0, 0, 90},
              {69, 0, 0, kNone},
              {91, 0, 0, kNone},
              {279, 0, 0, -90},  // left edge; reads back as 270
              {290, 0, 0, -90},
              {291, 0, 0, kNone},
              {278, 0, 0, kNone},
              {0, 300, 0, 180},  // seen 60 to 50 degrees up: turned down
              {0, 310, 0, 180},
              {0, 299, 0, kNone},
              {0, 311, 0, kNone},
              {0, 0, -4.01f, 0},  // too low: turned up
              {0, 0, -4, kNone},
              {-0.f, -0.f, 0, kNone},
              // The first matching row decides.
              {70, 305, -5, 90},
              {290, 305, -5, -90},
              {0, 305, -5, 180},
              // Offline-room bands do not apply here.
              {60, 0, 0, kNone},
              {300, 0, 0, kNone},
              {0, 0, -1.5f, kNone},
          });
}

TEST_F(BoundaryTest, OfflineRoomHasANarrowerConeAndAHigherFloor) {
    Check(0, 1, FlyingKite::PlayContext::OfflineRoom,
          {
              {60, 0, 0, 90},
              {59, 0, 0, kNone},
              {295, 0, 0, -90},
              {300, 0, 0, -90},
              {301, 0, 0, kNone},
              {0, 305, 0, 180},
              {0, 0, -1.01f, 0},
              {0, 0, -1, kNone},
          });
}

TEST_F(BoundaryTest, OnlineContextTestsTheKitesOwnHeading) {
    Check(1, 1, FlyingKite::PlayContext::Online,
          {
              {65, 0, 0, 90},
              {64, 0, 0, kNone},
              {295, 0, 0, -90},
              {296, 0, 0, kNone},
              {0, 300, 0, 180},
              {0, 0, -1.5f, 0},
              {0, 0, 0, kNone},  // the rig's yaw of 80 is not the heading here
          });
}

TEST_F(BoundaryTest, TurnReleasesTheStickOnlyWhenLimitWasClear) {
    Build();
    rig->transform().SetEulerAngles({0, 75, 0});
    kite->Set_Limit();
    EXPECT_TRUE(kite->limit);
    EXPECT_EQ(releases->disables, 1);
    EXPECT_TRUE(stick->activeSelf());
    kite->Set_Limit();  // still out: turned again, the stick is not released again
    EXPECT_EQ(releases->disables, 1);

    rig->transform().SetEulerAngles({0, 0, 0});
    kite->Set_Limit();
    EXPECT_FALSE(kite->limit);
    rig->transform().SetEulerAngles({0, 285, 0});
    kite->Set_Limit();
    EXPECT_EQ(releases->disables, 2);
}

TEST_F(BoundaryTest, JoyPressClearsLimit) {
    Build();
    Player_Camera::distance = 19.9f;
    kite->limit = true;
    Steps(2);
    EXPECT_TRUE(kite->limit);
    Input::SetButton("JoyPress", true);
    Steps(1);
    EXPECT_FALSE(kite->limit);
}

TEST_F(BoundaryTest, StickCannotRollTheKiteBackOutWhileLimited) {
    Build();
    Player_Camera::distance = 19.9f;                          // idle and hanging still
    rig->transform().SetEulerAngles({0, 75, 0});              // the kite is out on the right
    direction->transform().SetLocalEulerAngles({0, 0, 270});  // and the stick pushes right
    Input::SetButton("moveRight", true);
    Steps(1);  // the stick rolls it, then the tug's boundary check turns it back
    EXPECT_LT(AngleGap(roll(), 90), 1e-3f) << roll();
    EXPECT_TRUE(kite->limit);
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        ASSERT_LT(AngleGap(roll(), 90), 1e-3f) << "step " << i << " roll " << roll();
    }
    EXPECT_EQ(releases->disables, 1);

    rig->transform().SetEulerAngles({0, 0, 0});  // back inside
    Steps(1);
    EXPECT_FALSE(kite->limit);
    Steps(1);
    EXPECT_LT(AngleGap(roll(), 270), 1e-3f) << roll();
}

TEST_F(BoundaryTest, GroundContactTurnsTheKiteUpUnlessTheGameIsOver) {
    struct GroundCase {
        const char* tag;
        int gameOver;
        bool limitBefore;
        bool turned;
        int releases;
    };
    const GroundCase cases[] = {
        {"Ground", 0, false, true, 1},
        {"Ground", 0, true, true, 0},  // already limited: the stick is not released again
        {"Ground", 1, false, false, 0},
        {"Untagged", 0, false, false, 0},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.tag << " game over " << c.gameOver << " limit " << c.limitBefore);
        ResetFlightWorld();
        Build();
        kite->limit = c.limitBefore;
        kite->gameObject().AddComponent<BoxCollider>()->size = {1, 1, 0.1f};
        kiteTransform().SetEulerAngles({0, 0, kStartRoll});
        Player_Camera::distance = 19.9f;  // hangs at the origin, where it started
        Playarea::CHK_GameOver = c.gameOver;
        GameObject* ground = GameObject::Create("Floor");
        ground->tag = c.tag;
        ground->transform().SetPosition({0, -0.9f, 0});  // top at -0.4: touching the kite
        ground->AddComponent<BoxCollider>()->size = {100, 1, 100};

        Steps(3);
        EXPECT_LT(AngleGap(roll(), c.turned ? 0 : kStartRoll), 1e-3f) << roll();
        EXPECT_EQ(kite->limit, c.turned || c.limitBefore);
        EXPECT_EQ(releases->disables, c.releases);
    }
}

}  // namespace
