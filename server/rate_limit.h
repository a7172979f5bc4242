// Rate limits measured on the time the caller passes in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>

namespace kite::server {

// Allows `rate` takes a second on average and bursts up to `capacity`.
class TokenBucket {
 public:
  TokenBucket(double capacity, double rate, double now) : capacity_(capacity), rate_(rate), tokens_(capacity), last_(now) {}

  // Takes one token; false (and nothing taken) when the bucket is empty.
  bool Take(double now) {
    tokens_ = std::min(capacity_, tokens_ + std::max(0.0, now - last_) * rate_);
    last_ = std::max(last_, now);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }

 private:
  double capacity_, rate_, tokens_, last_;
};

// Allows at most `count` events in any `windowSeconds`.
class SlidingWindow {
 public:
  SlidingWindow(size_t count, double windowSeconds) : count_(count), window_(windowSeconds) {}

  // Records the event and answers true, or answers false (and records nothing) at the limit.
  bool Allow(double now) {
    while (!times_.empty() && times_.front() <= now - window_) times_.pop_front();
    if (times_.size() >= count_) return false;
    times_.push_back(now);
    return true;
  }

 private:
  size_t count_;
  double window_;
  std::deque<double> times_;
};

}  // namespace kite::server
