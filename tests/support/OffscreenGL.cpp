/*
 * Keeps one hidden window and its GL context in two file-level pointers, opened on the first
 * request. A non-null context marks a finished set-up, so later requests only switch back to it
 * when another is current. A failed opening leaves the context null, and the next request tries
 * again.
 */
#include "OffscreenGL.h"

#include <SDL.h>

#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"

namespace pibo::test {

namespace {

SDL_Window* s_window = nullptr;
SDL_GLContext s_context = nullptr;

bool open(std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("SDL_InitSubSystem: ") + SDL_GetError();
        return false;
    }
    // SDL applies these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    s_window = SDL_CreateWindow("pibo tests", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                kOffscreenWidth, kOffscreenHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (s_window == nullptr) {
        *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return false;
    }
    s_context = SDL_GL_CreateContext(s_window);
    if (s_context == nullptr) {
        *error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
        SDL_DestroyWindow(s_window);
        s_window = nullptr;
        return false;
    }
    glEnable(GL_PROGRAM_POINT_SIZE); // as the window shell's context
    return true;
}

} // namespace

bool makeOffscreenGLCurrent(std::string* error)
{
    std::string ignored;
    // With null passed, messages go to a local string, so the code below can write without
    // checking.
    if (error == nullptr)
        error = &ignored;
    if (s_context == nullptr) {
        if (!open(error)) {
            return false;
        }
        sg::sgGLInvalidateStateCache();
        return true;
    }
    if (SDL_GL_GetCurrentContext() != s_context) {
        if (SDL_GL_MakeCurrent(s_window, s_context) != 0) {
            *error = std::string("SDL_GL_MakeCurrent: ") + SDL_GetError();
            return false;
        }
        // The cache describes the context that was current until now; without a switch it is kept.
        sg::sgGLInvalidateStateCache();
    }
    return true;
}

SDL_Window* offscreenGLWindow()
{
    return s_window;
}

} // namespace pibo::test
