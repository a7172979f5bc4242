// The game's entry point. Until the desktop window exists the game runs
// headless, in one of two ways:
//
//   kite [--seconds N] [--fast] [--data-dir DIR]
//       flies the kite and prints one line a second of what it does
//       --seconds N   stop after N seconds of game time (default: run until interrupted)
//       --fast        do not wait for real time between frames
//   kite --headless [--scene NAME] [--data-dir DIR]
//       the automation driver: commands on standard input, one JSON answer per line
//       (app/automation_driver.h lists the commands); starts in scene NAME
//
// --data-dir (or $KITE_DATA_DIR) is where the stored settings and the log live.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/automation_driver.h"
#include "content/flight_test_scene.h"
#include "content/scenes.h"
#include "platform/application.h"
#include "platform/debug.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/scene.h"
#include "platform/standin/services.h"
#include "platform/stored_settings.h"

namespace {

constexpr int kFramesPerStatusLine = 60;  // one line a second at 60 frames a second

std::atomic<bool> interrupted{false};

void OnSignal(int) { interrupted = true; }

struct Options {
    double seconds = -1;  // negative: no limit
    bool fast = false;
    bool headless = false;
    std::string scene = kFlightTestScene;
};

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--fast") options.fast = true;
        if (args[i] == "--headless") options.headless = true;
        if (args[i] == "--scene" && i + 1 < args.size()) options.scene = args[i + 1];
        if (args[i] == "--seconds" && i + 1 < args.size()) {
            char* end = nullptr;
            double value = std::strtod(args[i + 1].c_str(), &end);
            if (end && *end == '\0' && value >= 0) {
                options.seconds = value;
            } else {
                Debug::LogWarning("--seconds wants a number of seconds; running until interrupted");
            }
        }
    }
    return options;
}

void FlyAndReport(const Options& options) {
    std::printf("kite: flying headless (the window comes later); data in %s\n",
                Application::dataFolder().c_str());
    auto frameDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(Headless::kFrameSeconds));
    auto nextFrame = std::chrono::steady_clock::now();
    for (long frame = 1; !Application::quitRequested(); ++frame) {
        if (interrupted) Application::QueueQuit();
        Engine::Frame(Headless::kFrameSeconds);
        if (frame % kFramesPerStatusLine == 0) {
            std::printf("%s\n", DescribeKite().c_str());
            std::fflush(stdout);
        }
        if (options.seconds >= 0 && frame * Headless::kFrameSeconds >= options.seconds - 1e-9)
            Application::QueueQuit();
        if (!options.fast) {
            nextFrame += frameDuration;
            std::this_thread::sleep_until(nextFrame);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options = ParseOptions(args);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Application::ChooseDataFolder(args);
    Debug::SetLogFile((Application::dataFolder() / "kite.log").string());
    StoredSettings::Open(Application::dataFolder() / "settings.db");

    // The phone's ad networks, share sheet, game services and browser tabs are
    // stand-ins here; links are only recorded until the window exists.
    standin::InstallServiceStandIns(false);
    RegisterAllScenes();
    if (!SceneManager::IsRegistered(options.scene)) {
        Debug::LogError("no scene named \"" + options.scene + "\"; starting in " + kFlightTestScene);
        options.scene = kFlightTestScene;
    }
    SceneManager::LoadScene(options.scene);

    if (options.headless) {
        Engine::Frame(Headless::kFrameSeconds);  // the first scene is built
        AutomationDriver driver;
        driver.Run(std::cin, std::cout);
        if (!driver.finished()) {
            Application::Quit();
            Engine::Frame(Headless::kFrameSeconds);
        }
    } else {
        FlyAndReport(options);
    }
    Engine::Shutdown();
    StoredSettings::Close();
    return 0;
}
