#pragma once
// The game launched the way the desktop launches it, and the screen it runs.
#include <sys/time.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/startup/AppDelegate.h"
#include "app/startup/AppNotifications.h"
#include "engine/actions/SGAction.h"
#include "engine/base/SGArray.h"
#include "engine/files/SGUserDefault.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "support/platform_test_support.h"

namespace testsupport {

// The class name of the running scene's screen layer ("QZDisplayLayer" and the like), or
// empty while none runs.
inline std::string runningScreen()
{
    sg::SGScene* scene = sg::SGDirector::sharedDirector()->getRunningScene();
    if (!scene || !scene->getChildren())
        return std::string();
    for (sg::SGObject* child : *scene->getChildren()) {
        const std::string name = typeid(*child).name();
        const std::size_t at = name.find("QZ");
        if (at != std::string::npos && name.find("Layer", at) != std::string::npos)
            return name.substr(at, name.find("Layer", at) + 5 - at);
    }
    return std::string();
}

// The running scene's screen layer of class T, or null.
template <typename T> T* runningScreenOf()
{
    sg::SGScene* scene = sg::SGDirector::sharedDirector()->getRunningScene();
    if (!scene || !scene->getChildren())
        return nullptr;
    for (sg::SGObject* child : *scene->getChildren())
        if (auto* screen = dynamic_cast<T*>(child))
            return screen;
    return nullptr;
}

// The game as the desktop launches it: in a home folder of its own with no settings kept from
// before, on a desktop's device model, the launch and activation notifications around the
// delegate's launch. The director lives once per process, so a test holds one at a time.
class LaunchedGame
{
public:
    LaunchedGame() = default;
    LaunchedGame(const LaunchedGame&) = delete;
    LaunchedGame& operator=(const LaunchedGame&) = delete;
    ~LaunchedGame() { end(); }

    // Over the resources the build wrote, or over those under resourceRoot ("dir/").
    void launch(const std::string& resourceRoot = std::string())
    {
        sg::SGUserDefault::purgeSharedUserDefault();
        m_quit = false;
        pibo::application::environment where;
        where.deviceModel = [] { return std::string("x86_64"); };
        if (!resourceRoot.empty())
            where.resourceRoot = resourceRoot;
        m_delegate = std::make_unique<AppDelegate>(where);
        AppNotificationCenter::defaultCenter().post(kAppDidFinishLaunching);
        m_delegate->applicationDidFinishLaunching();
        AppNotificationCenter::defaultCenter().post(kAppDidBecomeActive);
    }
    AppDelegate& delegate() { return *m_delegate; }
    // Launched over the built resources on the test's clock, then back from full screen to
    // the window, over an offscreen surface of that size: big enough for every size the
    // test gives the window (the surface keeps the size it was made with).
    void launchInWindow(int surfaceWidth, int surfaceHeight)
    {
        sg::SGWindowShell::sharedWindowShell()->openWindow("", surfaceWidth, surfaceHeight);
        launch();
        useOwnClock();
        if (delegate().appWindow()->isFullscreen())
            delegate().appWindow()->toggleFullscreen();
        frames(10);
    }

    // From now on the director's clock is the test's: every frame() is 1/60 s, so a run does
    // not depend on how fast the machine draws.
    void useOwnClock()
    {
        gettimeofday(&m_now, nullptr);
        m_ownClock = true;
        sg::SGDirector::sharedDirector()->setClock([this](struct timeval* now) { *now = m_now; });
    }
    // One pass each: the clock (when it is ours), the window's events, the main loop.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            if (m_ownClock) {
                m_now.tv_usec += 16667;
                if (m_now.tv_usec >= 1000000) {
                    m_now.tv_usec -= 1000000;
                    ++m_now.tv_sec;
                }
            }
            sg::SGWindowShell::sharedWindowShell()->pumpEvents();
            sg::SGWindowShell::sharedWindowShell()->runFrame();
            if (afterFrame)
                afterFrame();
        }
    }
    // Run after every frame (the sound tests mix the frame's sound).
    std::function<void()> afterFrame;

    // Runs frames until the screen of that class runs, then 90 more for its entering
    // transition; false, with what runs told on stderr, when none comes within the limit.
    bool waitFor(const std::string& screen, int limit = 900)
    {
        for (int i = 0; i < limit; ++i) {
            if (runningScreen() == screen) {
                frames(90);
                return true;
            }
            frames(1);
        }
        sg::SGScene* scene = sg::SGDirector::sharedDirector()->getRunningScene();
        std::fprintf(stderr, "waiting for %s; running scene %s\n", screen.c_str(),
                     scene ? typeid(*scene).name() : "none");
        if (scene && scene->getChildren())
            for (sg::SGObject* child : *scene->getChildren())
                std::fprintf(stderr, "  child %s\n", typeid(*child).name());
        return false;
    }

    // Runs the action on the running scene, then frames until another scene runs a screen of
    // class T, and 60 more for it to come in; null when none comes within 600 frames.
    template <typename T> T* show(sg::SGFiniteTimeAction* action)
    {
        sg::SGScene* before = sg::SGDirector::sharedDirector()->getRunningScene();
        before->runAction(action);
        for (int i = 0; i < 600; ++i) {
            if (sg::SGDirector::sharedDirector()->getRunningScene() != before &&
                runningScreenOf<T>()) {
                frames(60);
                return runningScreenOf<T>();
            }
            frames(1);
        }
        return nullptr;
    }

    // Terminates the application and runs the pass that purges the director (one of our
    // frames while the clock is ours, then the system clock again). Once only.
    void quit()
    {
        if (!m_delegate || m_quit)
            return;
        m_quit = true;
        terminateApplication();
        if (m_ownClock) {
            frames(1);
            sg::SGDirector::sharedDirector()->setClock(nullptr);
            m_ownClock = false;
        } else {
            sg::SGWindowShell::sharedWindowShell()->runFrame();
        }
    }
    // Quits, lets the delegate go and forgets the settings; the next launch starts afresh.
    void end()
    {
        if (!m_delegate)
            return;
        quit();
        m_delegate.reset();
        sg::SGUserDefault::purgeSharedUserDefault();
    }

    TempHome home;

private:
    std::unique_ptr<AppDelegate> m_delegate;
    struct timeval m_now = {};
    bool m_ownClock = false;
    bool m_quit = false;
};

} // namespace testsupport
