/*
 * Fills the function pointers from SDL for the context that is current; it carries on past a
 * missing one, so a single run logs each name that is absent.
 */
#include "platform/sdl/gl_api.h"

#include <SDL.h>

#include <string>

#include "platform/debug.h"

bool gl::Load() {
    bool complete = true;
#define KITE_GL_LOAD(name, type)                                             \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));             \
    if (!name) {                                                             \
        Debug::LogError(std::string("OpenGL: the context has no ") + #name); \
        complete = false;                                                    \
    }
    KITE_GL_FUNCTIONS(KITE_GL_LOAD)
#undef KITE_GL_LOAD
    return complete;
}
