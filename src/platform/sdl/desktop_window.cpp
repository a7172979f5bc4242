/*
 * Opens an OpenGL window through SDL, turns its events into engine input and drives the engine one
 * frame at a time. The window can be made in one go by Open, or on a second thread with
 * StartOpening, PrepareFirstFrame and FinishOpening called in that order; both ways end in Hook,
 * which ties the window to the engine. Run then repeats RunFrame, which pumps events, steps the
 * engine, passes on the voices and swaps buffers. The measured length of one pass becomes the time
 * step of the next. Close undoes it all, joining the opening thread first.
 */
#include "platform/sdl/desktop_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/application.h"
#include "platform/audio.h"
#include "platform/debug.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/screen_capture.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/time.h"
#include "platform/ui_controls.h"

namespace {

constexpr uint32_t kDoubleTapMilliseconds = 300;  // a second finger tap within this is tap count 2
// Measured in drawable pixels, not window units, since HandleFinger scales positions to the
// drawable before comparing them.
constexpr float kDoubleTapPixels = 40.f;          // ... and this near the first
constexpr double kLongestFrameSeconds = 0.25;     // a stall (a dragged window) counts as this
constexpr int kLowestRefreshHz = 20;              // below this a display's rate is taken as unknown
// Keeps Run's rounding to whole milliseconds from giving a zero delay: a wait just above 0.0005 s
// is a little over 0.5 ms and rounds up to 1.
constexpr double kShortestWaitSeconds = 0.0005;   // a shorter rest of a frame is not slept

// These two SDL drivers show nothing on a screen, so OpenContext takes them only when the options
// accept it.
bool IsWindowless(const std::string& driver) {
    return driver == "offscreen" || driver == "dummy";
}

// The engine key for an SDL key, or false for keys the game does not read.
// Letters go by their place on the keyboard, so WASD works on any layout.
bool ToKeyCode(const SDL_Keysym& key, KeyCode& code) {
    // Keys are tried by place first, then by meaning. A key found in neither switch leaves `code`
    // unset, so the caller must look at the result before reading it. The keypad's digits are in
    // neither, so only the digit row counts.
    switch (key.scancode) {
        case SDL_SCANCODE_W:
            code = KeyCode::W;
            return true;
        case SDL_SCANCODE_A:
            code = KeyCode::A;
            return true;
        case SDL_SCANCODE_S:
            code = KeyCode::S;
            return true;
        case SDL_SCANCODE_D:
            code = KeyCode::D;
            return true;
        case SDL_SCANCODE_Q: code = KeyCode::Q; return true;
        case SDL_SCANCODE_E: code = KeyCode::E; return true;
        case SDL_SCANCODE_F: code = KeyCode::F; return true;
        case SDL_SCANCODE_R: code = KeyCode::R; return true;
        case SDL_SCANCODE_P: code = KeyCode::P; return true;
        case SDL_SCANCODE_1: code = KeyCode::Alpha1; return true;
        case SDL_SCANCODE_2: code = KeyCode::Alpha2; return true;
        case SDL_SCANCODE_3: code = KeyCode::Alpha3; return true;
        case SDL_SCANCODE_4: code = KeyCode::Alpha4; return true;
        case SDL_SCANCODE_5: code = KeyCode::Alpha5; return true;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: code = KeyCode::Shift; return true;
        default:
            break;
    }
    switch (key.sym) {
        case SDLK_UP:
            code = KeyCode::UpArrow;
            return true;
        case SDLK_DOWN:
            code = KeyCode::DownArrow;
            return true;
        case SDLK_LEFT:
            code = KeyCode::LeftArrow;
            return true;
        case SDLK_RIGHT:
            code = KeyCode::RightArrow;
            return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            code = KeyCode::Escape;
            return true;
        case SDLK_SPACE:
            code = KeyCode::Space;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            code = KeyCode::Return;
            return true;
        case SDLK_BACKSPACE:
            code = KeyCode::Backspace;
            return true;
        case SDLK_TAB:
            code = KeyCode::Tab;
            return true;
        case SDLK_F11:
            code = KeyCode::F11;
            return true;
        default:
            return false;
    }
}

// Keys that type into a focused field rather than play the game.
bool IsTypingKey(KeyCode code) {
    // Arrows, Escape, Tab, Shift and F11 are left out on purpose of the list's use in HandleKey:
    // they still reach the game while a field has the focus.
    switch (code) {
        case KeyCode::W: case KeyCode::A: case KeyCode::S: case KeyCode::D:
        case KeyCode::E: case KeyCode::F: case KeyCode::P: case KeyCode::Q: case KeyCode::R:
        case KeyCode::Alpha1: case KeyCode::Alpha2: case KeyCode::Alpha3: case KeyCode::Alpha4:
        case KeyCode::Alpha5: case KeyCode::Space: case KeyCode::Backspace: case KeyCode::Return:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The renderer exists before any window does, because PrepareFirstFrame may use it for fonts and
// text layout while the window is still being made.
DesktopWindow::DesktopWindow() : renderer_(std::make_unique<GlRenderer>()) {}

DesktopWindow::~DesktopWindow() {
    Close();
}

bool DesktopWindow::Open(const Options& options) {
    // A second call must not reach Hook again, or the render and vibration handlers would be
    // subscribed twice.
    if (window_) return true;
    if (!OpenContext(options, Fonts::Now)) return false;
    return Hook();
}

void DesktopWindow::StartOpening(const Options& options) {
    if (window_ || opening_) return;
    openingOptions_ = options;
    // A promise can be fulfilled only once, so each opening needs a new one. It and its future
    // must be in place before the thread starts, since OpenContext sets the value from there.
    displayFound_ = std::promise<bool>();
    displayKnown_ = displayFound_.get_future();
    fontsFound_ = false;
    // An SDL thread, so that what SDL keeps per thread goes with it.
    opening_ = SDL_CreateThread(
        [](void* data) -> int {
            auto* self = static_cast<DesktopWindow*>(data);
            // A GL context can be current on one thread at a time, so this thread lets go of it
            // before ending; Hook makes it current on the thread that calls FinishOpening. A
            // failed OpenContext has already cleaned up and leaves window_ null, which is how
            // FinishOpening learns of it.
            if (self->OpenContext(self->openingOptions_, Fonts::Later))
                SDL_GL_MakeCurrent(self->window_, nullptr);  // handed to the game thread
            return 0;
        },
        "window", this);
    if (!opening_) displayFound_.set_value(false);  // FinishOpening opens it on the calling thread
}

void DesktopWindow::PrepareFirstFrame() {
    // get() blocks until the opening thread knows whether there is a display, not until the window
    // is done. It also uses the future up, so valid() turns false and a second call does nothing.
    // Without a display the font search is skipped.
    if (!displayKnown_.valid() || !displayKnown_.get()) return;
    // Chosen: on the caller's thread, which waits for the window anyway, so a machine of
    // few cores does not share them among three threads while the window is made.
    renderer_->FindFonts();
    fontsFound_ = true;
    renderer_->LayOutTexts();
}

bool DesktopWindow::FinishOpening() {
    // No thread to wait for: either it could not be created or the opening was never started, so
    // the whole opening happens here. With a window already open, Open just returns true.
    if (!opening_) return Open(openingOptions_);
    // Waiting for the thread's end comes before any look at window_, which that thread writes.
    SDL_WaitThread(opening_, nullptr);
    opening_ = nullptr;
    if (!window_) return false;
    // Covers a caller that skipped PrepareFirstFrame: the opening thread started the renderer
    // without fonts, so they must be found before the first frame is drawn.
    if (!fontsFound_) renderer_->FindFonts();
    fontsFound_ = true;
    return Hook();
}

bool DesktopWindow::OpenContext(const Options& options, Fonts fonts) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS,
                "0");  // fingers arrive as touches, not as the mouse too
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogWarning(std::string("window: no display (") + SDL_GetError() + ")");
        // With Fonts::Later each way out of this method has to set the promise exactly once; a
        // path that forgot it would leave PrepareFirstFrame waiting.
        if (fonts == Fonts::Later) displayFound_.set_value(false);
        return false;
    }
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (IsWindowless(driver) && !options.acceptOffscreen) {
        Debug::LogWarning("window: no display (only SDL's " + driver +
                          " video driver is available)");
        // SDL counts subsystem starts, so a start that succeeded is paired with one quit on each
        // failing path. The failed start above needs none.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (fonts == Fonts::Later) displayFound_.set_value(false);
        return false;
    }
    // With a display known, the caller looks for the fonts while the window is made.
    if (fonts == Fonts::Later) displayFound_.set_value(true);
    return OpenWindowAndContext(options, fonts == Fonts::Now);
}

