// Network time: the server's clock as seen from this client, from ping exchanges.
//
// Each exchange gives a sample: the round trip, and the offset server + rtt/2 - local (the
// reply left the server halfway through the trip). Of the last kSampleWindow samples the one
// with the shortest round trip is trusted most (the least queueing), and its offset becomes
// the target. What the game reads never steps backwards: a target ahead of the shown time is
// taken at once, one behind it is reached by running the shown clock at (1 - kSlewFraction)
// of real speed until they meet.
#pragma once

#include <cstddef>
#include <deque>

namespace kite::net {

class TimeSync {
  public:
    // Chosen: eight seconds of pings, so the window follows a drifting clock.
    static constexpr size_t kSampleWindow = 8;
    // Chosen: a backward correction is absorbed at half speed.
    static constexpr double kSlewFraction = 0.5;

    // A first, rough offset (the greeting's server time, trip unknown); ignored once a sample
    // exists.
    void Seed(double serverTime, double localNow);
    // One ping exchange: `sentAt` and `receivedAt` on the local clock, `serverTime` from the reply.
    // A reply that claims to arrive before it was sent is ignored.
    void AddSample(double sentAt, double serverTime, double receivedAt);

    // Network time at local time `localNow`: never less than any value returned before.
    double Now(double localNow);

    bool synced() const { return !samples_.empty(); }  // true once a ping exchange completed
    double offset() const { return target_; }          // the target offset, server minus local
    // The best round trip of the window; 0 before any.
    double roundTrip() const { return bestRoundTrip_; }

  private:
    struct Sample {
        double roundTrip;
        double offset;
    };
    std::deque<Sample> samples_;
    double target_ = 0;
    double bestRoundTrip_ = 0;
    bool shownAny_ = false;
    double lastLocal_ = 0;
    double lastShown_ = 0;
};

}  // namespace kite::net
