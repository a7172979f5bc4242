#pragma once
// The headless back end: no window, no sound card. Frames advance by a fixed
// frame time, so tests and the automation driver are deterministic.

class Headless {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;  // one nominal display frame

    // Runs `count` frames of `frameSeconds` real time each.
    static void AdvanceFrames(int count, double frameSeconds = kFrameSeconds);
    // Runs whole frames until at least `seconds` of real time have passed.
    static void AdvanceSeconds(double seconds, double frameSeconds = kFrameSeconds);
};