bool DesktopWindow::OpenWindowAndContext(const Options& options, bool findFonts) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // Chosen: an OpenGL ES 3.0 context first, the API the phones have; a desktop 3.3 core
    // context where ES is not offered. The renderer uses ES 3.0 features either way.
    struct Attempt {
        int profile, major, minor;
        bool gles;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
                                {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}};
    // Window and context are made anew for each attempt, because SDL reads the GL attributes when
    // it creates the window. If ES 3.0 gives no context, that window is destroyed and the 3.3 core
    // attempt begins with reset attributes. A window that cannot be created at all ends the loop,
    // without trying the other profile.
    for (const Attempt& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own depth buffer
        window_ = SDL_CreateWindow(Application::productName.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, std::max(1, options.widthPixels),
                                   std::max(1, options.heightPixels), flags);
        if (!window_) break;
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            gles_ = a.gles;
            break;
        }
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_ || !context_) {
        Debug::LogWarning(std::string("window: cannot open an OpenGL window (") + SDL_GetError() +
                          ")");
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // SDL returns 0 when the swap interval was accepted. Otherwise vsync_ is false and Run times
    // the frames itself through PacingWaitSeconds.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    // From here on there is a context, so failure goes through CloseContext, which also gives back
    // the window and the video subsystem.
    if (!renderer_->Init(gles_, findFonts)) {
        Debug::LogWarning("window: the OpenGL context cannot draw the game");
        CloseContext();
        return false;
    }
    renderer_->WarmUp(drawableWidth(), drawableHeight());
    return true;
}

