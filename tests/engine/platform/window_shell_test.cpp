/*
 * Drives the shared window shell with made-up SDL events and checks what comes out at the other
 * end. Events pushed to SDL are taken in by pumpEvents; left-button touches and resizes act during
 * that call, while keys and other mouse events are queued until runFrame has called the frame
 * callback. The shell and the GL view outlive a single test, so the fixture opens a window before
 * each test and puts handlers, minimum size and interval back afterwards. The remaining tests
 * cover the GL context, the swap handler, frame pacing and the limits on window size.
 */
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/gl/SGGL.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "support/GLContext.h"

namespace {

using sg::SGWindowShell;

// Turns events into text lines in a log the test owns. The log is held by reference, so it must
// outlive the delegate; the frame callback can write to the same log, which makes the order of
// frame and events comparable.
class RecordingDelegate : public sg::SGWindowShellDelegate
{
public:
    explicit RecordingDelegate(std::vector<std::string>& log) : m_log(log) {}
    void keyDown(const SDL_KeyboardEvent& event) override
    {
        m_log.push_back("down " + std::to_string(event.keysym.sym));
    }
    void keyUp(const SDL_KeyboardEvent& event) override
    {
        m_log.push_back("up " + std::to_string(event.keysym.sym));
    }
    void otherEvent(const SDL_Event& event) override
    {
        m_log.push_back("other " + std::to_string(event.type));
    }

private:
    std::vector<std::string>& m_log;
};

// SDL_PushEvent copies the event, so a local one is enough. Only the key symbol and the pressed
// state are set; the rest stays zero.
void pushKey(Uint32 type, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

class WindowShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell = SGWindowShell::sharedWindowShell();
        ASSERT_TRUE(shell->openWindow("shell test", 320, 240, true));
        // Pumping moves the start-up events into the shell's queue and delivering empties that
        // queue. Without both, a test that counts queued events or compares a whole log would also
        // see these.
        shell->pumpEvents(); // the window's own start-up events
        shell->deliverQueuedEvents();
        // The shared view keeps the scale and policy an earlier test's resizes left it;
        // every test here starts from one point a pixel.
        sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
        view->setDesignResolutionSize(320, 240, sg::kResolutionUnKnown);
    }
    // Runs after the test's locals are gone, so the delegate and the handlers that captured them
    // are dropped before closeWindow can cause another call. The minimum size goes back to zero
    // because a leftover one would enlarge the next test's window.
    void TearDown() override
    {
        shell->setDelegate(nullptr);
        shell->setQuitHandler(nullptr);
        shell->setReshapeHandler(nullptr);
        shell->setMinimumSize(0, 0);
        shell->endMainLoop();
        shell->setFrameInterval(1.0 / 60.0);
        shell->closeWindow();
    }
    SGWindowShell* shell = nullptr;
};

TEST(WindowShellInterval, RoundsDownToWholeSixtieths)
{
    struct Case
    {
        double seconds;
        double expected;
    };
    const Case cases[] = {
        {1.0 / 60.0, 1.0 / 60.0}, {1.0 / 30.0, 2.0 / 60.0}, {0.25, 15.0 / 60.0}, {0.02, 1.0 / 60.0},
        {0.05, 3.0 / 60.0},       {0.001, 1.0 / 60.0},      {0.0, 1.0 / 60.0},
    };
    SGWindowShell* shell = SGWindowShell::sharedWindowShell();
    for (const Case& c : cases) {
        shell->setFrameInterval(c.seconds);
        EXPECT_DOUBLE_EQ(shell->getFrameInterval(), c.expected) << c.seconds;
    }
    // No fixture cleans up here, as the test needs no window, so the shared shell gets its usual
    // interval back by hand.
    shell->setFrameInterval(1.0 / 60.0);
}

