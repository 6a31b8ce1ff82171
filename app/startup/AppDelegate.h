#pragma once

// The application's delegate on the window shell: it builds the controller
// (and with it the application object and the window), turns the shell's
// window events into lifecycle notifications, and turns keys into pad
// buttons, the full-screen toggle and the keypad's back message. Keys use
// the game's key codes (F 3, R 15, Return 36, Space 49, Escape 53, the
// arrows 123 to 126); a key acts only when its pressed state changes.
#include <map>
#include <memory>

#include "app/startup/AppController.h"
#include "engine/platform/SGWindowShell.h"
#include "game/commons/pad.h"

class AppDelegate : public sg::SGWindowShellDelegate
{
public:
    explicit AppDelegate(const pibo::application::environment& where = {});
    ~AppDelegate() override;

    // The process's delegate; null when none is built.
    static AppDelegate* shared();

    AppWindow* appWindow() { return _controller->window(); }
    AppController& controller() { return *_controller; }

    // Becomes the shell's keyboard delegate and takes over its quit request.
    void applicationDidFinishLaunching();
    void windowWillMiniaturize();
    void windowDidDeminiaturize();
    // Ends the director; its next pass purges it and stops the main loop.
    void applicationWillTerminate();

    // Each answers whether the key was handled.
    bool sgKeyDown(unsigned short keyCode);
    bool sgKeyUp(unsigned short keyCode);
    bool sgKeyUpdate(unsigned short keyCode, bool pressed);
    bool sgKeyDispatch(unsigned short keyCode);

    // The game's code for a key; keys without one get codes above 0x8000.
    static unsigned short keyCodeOf(SDL_Scancode scancode);

    void keyDown(const SDL_KeyboardEvent& event) override;
    void keyUp(const SDL_KeyboardEvent& event) override;
    void otherEvent(const SDL_Event& event) override;

private:
    std::unique_ptr<AppController> _controller;
    std::map<unsigned int, bool> _keyStates;
    pibo::commons::notification::pad::notifier* _notifier;
    bool _minimized = false;
};

// Asks the application to quit: the terminate notification pauses the game,
// then the director ends.
void terminateApplication();
