// The frame captured when no back end draws (headless runs, tests): no scene is
// drawn, so the capture is the colour the first camera would clear to.

#include <cmath>

#include "platform/rendering.h"
#include "platform/screen_capture.h"

CapturedFrame ScreenCapture::HeadlessFrame() {
    Color clear{0, 0, 0, 1};
    std::vector<Camera*> cameras = Camera::allCameras();
    if (!cameras.empty()) {
        const Camera& first = *cameras.front();
        clear = first.backgroundColor;
        if (first.clearFlags == CameraClear::Skybox && RenderSettings::skybox) clear = RenderSettings::skybox->color;
    }
    auto byte = [](float c) { return uint8_t(std::lround(Clamp(c, 0.f, 1.f) * 255.f)); };
    // A screen shows no transparency: the capture is opaque whatever the colour's alpha.
    const uint8_t pixel[4] = {byte(clear.r), byte(clear.g), byte(clear.b), 255};
    CapturedFrame frame;
    frame.width = kHeadlessWidth;
    frame.height = kHeadlessHeight;
    frame.rgba.resize(size_t(frame.width) * size_t(frame.height) * 4);
    for (size_t i = 0; i < frame.rgba.size(); ++i) frame.rgba[i] = pixel[i % 4];
    return frame;
}
