// Process entry of the game: builds the application's delegate (with it the
// application object, its audio and contexts, and the window), announces
// that launching finished, which starts the game, and runs the window
// shell's loop until the window closes or the process is asked to stop
// (SIGINT, SIGTERM); then the director ends cleanly, the window goes, and the
// process exits.
//
// PIBO_EXIT_AFTER_FRAMES=N quits the same way after N frames (for CI).
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/startup/AppDelegate.h"
#include "app/startup/AppNotifications.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGObject.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"

namespace {

// Quits after a number of frames.
class FrameLimit : public sg::SGObject
{
public:
    explicit FrameLimit(long frames) : m_left(frames) {}
    void update(float) override
    {
        if (--m_left == 0) {
            terminateApplication();
        }
    }

private:
    long m_left;
};

void onStopSignal(int)
{
    sg::SGWindowShell::requestQuit();
}

} // namespace

int main()
{
    // Also when started with these ignored (a background job): a stop
    // request always ends the director cleanly.
    struct sigaction stop = {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    AppDelegate delegate;
    if (delegate.appWindow() == nullptr) {
        sg::SGLog("pibo: no window, nothing to run");
        return 1;
    }
    AppNotificationCenter& centre = AppNotificationCenter::defaultCenter();
    centre.post(kAppDidFinishLaunching);
    delegate.applicationDidFinishLaunching();
    centre.post(kAppDidBecomeActive);
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    if (!shell->isMainLoopRunning()) {
        sg::SGLog("pibo: the launch failed");
        return 1;
    }

    const char* limit = std::getenv("PIBO_EXIT_AFTER_FRAMES");
    if (limit != nullptr && std::atol(limit) > 0) {
        FrameLimit* counter = new FrameLimit(std::atol(limit));
        sg::SGScheduler* scheduler = sg::SGDirector::sharedDirector()->getScheduler();
        scheduler->scheduleUpdateForTarget(counter, 0, false);
        // Counting frames draws nothing: a quiet screen stays undrawn.
        scheduler->setUpdateQuiet(counter, true);
        counter->release(); // the scheduler holds it until the purge
    }
    const int status = shell->run();
    // The director's purge has written the settings; what is left only frees memory. The
    // window goes at once, and the exit ends the sound system's mixing thread instead of
    // its close waiting out the thread's sleep (some 60 ms).
    shell->closeWindow();
    std::fflush(nullptr);
    std::_Exit(status);
}
