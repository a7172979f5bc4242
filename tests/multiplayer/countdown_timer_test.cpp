#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "common/network_names.h"
#include "multiplayer/countdown_timer.h"
#include "multiplayer_fixture.h"
#include "platform/headless/headless.h"
#include "platform/ui_graphic.h"

namespace {

class CountdownTimerTest : public MultiplayerTest {
protected:
    void SetUp() override {
        MultiplayerTest::SetUp();
        // The room's time is in minutes: 2 gives a countdown of 120 seconds.
        service->theRoom.customProperties[RoomProps::currentRoomTime] = 2;
        GameObject* match = GameObject::Create("Player_Spawner");
        match->AddComponent<NetworkView>()->viewId = kMatchViewId;
        timer = match->AddComponent<CountdownTimer>();
        timer->text = GameObject::Create("TimeText")->AddComponent<Text>();
        CountdownTimer::countdownGameOver.Subscribe([this] { ++overs; });
        CountdownTimer::OnCountdownTimerHasExpired.Subscribe([this] { ++expiries; });
    }
    std::string Clock() const { return timer->text->text; }
    CountdownTimer* timer = nullptr;
    int overs = 0;
    int expiries = 0;
};

TEST(CountdownClockText, ShowsMinutesAndSecondsRoundedUp) {
    struct Case { float remaining; const char* text; };
    // Whole seconds are rounded up first: 119.2 becomes 120 and shows 02:00, 118.9 becomes 119 and
    // shows 01:59. Minutes wrap at 60, so 3600 shows 00:00. The leading space belongs to the text.
    const Case cases[] = {{120.f, " 02:00"}, {119.2f, " 02:00"}, {118.9f, " 01:59"},
                          {61.f, " 01:01"}, {0.4f, " 00:01"}, {3600.f, " 00:00"}};
    for (const Case& c : cases) EXPECT_EQ(CountdownTimer::ClockText(c.remaining), c.text) << c.remaining;
}

TEST_F(CountdownTimerTest, TheMasterSendsTheStartRelativeToTheRoomAndItKeepsMilliseconds) {
    // A server up for years: as raw network time a float would be seconds out.
    service->theRoom.createdAt = 3.0e8;
    // Near 3.0e8 neighbouring floats are 32 seconds apart. Counted from the room's creation the
    // value is 100.25, which a float holds exactly.
    service->networkTime = 3.0e8 + 100.25;
    timer->bothPlayersIn = true;
    timer->StartTimer();

    ASSERT_EQ(service->sent.size(), 1u);
    EXPECT_EQ(service->sent[0].call, Calls::SendStartTime);
    EXPECT_EQ(service->sent[0].viewId, kMatchViewId);
    EXPECT_EQ(service->sent[0].target, RpcTarget::All);
    EXPECT_NEAR(std::get<float>(service->sent[0].args[0]), 100.25f, 0.001f);
    EXPECT_TRUE(timer->isTimeAssign);  // a call to All ran here too
    EXPECT_EQ(timer->Countdown, 120.f);

    Headless::AdvanceFrames(1);
    EXPECT_EQ(Clock(), " 02:00");
    // Exactly 119 seconds remain, as these times have exact binary values; the slightest excess
    // would round up to 02:00.
    service->networkTime += 1.0;
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Clock(), " 01:59");
}

TEST_F(CountdownTimerTest, TheEndIsRaisedOnceAndTheExpiryEveryFrameAfter) {
    timer->bothPlayersIn = true;
    timer->StartTimer();
    // One second past the 120, so the first of the three frames already finds the time run out.
    service->networkTime += 121.0;
    Headless::AdvanceFrames(3);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(expiries, 3);
    EXPECT_TRUE(timer->gameIsOver);
    EXPECT_EQ(Clock(), "");
}

TEST_F(CountdownTimerTest, AnotherMemberWaitsForTheMastersStartTime) {
    service->theRoom.masterClient = {2};
    timer->StartTimer();
    EXPECT_TRUE(service->sent.empty());
    Headless::AdvanceFrames(2);
    EXPECT_EQ(Clock(), "");  // no start time yet: run out, but no match ended
    EXPECT_EQ(overs, 0);
    EXPECT_EQ(expiries, 2);

    // Delivered in the next frame, which also refreshes the clock from the start time it carries.
    service->arriving.push_back(NetEvents::Rpc{kMatchViewId, Calls::SendStartTime, NetPlayer{2}, {12.f}, false});
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Clock(), " 02:00");
}

TEST_F(CountdownTimerTest, TheStartIsFixedOnceInTheRoomAndNotRestartedByLaterStarts) {
    timer->StartTimer();  // alone in the match: no start yet
    EXPECT_TRUE(service->sent.empty());
    EXPECT_FALSE(timer->isTimeAssign);

    timer->bothPlayersIn = true;
    timer->StartTimer();
    ASSERT_EQ(service->roomWrites.size(), 1u);
    // The room keeps the start as a double, while the message carries a float; hence the cast
    // before comparing.
    const float start = float(std::get<double>(service->roomWrites[0].at(RoomProps::StartTime)));
    // The second call sends the stored start again, so the 30 seconds count as played: 120 - 30 =
    // 90, shown as 01:30.
    service->networkTime += 30.0;
    timer->StartTimer();  // a later "getPlayer"
    EXPECT_EQ(service->roomWrites.size(), 1u);
    ASSERT_EQ(service->sent.size(), 2u);
    EXPECT_EQ(std::get<float>(service->sent[1].args[0]), start);
    Headless::AdvanceFrames(1);
    EXPECT_EQ(Clock(), " 01:30");
}

TEST_F(CountdownTimerTest, AClockStartingInARoomWithAStartTimeRunsFromIt) {
    service->theRoom.masterClient = {2};
    service->networkTime = 100.0;
    // Started at 80 with the time now 100: 20 seconds are gone and 100 remain, shown as 01:40.
    // This member is not the master and gets no message, so the start can come from the room
    // alone.
    service->theRoom.customProperties[RoomProps::StartTime] = 80.0;
    GameObject* other = GameObject::Create("Other");
    auto* late = other->AddComponent<CountdownTimer>();
    late->text = GameObject::Create("LateText")->AddComponent<Text>();
    late->StartTimer();
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(late->isTimeAssign);
    EXPECT_EQ(late->text->text, " 01:40");
}

}  // namespace