TEST_F(WindowShellTest, OpensACompatibilityContextWithDepthAndStencil)
{
    ASSERT_TRUE(shell->hasGLView());
    GLint depth = 0, stencil = 0, profile = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 8);
    EXPECT_TRUE(glIsEnabled(GL_PROGRAM_POINT_SIZE)) << "programs set the point size";
    // The profile mask can be queried from GL 3.2 on; asking an older context would raise a GL
    // error and spoil the last check.
    if (epoxy_gl_version() >= 32) {
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        EXPECT_NE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 0);
    }
    // The drawing code's vertex-array calls work on this context.
    GLuint vao = 0;
    glGenVertexArraysAPPLE(1, &vao);
    glBindVertexArrayAPPLE(vao);
    // A generated name counts as a vertex array only once it has been bound, so this check has to
    // follow the bind.
    EXPECT_TRUE(glIsVertexArrayAPPLE(vao));
    glBindVertexArrayAPPLE(0);
    glDeleteVertexArraysAPPLE(1, &vao);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WindowShellTest, KeyEventsReachTheDelegateAfterTheFrame)
{
    std::vector<std::string> log;
    RecordingDelegate delegate(log);
    shell->setDelegate(&delegate);
    shell->startMainLoop([&log] { log.push_back("frame"); });

    pushKey(SDL_KEYDOWN, SDLK_f);
    pushKey(SDL_KEYUP, SDLK_f);
    shell->pumpEvents();
    EXPECT_TRUE(log.empty()) << "queued, not delivered while pumping";
    EXPECT_EQ(shell->queuedEventCount(), 2u);

    // The frame callback comes first, then the queued events in the order they arrived.
    shell->runFrame();
    const std::vector<std::string> expected = {"frame", "down " + std::to_string(SDLK_f),
                                               "up " + std::to_string(SDLK_f)};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(shell->queuedEventCount(), 0u);
}

TEST_F(WindowShellTest, QuitGoesToTheHandlerOrEndsTheMainLoop)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    // First round: a handler is set, so the quit event is passed to it and the loop keeps running.
    // The handler decides what happens next.
    int asked = 0;
    shell->setQuitHandler([&asked] { ++asked; });
    shell->startMainLoop([] {});
    SDL_PushEvent(&quit);
    shell->pumpEvents();
    shell->runFrame();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shell->isMainLoopRunning());

    // Second round: the same event with no handler ends the loop by itself.
    shell->setQuitHandler(nullptr);
    SDL_PushEvent(&quit);
    shell->pumpEvents();
    shell->runFrame();
    EXPECT_FALSE(shell->isMainLoopRunning());
}

// The handler runs once, after the frame is swapped (the shown frame holds what was drawn),
// and may arm the next one from inside.
TEST_F(WindowShellTest, ASwapHandlerRunsOnceAfterTheNextSwap)
{
    std::vector<std::array<std::uint8_t, 4>> seen;
    std::function<void()> record = [&] {
        // The front buffer holds the image on show, so this reads what the swap presented. The
        // read buffer is set back to GL_BACK, the default of a double-buffered context, for later
        // reads.
        glReadBuffer(GL_FRONT);
        seen.push_back(pibo::test::GLContext::readPixel(10, 10));
        glReadBuffer(GL_BACK);
    };
    // The first handler records and arms a second one, which records without arming another. A
    // handler set from inside must therefore survive the clearing of the one that is running.
    shell->setNextSwapHandler([&] {
        record();
        shell->setNextSwapHandler(record);
    });
    // Three swaps with green 1, 0 and 0.5 give two records, 255 and 0. The third swap finds no
    // handler; a third record would mean that a handler had stayed armed.
    for (float green : {1.0f, 0.0f, 0.5f}) {
        glClearColor(0, green, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        shell->swapBuffers();
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0][1], 255);
    EXPECT_EQ(seen[1][1], 0);
}

