// The desktop window's events as the engine sees them: SDL events are pushed into the
// queue of a real (window-less) SDL window and one frame is run.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine_fixture.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/screen.h"
#include "platform/sdl/desktop_window.h"
#include "platform/sdl/game_controllers.h"
#include "platform/ui_controls.h"
#include "platform/ui_rect.h"
#include "sdl_window.h"

namespace {

// Queues hand-built SDL events for a real offscreen window, runs frames one at a time and checks
// what the engine's input and application state say afterwards. The push helpers only fill SDL's
// queue, so nothing reaches the engine until Frame() runs, and a test goes push, frame, expect.
// States that last one frame, such as a key going down, have to be read before the next frame. The
// last two tests need no fixture: one feeds a controller set from its own poll loop, the other
// checks frame pacing as plain arithmetic.
class SdlInputTest : public EngineTest {
  protected:
    // A skip raised here keeps the test body from running, but gtest still calls TearDown, so the
    // window is also closed when it failed to open.
    void SetUp() override {
        EngineTest::SetUp();
        Application::ResetForTests();
        if (!OpenOffscreenWindow(window_)) GTEST_SKIP() << "no OpenGL context can be had here";
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the window goes first, while the engine
        // fixture is still up.
        window_.Close();
        Application::ResetForTests();
        EngineTest::TearDown();
    }
    // The step is a fixed length instead of measured time, so a slow machine sees the same frames.
    void Frame() { window_.RunFrame(DesktopWindow::kNominalFrameSeconds); }

    // Positions are SDL's, with y counted down from the top. `clicks` matters for button events
    // alone. SDL_PushEvent copies the event into the queue, so the local may go out of scope.
    static void PushMouse(Uint32 type, int x, int y, int clicks = 1) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            // The event is a union, so only the member that matches the type is filled in.
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.clicks = Uint8(clicks);
        }
        SDL_PushEvent(&e);
    }
    // The repeat and state fields stay zero: a key-down reads as a fresh press, and only the event
    // type tells a press from a release.
    static void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }
    static void PushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    // As with keys, the state field stays zero (released) even for a press, so the event type has
    // to decide.
    static void PushControllerButton(Uint32 type, SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = Uint8(button);
        SDL_PushEvent(&e);
    }
    // `value` runs from -1 to 1 and the cast drops the fraction: 0.6 becomes 19660, -1 becomes
    // -32767. Anything beyond that range may not fit in Sint16.
    static void PushAxis(SDL_GameControllerAxis axis, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = Uint8(axis);
        e.caxis.value = Sint16(value * 32767.f);
        SDL_PushEvent(&e);
    }

    DesktopWindow window_;
};

TEST_F(SdlInputTest, MouseIsTouchZeroWithYUpAndDoubleClickAsTapCountTwo) {
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 20);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 100.f);
    // SDL's y of 20 from the top is height - 20 when counted from the bottom.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, float(Screen::height - 20));
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);

    PushMouse(SDL_MOUSEMOTION, 130, 20);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 130.f);

    // The released touch is still counted in the frame of its release, with phase Ended, so the
    // count here is 1 and not 0.
    PushMouse(SDL_MOUSEBUTTONUP, 130, 20);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    PushMouse(SDL_MOUSEBUTTONDOWN, 130, 20, 2);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);

    // Moving with the button up is no touch.
    PushMouse(SDL_MOUSEBUTTONUP, 130, 20);
    // The release gets a frame of its own. If the move shared it, the ended touch would still be
    // counted below.
    Frame();
    PushMouse(SDL_MOUSEMOTION, 300, 300);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, KeysReachTheGameByNameAndWasdByPlace) {
    // In the letter rows `sym` is what the key types and `scancode` is where it sits. On a French
    // layout the key in W's place types z and must still be W; the a typed from Q's place must be
    // Q.
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        KeyCode key;
    };
    const Case cases[] = {
        {SDLK_UP, SDL_SCANCODE_UP, KeyCode::UpArrow},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, KeyCode::DownArrow},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KeyCode::Space},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KeyCode::Return},
        {SDLK_z, SDL_SCANCODE_W, KeyCode::W},
        {SDLK_q, SDL_SCANCODE_A, KeyCode::A},
        {SDLK_s, SDL_SCANCODE_S, KeyCode::S},
        {SDLK_d, SDL_SCANCODE_D, KeyCode::D},
        {SDLK_a, SDL_SCANCODE_Q, KeyCode::Q},
        {SDLK_TAB, SDL_SCANCODE_TAB, KeyCode::Tab},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KeyCode::Shift},
        {SDLK_3, SDL_SCANCODE_3, KeyCode::Alpha3},
    };
    // Press and release each take a frame, so both edges can be seen, and no key is still held
    // when the next case starts.
    for (const Case& c : cases) {
        PushKey(SDL_KEYDOWN, c.sym, c.scancode);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << int(c.key);
        EXPECT_TRUE(Input::GetKey(c.key)) << int(c.key);
        PushKey(SDL_KEYUP, c.sym, c.scancode);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << int(c.key);
        EXPECT_FALSE(Input::GetKey(c.key)) << int(c.key);
    }
}

