// The desktop game's costs, each against a baseline measured in the same run, drawn
// through the real window and renderer (scripts/bench runs this under Xvfb with Mesa's
// software renderer):
//
//   frame     a frame of the classic play scene at 1280x720 (all its AI kites flying, the
//             interface, particles) against a reference frame of 2000 blended textured
//             quads in one batch, drawn by the same renderer; target: ratio at most 1
//   start-up  process start to the first frame with a picture of the first scene, against a bare
//             SDL window showing one frame (both run as child processes several times);
//             target: within 2x the bare window and under 1 s
//   memory    peak resident memory of the game in the play scene against the bare window;
//             target: under 150 MB more
//
// Each figure is a median; the ratio and whether the target is met are printed. Nothing
// here asserts: the figures are for reading.
//
//   bench_desktop [--frames N] [--runs N] [--memory-seconds S] [--only frame|start-up]

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/ai_flying_kite.h"
#include "common/stored_keys.h"
#include "content/scenes/play_area_scene.h"
#include "content/scenes/scenes.h"
#include "game_reset.h"
#include "menus/sound_manager.h"
#include "menus/stored_settings_routines.h"
#include "platform/debug.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/sdl/desktop_window.h"
#include "platform/stored_settings.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReferenceQuads = 2000;
constexpr int kQuadPixels = 32;
constexpr double kFrameTargetRatio = 1.0;
constexpr double kStartupTargetRatio = 2.0;
constexpr double kStartupTargetSeconds = 1.0;
constexpr double kMemoryTargetMegabytes = 150.0;
constexpr double kWarmUpFrameSeconds = 0.1;  // five fixed steps a frame, to reach steady play quickly
constexpr int kWarmUpFrames = 300;          // 30 s of play: every spawner has sent its kites up
constexpr double kChildTimeoutSeconds = 60.0;
constexpr const char* kFirstFrameLine = "first frame shown";

