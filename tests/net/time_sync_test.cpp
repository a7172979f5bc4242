#include "platform/net/time_sync.h"

#include <gtest/gtest.h>

namespace kite::net {
namespace {

constexpr double kTrueOffset = 1000.0;

// One exchange sent at `sentAt` whose legs took `out` and `back` seconds.
void Exchange(TimeSync& sync, double sentAt, double out, double back) {
    sync.AddSample(sentAt, sentAt + out + kTrueOffset, sentAt + out + back);
}

TEST(TimeSync, TheShortestRoundTripOfTheWindowSetsTheOffset) {
    TimeSync sync;
    // Queueing makes slow exchanges lopsided; the quick one is nearly symmetric.
    Exchange(sync, 1.0, 0.030, 0.002);
    Exchange(sync, 2.0, 0.0004, 0.0005);
    Exchange(sync, 3.0, 0.001, 0.040);
    EXPECT_NEAR(sync.offset(), kTrueOffset, 0.0001);
    EXPECT_NEAR(sync.roundTrip(), 0.0009, 1e-9);
    EXPECT_TRUE(sync.synced());

    // Once the quick sample has left the window, the best of the rest takes over.
    for (size_t k = 0; k < TimeSync::kSampleWindow; ++k) Exchange(sync, 10.0 + k, 0.010, 0.004);
    EXPECT_NEAR(sync.offset(), kTrueOffset + 0.003, 1e-9);
}

TEST(TimeSync, AReplyBeforeItsRequestIsIgnored) {
    TimeSync sync;
    sync.AddSample(5.0, 1005.0, 4.0);
    EXPECT_FALSE(sync.synced());
    EXPECT_EQ(sync.offset(), 0.0);
}

TEST(TimeSync, ABackwardCorrectionIsAbsorbedBySlowingNeverByAStep) {
    TimeSync sync;
    sync.Seed(1000.0, 0.0);  // offset 1000
    double last = sync.Now(0.0);
    EXPECT_DOUBLE_EQ(last, 1000.0);
    sync.AddSample(1.0, 1000.9, 1.0);  // offset 999.9: 100 ms behind what is shown
    // Read every 10 ms: never backwards, at half speed until the clocks meet, then on target.
    double caughtUpAt = -1;
    for (double local = 0.01; local < 0.5; local += 0.01) {
        double shown = sync.Now(local);
        EXPECT_GE(shown, last) << "at local " << local;
        double target = local + 999.9;
        if (shown > target + 1e-9) {
            EXPECT_NEAR(shown - last, 0.01 * (1 - TimeSync::kSlewFraction), 1e-9);
        }
        if (caughtUpAt < 0 && std::abs(shown - target) < 1e-9) caughtUpAt = local;
        if (caughtUpAt >= 0) {
            EXPECT_NEAR(shown, target, 1e-9);
        }
        last = shown;
    }
    // 100 ms behind, gained back at 5 ms per 10 ms: met after 200 ms.
    EXPECT_NEAR(caughtUpAt, 0.2, 0.011);
}

TEST(TimeSync, AForwardCorrectionIsTakenAtOnce) {
    TimeSync sync;
    sync.Seed(1000.0, 0.0);
    sync.Now(1.0);
    sync.AddSample(1.0, 1001.25, 1.0);  // offset 1000.25
    EXPECT_DOUBLE_EQ(sync.Now(1.01), 1001.26);
}

TEST(TimeSync, AnEarlierLocalTimeNeverShowsAnEarlierNetworkTime) {
    TimeSync sync;
    sync.Seed(1000.0, 0.0);
    double at5 = sync.Now(5.0);
    EXPECT_GE(sync.Now(4.0), at5);
    EXPECT_GE(sync.Now(5.0), at5);
}

}  // namespace
}  // namespace kite::net
