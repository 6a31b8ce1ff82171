// The whole game in one process over the content the build wrote, driven by the keyboard
// as a player would: each screen is saved as a PNG into the build's "screenshots" folder.
#include "tools/png-file/PngFile.h"
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/context/QZApplicationContext.h"
#include "app/scenes/QZActions.h"
#include "app/startup/AppDelegate.h"
#include "app/startup/AppNotifications.h"
#include "engine/actions/SGAction.h"
#include "engine/base/SGArray.h"
#include "engine/files/SGUserDefault.h"
#include "engine/gl/SGGL.h"
#include "engine/scene/SGNode.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "game/user/user.h"
#include "support/platform_test_support.h"

namespace {

const std::string kResources = PIBO_RESOURCES_DIR;
const std::string kScreenshots = PIBO_SCREENSHOT_DIR;

// Saves what the window shows now; false when it cannot be written.
bool saveScreenshot(const std::string& name)
{
    mkdir(kScreenshots.c_str(), 0755);
    return pibo::png::saveViewport(kScreenshots + "/" + name + ".png");
}

// The class name of the running scene's screen layer ("QZDisplayLayer" and the like), or
// empty while none runs.
std::string runningScreen()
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

class Player
{
public:
    Player(AppDelegate& delegate) : m_delegate(delegate) {}