TEST_F(WindowShellTest, RunTicksAtTheIntervalUntilTheLoopEnds)
{
    using Clock = std::chrono::steady_clock;
    struct Case
    {
        double interval;
        int ticks;
    };
    for (const Case c : {Case{1.0 / 60.0, 12}, Case{0.05, 4}, Case{0.25, 2}}) {
        SCOPED_TRACE(c.interval);
        shell->setFrameInterval(c.interval);
        std::vector<Clock::time_point> times;
        shell->startMainLoop([&] {
            times.push_back(Clock::now());
            // Ending the loop from inside the last tick makes run() return with exactly the wanted
            // number of times recorded.
            if (static_cast<int>(times.size()) == c.ticks) {
                shell->endMainLoop();
            }
        });
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(shell->run(), 0);
        ASSERT_EQ(static_cast<int>(times.size()), c.ticks);
        const double first = std::chrono::duration<double>(times.front() - start).count();
        const double elapsed = std::chrono::duration<double>(times.back() - start).count();
        // Read back from the shell, since the bounds below must use the rounded interval that the
        // loop really runs at.
        const double period = shell->getFrameInterval();
        // The first frame does not wait for the timer: with a long period a wait would show.
        if (period >= 0.25) {
            EXPECT_LT(first, period / 2);
        }
        // After it the timer never fires early; late only by scheduling noise (generous for
        // busy CI).
        EXPECT_GE(elapsed, (c.ticks - 1) * period - 0.002);
        EXPECT_LT(elapsed, (c.ticks - 1) * period + 1.0);
    }
}

} // namespace

