// The baseline of the start-up and memory benchmarks: the least a game can do to show
// a picture — an SDL window with an OpenGL ES 3 (or desktop 3.3 core) context, cleared
// and shown once. It prints "first frame shown" on standard error and exits.

#include <SDL.h>

#include <cstdio>

namespace {

constexpr int kWidthPixels = 1280;
constexpr int kHeightPixels = 720;

using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);
using FinishFn = void (*)();
constexpr unsigned kColorBufferBit = 0x00004000;

}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare window: no display (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The same two tries as the game's window.
    const int attempts[][3] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}, {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
    for (const auto& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a[1]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a[2]);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidthPixels,
                                  kHeightPixels, SDL_WINDOW_OPENGL);
        if (!window) break;
        context = SDL_GL_CreateContext(window);
        if (context) break;
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window || !context) {
        std::fprintf(stderr, "bare window: no OpenGL context (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    SDL_PumpEvents();
    clearColor(0.2f, 0.3f, 0.5f, 1.f);
    clear(kColorBufferBit);
    SDL_GL_SwapWindow(window);
    finish();
    std::fprintf(stderr, "first frame shown\n");
    std::fflush(stderr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