bool DesktopWindow::Hook() {
    // Needed after a threaded opening, where the context is current on no thread; after Open it is
    // already current here and this changes nothing.
    SDL_GL_MakeCurrent(window_, context_);
    controllers_.Open();
    Debug::Log("window: " + videoDriver() + (gles_ ? ", OpenGL ES 3" : ", OpenGL 3.3 core") +
               (vsync_ ? ", vsync" : ", no vsync (timed frames)"));

    UpdateScreenSize();
    // The handlers registered here capture `this`, so Close has to remove them before the window
    // object goes. drewThisFrame_ tells RunFrame whether this handler ran during the engine's
    // frame.
    renderSubscription_ = Engine::onRender().Subscribe([this] {
        renderer_->SetViewOffset(shake_.ViewOffsetAt(Time::realtimeSinceStartup));
        renderer_->Render(drawableWidth(), drawableHeight());
        drewThisFrame_ = true;
    });
    vibrateSubscription_ =
        Device::onVibrate().Subscribe([this] { shake_.Start(Time::realtimeSinceStartup); });
    ScreenCapture::SetFrameGrabber([this] { return renderer_->ReadFrame(); });
    return true;
}

void DesktopWindow::Close() {
    // The opening thread may still be writing window_ and context_, so it is joined before window_
    // is tested. If FinishOpening was never called, the window exists but the subscriptions are
    // still 0 and are skipped below.
    if (opening_) {
        SDL_WaitThread(opening_, nullptr);
        opening_ = nullptr;
    }
    if (!window_) return;
    if (audio_) audio_->Close();
    // Audio, handlers and the frame grabber go before the context, because the render handler and
    // the grabber use the renderer that CloseContext shuts down.
    audio_.reset();
    if (renderSubscription_) Engine::onRender().Unsubscribe(renderSubscription_);
    renderSubscription_ = 0;
    if (vibrateSubscription_) Device::onVibrate().Unsubscribe(vibrateSubscription_);
    vibrateSubscription_ = 0;
    ScreenCapture::SetFrameGrabber(nullptr);
    if (textInputOn_) SDL_StopTextInput();
    textInputOn_ = false;
    controllers_.Close();
    CloseContext();
}

