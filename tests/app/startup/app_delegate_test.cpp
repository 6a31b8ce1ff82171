/*
 * Drives an application delegate with key codes, SDL key events and window sizes, and checks what
 * arrives at the pad notifier, the keypad dispatcher and the SDL window. A key event is first
 * turned into a key code; sgKeyDown and sgKeyUp then turn a change of that key's state into a pad
 * message or a full-screen toggle. Escape leaves this path and sends the back message. The
 * notifier, the director and the user defaults are shared by the process, so whatever a test adds
 * to them has to be taken out again.
 */
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/startup/AppDelegate.h"
#include "engine/files/SGUserDefault.h"
#include "engine/layers/SGLayer.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGKeypadDispatcher.h"
#include "game/commons/pad.h"
#include "support/platform_test_support.h"

namespace {

using namespace pibo::commons::notification;

// The notifier is given the bare address of this object, so the destructor must erase it, and a
// copy would not be registered.
struct PadLog : pad::observer
{
    PadLog() { pad::notifier::instance().insert(this); }
    ~PadLog() override { pad::notifier::instance().erase(this); }
    void handle(pad::button b, bool pressed) override { heard.push_back({b, pressed}); }
    std::vector<std::pair<unsigned int, bool>> heard;
};

struct BackCounter : sg::SGLayer
{
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

// A delegate over its own resource folder and store, with no launch.
class AppDelegateTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the temporary home is already in place when
    // the old store is dropped and a new one can be opened.
    AppDelegateTest()
    {
        sg::SGUserDefault::purgeSharedUserDefault();
        pibo::application::environment where;
        where.deviceModel = [] { return std::string(); };
        where.resourceRoot = root.path() + "/";
        delegate = std::make_unique<AppDelegate>(where);
    }
    ~AppDelegateTest() override
    {
        // The delegate goes first, while its resource folder and store still exist. The folders
        // are members and are removed after this body.
        delegate.reset();
        sg::SGUserDefault::purgeSharedUserDefault();
    }
    testsupport::TempHome home;
    testsupport::TempFolder root;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, KeysReachThePadOnlyWhenTheirStateChanges)
{
    ASSERT_NE(delegate->appWindow(), nullptr);
    // A step is handled when a known key changes state, even if the pad hears nothing, as with the
    // release of return.
    struct Step
    {
        unsigned short key;
        bool down;
        bool handled;
        std::vector<std::pair<unsigned int, bool>> pad;
    };
    const Step steps[] = {
        {123, true, true, {{0, true}}},  // left pressed
        {123, true, false, {}},          // auto-repeat ignored
        {123, false, true, {{0, false}}},
        {124, false, false, {}},         // a release never seen pressed
        {124, true, true, {{1, true}}},
        {124, false, true, {{1, false}}},
        {49, true, true, {{2, true}}},   // space both ways
        {49, false, true, {{2, false}}},
        {125, true, true, {{6, true}}},
        {126, true, true, {{5, true}}},
        {36, true, true, {{4, true}}},   // return: presses only
        {36, false, true, {}},
        {36, true, true, {{4, true}}},
        {15, true, true, {{7, true}}},   // R: presses only
        {15, false, true, {}},
        {0x8004, true, false, {}},       // keys outside the table
        {0x8004, false, false, {}},
    };
    PadLog log;
    // One delegate takes all the steps, so the key states carry over and the order of the rows
    // matters. The second 123 is ignored because the first one left that key down.
    for (const Step& s : steps) {
        log.heard.clear();
        const bool handled = s.down ? delegate->sgKeyDown(s.key) : delegate->sgKeyUp(s.key);
        EXPECT_EQ(handled, s.handled) << s.key << (s.down ? " down" : " up");
        EXPECT_EQ(log.heard, s.pad) << s.key << (s.down ? " down" : " up");
    }
}

TEST_F(AppDelegateTest, ShellKeysMapToTheGamesKeyCodes)
{
    const std::pair<SDL_Scancode, unsigned short> table[] = {
        {SDL_SCANCODE_F, 3},      {SDL_SCANCODE_R, 15},     {SDL_SCANCODE_RETURN, 36},
        {SDL_SCANCODE_SPACE, 49}, {SDL_SCANCODE_ESCAPE, 53}, {SDL_SCANCODE_LEFT, 123},
        {SDL_SCANCODE_RIGHT, 124}, {SDL_SCANCODE_DOWN, 125}, {SDL_SCANCODE_UP, 126},
    };
    for (const auto& entry : table) {
        EXPECT_EQ(AppDelegate::keyCodeOf(entry.first), entry.second) << entry.first;
    }
    EXPECT_NE(AppDelegate::keyCodeOf(SDL_SCANCODE_A), AppDelegate::keyCodeOf(SDL_SCANCODE_B));
    // Keys without a game code get distinct codes from 0x8000 up, which cannot meet the listed
    // ones, the highest being 126. The code 0x8004 in the key steps lies in this range.
    EXPECT_GE(AppDelegate::keyCodeOf(SDL_SCANCODE_A), 0x8000);
}

SDL_KeyboardEvent key(SDL_Scancode scancode, bool down, bool repeat)
{
    // The event is zeroed and only the scancode identifies the key, so code reading keysym.sym
    // would find 0.
    SDL_KeyboardEvent event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.repeat = repeat ? 1 : 0;
    event.keysym.scancode = scancode;
    return event;
}

TEST_F(AppDelegateTest, EveryEscapeKeyDownSendsTheBackMessage)
{
    BackCounter* screen = new BackCounter();
    sg::SGDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(screen);
    PadLog log;
    // One press and two repeats give three back messages, and the release adds none. Escape
    // therefore skips the state check that drops repeats for space below.
    delegate->keyDown(key(SDL_SCANCODE_ESCAPE, true, false));
    delegate->keyDown(key(SDL_SCANCODE_ESCAPE, true, true));
    delegate->keyDown(key(SDL_SCANCODE_ESCAPE, true, true));
    delegate->keyUp(key(SDL_SCANCODE_ESCAPE, false, false));
    EXPECT_EQ(screen->backs, 3);
    EXPECT_TRUE(log.heard.empty());
    // Other keys go through the key states: repeats are ignored.
    delegate->keyDown(key(SDL_SCANCODE_SPACE, true, false));
    delegate->keyDown(key(SDL_SCANCODE_SPACE, true, true));
    delegate->keyUp(key(SDL_SCANCODE_SPACE, false, false));
    EXPECT_EQ(log.heard, (std::vector<std::pair<unsigned int, bool>>{{2, true}, {2, false}}));
    // The dispatcher belongs to the shared director and outlives the test, so the layer is taken
    // out before its reference is given up.
    sg::SGDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(screen);
    screen->release();
}

TEST_F(AppDelegateTest, FTogglesFullScreenOnPressOnly)
{
    AppWindow* window = delegate->appWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_DOUBLE_EQ(window->getFrameZoomFactor(), 0.5);
    EXPECT_STREQ(SDL_GetWindowTitle(sg::SGWindowShell::sharedWindowShell()->getWindow()), "Quenza");
    // The window may start in either mode, so the checks compare with this value. The second full
    // press at the end brings the starting mode back.
    const bool before = window->isFullscreen();
    EXPECT_TRUE(delegate->sgKeyDown(3));
    EXPECT_NE(window->isFullscreen(), before);
    EXPECT_FALSE(delegate->sgKeyDown(3)); // held: no second toggle
    EXPECT_TRUE(delegate->sgKeyUp(3));    // release: nothing
    EXPECT_NE(window->isFullscreen(), before);
    EXPECT_TRUE(delegate->sgKeyDown(3));
    EXPECT_EQ(window->isFullscreen(), before);
}

// The game window is never smaller than 600 x 400, where the screens' smallest text is
// still readable: it asks the window manager for it, and a smaller size is held at it on
// either side.
TEST_F(AppDelegateTest, TheWindowIsHeldAtItsMinimumSize)
{
    ASSERT_NE(delegate->appWindow(), nullptr);
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    SDL_Window* window = shell->getWindow();
    ASSERT_NE(window, nullptr);
    // The sizes below are meant for a window, and one in full screen would not simply take them.
    if (delegate->appWindow()->isFullscreen())
        delegate->appWindow()->toggleFullscreen();
    int w = 0, h = 0;
    SDL_GetWindowMinimumSize(window, &w, &h);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 400);
    // Each row holds the size asked for and the size expected. The sides are held separately and
    // the shape is not kept: 333 x 777 becomes 600 x 777.
    const int shapes[][4] = {{333, 777, 600, 777}, {1200, 300, 1200, 400}, {200, 100, 600, 400}};
    for (const auto& s : shapes) {
        SDL_SetWindowSize(window, s[0], s[1]);
        // The window system may answer a resize through events, so they are pumped before the size
        // is read.
        shell->pumpEvents();
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, s[2]) << s[0] << "x" << s[1];
        EXPECT_EQ(h, s[3]) << s[0] << "x" << s[1];
    }
    shell->deliverQueuedEvents();
}

} // namespace
