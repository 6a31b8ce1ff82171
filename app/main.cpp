// Process entry of the game: builds the application's delegate (with it the
// application object, its audio and contexts, and the window), announces
// that launching finished, which starts the game, and runs the window
// shell's loop until the window closes or the process is asked to stop
// (SIGINT, SIGTERM); then the director ends cleanly, the window goes, and the
// process exits.
//
// PIBO_EXIT_AFTER_FRAMES=N quits the same way after N frames (for CI).
// PIBO_MARK_FIRST_FRAME=1 writes "pibo: first frame shown" to standard error
// once the first frame has been swapped, and "pibo: first screen shown" once a
// frame of the first screen has (start-up is timed by them).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup/AppDelegate.h"
#include "app/startup/AppNotifications.h"
#include "app/startup/QZApplicationScene.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGObject.h"
#include "engine/gl/SGGL.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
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

// Shown means drawn: a software renderer may still be filling the frame.
void markShown(const char* what)
{
    glFinish();
    std::fprintf(stderr, "pibo: first %s shown\n", what);
    std::fflush(stderr);
}

// After each swap until one has shown the first screen: the launch scene is gone.
void markFirstScreen()
{
    sg::SGScene* running = sg::SGDirector::sharedDirector()->getRunningScene();
    if (running != nullptr && dynamic_cast<quenza::QZApplicationScene*>(running) == nullptr) {
        markShown("screen");
        return;
    }
    sg::SGWindowShell::sharedWindowShell()->setNextSwapHandler(markFirstScreen);
}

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
    const char* mark = std::getenv("PIBO_MARK_FIRST_FRAME");
    if (mark != nullptr && std::strcmp(mark, "1") == 0) {
        sg::SGWindowShell::sharedWindowShell()->setNextSwapHandler([] {
            markShown("frame");
            markFirstScreen();
        });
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
