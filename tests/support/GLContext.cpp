#include "GLContext.h"

#include <SDL.h>

#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"

namespace pibo::test {

namespace {

SDL_Window* s_window = nullptr;
SDL_GLContext s_context = nullptr;

bool open()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ADD_FAILURE() << "SDL_InitSubSystem: " << SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    s_window = SDL_CreateWindow("pibo tests", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                GLContext::kWidth, GLContext::kHeight,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (s_window == nullptr) {
        ADD_FAILURE() << "SDL_CreateWindow: " << SDL_GetError();
        return false;
    }
    s_context = SDL_GL_CreateContext(s_window);
    if (s_context == nullptr) {
        ADD_FAILURE() << "SDL_GL_CreateContext: " << SDL_GetError();
        SDL_DestroyWindow(s_window);
        s_window = nullptr;
        return false;
    }
    glEnable(GL_PROGRAM_POINT_SIZE); // as the window shell's context
    return true;
}

} // namespace

bool GLContext::makeCurrent()
{
    if (s_context == nullptr) {
        if (!open()) {
            return false;
        }
        sg::sgGLInvalidateStateCache();
        return true;
    }
    if (SDL_GL_GetCurrentContext() != s_context) {
        if (SDL_GL_MakeCurrent(s_window, s_context) != 0) {
            return false;
        }
        sg::sgGLInvalidateStateCache();
    }
    return true;
}

SDL_Window* GLContext::window()
{
    return s_window;
}

std::array<std::uint8_t, 4> GLContext::readPixel(int x, int y)
{
    std::array<std::uint8_t, 4> rgba{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

} // namespace pibo::test
