// The whole start-up chain in one process: launch, the first scene, pause and
// resume per lifecycle change, and the quit. The director is made once per
// process, so one test walks it all.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/gamecenter/QZLeaderboard.h"
#include "app/scenes/QZActions.h"
#include "app/startup/AppDelegate.h"
#include "app/startup/AppNotifications.h"
#include "app/startup/QZApplicationScene.h"
#include "app/screens/QZPausableNode.h"
#include "engine/actions/SGActionInstant.h"
#include "engine/files/SGUserDefault.h"
#include "engine/images/SGFontLayer.h"
#include "engine/layers/SGLayer.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "support/platform_test_support.h"

namespace {

struct Screen : sg::SGLayer, quenza::QZPausableNode
{
    void setOwningScenePaused(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

TEST(AppLifecycleTest, StartsOnceAndPausesAndResumesOncePerChange)
{
    testsupport::TempHome home;
    testsupport::TempFolder root;
    sg::SGUserDefault::purgeSharedUserDefault();
    testsupport::writeFile(root / "UI/.keep", "");
    ASSERT_EQ(symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                      (root / "UI/Orbitron-Regular.ttf").c_str()),
              0);
    pibo::application::environment where;
    where.deviceModel = [] { return std::string("x86_64"); };
    where.resourceRoot = root.path() + "/";
    AppDelegate delegate(where);
    AppController& controller = delegate.controller();
    AppNotificationCenter& centre = AppNotificationCenter::defaultCenter();
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    EXPECT_FALSE(controller.isStarted());

    // Launch: full screen, the font under its family name, the first scene.
    centre.post(kAppDidFinishLaunching);
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(controller.isStarted());
    EXPECT_TRUE(shell->isMainLoopRunning());
    EXPECT_TRUE(delegate.appWindow()->isFullscreen());
    EXPECT_NE(sg::sgpOpenFont("Orbitron-Regular", 16), nullptr);
    centre.post(kAppDidFinishLaunching); // start runs once
    EXPECT_TRUE(controller.isPaused());

    // Resuming before any game scene is drawn does nothing and does not fail.
    centre.post(kAppDidBecomeActive);
    EXPECT_FALSE(controller.isPaused());
    shell->runFrame();
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    ASSERT_NE(dynamic_cast<quenza::QZApplicationScene*>(director->getRunningScene()), nullptr);
    EXPECT_EQ(pibo::application::instance()->getDirector(), director);

    // A screen layer as the running scene's first child hears every change once.
    Screen* screen = new Screen();
    director->getRunningScene()->addChild(screen, 0);
    screen->release();
    const char* posts[] = {kAppWillResignActive, kAppWillResignActive, kAppDidBecomeActive,
                           kAppDidBecomeActive, kAppWillHide,          kAppDidUnhide};
    for (const char* name : posts) {
        centre.post(name);
        shell->runFrame();
    }
    EXPECT_EQ(screen->calls, (std::vector<bool>{true, false, true, false}));

    // Start-up authenticated the local player; the client is kept across the
    // pauses, so showing the stage selection still asks the Game Center.
    EXPECT_TRUE(quenza::QZGameCenter::shared()->isAuthenticated());
    std::size_t before = quenza::QZGameCenter::shared()->pendingCount();
    pibo::gamecenter::updateGameCenterScore();
    EXPECT_GT(quenza::QZGameCenter::shared()->pendingCount(), before);

    // Window events reach the same path.
    SDL_Event focus = {};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    delegate.otherEvent(focus);
    focus.window.event = SDL_WINDOWEVENT_MINIMIZED;
    delegate.otherEvent(focus);
    focus.window.event = SDL_WINDOWEVENT_RESTORED;
    delegate.otherEvent(focus);
    EXPECT_EQ(screen->calls, (std::vector<bool>{true, false, true, false, true, false}));

    // Quitting pauses, then ends the director; its next pass stops the loop. The
    // title's exit answer quits the way closing the window does.
    quenza::QZActions::createExitApplicationAction()->update(1.0f);
    EXPECT_TRUE(controller.isPaused());
    EXPECT_EQ(screen->calls.back(), true);
    shell->runFrame();
    EXPECT_FALSE(shell->isMainLoopRunning());
    sg::SGUserDefault::purgeSharedUserDefault();
}

} // namespace
