#include "platform/headless/headless.h"

#include <cmath>

#include "platform/engine.h"

void Headless::AdvanceFrames(int count, double frameSeconds) {
    for (int i = 0; i < count; ++i) Engine::Frame(frameSeconds);
}

void Headless::AdvanceSeconds(double seconds, double frameSeconds) {
    // A hair under a whole count of frames is that count, not one more.
    int frames = int(std::ceil(seconds / frameSeconds - 1e-6));
    AdvanceFrames(frames, frameSeconds);
}
