// One player's match traffic as the load benchmarks send it: its kite's pose 20 times a
// second and 5 taps a second as SendKhech_Dhil_Data calls (the let-out speed rising by the tap
// step to a top, then back to rest, as a drumming hand).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>

#include "platform/net/client.h"

namespace kite::bench {

class MatchStream {
 public:
  static constexpr double kPoseSeconds = 1.0 / wire::kPoseRatePerSecond;
  static constexpr double kTapSeconds = 1.0 / 5;

  // Starts at a random point of each period, as real players' streams fall.
  void Begin(double now, std::mt19937& random) {
    nextPoseAt_ = now + std::uniform_real_distribution<double>(0, kPoseSeconds)(random);
    nextTapAt_ = now + std::uniform_real_distribution<double>(0, kTapSeconds)(random);
  }

  // Sends through `kite` what has fallen due by `now`, counting what the client took.
  void Send(net::Client& client, int32_t kite, double now, std::atomic<uint64_t>& poses, std::atomic<uint64_t>& taps) {
    if (now >= nextPoseAt_) {
      net::Pose pose;
      pose.position = {1, 20, 30};
      pose.anchor = {0, 1, 0};
      if (client.SendPose(kite, pose)) ++poses;
      nextPoseAt_ = std::max(nextPoseAt_ + kPoseSeconds, now);
    }
    if (now >= nextTapAt_) {
      speed_ = speed_ < kDrumTopSpeed ? speed_ + wire::kTapStep : wire::kRestSpeed;
      if (client.SendCall(kite, "SendKhech_Dhil_Data", wire::Target::Others, {speed_, std::string("Dhil")})) ++taps;
      nextTapAt_ = std::max(nextTapAt_ + kTapSeconds, now);
    }
  }

 private:
  static constexpr float kDrumTopSpeed = 20.f;
  double nextPoseAt_ = 0, nextTapAt_ = 0;
  float speed_ = wire::kRestSpeed;  // the let-out speed the taps have reached
};

}  // namespace kite::bench
