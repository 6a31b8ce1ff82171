/*
 * Sizes and opens the shell's window and moves it between windowed and full screen. Both
 * constructors go through open(), which scales the given size, applies a fallback and the
 * minimums, and keeps the result in m_width and m_height. Leaving full screen reads those two
 * again, so the window returns to its opening size and not to one it was resized to later.
 */
#include "app/startup/AppWindow.h"

#include <algorithm>

#include <SDL.h>

#include "app/scenes/QZScene.h"
#include "engine/platform/SGWindowShell.h"

namespace {

// A window too small to show anything useful is not made smaller than this.
const int kMinimumSide = 64;

} // namespace

void AppWindow::mainScreenSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    // The default constructor asks for the size before it touches the shell, so video may have to
    // be started here; on failure the zeros set above stand.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    }
}

AppWindow::AppWindow()
{
    int width = 0, height = 0;
    mainScreenSize(&width, &height);
    open(width, height, 0.5);
}

AppWindow::AppWindow(int width, int height, double frameZoomFactor)
{
    open(width, height, frameZoomFactor);
}

void AppWindow::open(int width, int height, double frameZoomFactor)
{
    _frameZoomFactor = frameZoomFactor;
    m_width = static_cast<int>(width * frameZoomFactor);
    m_height = static_cast<int>(height * frameZoomFactor);
    // One short side replaces both. Without a screen, 0 x 0 becomes 960 x 640; a 1920 x 1080
    // screen at 0.5 gives 960 x 540 and keeps it at this step.
    if (m_width < kMinimumSide || m_height < kMinimumSide) {
        m_width = 960;
        m_height = 640;
    }
    // Below the minimum the screens' smaller texts fall under 9 px; a small screen's half
    // is made that big at least.
    m_width = std::max(m_width, quenza::QZScene::kMinimumWindowWidth);
    m_height = std::max(m_height, quenza::QZScene::kMinimumWindowHeight);
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    shell->setMinimumSize(quenza::QZScene::kMinimumWindowWidth,
                          quenza::QZScene::kMinimumWindowHeight);
    m_open = shell->openWindow("", m_width, m_height);
}

void AppWindow::setTitle(const std::string& title)
{
    SDL_Window* window = sg::SGWindowShell::sharedWindowShell()->getWindow();
    if (window != nullptr) {
        SDL_SetWindowTitle(window, title.c_str());
    }
}

bool AppWindow::isFullscreen() const
{
    return sg::SGWindowShell::sharedWindowShell()->isFullScreen();
}

void AppWindow::toggleFullscreen()
{
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    if (!shell->isFullScreen()) {
        shell->setFullScreen(true);
        return;
    }
    shell->setFullScreen(false);
    if (SDL_Window* window = shell->getWindow()) {
        // Size first, then position: SDL centres a window by its current size.
        shell->requestWindowSize(m_width, m_height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}
