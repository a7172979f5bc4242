// The game's entry point:
//
//   kite [--scene NAME] [--data-dir DIR]
//       the desktop game in a window; where no display can be opened it flies
//       headless instead and prints one line a second of what it does:
//       --seconds N   (headless) stop after N seconds of game time (default: run until interrupted)
//       --fast        (headless) do not wait for real time between frames
//   kite --screenshot PATH [--frames N] [--scene NAME] [--data-dir DIR]
//       runs N frames (default 60) of 1/60 s in the window, or in SDL's window-less
//       driver where there is no display, saves the last one to PATH as PNG and exits
//   kite --script FILE [--scene NAME] [--seed N] [--data-dir DIR]
//       the automation driver's commands from FILE ("-" for standard input) played
//       in the window (or SDL's window-less driver), one frame of 1/60 s at a time,
//       answering on standard output; `screenshot PATH` saves what is drawn
//   kite --headless [--scene NAME] [--seed N] [--data-dir DIR]
//       the automation driver: commands on standard input, one JSON answer per line
//       (`help` lists the commands, app/automation_driver.cpp describes them); starts
//       in scene NAME; --seed N makes the game's random draws repeat
//
// --data-dir (or $KITE_DATA_DIR) is where the stored settings and the log live.
// --server HOST:PORT (or $KITE_SERVER) is the multiplayer server (app/online_service.h), --accounts
// URL (or $KITE_ACCOUNTS) the account service (app/social_service.h). SIGINT and
// SIGTERM quit every mode as the game's own quit does, committing the settings.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_config.h"
#include "app/automation_driver.h"
#include "app/online_service.h"
#include "app/social_service.h"
#include "common/scene_names.h"
#include "content/art/art_cache.h"
#include "content/scenes/flight_test_scene.h"
#include "content/scenes/scenes.h"
#include "content/sound/sound_clips.h"
#include "platform/application.h"
#include "platform/debug.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/network.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/social_network.h"
#include "platform/screen_capture.h"
#include "platform/sdl/desktop_window.h"
#include "platform/standin/services.h"
#include "platform/store/sqlite_settings.h"
#include "platform/stored_settings.h"

