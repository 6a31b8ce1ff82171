#include "engine/platform/SGWindowShell.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <ctime>

#include "engine/platform/SGEGLView.h"
#include "engine/base/SGLog.h"
#include "engine/gl/SGGL.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGIMEDispatcher.h"

namespace sg {

namespace {

// A pending event waits at most this long before the pump sees it, also
// while the frame period is longer (a paused director ticks four times a
// second).
const double kPumpSlice = 1.0 / 60.0;

volatile std::sig_atomic_t s_quitRequested = 0;

double monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void sleepUntil(double when)
{
    timespec until{};
    until.tv_sec = static_cast<time_t>(when);
    until.tv_nsec = static_cast<long>((when - static_cast<double>(until.tv_sec)) * 1e9);
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// Video and the GL library stay loaded once started: a window may open again
// later, and the GL driver is not unloaded under objects it still owns.
bool startVideo()
{
    static bool s_started = false;
    if (s_started) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SGLog("window: cannot start video: %s", SDL_GetError());
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        SGLog("window: cannot load OpenGL: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s_started = true;
    return true;
}

} // namespace

SGWindowShell* SGWindowShell::sharedWindowShell()
{
    static SGWindowShell* s_shell = new SGWindowShell();
    return s_shell;
}

bool SGWindowShell::openWindow(const char* title, int width, int height, bool hidden)
{
    if (m_window != nullptr) {
        return true;
    }
    if (!startVideo()) {
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    holdAtMinimum(width, height);
    m_window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (m_window == nullptr) {
        SGLog("window: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr) {
        SGLog("window: no OpenGL context: %s", SDL_GetError());
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    if (m_minWidth > 0 || m_minHeight > 0) {
        SDL_SetWindowMinimumSize(m_window, std::max(m_minWidth, 1), std::max(m_minHeight, 1));
    }
    // The frame timer alone paces the frames; a swap that waited for the
    // display as well would make the two fight.
    SDL_GL_SetSwapInterval(0);
    // Programs set their own point size (gl_PointSize), as on GL ES; desktop
    // GL honours it only when asked.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Video starts with text input on; it runs only while a receiver holds the keyboard.
    setKeyboardFocus(false);
    m_leftButtonDown = false;
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    SGEGLView::sharedOpenGLView()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    return true;
}

void SGWindowShell::closeWindow()
{
    if (m_window == nullptr) {
        return;
    }
    if (m_context != nullptr) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_leftButtonDown = false;
}

void SGWindowShell::swapBuffers()
{
    if (m_window != nullptr && m_context != nullptr) {
        // A swap of a window without a screen (the offscreen driver's pbuffer) flushes
        // nothing, and a software renderer would queue the frames' drawing without end.
        glFlush();
        SDL_GL_SwapWindow(m_window);
        if (m_nextSwapHandler) {
            std::function<void()> handler = std::move(m_nextSwapHandler);
            m_nextSwapHandler = nullptr;
            handler();
        }
    }
}

void SGWindowShell::setKeyboardFocus(bool focused)
{
    m_keyboardFocus = focused;
    if (focused) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    if (focused && m_window != nullptr) {
        SDL_RaiseWindow(m_window);
    }
}

bool SGWindowShell::isFullScreen() const
{
    return m_window != nullptr &&
           (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SGWindowShell::setFullScreen(bool fullScreen)
{
    if (m_window == nullptr || fullScreen == isFullScreen()) {
        return;
    }
    if (SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        SGLog("window: cannot switch full screen %s: %s", fullScreen ? "on" : "off",
              SDL_GetError());
    }
}

void SGWindowShell::setMinimumSize(int width, int height)
{
    m_minWidth = std::max(width, 0);
    m_minHeight = std::max(height, 0);
    if (m_window == nullptr) {
        return;
    }
    // SDL takes 1 for "no minimum" on a side.
    SDL_SetWindowMinimumSize(m_window, std::max(m_minWidth, 1), std::max(m_minHeight, 1));
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    if (!isFullScreen() && holdAtMinimum(w, h)) {
        requestWindowSize(w, h);
        reshape();
    }
}

void SGWindowShell::requestWindowSize(int width, int height)
{
    if (m_window == nullptr) {
        return;
    }
    if (m_sizeRequest) {
        m_sizeRequest(m_window, width, height);
    } else {
        SDL_SetWindowSize(m_window, width, height);
    }
}

bool SGWindowShell::holdAtMinimum(int& width, int& height) const
{
    const int w = std::max(width, m_minWidth);
    const int h = std::max(height, m_minHeight);
    const bool changed = w != width || h != height;
    width = w;
    height = h;
    return changed;
}

bool SGWindowShell::atMinimum(int width, int height) const
{
    return (m_minWidth > 0 && width == m_minWidth) || (m_minHeight > 0 && height == m_minHeight);
}

void SGWindowShell::setFrameInterval(double seconds)
{
    // The small bias keeps exact multiples such as 1/60 and 0.25 from
    // rounding down a whole sixtieth.
    double sixtieths = std::floor(seconds * 60.0 + 1e-6);
    if (!(sixtieths >= 1.0)) {
        sixtieths = 1.0;
    }
    m_period = sixtieths / 60.0;
    if (m_running) {
        m_nextTick = monotonicNow() + m_period;
    }
}

void SGWindowShell::startMainLoop(std::function<void()> mainLoop)
{
    m_mainLoop = std::move(mainLoop);
    m_running = true;
    // The first frame is drawn at once; the timer paces the ones after it.
    m_nextTick = monotonicNow();
}

void SGWindowShell::endMainLoop()
{
    m_running = false;
}

int SGWindowShell::run()
{
    while (m_running) {
        const double now = monotonicNow();
        if (now < m_nextTick) {
            sleepUntil(std::fmin(m_nextTick, now + kPumpSlice));
        }
        pumpEvents();
        if (!m_running) {
            break;
        }
        const double woke = monotonicNow();
        if (woke >= m_nextTick) {
            // A repeating timer: ticks missed while a frame overran are
            // dropped rather than fired back to back.
            m_nextTick += m_period;
            if (m_nextTick <= woke) {
                m_nextTick = woke + m_period;
            }
            runFrame();
        }
    }
    deliverQueuedEvents();
    return 0;
}

void SGWindowShell::requestQuit()
{
    s_quitRequested = 1;
}

void SGWindowShell::pumpEvents()
{
    if (s_quitRequested != 0) {
        s_quitRequested = 0;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        m_queue.push_back(quit);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(event);
    }
}

void SGWindowShell::runFrame()
{
    if (m_running && m_mainLoop) {
        m_mainLoop();
    }
    deliverQueuedEvents();
}

void SGWindowShell::deliverQueuedEvents()
{
    // A delegate may cause further events; they wait for the next frame.
    std::vector<SDL_Event> events;
    events.swap(m_queue);
    if (!events.empty())
        sgMarkFrameChanged();
    for (const SDL_Event& event : events) {
        if (event.type == SDL_QUIT) {
            if (m_quitHandler) {
                m_quitHandler();
            } else {
                endMainLoop();
            }
            continue;
        }
        if (m_keyboardFocus) {
            deliverText(event);
        }
        if (m_delegate == nullptr) {
            continue;
        }
        if (event.type == SDL_KEYDOWN) {
            m_delegate->keyDown(event.key);
        } else if (event.type == SDL_KEYUP) {
            m_delegate->keyUp(event.key);
        } else {
            m_delegate->otherEvent(event);
        }
    }
}

void SGWindowShell::deliverText(const SDL_Event& event)
{
    // Typed text, backspace and return go to the receiver holding the keyboard; the key
    // events still reach the delegate as well.
    SGIMEDispatcher* ime = SGIMEDispatcher::sharedDispatcher();
    if (event.type == SDL_TEXTINPUT) {
        ime->dispatchInsertText(event.text.text, static_cast<int>(SDL_strlen(event.text.text)));
    } else if (event.type == SDL_KEYDOWN) {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_BACKSPACE) {
            ime->dispatchDeleteBackward();
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            ime->dispatchInsertText("\n", 1);
        }
    }
}

void SGWindowShell::handleEvent(const SDL_Event& event)
{
    // Every event may change what the window shows: input moves the game, and a window
    // event (resize, full screen, exposure, focus) needs the frame drawn again. Handlers
    // run both here (pointer, reshape) and after the next frame (the queue), so the frame
    // after the delivery is drawn as well.
    sgMarkFrameChanged();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            handlePointer(event);
            return;
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_leftButtonDown && (event.motion.state & SDL_BUTTON_LMASK) != 0) {
            handlePointer(event);
            return;
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            reshape();
        }
        break;
    default:
        break;
    }
    m_queue.push_back(event);
}

void SGWindowShell::handlePointer(const SDL_Event& event)
{
    // One touch per event, in view points from the top edge.
    int id = 0;
    float x = 0.0f, y = 0.0f;
    if (event.type == SDL_MOUSEMOTION) {
        id = static_cast<int>(event.motion.which);
        x = static_cast<float>(event.motion.x);
        y = static_cast<float>(event.motion.y);
    } else {
        id = static_cast<int>(event.button.which);
        x = static_cast<float>(event.button.x);
        y = static_cast<float>(event.button.y);
    }
    x /= m_frameZoomFactor;
    y /= m_frameZoomFactor;
    SGEGLView* view = SGEGLView::sharedOpenGLView();
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        m_leftButtonDown = true;
        view->handleTouchesBegin(1, &id, &x, &y);
    } else if (event.type == SDL_MOUSEBUTTONUP) {
        m_leftButtonDown = false;
        view->handleTouchesEnd(1, &id, &x, &y);
    } else {
        view->handleTouchesMove(1, &id, &x, &y);
    }
}

void SGWindowShell::reshape()
{
    if (m_window == nullptr) {
        return;
    }
    // The view follows the new size and keeps the game's design resolution
    // and policy, so a full-screen window shows the whole design area.
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    // A window manager that ignores the minimum size hint still gets the window
    // back at the minimum, and the view never lays out below it. One that holds the
    // window at the hint but frames it at the smaller size it was asked for cuts off
    // the window's right or bottom: a window at its minimum on a side asks for its
    // size again, which the frame then takes too (a size it already has changes nothing).
    if (!isFullScreen()) {
        const bool below = holdAtMinimum(w, h);
        if (below || atMinimum(w, h)) {
            requestWindowSize(w, h);
        }
    }
    SGEGLView* view = SGEGLView::sharedOpenGLView();
    const SGSize design = view->getDesignResolutionSize();
    const ResolutionPolicy policy = view->getResolutionPolicy();
    view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    if (policy != kResolutionUnKnown) {
        view->setDesignResolutionSize(design.width, design.height, policy);
    }
    if (m_reshapeHandler) {
        m_reshapeHandler();
    }
}

} // namespace sg