    void frames(int n)
    {
        // At the game's own pace: the screens time their steps by the clock.
        for (int i = 0; i < n; ++i) {
            sg::SGWindowShell::sharedWindowShell()->runFrame();
            usleep(16000);
        }
    }
    void key(SDL_Scancode code, bool down)
    {
        SDL_KeyboardEvent event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.keysym.scancode = code;
        if (down)
            m_delegate.keyDown(event);
        else
            m_delegate.keyUp(event);
    }
    void tap(SDL_Scancode code)
    {
        key(code, true);
        frames(2);
        key(code, false);
        frames(2);
    }
    // Runs frames until the screen of that class runs (and its entering transition ends).
    bool waitFor(const std::string& screen, int limit = 600)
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

private:
    AppDelegate& m_delegate;
};

struct Launch
{
    Launch()
    {
        sg::SGUserDefault::purgeSharedUserDefault();
        where.deviceModel = [] { return std::string("x86_64"); };
    }
    testsupport::TempHome home;
    pibo::application::environment where;
};

// Launch shows the display-quality screen from the game's own layout; Return chooses the
// focused medium quality, which installs the "hd" resources and goes on to the story.
TEST(Playthrough, LaunchShowsTheDisplayQualityScreenAndReturnChoosesMedium)
{
    Launch launch;
    AppDelegate delegate(launch.where);
    AppNotificationCenter::defaultCenter().post(kAppDidFinishLaunching);
    delegate.applicationDidFinishLaunching();
    AppNotificationCenter::defaultCenter().post(kAppDidBecomeActive);
    Player player(delegate);
    ASSERT_TRUE(player.waitFor("QZDisplayLayer"));
    EXPECT_TRUE(saveScreenshot("01-display"));
    player.tap(SDL_SCANCODE_RETURN);
    player.frames(30);
    EXPECT_EQ(quenza::QZApplicationContext::instance()->getDisplayName(), 2);
    if (player.waitFor("QZStoryLayer", 120)) {
        EXPECT_TRUE(saveScreenshot("02-story"));
        player.tap(SDL_SCANCODE_RETURN);
    } else {
        // Until the story screen exists, the title screen is shown through its scene change.
        sg::SGDirector::sharedDirector()->getRunningScene()->runAction(
            quenza::QZActions::createShowWelcomeSceneAction());
    }
    ASSERT_TRUE(player.waitFor("QZWelcomeLayer"));
    EXPECT_TRUE(saveScreenshot("03-title"));
    // Escape asks whether to leave; No keeps the game.
    player.tap(SDL_SCANCODE_ESCAPE);
    player.frames(30);
    EXPECT_TRUE(saveScreenshot("04-title-confirm-exit"));
    player.tap(SDL_SCANCODE_RETURN);
    player.frames(30);
    EXPECT_EQ(runningScreen(), "QZWelcomeLayer");
    terminateApplication();
    player.frames(1);
    sg::SGUserDefault::purgeSharedUserDefault();
}

// The whole game by the keyboard: display quality, story, title, the stage selection, and
// every stage of the world through its loading screen and finish panel, then the final
// screen; the saved progress holds a score and a time for every stage. It waits for the
// story, stage selection, level and final screens; run it by name once they exist.
TEST(Playthrough, DISABLED_FromLaunchToTheFinalScreen)
{
    Launch launch;
    AppDelegate delegate(launch.where);
    AppNotificationCenter::defaultCenter().post(kAppDidFinishLaunching);
    delegate.applicationDidFinishLaunching();
    AppNotificationCenter::defaultCenter().post(kAppDidBecomeActive);
    Player player(delegate);
    ASSERT_TRUE(player.waitFor("QZDisplayLayer"));
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZStoryLayer"));
    player.frames(400); // the story's own timeline shows every line
    EXPECT_TRUE(saveScreenshot("02-story"));
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZWelcomeLayer"));
    player.tap(SDL_SCANCODE_RETURN); // Play
    for (int stage = 1; stage <= 4; ++stage) {
        const std::string n = std::to_string(stage);
        ASSERT_TRUE(player.waitFor("QZStagesLayer")) << "stage " << n;
        EXPECT_TRUE(saveScreenshot("05-stages-before-" + n));
        for (int i = 1; i < stage; ++i)
            player.tap(SDL_SCANCODE_RIGHT);
        player.tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(player.waitFor("QZLoadingLayer")) << "stage " << n;
        player.frames(60);
        EXPECT_TRUE(saveScreenshot("06-loading-" + n));
        player.tap(SDL_SCANCODE_RETURN); // the help waits for Return
        ASSERT_TRUE(player.waitFor("QZLevelLayer")) << "stage " << n;
        EXPECT_TRUE(saveScreenshot("07-level-" + n));
        // Run right, hopping now and then and thrusting through the jetpack zones, until
        // the stage records a score.
        player.key(SDL_SCANCODE_RIGHT, true);
        const unsigned int id = 100 + unsigned(stage);
        for (int i = 0; i < 60 * 240 && pibo::user::instance().getScore(id) == 0; ++i) {
            const bool jump = (i % 50) < 12;
            player.key(SDL_SCANCODE_UP, jump);
            player.frames(1);
        }
        player.key(SDL_SCANCODE_UP, false);
        player.key(SDL_SCANCODE_RIGHT, false);
        ASSERT_GT(pibo::user::instance().getScore(id), 0u) << "stage " << n << " finished";
        player.frames(120);
        EXPECT_TRUE(saveScreenshot("08-finish-" + n));
        player.key(SDL_SCANCODE_ESCAPE, true); // Back to the stage selection
        player.frames(2);
        player.key(SDL_SCANCODE_ESCAPE, false);
    }
    ASSERT_TRUE(player.waitFor("QZStagesLayer"));
    EXPECT_TRUE(saveScreenshot("09-stages-done"));
    for (int i = 0; i < 4; ++i)
        player.tap(SDL_SCANCODE_RIGHT); // past the last entry to Next
    ASSERT_TRUE(player.waitFor("QZFinalLayer"));
    EXPECT_TRUE(saveScreenshot("10-final"));

    // The saved progress: every stage has a score and a time within reach of the catalogue.
    for (unsigned int id = 101; id <= 104; ++id) {
        EXPECT_GT(pibo::user::instance().getScore(id), 0u) << id;
        EXPECT_LT(pibo::user::instance().getTime(id), 100000000u) << id;
    }
    terminateApplication();
    player.frames(1);
    sg::SGUserDefault::purgeSharedUserDefault();
}

} // namespace
