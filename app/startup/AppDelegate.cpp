/*
 * Carries window and keyboard events from SDL to the game. Key events are turned into the game's
 * own key codes, reduced to real changes of state and sent on as pad notifications, while Escape
 * goes to the director's keypad dispatcher as the back message. Focus and minimise events are
 * posted as application notifications, which AppController observes to pause and resume. Quitting
 * runs through terminateApplication, which finds the current delegate by a static pointer that the
 * constructor sets.
 */
#include "app/startup/AppDelegate.h"

#include "app/startup/AppNotifications.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGKeypadDispatcher.h"

namespace {

AppDelegate* s_delegate = nullptr;

enum : unsigned short {
    kKeyF = 3,
    kKeyR = 15,
    kKeyReturn = 36,
    kKeySpace = 49,
    kKeyEscape = 53,
    kKeyLeft = 123,
    kKeyRight = 124,
    kKeyDown = 125,
    kKeyUp = 126,
};

void sendBack()
{
    sg::SGDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(sg::kTypeBackClicked);
}

} // namespace

AppDelegate::AppDelegate(const pibo::application::environment& where)
    : _controller(new AppController(where)),
      _notifier(&pibo::commons::notification::pad::notifier::instance())
{
    s_delegate = this;
    // Asking once here creates the window already, before a notification starts the game.
    _controller->window();
}

AppDelegate::~AppDelegate()
{
    // The shell is cleared only while it still points at this object, so a delegate that has since
    // taken over keeps its own registration.
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    if (shell->getDelegate() == this) {
        shell->setDelegate(nullptr);
        shell->setQuitHandler(nullptr);
    }
    if (s_delegate == this) {
        s_delegate = nullptr;
    }
}

AppDelegate* AppDelegate::shared()
{
    return s_delegate;
}

void AppDelegate::applicationDidFinishLaunching()
{
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    shell->setDelegate(this);
    // Closing the window quits, through the same path as the quit request.
    shell->setQuitHandler([] { terminateApplication(); });
}

void AppDelegate::windowWillMiniaturize()
{
    AppNotificationCenter::defaultCenter().post(kAppWillHide);
}

void AppDelegate::windowDidDeminiaturize()
{
    AppNotificationCenter::defaultCenter().post(kAppDidUnhide);
}

void AppDelegate::applicationWillTerminate()
{
    if (sg::SGWindowShell::sharedWindowShell()->isMainLoopRunning()) {
        sg::SGDirector::sharedDirector()->end();
    }
}

bool AppDelegate::sgKeyDown(unsigned short keyCode)
{
    return sgKeyUpdate(keyCode, true);
}

bool AppDelegate::sgKeyUp(unsigned short keyCode)
{
    return sgKeyUpdate(keyCode, false);
}

bool AppDelegate::sgKeyUpdate(unsigned short keyCode, bool pressed)
{
    // A key not in the map counts as up. Down, down, up, up therefore dispatches twice: the second
    // down and the second up find the state unchanged.
    auto known = _keyStates.find(keyCode);
    const bool old = known != _keyStates.end() && known->second;
    if (old == pressed) {
        return false; // repeats, and releases of keys never seen pressed
    }
    // Stored before the dispatch, because sgKeyDispatch reads the new state from the map.
    _keyStates[keyCode] = pressed;
    return sgKeyDispatch(keyCode);
}

bool AppDelegate::sgKeyDispatch(unsigned short keyCode)
{
    // A key may change the screen from outside the frame's updates.
    sg::sgMarkFrameChanged();
    using namespace pibo::commons::notification;
    const bool state = _keyStates[keyCode];
    // F, R, Return and Escape act on the press alone, but their release also answers true because
    // the key is a known one. Space and the arrows pass on both press and release, so that a
    // listener can tell how long they are held.
    switch (keyCode) {
    case kKeyF:
        if (state) {
            if (AppWindow* window = appWindow()) {
                window->toggleFullscreen();
            }
        }
        return true;
    case kKeyR:
        if (state) {
            _notifier->notify(pad::restart, true);
        }
        return true;
    case kKeyReturn:
        if (state) {
            _notifier->notify(pad::confirm, true);
        }
        return true;
    case kKeySpace:
        _notifier->notify(pad::jump, state);
        return true;
    case kKeyEscape:
        if (state) {
            sendBack();
        }
        return true;
    case kKeyLeft:
        _notifier->notify(pad::left, state);
        return true;
    case kKeyRight:
        _notifier->notify(pad::right, state);
        return true;
    case kKeyDown:
        _notifier->notify(pad::down, state);
        return true;
    case kKeyUp:
        _notifier->notify(pad::up, state);
        return true;
    default:
        return false;
    }
}

unsigned short AppDelegate::keyCodeOf(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_F:
        return kKeyF;
    case SDL_SCANCODE_R:
        return kKeyR;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return kKeyReturn;
    case SDL_SCANCODE_SPACE:
        return kKeySpace;
    case SDL_SCANCODE_ESCAPE:
        return kKeyEscape;
    case SDL_SCANCODE_LEFT:
        return kKeyLeft;
    case SDL_SCANCODE_RIGHT:
        return kKeyRight;
    case SDL_SCANCODE_DOWN:
        return kKeyDown;
    case SDL_SCANCODE_UP:
        return kKeyUp;
    default:
        // Other keys get the high bit, which none of the codes above has, so they cannot be taken
        // for one of them: SDL_SCANCODE_A, 4, becomes 0x8004. Their state is still tracked, and
        // the dispatch answers false.
        return static_cast<unsigned short>(0x8000u | (static_cast<unsigned int>(scancode) & 0x7FFFu));
    }
}

void AppDelegate::keyDown(const SDL_KeyboardEvent& event)
{
    const unsigned short code = keyCodeOf(event.keysym.scancode);
    // The view's own rule: every Escape key-down, repeats included, is the
    // back message, and never reaches the key states.
    if (code == kKeyEscape) {
        sendBack();
        return;
    }
    sgKeyDown(code);
}

void AppDelegate::keyUp(const SDL_KeyboardEvent& event)
{
    const unsigned short code = keyCodeOf(event.keysym.scancode);
    // The press of Escape was never recorded by keyDown, so its release has nothing to undo.
    if (code == kKeyEscape) {
        return;
    }
    sgKeyUp(code);
}

void AppDelegate::otherEvent(const SDL_Event& event)
{
    if (event.type != SDL_WINDOWEVENT) {
        return;
    }
    AppNotificationCenter& centre = AppNotificationCenter::defaultCenter();
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        centre.post(kAppDidBecomeActive);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        centre.post(kAppWillResignActive);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        _minimized = true;
        windowWillMiniaturize();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // SDL also reports a restore after a maximise, so the flag lets through only one that ends
        // a minimise.
        if (_minimized) {
            _minimized = false;
            windowDidDeminiaturize();
        }
        break;
    default:
        break;
    }
}

void terminateApplication()
{
    // Posted first, so that AppController can pause the game before the director is told to end.
    AppNotificationCenter::defaultCenter().post(kAppWillTerminate);
    if (AppDelegate* delegate = AppDelegate::shared()) {
        delegate->applicationWillTerminate();
    }
}
