#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/SGWindowShell.h"
#include "engine/rendering/SGGL.h"

namespace {

using sg::SGWindowShell;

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
        shell->pumpEvents(); // the window's own start-up events
        shell->deliverQueuedEvents();
    }
    void TearDown() override
    {
        shell->setDelegate(nullptr);
        shell->setQuitHandler(nullptr);
        shell->setReshapeHandler(nullptr);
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
    if (epoxy_gl_version() >= 32) {
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        EXPECT_NE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 0);
    }
    // The drawing code's vertex-array calls work on this context.
    GLuint vao = 0;
    glGenVertexArraysAPPLE(1, &vao);
    glBindVertexArrayAPPLE(vao);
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

    int asked = 0;
    shell->setQuitHandler([&asked] { ++asked; });
    shell->startMainLoop([] {});
    SDL_PushEvent(&quit);
    shell->pumpEvents();
    shell->runFrame();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shell->isMainLoopRunning());

    shell->setQuitHandler(nullptr);
    SDL_PushEvent(&quit);
    shell->pumpEvents();
    shell->runFrame();
    EXPECT_FALSE(shell->isMainLoopRunning());
}

TEST_F(WindowShellTest, RunTicksAtTheIntervalUntilTheLoopEnds)
{
    using Clock = std::chrono::steady_clock;
    struct Case
    {
        double interval;
        int ticks;
    };
    for (const Case c : {Case{1.0 / 60.0, 12}, Case{0.05, 4}}) {
        SCOPED_TRACE(c.interval);
        shell->setFrameInterval(c.interval);
        std::vector<Clock::time_point> times;
        shell->startMainLoop([&] {
            times.push_back(Clock::now());
            if (static_cast<int>(times.size()) == c.ticks) {
                shell->endMainLoop();
            }
        });
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(shell->run(), 0);
        ASSERT_EQ(static_cast<int>(times.size()), c.ticks);
        const double elapsed = std::chrono::duration<double>(times.back() - start).count();
        const double period = shell->getFrameInterval();
        // The timer never fires early; late only by scheduling noise.
        EXPECT_GE(elapsed, c.ticks * period - 0.002);
        EXPECT_LT(elapsed, c.ticks * period + 0.25);
    }
}

} // namespace
