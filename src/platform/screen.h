#pragma once
// The screen the interface is laid out on. The back end writes the size when the
// window or the phone's display changes; the interface reads it every frame.

struct Screen {
    static constexpr int kDefaultWidthPixels = 1280;
    static constexpr int kDefaultHeightPixels = 720;

    static inline int width = kDefaultWidthPixels;    // pixels; set by the back end, never below 1
    static inline int height = kDefaultHeightPixels;  // pixels; set by the back end, never below 1

    // Back to 1280 x 720 (tests).
    static void ResetForTests() {
        width = kDefaultWidthPixels;
        height = kDefaultHeightPixels;
    }
};
