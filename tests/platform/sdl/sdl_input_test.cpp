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
#include "platform/ui_controls.h"
#include "platform/ui_rect.h"
#include "sdl_window.h"

namespace {

class SdlInputTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::ResetForTests();
        if (!OpenOffscreenWindow(window_)) GTEST_SKIP() << "no OpenGL context can be had here";
    }
    void TearDown() override {
        window_.Close();
        Application::ResetForTests();
        EngineTest::TearDown();
    }
    void Frame() { window_.RunFrame(DesktopWindow::kNominalFrameSeconds); }

    static void PushMouse(Uint32 type, int x, int y, int clicks = 1) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.clicks = Uint8(clicks);
        }
        SDL_PushEvent(&e);
    }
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

    DesktopWindow window_;
};

TEST_F(SdlInputTest, MouseIsTouchZeroWithYUpAndDoubleClickAsTapCountTwo) {
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 20);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 100.f);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, float(Screen::height - 20));
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);

    PushMouse(SDL_MOUSEMOTION, 130, 20);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 130.f);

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
    Frame();
    PushMouse(SDL_MOUSEMOTION, 300, 300);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, KeysReachTheGameByNameAndWasdByPlace) {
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
    };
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
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "w\xE0\xA4\x95");  // "w" and Devanagari KA
    SDL_PushEvent(&text);
    PushKey(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
    Frame();
    EXPECT_EQ(field->text(), "w\xE0\xA4\x95");
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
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
    EXPECT_FALSE(Application::quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frame();
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
