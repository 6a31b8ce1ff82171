/*
 * Turns the application's lifecycle notifications into single calls on the game object. The
 * constructor subscribes start, pause and resume to their notification names, and the destructor
 * takes them off again. Both pause and resume run start first, so whichever notification arrives
 * first launches the game, and _started and _paused filter out repeats.
 */
#include "app/startup/AppController.h"

#include "app/gamecenter/QZLeaderboard.h"
#include "app/registry/QZMenuScreens.h"
#include "app/scenes/QZActions.h"
#include "app/startup/AppDelegate.h"
#include "app/startup/AppNotifications.h"
#include "engine/base/SGLog.h"
#include "engine/images/SGFontLayer.h"
#include "engine/files/SGPlatformFolders.h"
#include "engine/scene/SGDirector.h"

namespace {

const char* const kStartNames[] = {kAppDidFinishLaunching};
const char* const kPauseNames[] = {kAppWillResignActive, kAppWillHide, kAppWillTerminate};
const char* const kResumeNames[] = {kAppDidUnhide, kAppDidBecomeActive};

} // namespace

// The font path is joined to this folder without a separator, so a given resource root must end in
// a slash: "res/" gives "res/UI/Orbitron-Regular.ttf".
AppController::AppController(const pibo::application::environment& where)
    : app(where),
      _resourceFolder(where.resourceRoot.empty() ? sg::sgpResourceFolder() + "/"
                                                 : where.resourceRoot)
{
    setManaged(true);
}

AppController::~AppController()
{
    setManaged(false);
}

void AppController::setManaged(bool managed)
{
    AppNotificationCenter& centre = AppNotificationCenter::defaultCenter();
    // Comparing with _managed keeps a second call with the same value from adding the observers
    // twice. The callbacks hold a bare this, so they must be removed before the object goes.
    if (managed && !_managed) {
        for (const char* name : kStartNames) {
            centre.addObserver(this, name, [this] { start(); });
        }
        for (const char* name : kPauseNames) {
            centre.addObserver(this, name, [this] { pause(); });
        }
        for (const char* name : kResumeNames) {
            centre.addObserver(this, name, [this] { resume(); });
        }
    } else if (!managed && _managed) {
        for (const char* name : kResumeNames) {
            centre.removeObserver(this, name);
        }
        for (const char* name : kPauseNames) {
            centre.removeObserver(this, name);
        }
        for (const char* name : kStartNames) {
            centre.removeObserver(this, name);
        }
    }
    _managed = managed;
}

bool AppController::registerGameFont(const std::string& resourceFolder)
{
    const std::string path = resourceFolder + "UI/Orbitron-Regular.ttf";
    // Labels ask for the face's family, "Orbitron"; the file's own name is kept as well.
    if (!sg::sgpRegisterFontFamily("Orbitron-Regular", path) ||
        !sg::sgpRegisterFontFamily("Orbitron", path)) {
        sg::SGLog("err: cannot register the font %s", path.c_str());
        return false;
    }
    return true;
}

void AppController::start()
{
    if (_started) {
        return;
    }
    _started = true; // a pause or resume from inside the launch must not start again
    if (AppWindow* gameWindow = window()) {
        gameWindow->toggleFullscreen();
    }
    registerGameFont(_resourceFolder);
    quenza::registerMenuScreens();
    quenza::QZActions::setExitHandler(terminateApplication);
    quenza::QZGameKitClient::authenticate(pibo::gamecenter::onAuthenticated);
    // Comes last, so that the launch finds the screens and the exit handler already registered.
    app.run();
}

void AppController::pause()
{
    start();
    // _paused begins as true, so a pause before the first resume only makes sure of the start;
    // after a resume, losing focus and then being hidden enters the background once.
    if (!_paused) {
        app.applicationDidEnterBackground();
        _paused = true;
    }
}

void AppController::resume()
{
    start();
    if (_paused) {
        app.applicationWillEnterForeground();
        _paused = false;
    }
}

void AppController::memory()
{
    sg::SGDirector::sharedDirector()->purgeCachedData();
}

AppWindow* AppController::window()
{
    if (!_window) {
        _window = std::make_unique<AppWindow>();
        _window->setTitle("Quenza");
    }
    // A window that has been closed is kept but answered as null, and no new one is made.
    return _window->isOpen() ? _window.get() : nullptr;
}
