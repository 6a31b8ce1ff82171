#include "app/startup/AppWindow.h"

#include <SDL.h>

#include "engine/platform/SGWindowShell.h"

namespace {

// A window too small to show anything useful is not made smaller than this.
const int kMinimumSide = 64;

} // namespace

void AppWindow::mainScreenSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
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
    if (m_width < kMinimumSide || m_height < kMinimumSide) {
        m_width = 960;
        m_height = 640;
    }
    m_open = sg::SGWindowShell::sharedWindowShell()->openWindow("", m_width, m_height);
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
        SDL_SetWindowSize(window, m_width, m_height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}
