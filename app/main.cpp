// Process entry of the game. For now the engine's director runs an empty
// scene in a 960x640 window until the window closes or the process is asked
// to stop (SIGINT, SIGTERM); then the director ends cleanly.
//
// PIBO_EXIT_AFTER_FRAMES=N ends it the same way after N frames (for CI).
#include <csignal>
#include <cstdlib>

#include "engine/base/SGObject.h"
#include "engine/platform/SGApplication.h"
#include "engine/platform/SGEGLView.h"
#include "engine/base/SGLog.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGScheduler.h"

namespace {

// Ends the director after a number of frames.
class FrameLimit : public sg::SGObject
{
public:
    explicit FrameLimit(long frames) : m_left(frames) {}
    void update(float) override
    {
        if (--m_left == 0) {
            sg::SGDirector::sharedDirector()->end();
        }
    }

private:
    long m_left;
};

class PiboApplication : public sg::SGApplication
{
public:
    bool applicationDidFinishLaunching() override
    {
        sg::SGDirector* director = sg::SGDirector::sharedDirector();
        director->setOpenGLView(sg::SGEGLView::sharedOpenGLView());
        director->runWithScene(sg::SGScene::create());

        const char* limit = std::getenv("PIBO_EXIT_AFTER_FRAMES");
        if (limit != nullptr && std::atol(limit) > 0) {
            FrameLimit* counter = new FrameLimit(std::atol(limit));
            director->getScheduler()->scheduleUpdateForTarget(counter, 0, false);
            counter->release(); // the scheduler holds it until the purge
        }
        return true;
    }
    void applicationDidEnterBackground() override
    {
        sg::SGDirector::sharedDirector()->stopAnimation();
        sg::SGDirector::sharedDirector()->pause();
    }
    void applicationWillEnterForeground() override
    {
        sg::SGDirector::sharedDirector()->resume();
        sg::SGDirector::sharedDirector()->startAnimation();
    }
};

void onStopSignal(int)
{
    sg::SGWindowShell::requestQuit();
}

} // namespace

int main()
{
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    if (!shell->openWindow("Pibo", 960, 640)) {
        sg::SGLog("pibo: no window, nothing to run");
        return 1;
    }
    // Also when started with these ignored (a background job): a stop
    // request always ends the director cleanly.
    struct sigaction stop = {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    PiboApplication application;
    application.run();
    return shell->run();
}