void DesktopWindow::CloseContext() {
    if (context_) {
        // The renderer's GL objects can only be deleted while their context lives, so this
        // precedes deleting the context, and the window goes last.
        renderer_->Shutdown();
        SDL_GL_DeleteContext(context_);
    }
    context_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string DesktopWindow::videoDriver() const {
    if (!window_) return "";
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

int DesktopWindow::drawableWidth() const {
    // Starting at 1 and clamping to 1 means callers get a usable size with no window or with an
    // empty one, so ratios and render targets never see zero.
    int w = 1, h = 1;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(1, w);
}

int DesktopWindow::drawableHeight() const {
    int w = 1, h = 1;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(1, h);
}

double DesktopWindow::DisplayFrameSeconds() const {
    SDL_DisplayMode mode{};
    // SDL gives a negative index on failure, which falls back to display 0. Run asks again each
    // frame, so pacing follows a window dragged to a display with another rate.
    const int display = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) return kNominalFrameSeconds;
    return FrameSecondsAt(mode.refresh_rate);
}

double DesktopWindow::FrameSecondsAt(int refreshHz) {
    // SDL reports 0 for an unspecified rate, which takes the nominal frame time, as does anything
    // under 20. A rate of 50 gives 0.02 s.
    return refreshHz >= kLowestRefreshHz ? 1.0 / double(refreshHz) : kNominalFrameSeconds;
}

double DesktopWindow::PacingWaitSeconds(double displayFrameSeconds, double elapsedSeconds, bool vsync) {
    // With vsync the buffer swap already waits for the display, and a second wait would come on
    // top of it.
    if (vsync) return 0.0;
    const double wait = displayFrameSeconds - elapsedSeconds;
    return wait > kShortestWaitSeconds ? wait : 0.0;
}

void DesktopWindow::UpdateScreenSize() {
    Screen::width = drawableWidth();
    Screen::height = drawableHeight();
}

Vector2 DesktopWindow::ToScreen(float windowX, float windowY) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = float(drawableWidth()) / float(std::max(1, ww));
    float sy = float(drawableHeight()) / float(std::max(1, wh));
    // Mouse events come in window units with y down; the engine gets drawable pixels with y up. In
    // an 800x600 window with a 1600x1200 drawable, (100, 150) becomes (200, 1200 - 300) = (200,
    // 900).
    return {windowX * sx, float(drawableHeight()) - windowY * sy};
}

void DesktopWindow::SetPaused(bool paused) {
    // Several window events can report one change, such as hidden and minimized, so only a real
    // change of state is queued.
    if (paused == paused_) return;
    paused_ = paused;
    Application::QueuePause(paused);
}

bool DesktopWindow::HasWindowManager() const {
    // A window manager frames a bordered window; with none its borders measure zero.
    if (videoDriver() != "x11" || (SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS)) return true;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Unclear cases answer true: another driver, a borderless window or a failed query all lead to
    // the normal full-screen request. Only a bordered X11 window measuring zero on all sides
    // counts as unmanaged.
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return true;
    return top + left + bottom + right > 0;
}