namespace {

class TouchRecorder : public sg::SGObject, public sg::SGTargetedTouchDelegate
{
public:
    bool sgTouchBegan(sg::SGTouch* touch, sg::SGEvent*) override
    {
        record("began", touch);
        return true;
    }
    void sgTouchMoved(sg::SGTouch* touch, sg::SGEvent*) override { record("moved", touch); }
    void sgTouchEnded(sg::SGTouch* touch, sg::SGEvent*) override { record("ended", touch); }
    std::vector<std::string> log;

private:
    // The %g format drops trailing zeros, so a position of 50.0 is logged as "50" and the expected
    // strings can be written plainly. The position is taken in view coordinates, after the zoom
    // has been applied.
    void record(const char* phase, sg::SGTouch* touch)
    {
        char text[64];
        snprintf(text, sizeof(text), "%s %d@%g,%g", phase, touch->getID(),
                 touch->getLocationInView().x, touch->getLocationInView().y);
        log.push_back(text);
    }
};

// A motion event carries a mask of the buttons held, while a press or release names a single
// button. For motion, the button argument therefore means the one held down, with 0 for none.
void pushMouse(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = button == SDL_BUTTON_LEFT ? SDL_BUTTON_LMASK : 0;
    } else {
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

TEST_F(WindowShellTest, LeftButtonEventsReachTouchReceiversAtOnce)
{
    std::vector<std::string> log;
    RecordingDelegate delegate(log);
    shell->setDelegate(&delegate);
    sg::SGTouchDispatcher* dispatcher = new sg::SGTouchDispatcher();
    dispatcher->init();
    TouchRecorder* recorder = new TouchRecorder();
    dispatcher->addTargetedDelegate(recorder, 0, true);
    sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
    view->setTouchDelegate(dispatcher);
    ASSERT_TRUE(view->getFrameSize().equals(sg::SGSize(320, 240)));

    struct Case
    {
        float zoom;
        std::vector<std::string> expected;
    };
    // Positions are window positions divided by the zoom: at zoom 2 the press at 100,50 arrives as
    // 50,25 and the release at 120,70 as 60,35. The touch keeps ID 0 throughout.
    const Case cases[] = {
        {1.0f, {"began 0@100,50", "moved 0@110,60", "ended 0@120,70"}},
        {2.0f, {"began 0@50,25", "moved 0@55,30", "ended 0@60,35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        recorder->log.clear();
        log.clear();
        shell->setFrameZoomFactor(c.zoom);
        pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
        pushMouse(SDL_MOUSEMOTION, SDL_BUTTON_LEFT, 110, 60);
        // A right press in the middle of the left drag must neither end the touch nor start a
        // second one.
        pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 115, 65);
        pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 70);
        pushMouse(SDL_MOUSEMOTION, 0, 130, 80); // no button: not a touch
        shell->pumpEvents();
        EXPECT_EQ(recorder->log, c.expected);
        EXPECT_TRUE(log.empty()) << "the other mouse events wait for the frame";
        shell->runFrame();
        // Just the right press and the motion without a button reach the delegate. The left-button
        // events were used up as touches and are not reported twice.
        EXPECT_EQ(log, (std::vector<std::string>{"other " + std::to_string(SDL_MOUSEBUTTONDOWN),
                                                 "other " + std::to_string(SDL_MOUSEMOTION)}));
    }
    shell->setFrameZoomFactor(1.0f);
    // The view lets go of the dispatcher before the test gives up its own reference, so it is not
    // left pointing at a released object.
    view->setTouchDelegate(nullptr);
    dispatcher->release();
    recorder->release();
}

} // namespace

namespace {

TEST_F(WindowShellTest, AResizedWindowKeepsTheDesignResolutionAndDrawsAtOnce)
{
    sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
    view->setDesignResolutionSize(160, 120, sg::kResolutionShowAll);
    int draws = 0;
    shell->setReshapeHandler([&draws] { ++draws; });

    SDL_SetWindowSize(shell->getWindow(), 640, 360);
    shell->pumpEvents();
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(view->getFrameSize().equals(sg::SGSize(640, 360)));
    EXPECT_TRUE(view->getDesignResolutionSize().equals(sg::SGSize(160, 120)));
    EXPECT_EQ(view->getResolutionPolicy(), sg::kResolutionShowAll);
    EXPECT_FLOAT_EQ(view->getScaleX(), 3.0f); // min(640 / 160, 360 / 120)
    // At scale 3 the 160 points of width cover 480 of 640 pixels, and the remaining 160 are split
    // into bars of 80 on both sides. The height fits exactly: 120 * 3 = 360.
    EXPECT_FLOAT_EQ(view->getViewPortRect().origin.x, 80.0f);

    shell->toggleFullScreen();
    EXPECT_TRUE(shell->isFullScreen());
    shell->toggleFullScreen();
    EXPECT_FALSE(shell->isFullScreen());
}

// A minimum size holds every way the window can be made smaller: asked of SDL, applied
// to a window already below it, and a resize that comes in smaller anyway (a window
// manager that ignores the hint) is taken back to it, the view laid out at the minimum.
TEST_F(WindowShellTest, AWindowIsHeldAtItsMinimumSize)
{
    sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
    SDL_Window* window = shell->getWindow();
    int w = 0, h = 0;
    shell->setMinimumSize(400, 300); // the window is 320 x 240
    SDL_GetWindowMinimumSize(window, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    // The window has already been told to grow; pumping takes in the resize so that the view
    // follows.
    shell->pumpEvents();
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_TRUE(view->getFrameSize().equals(sg::SGSize(400, 300)));

    struct Shape
    {
        int width, height, heldWidth, heldHeight;
    };
    // Each side is held on its own: 333 x 777 becomes 400 x 777, leaving the height alone, and 900
    // x 200 becomes 900 x 300. The last shape is above both limits and stays as it is.
    const Shape shapes[] = {{333, 777, 400, 777}, {900, 200, 900, 300}, {100, 100, 400, 300},
                            {500, 400, 500, 400}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        SDL_SetWindowSize(window, s.width, s.height);
        shell->pumpEvents();
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, s.heldWidth);
        EXPECT_EQ(h, s.heldHeight);
        EXPECT_TRUE(view->getFrameSize().equals(sg::SGSize(float(s.heldWidth), float(s.heldHeight))));

        // The same size forced past SDL's own limit, as a window manager may.
        SDL_SetWindowMinimumSize(window, 1, 1);
        // Moves the window away from the size just reached. Otherwise asking for 500 x 400 again
        // would change nothing and bring no resize event.
        SDL_SetWindowSize(window, 640, 480);
        shell->pumpEvents();
        SDL_SetWindowSize(window, s.width, s.height);
        shell->pumpEvents();
        // The first pump meets the forced size and corrects it; the second takes in the resize
        // which that correction causes.
        shell->pumpEvents();
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, s.heldWidth) << "forced";
        EXPECT_EQ(h, s.heldHeight) << "forced";
        EXPECT_TRUE(view->getFrameSize().equals(sg::SGSize(float(s.heldWidth), float(s.heldHeight))))
            << "forced";
        // Puts back the SDL limit that was lowered to 1 x 1, so the next shape starts with both
        // limits in force.
        shell->setMinimumSize(400, 300);
    }

