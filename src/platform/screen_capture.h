#pragma once
// Screen capture to a PNG file (the shared screenshots).
//
// The back end that draws installs a grabber returning its last drawn frame;
// without one the headless grabber is used, which has no pixels of the scene
// and gives a small solid image of what the first camera clears to.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/png.h"

// A captured image, RGBA8, top row first.
struct CapturedFrame {
    int width = 0;               // pixels
    int height = 0;              // pixels
    std::vector<uint8_t> rgba;   // width*height*4 bytes, top row first
};

class ScreenCapture {
public:
    using FrameGrabber = std::function<CapturedFrame()>;

    // Writes the current frame to `path` as PNG (replacing a file there, or only as a new
    // file); false (and logged) when there is no frame or the file cannot be written. The
    // caller chooses the path (the game's data folder).
    static bool CaptureToPng(const std::filesystem::path& path, Png::Existing existing = Png::Existing::Replace);
    // Installs the back end's grabber; null goes back to the headless one.
    static void SetFrameGrabber(FrameGrabber grabber);
    // The headless frame: kHeadlessWidth x kHeadlessHeight of the first camera's clear colour
    // (the sky material's colour when it clears to a sky), black without a camera.
    static CapturedFrame HeadlessFrame();

    static constexpr int kHeadlessWidth = 160;   // pixels
    static constexpr int kHeadlessHeight = 90;   // pixels
    // Chosen: the largest screen a capture is taken of is an 8K one (7680 x 4320, either
    // way up), beyond the displays the game is played on; it bounds what is read back.
    static constexpr int kLargestScreenLongSide = 7680;   // pixels
    static constexpr int kLargestScreenShortSide = 4320;  // pixels
};