void DesktopWindow::ToggleFullScreen() {
    // Tested first because a covering window lacks SDL's full-screen flag; the code below would
    // take it for an ordinary window.
    if (coveringDisplay_) {
        // Back from the borderless cover to the window as it was.
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedBounds_.w, windowedBounds_.h);
        SDL_SetWindowPosition(window_, windowedBounds_.x, windowedBounds_.y);
        coveringDisplay_ = false;
        UpdateScreenSize();
        return;
    }
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_Rect display{};
    if (!full && !HasWindowManager() &&
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
        // Without a window manager nobody grants a full-screen request (SDL would draw at
        // the display's size into the unchanged window): the window covers the display
        // itself, borderless at its corner.
        SDL_GetWindowPosition(window_, &windowedBounds_.x, &windowedBounds_.y);
        // Position and size are saved before the border and bounds change, as they are what the
        // next toggle restores.
        SDL_GetWindowSize(window_, &windowedBounds_.w, &windowedBounds_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        coveringDisplay_ = true;
    } else if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Debug::LogWarning(std::string("window: full screen not available (") + SDL_GetError() + ")");
    }
    // Updates the size at once instead of waiting for SDL's size event, which is only handled at a
    // later poll.
    UpdateScreenSize();
}

void DesktopWindow::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Only queues the request; the window stays open until Run sees quitRequested and
            // leaves its loop.
            Application::QueueQuit();
            break;
        default:
            break;
    }
}

void DesktopWindow::HandleKey(const SDL_KeyboardEvent& event) {
    KeyCode code;
    if (!ToKeyCode(event.keysym, code)) return;
    bool down = event.type == SDL_KEYDOWN;
    // The field is read once, before EndEdit may drop the focus. The Return that ends an edit is
    // therefore still held back from the game below.
    InputField* field = InputField::focused();
    if (field && down) {
        // Held keys repeat while typing, as in any text box.
        if (code == KeyCode::Backspace) field->Backspace();
        // Chosen: Return finishes the edit, as the phone keyboard's done key does.
        if (code == KeyCode::Return && !event.repeat) field->EndEdit();
    }
    // Repeats matter only to Backspace above. Past this point a held F11 must not keep toggling,
    // and the game gets one key-down per press.
    if (event.repeat) return;
    if (down && code == KeyCode::F11) ToggleFullScreen();
    // Chosen: while a field takes the typing, the keys that type do not also steer the game.
    if (down && field && IsTypingKey(code)) return;
    // Key-ups pass even while a field has the focus, so a key held when the field was entered is
    // still released for the game.
    if (down)
        Input::QueueKeyDown(code);
    else
        Input::QueueKeyUp(code);
}

void DesktopWindow::HandleFinger(const SDL_TouchFingerEvent& event) {
    // SDL gives finger positions as fractions of the window with y down. At y = 0.25 in a drawable
    // 1000 pixels high, the engine gets 750.
    Vector2 position{event.x * float(drawableWidth()), (1.f - event.y) * float(drawableHeight())};
    if (event.type == SDL_FINGERDOWN) {
        int id = nextFingerId_++;
        // Wraps to 1 rather than 0, because 0 is the touch id PumpEvents uses for the mouse.
        if (nextFingerId_ > 1000000) nextFingerId_ = 1;
        fingers_[event.fingerId] = id;
        bool second = event.timestamp - lastTapTicks_ <= kDoubleTapMilliseconds &&
                      glm::length(position - lastTapPosition_) <= kDoubleTapPixels;
        lastTapTicks_ = event.timestamp;
        // After a double tap the remembered position is moved far away, so a quick third tap
        // cannot pair with the second: three taps in one spot count 1, 2, 1.
        lastTapPosition_ = second ? Vector2{-1e9f, -1e9f} : position;
        Input::QueueTouch(id, TouchPhase::Began, position, second ? 2 : 1);
        return;
    }
    auto it = fingers_.find(event.fingerId);
    // A finger whose press was not seen here has no id, so its moves and release are dropped.
    if (it == fingers_.end()) return;
    if (event.type == SDL_FINGERMOTION) {
        Input::QueueTouch(it->second, TouchPhase::Moved, position);
    } else {
        Input::QueueTouch(it->second, TouchPhase::Ended, position);
        fingers_.erase(it);
    }
}