struct Options {
    int frames = 300;
    int runs = 7;
    double memorySeconds = 10.0;
    std::string only;  // "frame" or "start-up": that figure alone
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The value at fraction `q` (0 the least, 1 the most) of the sorted values, between neighbours.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const size_t low = size_t(at);
    const size_t high = std::min(low + 1, v.size() - 1);
    return v[low] + (v[high] - v[low]) * (at - double(low));
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

// ---- Frames through the window ----

using FinishFn = void (*)();
using GetStringFn = const unsigned char* (*)(unsigned);
constexpr unsigned kGlRenderer = 0x1F01;

struct FrameTimes {
    std::vector<double> whole;   // a whole frame: game, drawing and the GL work finished
    std::vector<double> render;  // the drawing alone
};

// Opens the window on a fresh engine with the render timed around the window's own drawing.
class TimedWindow {
public:
    bool Open() {
        ResetGameWorld();
        Debug::SetQuiet(true);
        Engine::onRender().Subscribe([this] { renderStart_ = Clock::now(); });
        DesktopWindow::Options options;
        options.acceptOffscreen = true;  // without an X server it still measures, on EGL
        if (!window_.Open(options)) return false;
        finish_ = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
        Engine::onRender().Subscribe([this] {
            if (finish_) finish_();
            render_ = Seconds(renderStart_, Clock::now());
        });
        return true;
    }
    void Close() {
        window_.Close();
        ResetGameWorld();
    }
    FrameTimes Measure(int frames) {
        FrameTimes times;
        for (int i = 0; i < frames; ++i) {
            Clock::time_point start = Clock::now();
            window_.RunFrame(DesktopWindow::kNominalFrameSeconds);
            if (finish_) finish_();
            times.whole.push_back(Seconds(start, Clock::now()));
            times.render.push_back(render_);
        }
        return times;
    }
    std::string Describe() {
        auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* renderer = getString ? getString(kGlRenderer) : nullptr;
        return window_.videoDriver() + ", " + (renderer ? reinterpret_cast<const char*>(renderer) : "?");
    }
    DesktopWindow& window() { return window_; }

private:
    DesktopWindow window_;
    FinishFn finish_ = nullptr;
    Clock::time_point renderStart_;
    double render_ = 0.0;
};

// 2000 soft round sprites scattered over the view of `camera` in one mesh, so one draw
// call; a switched-off child of the camera, so it sits in its view wherever it looks.
GameObject* BuildReferenceQuads(Camera& camera) {
    auto texture = Texture::Create("Sprite", kQuadPixels, kQuadPixels);
    for (int y = 0; y < kQuadPixels; ++y)
        for (int x = 0; x < kQuadPixels; ++x) {
            float dx = (x + 0.5f) / kQuadPixels * 2.f - 1.f, dy = (y + 0.5f) / kQuadPixels * 2.f - 1.f;
            float alpha = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            texture->SetPixel(x, y, {1.f, 0.9f, 0.6f, alpha});
        }
    auto material = Material::Create(ShaderKind::UnlitSprite, "Sprites");
    material->mainTexture = texture;

    // At this distance the camera's view is this many units high, 720 pixels.
    const float distance = 10.f;
    const float viewHeight = 2.f * distance * std::tan(glm::radians(camera.fieldOfViewDegrees * 0.5f));
    const float quad = viewHeight * float(kQuadPixels) / float(DesktopWindow::kDefaultHeightPixels);
    const float viewWidth = viewHeight * float(DesktopWindow::kDefaultWidthPixels) /
                            float(DesktopWindow::kDefaultHeightPixels);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Reference quads";
    // A generator of its own, so the game's random draws run on as they would.
    uint32_t state = 3;
    auto unit = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int i = 0; i < kReferenceQuads; ++i) {
        float x = (unit() - 0.5f) * viewWidth, y = (unit() - 0.5f) * viewHeight;
        float h = quad * 0.5f;
        uint32_t base = uint32_t(mesh->positions.size());
        mesh->positions.insert(mesh->positions.end(),
                               {{x - h, y - h, distance}, {x - h, y + h, distance}, {x + h, y + h, distance},
                                {x + h, y - h, distance}});
        mesh->normals.insert(mesh->normals.end(), 4, {0, 0, -1});
        mesh->uvs.insert(mesh->uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        Color c{0.5f + 0.5f * unit(), 0.5f + 0.5f * unit(), 0.5f + 0.5f * unit(), 0.8f};
        mesh->colors.insert(mesh->colors.end(), 4, c);
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    GameObject* quads = GameObject::Create("Reference quads", &camera.transform());
    auto* renderer = quads->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->SetMaterial(material);
    quads->SetActive(false);
    return quads;
}

// Switches the play scene's view to the reference frame and back: everything the game
// draws is switched off (renderers by their flag, which no behaviour sees, the
// interface's canvases, the sky) and the quads on; the game itself runs on unchanged.
class ReferenceSwitch {
public:
    explicit ReferenceSwitch(GameObject* quads) : quads_(quads) {}
    void ToReference() {
        hidden_.clear();
        for (Renderer* r : Renderer::All())
            if (r->enabled && &r->gameObject() != quads_) {
                r->enabled = false;
                hidden_.push_back(r);
            }
        canvases_ = Canvas::RootCanvasesInDrawOrder();
        for (Canvas* c : canvases_) c->SetEnabled(false);
        sky_ = RenderSettings::skybox;
        RenderSettings::skybox = nullptr;
        quads_->SetActive(true);
    }
    void ToPlay() {
        quads_->SetActive(false);
        for (Renderer* r : hidden_) r->enabled = true;
        for (Canvas* c : canvases_) c->SetEnabled(true);
        RenderSettings::skybox = sky_;
    }

private:
    GameObject* quads_;
    std::vector<Renderer*> hidden_;
    std::vector<Canvas*> canvases_;
    std::shared_ptr<Material> sky_;
};

int LiveAiKites() {
    int kites = 0;
    for (Renderer* renderer : Renderer::All())
        if (dynamic_cast<MeshRenderer*>(renderer) && renderer->isVisible() &&
            renderer->gameObject().GetComponent<AI_FlyingKite>())
            ++kites;
    return kites;
}

int LiveParticles() {
    int particles = 0;
    for (ParticleSystem* system : ParticleSystem::All()) particles += system->particleCount();
    return particles;
}

// The classic play scene as the home screen enters it, after 30 s of play.
void EnterClassicPlay(TimedWindow& timed) {
    Random::InitState(7);
    StoredSettingsRoutines::RunHomeScreenStartSettingsSteps(nullptr, "Monday");
    StoredSettings::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
    StoredSettings::WriteInt(Keys::MODE_SELECT, 1);
    StoredSettings::WriteInt(Keys::ONLINE_MODE, 0);
    StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, 0);
    Sound_Manager::currentStatus = Sound_Manager::Status::Offline;
    RegisterAllScenes();
    SceneManager::LoadScene(kPlayAreaScene);
    for (int i = 0; i < 3; ++i) timed.window().RunFrame(DesktopWindow::kNominalFrameSeconds);
    // A first play shows the tutorial over the controls; the player closes it.
    if (GameObject* close = GameObject::Find("BT_Tutorial_Close"))
        if (auto* button = close->GetComponent<Button>(); button && button->isActiveAndEnabled()) button->Click();
    for (int i = 0; i < kWarmUpFrames; ++i) timed.window().RunFrame(kWarmUpFrameSeconds);
}

bool MeasureFrames(const Options& options) {
    TimedWindow timed;
    if (!timed.Open()) {
        std::printf("frame: no OpenGL window can be had here; skipped\n");
        return false;
    }
    const std::string where = timed.Describe();
    EnterClassicPlay(timed);
    Camera* camera = Camera::main();
    if (!camera) {
        std::printf("frame: the play scene has no main camera; skipped\n");
        return false;
    }
    const int kites = LiveAiKites(), particles = LiveParticles();
    ReferenceSwitch view(BuildReferenceQuads(*camera));
    // Frame by frame in turn, so a busy moment of the machine falls on both alike.
    FrameTimes reference, play;
    for (int i = 0; i < options.frames + 20; ++i) {
        FrameTimes p = timed.Measure(1);
        view.ToReference();
        FrameTimes r = timed.Measure(1);
        view.ToPlay();
        if (i < 20) continue;  // the quads' texture and mesh uploaded, caches warm
        play.whole.push_back(p.whole[0]);
        play.render.push_back(p.render[0]);
        reference.whole.push_back(r.whole[0]);
        reference.render.push_back(r.render[0]);
    }
    // Where the play frame goes: the same frame with its parts taken away one by one.
    const int partFrames = std::max(30, options.frames / 3);
    double full = Median(timed.Measure(partFrames).whole);
    for (Graphic* g : GraphicsInDrawOrder()) g->SetEnabled(false);
    double noInterface = Median(timed.Measure(partFrames).whole);
    RenderSettings::skybox = nullptr;
    double noSky = Median(timed.Measure(partFrames).whole);
    for (Renderer* r : Renderer::All())
        if (dynamic_cast<MeshRenderer*>(r)) r->enabled = false;
    double noMeshes = Median(timed.Measure(partFrames).whole);
    timed.Close();

    double ref = Median(reference.whole), refRender = Median(reference.render);
    double game = Median(play.whole), gameRender = Median(play.render);
    double ratio = game / ref;
    std::printf("frame at %dx%d (%s), median of %zu each, taken in turn:\n", DesktopWindow::kDefaultWidthPixels,
                DesktopWindow::kDefaultHeightPixels, where.c_str(), play.whole.size());
    std::printf("  reference, %d blended textured %dx%d-pixel quads in one batch: %.2f ms (drawing %.2f ms)\n",
                kReferenceQuads, kQuadPixels, kQuadPixels, ref * 1e3, refRender * 1e3);
    std::printf("  classic play scene, %d AI kites, %d particles, interface: %.2f ms (drawing %.2f ms)\n", kites,
                particles, game * 1e3, gameRender * 1e3);
    std::printf("  ratio %.2f, drawing alone %.2f (target at most %.0f: %s)\n", ratio, gameRender / refRender,
                kFrameTargetRatio, Verdict(ratio <= kFrameTargetRatio));
    std::printf("  the play frame's parts: interface %.2f ms, sky %.2f ms, meshes %.2f ms, "
                "strings, particles, clearing and showing %.2f ms\n",
                (full - noInterface) * 1e3, (noInterface - noSky) * 1e3, (noSky - noMeshes) * 1e3, noMeshes * 1e3);
    return true;
}

// ---- Whole processes ----

struct ChildRun {
    bool ok = false;
    double secondsToFirstFrame = -1;
    double secondsToWindow = -1;  // the game's window open (its log line)
    double secondsToScene = -1;   // its first scene built
    double peakMegabytes = 0;
};

// Runs `argv` with its standard error read line by line; from process start to the line
// saying the first frame is shown is its start-up. It is then left `staySeconds` more
// (stopped with SIGTERM, as a player closing it) or, with 0, left to exit by itself.
ChildRun RunChild(const std::vector<std::string>& argv, double staySeconds) {
    ChildRun run;
    int err[2];
    if (pipe(err) != 0) return run;
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDIN_FILENO);
        close(err[0]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(err[1]);
    std::string pending;
    bool stopped = false;
    Clock::time_point shown;
    for (;;) {
        double elapsed = Seconds(start, Clock::now());
        if (elapsed > kChildTimeoutSeconds) {
            kill(pid, SIGKILL);
            break;
        }
        if (run.secondsToFirstFrame >= 0 && staySeconds > 0 && !stopped &&
            Seconds(shown, Clock::now()) >= staySeconds) {
            kill(pid, SIGTERM);
            stopped = true;
        }
        pollfd p{err[0], POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(err[0], buffer, sizeof buffer);
        if (n <= 0) break;  // the child has closed its end: it is gone
        pending.append(buffer, size_t(n));
        if (run.secondsToWindow < 0 && pending.find("window: ") != std::string::npos)
            run.secondsToWindow = Seconds(start, Clock::now());
        if (run.secondsToScene < 0 && pending.find("scene loaded: ") != std::string::npos)
            run.secondsToScene = Seconds(start, Clock::now());
        if (run.secondsToFirstFrame < 0 && pending.find(kFirstFrameLine) != std::string::npos) {
            shown = Clock::now();
            run.secondsToFirstFrame = Seconds(start, shown);
        }
        if (pending.size() > 65536) pending.erase(0, pending.size() - 256);
    }
    close(err[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMegabytes = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.ok = run.secondsToFirstFrame >= 0;
    return run;
}

// A data folder where the game has run once, the theme and a name picked and the classic
// way of play chosen, as a returning player's is: the home screen itself comes up first.
bool PrepareDataFolder(const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string commands = "set-int " + Keys::MODE_SELECT + " 1\n";
    for (const std::string& marker :
         {Keys::FirstTime_Tutorial_Open, Keys::FIRST_TIME_SELECT_COUNTRY, Keys::MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW})
        commands += "set-int " + marker + " " + std::to_string(StoredSettingsRoutines::kMarkerDone) + "\n";
    commands += "quit\n";
    std::string script = folder + "/prepare.txt";
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs(commands.c_str(), f);
        std::fclose(f);
    } else {
        return false;
    }
    std::string line = std::string(KITE_GAME_BINARY) + " --headless --data-dir '" + folder + "' < '" + script +
                       "' > /dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

void MeasureProcesses(const Options& options) {
    const std::string folder = (std::filesystem::temp_directory_path() / "kite_bench_desktop").string();
    if (!PrepareDataFolder(folder)) {
        std::printf("start-up: cannot prepare a data folder in %s; skipped\n", folder.c_str());
        return;
    }
    const std::vector<std::string> bare{KITE_BARE_WINDOW_BINARY};
    const std::vector<std::string> game{KITE_GAME_BINARY, "--data-dir", folder};
    const std::vector<std::string> play{KITE_GAME_BINARY, "--data-dir", folder, "--scene", kPlayAreaScene};

    std::vector<double> bareStart, gameStart, gameWindow, gameScene, bareMemory, playMemory, ratios;
    // Interleaved, so a busy moment of the machine falls on both alike.
    for (int r = 0; r < options.runs; ++r) {
        ChildRun b = RunChild(bare, 0);
        ChildRun g = RunChild(game, 0.2);
        if (b.ok) {
            bareStart.push_back(b.secondsToFirstFrame);
            bareMemory.push_back(b.peakMegabytes);
        }
        if (b.ok && g.ok) ratios.push_back(g.secondsToFirstFrame / b.secondsToFirstFrame);
        if (g.ok) {
            gameStart.push_back(g.secondsToFirstFrame);
            gameWindow.push_back(g.secondsToWindow);
            gameScene.push_back(g.secondsToScene);
        }
    }
    if (bareStart.empty() || gameStart.empty()) {
        std::printf("start-up: the %s could not show a frame here; skipped\n",
                    bareStart.empty() ? "bare window" : "game");
        return;
    }
    double bareS = Median(bareStart), gameS = Median(gameStart), ratio = gameS / bareS;
    std::printf("start-up to the first frame shown, median of %zu:\n", gameStart.size());
    std::printf("  bare SDL window %.0f ms (%.0f-%.0f); the game (home scene, first frame with a picture) "
                "%.0f ms (%.0f-%.0f)\n",
                bareS * 1e3, Quantile(bareStart, 0.25) * 1e3, Quantile(bareStart, 0.75) * 1e3, gameS * 1e3,
                Quantile(gameStart, 0.25) * 1e3, Quantile(gameStart, 0.75) * 1e3);
    std::printf("  ratio %.2f; of the runs side by side %.2f, quartiles %.2f-%.2f, range %.2f-%.2f "
                "(target within %.0fx and under %.0f s: %s)\n",
                ratio, Median(ratios), Quantile(ratios, 0.25), Quantile(ratios, 0.75), Quantile(ratios, 0.0),
                Quantile(ratios, 1.0), kStartupTargetRatio, kStartupTargetSeconds,
                Verdict(ratio <= kStartupTargetRatio && gameS < kStartupTargetSeconds));
    std::printf("  the game's start: window open at %.0f ms, first scene built at %.0f ms\n",
                Median(gameWindow) * 1e3, Median(gameScene) * 1e3);

    const int memoryRuns = std::max(1, options.runs / 2);
    for (int r = 0; r < memoryRuns; ++r) {
        ChildRun p = RunChild(play, options.memorySeconds);
        if (p.ok) playMemory.push_back(p.peakMegabytes);
    }
    if (playMemory.empty()) {
        std::printf("memory: the play scene could not be shown here; skipped\n");
        return;
    }
    double bareM = Median(bareMemory), playM = Median(playMemory);
    std::printf("peak resident memory, median of %zu (the play scene after %.0f s):\n", playMemory.size(),
                options.memorySeconds);
    std::printf("  bare SDL window %.0f MB; the game in the play scene %.0f MB\n", bareM, playM);
    std::printf("  %.0f MB more, ratio %.2f (target under %.0f MB more: %s)\n", playM - bareM, playM / bareM,
                kMemoryTargetMegabytes, Verdict(playM - bareM < kMemoryTargetMegabytes));
    std::filesystem::remove_all(folder);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames") o.frames = std::max(10, std::atoi(argv[i + 1]));
        if (a == "--runs") o.runs = std::max(1, std::atoi(argv[i + 1]));
        if (a == "--memory-seconds") o.memorySeconds = std::max(1.0, std::atof(argv[i + 1]));
        if (a == "--only") o.only = argv[i + 1];
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = Parse(argc, argv);
    if (!std::getenv("DISPLAY"))
        std::printf("(no X display: measuring on SDL's window-less driver; scripts/bench runs this under Xvfb)\n");
    if (options.only != "start-up") MeasureFrames(options);
    if (options.only == "frame") return 0;
    if (std::getenv("DISPLAY"))
        MeasureProcesses(options);
    else
        std::printf("start-up and memory: need an X display for the child windows; skipped\n");
    return 0;
}
