#pragma once
// The desktop window as the tests open it: hidden, on SDL's window-less driver, so
// they draw for real with or without an X server.

#include <cstdlib>

#include "platform/sdl/desktop_window.h"

// Opens `window` hidden on the window-less driver; false when no GL context can be had.
inline bool OpenOffscreenWindow(DesktopWindow& window) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    DesktopWindow::Options options;
    options.hidden = true;
    options.acceptOffscreen = true;
    return window.Open(options);
}
