#pragma once
// The desktop back end's window: an SDL2 window with an OpenGL ES 3.0 (or desktop GL
// 3.3 core) context, the frame loop driven by real time, and the input and app events
// turned into the engine's: the mouse is touch 0, touch fingers are touches 1 and up,
// keys, the wheel and game controllers go to Input, typed text to the focused InputField, window hidden or minimised
// and restored to Application::QueuePause, closing to Application::QueueQuit.
//
// While open it draws every frame from Engine::onRender(), is the screen capture's
// frame grabber and shakes the view on every Device::Vibrate. The interactive loop (Run)
// also plays the audio model through the sound device; single frames (screenshots,
// tests) stay silent. One window per process.

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <future>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/sdl/camera_shake.h"
#include "platform/sdl/game_controllers.h"

class AudioMixer;
class GlRenderer;

class DesktopWindow {
  public:
    static constexpr int kDefaultWidthPixels = 1280;
    static constexpr int kDefaultHeightPixels = 720;
    static constexpr double kNominalFrameSeconds = 1.0 / 60.0;  // a frame of a display of unknown rate

    struct Options {
        int widthPixels = kDefaultWidthPixels;
        int heightPixels = kDefaultHeightPixels;
        bool hidden = false;           // no window on the desktop (screenshots, tests)
        bool acceptOffscreen = false;  // SDL's window-less video driver counts as a display
    };

    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window and its GL context and hooks drawing and capture into the engine.
    // False (and logged) when no display can be opened; then nothing is hooked.
    bool Open(const Options& options);
    // Open in two halves, so the caller builds its first scene while the window, the GL
    // context and the shaders are made on a thread of their own: StartOpening begins;
    // FinishOpening waits for it, takes the context to the calling thread and hooks in as
    // Open does (false, and logged, when no display could be opened). Nothing but
    // PrepareFirstFrame, FinishOpening or Close may touch the window in between.
    void StartOpening(const Options& options);
    bool FinishOpening();
    // Between the two, once the first scene is built: finds the fonts and makes what its
    // first frame needs that takes no GL context (the texts' glyphs).
    void PrepareFirstFrame();
    // Unhooks, frees the GL objects and closes the window; nothing when not open.
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // One frame of `realSeconds`: window and input events, Engine::Frame (which draws), swap.
    void RunFrame(double realSeconds);
    // Frames by real time until the app quits (vsync paces them, else a timer at the
    // display's rate), with sound from after the first frame with a picture; `beforeFrame`,
    // if set, runs before each (the caller's own checks).
    void Run(const std::function<void()>& beforeFrame = nullptr);

    // SDL's video driver in use ("x11", "wayland", "offscreen"), or "" when not open.
    std::string videoDriver() const;
    // Whether the GL context is OpenGL ES (false: desktop core profile).
    bool isGles() const { return gles_; }
    // Whether a frame with a picture of the game has been shown.
    bool firstFrameShown() const { return firstFrameShown_; }
    // Whether the swap waits for the display's refresh.
    bool hasVsync() const { return vsync_; }
    // Seconds of one refresh of the window's display (the nominal frame where unknown).
    double DisplayFrameSeconds() const;
    // Seconds of one refresh at `refreshHz`; the nominal frame for a rate SDL leaves unknown
    // (0) or one too low to be a display's.
    static double FrameSecondsAt(int refreshHz);
    // How long the frame loop sleeps after a frame that took `elapsedSeconds`, so frames come
    // no faster than one a `displayFrameSeconds`: the rest of that frame, or 0 with vsync
    // (the swap waits instead) or when the frame took that long already.
    static double PacingWaitSeconds(double displayFrameSeconds, double elapsedSeconds, bool vsync);
    // The drawing surface in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    GlRenderer& renderer() { return *renderer_; }
    // The view shake that vibrations start.
    const CameraShake& cameraShake() const { return shake_; }

  private:
    // When the fonts are found: with the GL objects, or by the opening's caller once the
    // opening has said whether there is a display (displayFound_).
    enum class Fonts { Now, Later };
    // The window, its context and the renderer's GL objects (and the fonts), current on
    // the calling thread; nothing is hooked into the engine.
    bool OpenContext(const Options& options, Fonts fonts);
    bool OpenWindowAndContext(const Options& options, bool findFonts);
    // Frees the renderer's GL objects and closes the context and the window (nothing hooked).
    void CloseContext();
    // Takes the context to the calling thread and hooks drawing and capture into the engine.
    bool Hook();
    void PumpEvents();
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleKey(const SDL_KeyboardEvent& event);
    void HandleFinger(const SDL_TouchFingerEvent& event);
    void UpdateScreenSize();
    void SetPaused(bool paused);
    void ToggleFullScreen();
    // Whether something frames the window (on X11: its borders are measured).
    bool HasWindowManager() const;
    // A window point (SDL's, y down) as screen pixels with y up.
    Vector2 ToScreen(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<AudioMixer> audio_;  // only while Run plays
    SDL_Thread* opening_ = nullptr;      // StartOpening's work, until FinishOpening
    Options openingOptions_;
    std::promise<bool> displayFound_;    // set by the opening: whether a display was found
    std::future<bool> displayKnown_;
    bool fontsFound_ = false;            // the caller looked for them during the opening
    CameraShake shake_;
    GameControllers controllers_;
    SubscriptionId renderSubscription_ = 0;
    SubscriptionId vibrateSubscription_ = 0;
    bool gles_ = false;
    bool vsync_ = false;
    bool paused_ = false;
    bool firstFrameShown_ = false;
    bool drewThisFrame_ = false;
    bool coveringDisplay_ = false;  // full screen by covering the display, no window manager
    SDL_Rect windowedBounds_{};     // where the window was before full screen
    bool mouseDown_ = false;
    bool textInputOn_ = false;
    std::map<SDL_FingerID, int> fingers_;  // SDL's finger -> our touch id
    int nextFingerId_ = 1;
    Vector2 lastTapPosition_{-1e9f, -1e9f};
    uint32_t lastTapTicks_ = 0;
};
