// The pace of a load benchmark's worker thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <thread>

#include "process_stats.h"

namespace kite::bench {

// Chosen: a player is polled once a frame at 60 Hz, as the game polls it. A worker polls an
// eighth of its players every eighth of a frame, so that, like real players whose frames fall
// at random, they do not all send in the same instant (bursts would queue at the server and
// read as relay latency the server does not cause).
class FrameSlices {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60;
  static constexpr size_t kSlicesPerFrame = 8;

  // The slice now due (0 starts a frame); its players are those at this index, every kSlicesPerFrame-th.
  size_t slice() const { return slice_; }

  // Waits for the next slice; false when this one ran past it (a worker behind does not catch
  // up in a burst: it goes on from now).
  bool Next() {
    slice_ = (slice_ + 1) % kSlicesPerFrame;
    next_ += kFrameSeconds / kSlicesPerFrame;
    double wait = next_ - Seconds();
    if (wait > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      return true;
    }
    next_ = Seconds();
    return false;
  }

 private:
  size_t slice_ = 0;
  double next_ = Seconds();
};

}  // namespace kite::bench
