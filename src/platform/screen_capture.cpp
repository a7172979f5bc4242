/*
 * Takes a frame from the installed grabber, or the headless one when none is set, and passes it to
 * the PNG writer. A frame without a positive width and height is logged, and nothing is written.
 */
#include "platform/screen_capture.h"

#include "platform/debug.h"
#include "platform/png.h"

namespace {
ScreenCapture::FrameGrabber& Grabber() {
    static ScreenCapture::FrameGrabber grabber;
    return grabber;
}
}  // namespace

void ScreenCapture::SetFrameGrabber(FrameGrabber grabber) { Grabber() = std::move(grabber); }

bool ScreenCapture::CaptureToPng(const std::filesystem::path& path, Png::Existing existing) {
    CapturedFrame frame = Grabber() ? Grabber()() : HeadlessFrame();
    if (frame.width <= 0 || frame.height <= 0) {
        Debug::LogError("screen capture " + path.string() + ": no frame to capture");
        return false;
    }
    return Png::Write(path, frame.width, frame.height, frame.rgba, existing);
}
