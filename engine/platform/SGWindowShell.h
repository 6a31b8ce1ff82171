#pragma once

// The window shell: one SDL window holding the engine's GL view (a desktop GL
// compatibility context with 24 depth and 8 stencil bits), the frame driver
// that calls the main loop once per tick of a repeating timer, and the event
// pump. Left-button presses, drags and releases reach the GL view at once as
// touches; every other event is queued and handed to the delegate after the
// frame. Main thread only.
#include <functional>
#include <vector>

#include <SDL.h>

namespace sg {

// Receives the queued events at the end of each frame.
class SGWindowShellDelegate
{
public:
    virtual ~SGWindowShellDelegate() = default;
    virtual void keyDown(const SDL_KeyboardEvent& /*event*/) {}
    virtual void keyUp(const SDL_KeyboardEvent& /*event*/) {}
    // Mouse events other than the left button's, wheel, window events...
    virtual void otherEvent(const SDL_Event& /*event*/) {}
};

class SGWindowShell
{
public:
    static SGWindowShell* sharedWindowShell();

    // The window and its GL view.
    bool openWindow(const char* title, int width, int height, bool hidden = false);
    void closeWindow();
    bool hasGLView() const { return m_context != nullptr; }
    SDL_Window* getWindow() const { return m_window; }
    void swapBuffers();
    // While focused, typed text, backspace and return also go to the IME dispatcher.
    void setKeyboardFocus(bool focused);
    bool hasKeyboardFocus() const { return m_keyboardFocus; }
    float getFrameZoomFactor() const { return m_frameZoomFactor; }
    void setFrameZoomFactor(float factor) { m_frameZoomFactor = factor; }
    bool isFullScreen() const;
    void setFullScreen(bool fullScreen);
    void toggleFullScreen() { setFullScreen(!isFullScreen()); }
    // The smallest size the window takes (zero: none). It is asked of the window
    // manager, and a resize that still comes in smaller is held at it.
    void setMinimumSize(int width, int height);
    int getMinimumWidth() const { return m_minWidth; }
    int getMinimumHeight() const { return m_minHeight; }
    // Asks the window system for a window of that size (through the size request).
    void requestWindowSize(int width, int height);
    // Where size requests go: SDL_SetWindowSize unless replaced (empty: SDL's again). A
    // test stands a window manager in here.
    using SizeRequest = std::function<void(SDL_Window*, int width, int height)>;
    void setSizeRequest(SizeRequest request) { m_sizeRequest = std::move(request); }

    // The frame driver. The interval is rounded down to whole sixtieths of
    // a second (one sixtieth at least).
    void setFrameInterval(double seconds);
    double getFrameInterval() const { return m_period; }
    void startMainLoop(std::function<void()> mainLoop);
    void endMainLoop();
    bool isMainLoopRunning() const { return m_running; }

    // Called when the window is closed or the process asked to quit; without
    // one, the main loop ends.
    void setQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }
    // Draws one frame directly after the window changed size.
    void setReshapeHandler(std::function<void()> handler) { m_reshapeHandler = std::move(handler); }
    // Called once, right after the next swap has shown a frame, then dropped.
    void setNextSwapHandler(std::function<void()> handler) { m_nextSwapHandler = std::move(handler); }
    void setDelegate(SGWindowShellDelegate* delegate) { m_delegate = delegate; }
    SGWindowShellDelegate* getDelegate() const { return m_delegate; }

    // Safe in a signal handler: the next pump treats it as a quit event.
    static void requestQuit();

    // Runs ticks until the main loop ends, sleeping between them; returns 0.
    int run();

    // One step of the run loop, for callers that drive it themselves: take
    // every pending event; one main-loop call (while the driver runs), then
    // the queued events.
    void pumpEvents();
    void runFrame();
    void deliverQueuedEvents();
    size_t queuedEventCount() const { return m_queue.size(); }

private:
    SGWindowShell() = default;
    void handleEvent(const SDL_Event& event);
    void handlePointer(const SDL_Event& event);
    void deliverText(const SDL_Event& event);
    void reshape();
    // Grows a size below the minimum to it; true when it changed.
    bool holdAtMinimum(int& width, int& height) const;
    // The size is the minimum's on a side that has one.
    bool atMinimum(int width, int height) const;

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_keyboardFocus = false;
    float m_frameZoomFactor = 1.0f;
    int m_minWidth = 0;
    int m_minHeight = 0;

    double m_period = 1.0 / 60.0;
    bool m_running = false;
    double m_nextTick = 0.0;
    std::function<void()> m_mainLoop;
    std::function<void()> m_quitHandler;
    std::function<void()> m_reshapeHandler;
    std::function<void()> m_nextSwapHandler;
    SizeRequest m_sizeRequest;
    SGWindowShellDelegate* m_delegate = nullptr;
    std::vector<SDL_Event> m_queue;
    bool m_leftButtonDown = false;
};

} // namespace sg
