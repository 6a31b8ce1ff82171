#pragma once

// Hooks the application's lifecycle notifications to the game: finishing the
// launch starts it once; resigning active, hiding and terminating pause it;
// unhiding and becoming active resume it, each exactly once per change. It
// holds the application object and owns the game window.
#include <memory>

#include "app/startup/AppWindow.h"
#include "app/startup/application.h"

class AppController
{
public:
    explicit AppController(const pibo::application::environment& where = {});
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    bool managed() const { return _managed; }
    // Registers (true) or removes (false) the lifecycle observers.
    void setManaged(bool managed);

    // Once: full screen, the game's font, then the launch and the main loop.
    void start();
    void pause();
    void resume();
    // Drops cached data; no notification calls it.
    void memory();

    // Made on first request, titled "Quenza".
    AppWindow* window();

    bool isPaused() const { return _paused; }
    bool isStarted() const { return _started; }

    // Registers the font file "UI/Orbitron-Regular.ttf" of the resource folder
    // under the families "Orbitron-Regular" and "Orbitron" (the name labels ask for);
    // logs "err: ..." when it cannot.
    static bool registerGameFont(const std::string& resourceFolder);

    pibo::application app;

private:
    bool _managed = false;
    bool _paused = true;
    bool _started = false;
    std::unique_ptr<AppWindow> _window;
    std::string _resourceFolder;
};