namespace {

constexpr int kFramesPerStatusLine = 60;  // one line a second at 60 frames a second
constexpr int kDefaultScreenshotFrames = 60;

std::atomic<bool> interrupted{false};
int wakePipe[2] = {-1, -1};  // a byte is written on a signal, to wake a wait for input

void OnSignal(int) {
    const int savedErrno = errno;
    interrupted = true;
    if (wakePipe[1] >= 0) {
        const ssize_t written = ::write(wakePipe[1], "", 1);  // a full pipe holds a wake-up already
        (void)written;
    }
    errno = savedErrno;
}

// SIGINT and SIGTERM ask the game to quit as its own quit does, in every mode.
void CatchQuitSignals() {
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

// Standard input for the driver's commands, ending early when a signal comes so that a
// driver waiting for its next line quits at once.
class InterruptibleInput : public std::streambuf {
public:
    // `idle` runs every kIdleMilliseconds while no input comes (may be empty).
    explicit InterruptibleInput(std::function<void()> idle = {}) : idle_(std::move(idle)) { setg(buffer_, buffer_, buffer_); }

protected:
    int_type underflow() override {
        while (!interrupted) {
            pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
            const int got = ::poll(ready, wakePipe[0] >= 0 ? 2 : 1, idle_ ? kIdleMilliseconds : -1);
            if (got < 0) {
                if (errno == EINTR) continue;
                return traits_type::eof();
            }
            if (got == 0 && idle_) idle_();
            if (ready[0].revents == 0) continue;
            const ssize_t n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return traits_type::eof();
            setg(buffer_, buffer_, buffer_ + n);
            return traits_type::to_int_type(buffer_[0]);
        }
        return traits_type::eof();
    }

private:
    static constexpr int kIdleMilliseconds = 50;
    std::function<void()> idle_;
    char buffer_[4096];
};

bool Interrupted() { return interrupted; }

struct Options {
    double seconds = -1;  // negative: no limit
    bool fast = false;
    bool headless = false;
    std::string scene = SceneNames::HomeScreen;
    std::string screenshot;  // empty: play in the window
    std::string script;      // driver commands to play in the window; "-" reads standard input
    int frames = kDefaultScreenshotFrames;
};

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--fast") options.fast = true;
        if (args[i] == "--headless") options.headless = true;
        if (args[i] == "--scene" && i + 1 < args.size()) options.scene = args[i + 1];
        if (args[i] == "--seed" && i + 1 < args.size()) Random::InitState(std::atoi(args[i + 1].c_str()));
        if (args[i] == "--screenshot" && i + 1 < args.size()) options.screenshot = args[i + 1];
        if (args[i] == "--script" && i + 1 < args.size()) options.script = args[i + 1];
        if (args[i] == "--frames" && i + 1 < args.size()) {
            char* end = nullptr;
            long value = std::strtol(args[i + 1].c_str(), &end, 10);
            if (end && *end == '\0' && value >= 1 && value <= 1000000) {
                options.frames = int(value);
            } else {
                Debug::LogWarning("--frames wants a whole number of frames from 1; using " +
                                  std::to_string(kDefaultScreenshotFrames));
            }
        }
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
    std::printf("kite: no display here, so the kite flies headless; data in %s\n",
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

enum class DesktopResult { NoDisplay, Done, Failed };

// Plays the driver's commands in the window, a nominal frame at a time so a script gives
// the same pictures every run.
DesktopResult PlayScript(DesktopWindow& window, const std::string& path) {
    window.RunFrame(DesktopWindow::kNominalFrameSeconds);  // the first scene is built, as headless
    AutomationDriver driver([&window] { window.RunFrame(DesktopWindow::kNominalFrameSeconds); }, Interrupted);
    if (path == "-") {
        // Between commands the multiplayer connection is kept alive, as the game's frames would.
        InterruptibleInput input(Network::KeepAlive);
        std::istream in(&input);
        driver.Run(in, std::cout);
    } else {
        std::ifstream file(path);
        if (!file) {
            Debug::LogError("kite: cannot read the script \"" + path + "\"");
            return DesktopResult::Failed;
        }
        driver.Run(file, std::cout);
    }
    if (!Application::quitRequested()) {
        Application::Quit();
        window.RunFrame(DesktopWindow::kNominalFrameSeconds);
    }
    return DesktopResult::Done;
}

// Whether the run is the game played in a window (not a picture, a script or the driver).
bool PlaysInWindow(const Options& options) {
    return !options.headless && options.screenshot.empty() && options.script.empty();
}

// Plays in the desktop window (begun opening already when PlaysInWindow), or takes the
// screenshot the options ask for.
DesktopResult RunDesktop(const Options& options, DesktopWindow& window) {
    if (PlaysInWindow(options)) {
        // Chosen: the first scene is built while the window opens on a thread of its own,
        // so the window's first frame shows it; the sounds are made once that picture is
        // up, and come in when ready. Pictures and scripts keep the one-thread order, so
        // they stay the same from run to run.
        SoundClips::DeferUntilFirstFrame();
        Engine::Frame(DesktopWindow::kNominalFrameSeconds);
        window.PrepareFirstFrame();
        if (!window.FinishOpening()) return DesktopResult::NoDisplay;
        bool soundsIn = false;
        window.Run([&window, &soundsIn] {
            if (interrupted) Application::QueueQuit();
            if (soundsIn || !window.firstFrameShown()) return;
            SoundClips::StartMaking();
            soundsIn = SoundClips::InstallIfMade();
        });
        return DesktopResult::Done;
    }
    DesktopWindow::Options windowOptions;
    windowOptions.acceptOffscreen = true;  // a picture or a script needs no screen
    if (!window.Open(windowOptions)) return DesktopResult::NoDisplay;
    if (!options.script.empty()) return PlayScript(window, options.script);
    // Chosen: screenshot frames are nominal and not waited for, so a command gives the same picture.
    for (int frame = 0; frame < options.frames && !Application::quitRequested(); ++frame)
        window.RunFrame(DesktopWindow::kNominalFrameSeconds);
    bool saved = ScreenCapture::CaptureToPng(options.screenshot);
    if (saved) std::printf("kite: saved %s\n", options.screenshot.c_str());
    if (!Application::quitRequested()) {
        Application::Quit();
        window.RunFrame(DesktopWindow::kNominalFrameSeconds);
    }
    return saved ? DesktopResult::Done : DesktopResult::Failed;
}

// The stand-in networks answer "no fill" for each kind of ad the configuration switches
// off. KITE_ADS_CONFIG names another file to read in place of the shipped one.
void SwitchAdKinds(const standin::AdStandIns& ads) {
    if (const char* file = std::getenv("KITE_ADS_CONFIG"); file && *file) AdsConfig::SetShippedFile(file);
    const AdsSettings* settings = AdsConfig::Current();
    if (!settings) return;
    standin::StandInAdNetwork::Settings& primary = ads.primary->settings();
    primary.interstitials.failLoads = !settings->interstitials;
    primary.banners.failLoads = !settings->banners;
    primary.rewardedVideos.failLoads = !settings->rewardedVideos;
    ads.second->settings().failLoads = !settings->interstitials;
    ads.mediation->interstitials.failLoads = !settings->interstitials;
    ads.mediation->rewardedVideos.failLoads = !settings->rewardedVideos;
    ads.mediation->fillBanners = settings->banners;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options = ParseOptions(args);
    int exitCode = 0;
    CatchQuitSignals();
    // The window is the longest step of a start, and needs nothing of what follows.
    std::optional<DesktopWindow> window;
    if (!options.headless) window.emplace();
    if (PlaysInWindow(options)) window->StartOpening({});

    Application::ChooseDataFolder(args);
    Debug::SetLogFile((Application::dataFolder() / "kite.log").string());
    SqliteSettings::Open(Application::dataFolder() / "settings.db");
    // The slowest pictures are painted once per build and then read back at start.
    ArtCache::SetFolder(Application::dataFolder());

    // The phone's ad networks, share sheet, game services and browser tabs are
    // stand-ins here; links are only recorded until the window exists.
    SwitchAdKinds(standin::InstallServiceStandIns(false));
    std::string serverError;
    std::optional<ServerChoice> server = ChooseServer(args, std::getenv("KITE_SERVER"), serverError);
    if (!server) {
        std::cerr << "kite: --server " << serverError << "\n";
        return 2;
    }
    // Chosen: only the game in a window starts a local server by itself. A driven,
    // scripted or timed run (the tests) goes online only where a server is named, so what
    // happens to hold the default port on this machine never changes what it does, and no
    // server it started outlives it writing in its data folder.
    const bool driven = options.headless || !options.script.empty() || !options.screenshot.empty() ||
                        options.fast || options.seconds >= 0;
    std::shared_ptr<accounts::ServiceAddress> accountsUrl =
        ChooseAccounts(args, std::getenv("KITE_ACCOUNTS"), *server, serverError);
    if (!accountsUrl) {
        std::cerr << "kite: --accounts " << serverError << "\n";
        return 2;
    }
    if (!driven || !server->embedded) {
        InstallOnlineService(*server, Application::dataFolder(), accountsUrl);
        InstallSocialNetwork(accountsUrl);
    }
    RegisterAllScenes();
    if (!SceneManager::IsRegistered(options.scene)) {
        Debug::LogError("no scene named \"" + options.scene + "\"; starting in " + SceneNames::HomeScreen);
        options.scene = SceneNames::HomeScreen;
    }
    SceneManager::LoadScene(options.scene);

    if (options.headless) {
        Engine::Frame(Headless::kFrameSeconds);  // the first scene is built
        AutomationDriver driver({}, Interrupted);
        // Between commands the multiplayer connection is kept alive, as the game's frames would.
        InterruptibleInput input(Network::KeepAlive);
        std::istream in(&input);
        driver.Run(in, std::cout);
        if (!Application::quitRequested()) {
            Application::Quit();
            Engine::Frame(Headless::kFrameSeconds);
        }
    } else {
        DesktopResult result = RunDesktop(options, *window);
        SoundClips::FinishMaking();
        if (result == DesktopResult::NoDisplay && (!options.screenshot.empty() || !options.script.empty())) {
            Debug::LogError("kite: no OpenGL context can be had, so no screenshot or script");
            result = DesktopResult::Failed;
        } else if (result == DesktopResult::NoDisplay) {
            Debug::LogWarning("kite: no display can be opened; flying headless instead");
            FlyAndReport(options);
        }
        if (result == DesktopResult::Failed) exitCode = 1;
    }
    Engine::Shutdown();
    SocialNetwork::Install(nullptr);  // ends the session at the service
    if (MultiplayerService* service = Network::Service()) service->Disconnect();
    StoredSettings::Close();
    return exitCode;
}