    // Without a minimum the window goes as small as asked, and a new window opens at the
    // minimum at least.
    shell->setMinimumSize(0, 0);
    SDL_SetWindowSize(window, 200, 150);
    shell->pumpEvents();
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 150);
    // With no window open, the new minimum can take effect only through openWindow. The old window
    // pointer is dead from here on, hence the fresh getWindow below.
    shell->closeWindow();
    shell->setMinimumSize(400, 300);
    ASSERT_TRUE(shell->openWindow("shell test", 320, 240, true));
    SDL_GetWindowSize(shell->getWindow(), &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    shell->setMinimumSize(0, 0);
}

// A window manager may hold the window at its minimum size hint but frame it at the smaller
// size it was asked for, cutting the window off: a window that lands at its minimum on a side
// asks for its own size again, and the frame takes it. Above the minimum nothing is asked.
TEST_F(WindowShellTest, AWindowHeldAtItsMinimumAsksTheWindowManagerForItsSizeAgain)
{
    SDL_Window* window = shell->getWindow();
    shell->setMinimumSize(400, 300);
    shell->pumpEvents();
    int frameWidth = 0, frameHeight = 0, asked = 0;
    SDL_GetWindowSize(window, &frameWidth, &frameHeight);
    // Plays the window manager: the frame takes whatever size is asked for, while the window
    // itself stops at 400 x 300. Asking for 333 x 777 leaves a 400-wide window in a 333-wide
    // frame.
    auto ask = [&](int width, int height) {
        frameWidth = width;
        frameHeight = height;
        SDL_SetWindowSize(window, std::max(width, 400), std::max(height, 300));
    };
    // Stands in for the shell's way of asking for a size and feeds the request back into the
    // pretend window manager, so a correct request makes frame and window agree.
    shell->setSizeRequest([&](SDL_Window* w, int width, int height) {
        EXPECT_EQ(w, window);
        ++asked;
        ask(width, height);
    });
    struct Shape
    {
        int width, height, heldWidth, heldHeight, requests;
    };
    // A side exactly at its minimum counts as held, so 400 x 500 brings one request although its
    // frame already fits. 500 x 350 is above both limits and brings none.
    const Shape shapes[] = {{333, 777, 400, 777, 1}, {900, 200, 900, 300, 1},
                            {100, 100, 400, 300, 1}, {500, 350, 500, 350, 0},
                            {400, 500, 400, 500, 1}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        asked = 0;
        ask(s.width, s.height); // as the person asked the window manager
        // Several rounds give the request time to come back as an event. The count must still be
        // one, so an answered request must not set off another.
        for (int i = 0; i < 3; ++i)
            shell->pumpEvents();
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, s.heldWidth);
        EXPECT_EQ(h, s.heldHeight);
        EXPECT_EQ(frameWidth, s.heldWidth) << "the frame cuts the window off";
        EXPECT_EQ(frameHeight, s.heldHeight) << "the frame cuts the window off";
        EXPECT_EQ(asked, s.requests);
        EXPECT_TRUE(sg::SGEGLView::sharedOpenGLView()->getFrameSize().equals(
            sg::SGSize(float(s.heldWidth), float(s.heldHeight))));
        // A size above both limits separates the shapes, so the next one is a real change.
        ask(640, 480);
        shell->pumpEvents();
    }
    // The fixture does not reset this hook, and the lambda refers to locals of this test, so it is
    // cleared here.
    shell->setSizeRequest(nullptr);
}

} // namespace
