#pragma once

// The game window on the window shell: built centred at a zoom of the main
// screen's size (half by default) and switched between that and full screen.
#include <string>

class AppWindow
{
public:
    // Half the main screen's size.
    AppWindow();
    AppWindow(int width, int height, double frameZoomFactor);
    // Opening failed: no video or no GL.
    bool isOpen() const { return m_open; }

    void setTitle(const std::string& title);
    // Full screen when windowed; back to the window at its zoom otherwise.
    void toggleFullscreen();
    bool isFullscreen() const;
    double getFrameZoomFactor() const { return _frameZoomFactor; }

    // The main screen's size; zero without one.
    static void mainScreenSize(int* width, int* height);

private:
    void open(int width, int height, double frameZoomFactor);

    double _frameZoomFactor = 0.5;
    int m_width = 0;
    int m_height = 0;
    bool m_open = false;
};