TEST_F(SdlInputTest, TypedTextGoesToTheFocusedFieldAndNotToTheGame) {
    GameObject* object = GameObject::CreateWith("Name", std::make_unique<RectTransform>());
    auto* field = object->AddComponent<InputField>();
    field->Focus();
    // One keystroke reaches a program as both a text event and a key event, so both go into the
    // same frame: the field must take the text while the game sees no W.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "w\xE0\xA4\x95");  // "w" and Devanagari KA
    SDL_PushEvent(&text);
    PushKey(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
    Frame();
    EXPECT_EQ(field->text(), "w\xE0\xA4\x95");
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    // Backspace must remove a whole character. The last one is three bytes of UTF-8, and taking
    // off a single byte would leave a broken string instead of "w".
    PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Frame();
    EXPECT_EQ(field->text(), "w");
    PushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    Frame();
    EXPECT_FALSE(field->isFocused());
}

TEST_F(SdlInputTest, MinimiseAndRestorePauseAndResumeAndClosingQuits) {
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    Frame();
    EXPECT_TRUE(Application::isPaused());
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    Frame();
    EXPECT_FALSE(Application::isPaused());
    // Checked before the quit event is pushed, so the later true can only come from that event and
    // not from minimising or restoring.
    EXPECT_FALSE(Application::quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frame();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(SdlInputTest, ControllerButtonsPlayAsTheKeysOfTheirJobs) {
    struct Case {
        SDL_GameControllerButton button;
        KeyCode key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::Return},           // press the focused control
        {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape},           // back
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape},       // pause
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UpArrow},    // the focus, and the let-out tap
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::PadX},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::PadY},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::PadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::PadRightShoulder},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, KeyCode::PadLeftStick},
    };
    // B and Start share Escape, so each button is let go before the next case; one still held
    // could hide the other's press.
    for (const Case& c : cases) {
        PushControllerButton(SDL_CONTROLLERBUTTONDOWN, c.button);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << int(c.button);
        PushControllerButton(SDL_CONTROLLERBUTTONUP, c.button);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << int(c.button);
        EXPECT_FALSE(Input::GetKey(c.key)) << int(c.button);
    }
}

TEST_F(SdlInputTest, ATriggerIsDownPastHalfWayAndUpOnlyBelowItsReleasePoint) {
    struct Step {
        float pulled;
        bool held;
    };
    // The order matters, because 0.4 gives two answers: not held on the way up from rest, still
    // held after 0.6. The steps place the press point between 0.4 and 0.6 and the release point
    // between 0.2 and 0.4, so a trigger resting near one point does not flicker.
    const Step steps[] = {{0.4f, false}, {0.6f, true}, {0.4f, true}, {0.2f, false}, {1.0f, true}, {0.0f, false}};
    for (const Step& s : steps) {
        PushAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, s.pulled);
        Frame();
        EXPECT_EQ(Input::GetKey(KeyCode::PadRightTrigger), s.held) << s.pulled;
    }
    // The last step left the right trigger at 0, so this shows that the left one moves its own key
    // only.
    PushAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.7f);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::PadLeftTrigger));
    EXPECT_FALSE(Input::GetKey(KeyCode::PadRightTrigger));
}

// The right stick up and down are the tugs' buttons, each held past half way like a
// trigger; SDL's y grows downward.
TEST_F(SdlInputTest, TheRightStickUpAndDownAreButtonsPastHalfWay) {
    struct Step {
        float y;
        bool up, down;
    };
    // -0.4 is up only after -0.6 has pressed it. The step from 0.8 to -0.9 skips the centre, so
    // down must let go and up must press within one frame.
    const Step steps[] = {{-0.4f, false, false}, {-0.6f, true, false}, {-0.4f, true, false},
                          {0.f, false, false},   {0.8f, false, true},  {-0.9f, true, false}, {0.f, false, false}};
    for (const Step& s : steps) {
        PushAxis(SDL_CONTROLLER_AXIS_RIGHTY, s.y);
        Frame();
        EXPECT_EQ(Input::GetKey(KeyCode::PadRightStickUp), s.up) << s.y;
        EXPECT_EQ(Input::GetKey(KeyCode::PadRightStickDown), s.down) << s.y;
    }
}

