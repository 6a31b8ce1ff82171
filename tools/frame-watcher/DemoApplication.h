// The demos' application and main: the shared GL view at a 480x320 design size in a
// 960x640 window, and a fixed 1/60 s per frame, so frame N looks the same on every run.
#pragma once

#include "engine/base/SGLog.h"
#include "engine/platform/SGApplication.h"
#include "engine/platform/SGWindowShell.h"

namespace sg {
class SGDirector;
}

namespace pibo {

class DemoApplication : public sg::SGApplication
{
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    bool failed() const { return m_failed; }

protected:
    // Builds and runs the demo's scene once the director is set up.
    virtual bool launch(sg::SGDirector* director) = 0;
    // The demo ends with status 1 instead of running its window.
    void fail() { m_failed = true; }

private:
    long long m_usec = 1000000;
    bool m_failed = false;
};

// Opens the window, then makes and runs App(options); 1 when no window opens or the
// application failed.
template <class App, class Options>
int runDemo(const char* tool, const char* title, const Options& options)
{
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    if (!shell->openWindow(title, 960, 640)) {
        sg::SGLog("%s: no window", tool);
        return 1;
    }
    App application(options);
    application.run();
    if (application.failed())
        return 1;
    return shell->run();
}

} // namespace pibo