void DesktopWindow::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Controllers get each event first, and one they report as handled goes no further.
        if (controllers_.Handle(event)) continue;
        switch (event.type) {
            case SDL_QUIT:
                Application::QueueQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(event.key);
                break;
            case SDL_TEXTINPUT:
                // Characters arrive here with layout and shift applied, while Backspace and Return
                // come as keys through HandleKey.
                if (InputField* field = InputField::focused()) field->InsertText(event.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.which == SDL_TOUCH_MOUSEID ||
                    event.button.button != SDL_BUTTON_LEFT)
                    break;
                mouseDown_ = true;
                // The left button acts as touch 0. SDL counts clicks on past two, and a triple
                // click is still passed as 2.
                Input::QueueTouch(0, TouchPhase::Began,
                                  ToScreen(float(event.button.x), float(event.button.y)),
                                  event.button.clicks >= 2 ? 2 : 1);
                break;
            case SDL_MOUSEWHEEL:
                if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
                // A flipped wheel reports its values negated, so they are turned back: y = -1 with
                // the flipped flag becomes 1.
                Input::QueueScroll(Vector2{float(event.wheel.x), float(event.wheel.y)} *
                                   (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                // The pointer position is kept up to date with no button down, but only a drag
                // also moves touch 0.
                Input::SetMousePosition(ToScreen(float(event.motion.x), float(event.motion.y)));
                if (!mouseDown_) break;
                Input::QueueTouch(0, TouchPhase::Moved,
                                  ToScreen(float(event.motion.x), float(event.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // Without a press recorded in mouseDown_ the release is ignored, so touch 0 never
                // ends without having begun.
                if (event.button.which == SDL_TOUCH_MOUSEID ||
                    event.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                    break;
                mouseDown_ = false;
                Input::QueueTouch(0, TouchPhase::Ended,
                                  ToScreen(float(event.button.x), float(event.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                HandleFinger(event.tfinger);
                break;
            default:
                break;
        }
    }
}

void DesktopWindow::RunFrame(double realSeconds) {
    if (!window_) return;
    PumpEvents();
    UpdateScreenSize();
    // The phone shows its keyboard only while a field takes the typing.
    bool wantText = InputField::focused() != nullptr;
    // SDL is told only when the focus appears or goes, not on each frame.
    if (wantText != textInputOn_) {
        if (wantText)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
        textInputOn_ = wantText;
    }
    drewThisFrame_ = false;
    // After a 3 s stall the engine advances by 0.25 s, so the game does not leap ahead. The render
    // handler runs within this step, which is why drewThisFrame_ is cleared just before it.
    Engine::Frame(std::min(realSeconds, kLongestFrameSeconds));
    // Comes after the engine's step so the mixer gets the voices as this frame left them.
    if (audio_) audio_->Update(Audio::Voices(), Time::realtimeSinceStartup);
    SDL_GL_SwapWindow(window_);
    // The start-up benchmark waits for this line: the first frame that shows the game,
    // not the black one drawn before the first scene is built.
    if (!firstFrameShown_ && drewThisFrame_ && renderer_->lastFrame().hasPicture()) {
        Debug::Log("window: first frame shown");
        firstFrameShown_ = true;
    }
}

void DesktopWindow::Run(const std::function<void()>& beforeFrame) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    // Nothing has been measured before the first frame, so it runs with the nominal length.
    double seconds = kNominalFrameSeconds;
    while (window_ && !Application::quitRequested()) {
        if (beforeFrame) beforeFrame();
        RunFrame(seconds);
        if (!audio_ && firstFrameShown_) {
            // Chosen: the device opens once the first picture is up, so a slow sound server
            // never delays it; without a device the mixer stays closed.
            audio_ = std::make_unique<AudioMixer>();
            // audio_ stays set even when no device opens, so this is tried once and not on each
            // frame.
            audio_->Open();
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // Without vsync, wait out the rest of the display's frame so the game draws no
        // faster than the display shows.
        const double wait = PacingWaitSeconds(DisplayFrameSeconds(), double(now - last) / double(frequency), vsync_);
        if (wait > 0.0) {
            SDL_Delay(Uint32(std::lround(wait * 1000.0)));
            now = SDL_GetPerformanceCounter();
        }
        seconds = double(now - last) / double(frequency);
        // Reuses the reading that ended this frame as the start of the next, so no time falls
        // between two steps, and the time spent in beforeFrame is counted too.
        last = now;
    }
}
