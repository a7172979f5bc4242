/*
 * Exercises small platform helpers one by one: random numbers, clamped addition, events, the debug
 * log and the device. The device test runs on the engine fixture; the others use plain tests and
 * set the static state they need themselves, such as the random seed or an emptied list of recent
 * lines.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "platform/debug.h"
#include "platform/event.h"
#include "platform/random.h"
#include "platform/saturating_add.h"

namespace {

TEST(Random, IntegerRangesExcludeTheTopAndFloatRangesIncludeBothEnds) {
    // A fixed seed makes the draws the same on each run, so the check that both values turn up
    // cannot fail by chance.
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(8, 10);
        ASSERT_TRUE(v == 8 || v == 9) << v;
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 2u);
    // An empty range gives back its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(17.f, 29.f);
        ASSERT_GE(f, 17.f);
        ASSERT_LE(f, 29.f);
    }
    EXPECT_EQ(Random::Range(3.f, 3.f), 3.f);
}

TEST(Random, SameSeedSameSequence) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[size_t(i)]);
}

TEST(SaturatingAdd, SumsStopAtTheEndsOfIntsRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int a, b, sum;
    };
    // 2147483600 + 100 would be 2147483700, which is 53 past the top, so it stops at kMax.
    // Opposite ends do not clamp: kMin + kMax is exactly -1.
    const Case cases[] = {
        {2300, 100, 2400},      {-5, 3, -2},          {2147483600, 100, kMax}, {kMax, 1, kMax},
        {kMax, kMax, kMax},     {kMin, -1, kMin},     {kMin, kMin, kMin},      {kMin, kMax, -1},
        {kMax, kMin, -1},       {kMax - 1, 1, kMax},  {kMin + 1, -1, kMin},    {0, kMin, kMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SaturatingAdd(c.b, c.a), c.sum) << c.b << " + " << c.a;
    }
}

TEST(Event, SubscribersRunInOrderAndCanUnsubscribeDuringTheCall) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared before the handler because the handler captures it by reference; Subscribe has
    // filled in the id by the time Invoke runs.
    SubscriptionId second = 0;
    event.Subscribe([&](int v) { calls.push_back("first " + std::to_string(v)); });
    second = event.Subscribe([&](int v) {
        calls.push_back("second " + std::to_string(v));
        event.Unsubscribe(second);
    });
    SubscriptionId third = event.Subscribe([&](int v) { calls.push_back("third " + std::to_string(v)); });
    event.Invoke(1);
    event.Unsubscribe(third);
    event.Invoke(2);
    // Removing the second subscriber in mid-call does not make the first Invoke skip the third.
    // The second Invoke reaches only the first subscriber.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "third 1", "first 2"}));
    EXPECT_EQ(event.subscriberCount(), 1u);
}

TEST(Debug, LinesKeepTheirLevels) {
    Debug::ClearRecentLines();
    Debug::SetQuiet(true);
    Debug::Log("Connnect To Master");
    Debug::LogWarning("odd");
    Debug::LogError("bad");
    Debug::SetQuiet(false);
    EXPECT_TRUE(Debug::Logged("Connnect To Master", LogLevel::Log));
    EXPECT_TRUE(Debug::Logged("bad", LogLevel::Error));
    EXPECT_FALSE(Debug::Logged("bad", LogLevel::Log));
    // Quiet mode does not stop lines from being remembered.
    EXPECT_EQ(Debug::RecentLines().size(), 3u);
}

}  // namespace

#include "engine_fixture.h"
#include "platform/device.h"

namespace {

using DeviceTest = EngineTest;

TEST_F(DeviceTest, VibrationIsCountedAndAnnouncedAndReachabilityIsASwitch) {
    int shakes = 0;
    Device::onVibrate().Subscribe([&] { ++shakes; });
    Device::Vibrate();
    Device::Vibrate();
    EXPECT_EQ(Device::vibrationCount(), 2);
    EXPECT_EQ(shakes, 2);
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Device::SetInternetReachable(false);
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::NotReachable);
    // The reset brings back both the count of zero and the reachable network, undoing the switch
    // above.
    Engine::ResetForTests();
    EXPECT_EQ(Device::vibrationCount(), 0);
    EXPECT_EQ(Device::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
