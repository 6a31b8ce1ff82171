// bare-window: the least a program can do to show one frame: an SDL2 window with the GL
// context that pibo asks for, cleared and swapped once, then closed. Start-up of pibo is
// measured against it.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare-window: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bare-window", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 960, 640, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "bare-window: no GL window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    using ClearColor = void(APIENTRY*)(GLfloat, GLfloat, GLfloat, GLfloat);
    using Clear = void(APIENTRY*)(GLbitfield);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    SDL_GL_SetSwapInterval(0);
    clearColor(0, 0, 0, 1);
    clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    const char* mark = std::getenv("PIBO_MARK_FIRST_FRAME");
    if (mark != nullptr && std::strcmp(mark, "1") == 0) {
        // Shown means drawn: a software renderer may still be filling the frame.
        using Finish = void(APIENTRY*)();
        reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"))();
        std::fputs("bare-window: first frame shown\n", stderr);
        std::fflush(stderr);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
