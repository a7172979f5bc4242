// F11 in a real window system with no window manager (a bare Xvfb): nobody grants a
// full-screen request there, so the window covers the display itself, and a second F11
// gives the window back its size.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/x_server.h"
#include "platform/application.h"
#include "platform/screen.h"
#include "platform/sdl/desktop_window.h"

namespace {

constexpr int kServerReadyMilliseconds = 30000;
constexpr auto kResizeTimeout = std::chrono::seconds(10);  // the X server answers in its own time

void PressF11() {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_F11;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
    }
}

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// The game window's size as the X server has it (SDL's own figure follows a full-screen
// request even where nobody grants it), from xwininfo; zero when it cannot be read.
Size XWindowSize(const std::string& display) {
    const std::string command = "xwininfo -display " + display + " -name '" + Application::productName + "' 2>/dev/null";
    Size size;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return size;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        std::sscanf(line, " Width: %d", &size.width);
        std::sscanf(line, " Height: %d", &size.height);
    }
    ::pclose(out);
    return size;
}

// Runs frames until the window is `want` on the X server and to the game, or the time-out passes.
bool RunUntilSize(DesktopWindow& window, const std::string& display, Size want) {
    const auto deadline = std::chrono::steady_clock::now() + kResizeTimeout;
    do {
        window.RunFrame(DesktopWindow::kNominalFrameSeconds);
        if (XWindowSize(display) == want && Size{window.drawableWidth(), window.drawableHeight()} == want &&
            Size{Screen::width, Screen::height} == want)
            return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

TEST(DesktopWindowFullScreen, F11WithoutAWindowManagerCoversTheDisplayAndGivesTheWindowBack) {
    XServer x(kServerReadyMilliseconds);
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb could be started here";
    const char* previousDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string restoreDriver = previousDriver ? previousDriver : "";
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    {
        DesktopWindow window;
        DesktopWindow::Options options;
        options.widthPixels = 800;
        options.heightPixels = 600;
        ASSERT_TRUE(window.Open(options)) << "no OpenGL window on " << x.display();
        ASSERT_EQ(window.videoDriver(), "x11");
        ASSERT_TRUE(RunUntilSize(window, x.display(), {800, 600}));

        PressF11();
        EXPECT_TRUE(RunUntilSize(window, x.display(), {1280, 720}))
            << "the window covers the 1280 x 720 display, not " << XWindowSize(x.display()).width << " x "
            << XWindowSize(x.display()).height;

        PressF11();
        EXPECT_TRUE(RunUntilSize(window, x.display(), {800, 600}))
            << "back to its own size, not " << XWindowSize(x.display()).width << " x "
            << XWindowSize(x.display()).height;
        window.Close();
    }
    unsetenv("DISPLAY");
    if (restoreDriver.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", restoreDriver.c_str(), 1);
}

}  // namespace