TEST_F(SdlInputTest, TheLeftStickIsTheGamesStickWithYUpAndAPulledOutControllerLetsGo) {
    PushAxis(SDL_CONTROLLER_AXIS_LEFTX, -1.f);
    PushAxis(SDL_CONTROLLER_AXIS_LEFTY, -0.5f);  // SDL's y grows downward
    Frame();
    // -0.5 is sent as the whole number -16383, so exactly 0.5 cannot come back; the tolerance
    // covers that rounding.
    EXPECT_NEAR(Input::gamepadStick().x, -1.f, 1e-3f);
    EXPECT_NEAR(Input::gamepadStick().y, 0.5f, 1e-3f);

    PushControllerButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    PushAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.f);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::Return));
    // The button, the trigger and the stick are all still held when the removal arrives. No
    // release events are sent, so the removal alone has to clear them, even for an id that was
    // never opened.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 12345;  // no controller this window opened
    SDL_PushEvent(&removed);
    Frame();
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::PadLeftTrigger));
    EXPECT_EQ(Input::gamepadStick(), Vector2(0, 0));
}

TEST_F(SdlInputTest, TheMouseWheelTurnsOverWhereThePointerIs) {
    // The wheel event here carries no position, so the move before it sets where the pointer is.
    PushMouse(SDL_MOUSEMOTION, 200, 100);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&wheel);
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -2));
    EXPECT_EQ(Input::mousePosition(), Vector2(200, float(Screen::height - 100)));
    EXPECT_EQ(Input::touchCount(), 0) << "a move with no button down is no touch";
    // No event is queued for this frame, so any delta left over would be the old turn counted
    // twice.
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0)) << "a turn counts in one frame";
}

// A controller plugged in while the game runs: SDL's virtual controller stands in for one.
TEST(SdlControllerTest, AControllerPluggedInIsOpenedAndOnePulledOutClosed) {
    // Set before SDL starts, as SDL reads the driver name when video is initialised. The 1
    // replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    GameControllers controllers;
    ASSERT_TRUE(controllers.Open());
    // With no window to run the loop, the test drains SDL's queue into the controllers itself.
    auto pump = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) controllers.Handle(e);
    };
    // Controllers already attached to the machine announce themselves first, so they land in
    // `before` and the later checks compare against it instead of against zero.
    pump();
    const int before = controllers.count();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    EXPECT_EQ(controllers.count(), before + 1);

    // Its A button, through SDL's own mapping of the controller, is the Return key.
    Input::ResetForTests();
    // SDL counts opens of a joystick, so this handle is the test's own, and closing it below does
    // not close the one `controllers` holds.
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // This only stores the button's state; SDL_JoystickUpdate turns the change into events for
    // pump() to deliver.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickUpdate();
    pump();
    // No window runs frames here, so the test starts one by hand before it reads the key.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    SDL_JoystickClose(stick);

    // A is still pressed at this point, so the key can only be let go by the removal itself.
    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_EQ(controllers.count(), before);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Return)) << "what it held is let go";
    // Closed before SDL_Quit, while SDL can still release the controllers.
    controllers.Close();
    Input::ResetForTests();
    SDL_Quit();
}

}  // namespace

// Without vsync the loop paces frames at the display's reported rate: it sleeps the rest
// of one refresh, nothing once a frame took that long, and nothing with vsync.
TEST(DesktopWindowPacing, FramesArePacedAtTheReportedDisplayRate) {
    struct Case {
        int refreshHz;
        double elapsedSeconds;
        bool vsync;
        double waitSeconds;
    };
    // At 60 Hz a refresh lasts about 16.7 ms, so a 4 ms frame waits about 12.7 ms. A 20 ms frame
    // has overrun by 3.3 ms and must give 0, not a negative wait.
    const Case cases[] = {
        {60, 0.004, false, 1.0 / 60 - 0.004},  {144, 0.002, false, 1.0 / 144 - 0.002},
        {30, 0.010, false, 1.0 / 30 - 0.010},  {60, 0.020, false, 0.0},  // a slow frame: no sleep
        {60, 0.004, true, 0.0},                // the swap waits for the display instead
        {0, 0.004, false, DesktopWindow::kNominalFrameSeconds - 0.004},   // the rate unknown
        {5, 0.004, false, DesktopWindow::kNominalFrameSeconds - 0.004},   // not a display's rate
    };
    for (const Case& c : cases) {
        // Rates of 0 and 5 Hz give the nominal frame length here, so the wait is never worked out
        // from a zero or absurdly long refresh.
        const double frame = DesktopWindow::FrameSecondsAt(c.refreshHz);
        EXPECT_NEAR(DesktopWindow::PacingWaitSeconds(frame, c.elapsedSeconds, c.vsync), c.waitSeconds, 1e-9)
            << c.refreshHz << " Hz, " << c.elapsedSeconds << " s, vsync " << c.vsync;
    }
}
