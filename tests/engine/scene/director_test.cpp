/*
 * Steps the shared director frame by frame on a clock the tests move by hand, and checks the order
 * of scene callbacks, the frame timing, the calls made on the GL view and what a purge leaves
 * behind. A test queues scenes, runs frames and compares the log that scenes and nodes write into,
 * so one comparison covers a whole sequence. Scene changes take effect in the next mainLoop(), not
 * in the call that asks for them. A purge likewise takes end() and one more mainLoop(); a test
 * that finishes with the director purged sets m_purged, so that TearDown leaves it alone.
 */
#include <cmath>

#include "engine/base/SGArray.h"
#include "engine/base/SGString.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/platform/SGApplication.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "engine/scene/scene_test_support.h"
#include "engine/sprites/SGAnimation.h"
#include "engine/sprites/SGAnimationCache.h"
#include "engine/textures/SGTexture2D.h"
#include "support/assert_test_support.h"
#include "support/backend_test_support.h"

using namespace sg;
using namespace scenetest;

namespace {

// What a fake GL view saw of the director.
struct ViewCalls
{
    Log log;
    EGLTouchDelegate* touchDelegate = nullptr;
    // Kept outside the view because end() deletes the view, and the test reads the flag
    // afterwards.
    bool ended = false;
};

// Records the frame-timer intervals the director asks for.
class RecordingApplication : public SGApplication
{
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void setAnimationInterval(double interval) override { intervals.push_back(interval); }

    // In the order asked for, so a pause and resume at 60 frames a second shows as 1/60, 0.25,
    // 1/60.
    std::vector<double> intervals;
};

// Must be created with new, because end() deletes it. Its visible area, 400 x 300 at (40, 10),
// differs from the 480 x 320 window so that a test can tell which of the two the director used.
class FakeView : public pibo::test::FakeBackend
{
public:
    // The calls object must outlive the view. A test that keeps it on its stack therefore has to
    // purge the director in its own body, as TearDown runs after the locals are gone.
    explicit FakeView(ViewCalls* calls) : m_calls(calls) {}

    SGSize getVisibleSize() override { return SGSize(400, 300); }
    SGPoint getVisibleOrigin() override { return SGPoint(40, 10); }
    void setViewPortInPoints(float x, float y, float w, float h) override
    {
        // Cut to whole numbers so that the log entries compare as plain text.
        m_calls->log.push_back("viewport " + std::to_string(int(x)) + " " + std::to_string(int(y)) +
                               " " + std::to_string(int(w)) + " " + std::to_string(int(h)));
    }
    void setTouchDelegate(EGLTouchDelegate* delegate) override
    {
        m_calls->touchDelegate = delegate;
    }
    void swapBuffers() override { m_calls->log.push_back("swap"); }
    void end() override
    {
        // Set before the delete, since m_calls is a member and cannot be read after it.
        m_calls->ended = true;
        delete this;
    }
    void setAlphaBlending(bool on) override
    {
        m_calls->log.push_back(on ? "blend on" : "blend off");
    }
    void setDepthTest(bool on) override { m_calls->log.push_back(on ? "depth on" : "depth off"); }
    void setClearColor(float, float, float, float) override { m_calls->log.push_back("colour"); }
    void clearBuffers() override { m_calls->log.push_back("clear"); }

private:
    ViewCalls* m_calls;
};

// Drives a fresh director with a clock the test moves; the director is purged at the end so
// that the next test starts from nothing.
class DirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        director = SGDirector::sharedDirector();
        // The clock reads m_now at each call, so advance() takes effect without installing it
        // again.
        director->setClock([this](struct timeval* tv) { *tv = m_now; });
    }
    void TearDown() override
    {
        // end() asks for the purge and the mainLoop() after it carries it out. After an earlier
        // purge the pointer may be dangling, so it is not touched.
        if (!m_purged) {
            director->end();
            director->mainLoop();
        }
        // The matrix stacks are global state that outlives the director. Both are reset, and
        // modelview is left as the current mode for the next test.
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxGLLoadIdentity();
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
    }

    void advance(double seconds)
    {
        // Summing in whole microseconds makes the carry into tv_sec simple: 1000 s plus 0.016
        // gives 1000016000, which splits into 1000 and 16000. A negative step works too as long as
        // the sum stays positive.
        long long usec = m_now.tv_sec * 1000000LL + m_now.tv_usec + std::llround(seconds * 1e6);
        m_now.tv_sec = usec / 1000000;
        m_now.tv_usec = usec % 1000000;
    }
    // The clock moves before the loop runs, so this frame's delta is the step passed in.
    void frame(double seconds = 1.0 / 60)
    {
        advance(seconds);
        director->mainLoop();
    }

    // Returns an autoreleased scene: hand it to the director before the next frame drains the
    // pool. A null log suits tests that do not look at callbacks.
    RecScene* makeScene(Log* log, const char* name, bool* destroyed = nullptr)
    {
        RecScene* scene = new RecScene(log, name, destroyed);
        scene->init();
        scene->autorelease();
        return scene;
    }

    // Scenes still record while the purge at the end runs.
    Log log;
    SGDirector* director = nullptr;
    bool m_purged = false;
    // Starts well above zero so that a test can move the clock backwards.
    struct timeval m_now = {1000, 0};
};

} // namespace

// runWithScene() merely queues the scene. The first loop updates the scheduler, then switches
// scenes, then draws, which puts the ticker's line ahead of scene.enter.
TEST_F(DirectorTest, FirstFrameEntersAfterTheSchedulerAndDrawsTheScene)
{
    RecNode* ticker = new RecNode(&log, "ticker");
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    director->runWithScene(makeScene(&log, "scene"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director->getRunningScene(), nullptr);

    frame();
    EXPECT_EQ(log, (Log{"ticker.update", "scene.enter", "scene.enterDone", "scene.draw"}));
    EXPECT_EQ(director->getTotalFrames(), 1u);

    // The ticker belongs to the test through new; it is taken off the scheduler before that
    // reference goes, so no later frame updates it.
    director->getScheduler()->unscheduleUpdateForTarget(ticker);
    ticker->release();
}

// A push keeps the old scene on the stack, so "a" logs no cleanup and can enter again. The popped
// scene has no way back, so it is cleaned up on its way out.
TEST_F(DirectorTest, PushedOverSceneExitsWithoutCleanupAndEntersAgainOnPop)
{
    bool pushedDestroyed = false;
    director->runWithScene(makeScene(&log, "a"));
    frame();

    log.clear();
    director->pushScene(makeScene(&log, "b", &pushedDestroyed));
    frame();
    EXPECT_EQ(log, (Log{"a.exitStart", "a.exit", "b.enter", "b.enterDone", "b.draw"}));

    log.clear();
    director->popScene();
    frame();
    EXPECT_EQ(log, (Log{"b.exitStart", "b.exit", "b.cleanup", "a.enter", "a.enterDone", "a.draw"}));
    // By the end of the frame nothing holds "b" any longer: the stack and the running slot have
    // both let it go.
    EXPECT_TRUE(pushedDestroyed);
}

TEST_F(DirectorTest, OnlyTheLastReplacementOfAFrameEnters)
{
    bool firstDestroyed = false;
    director->runWithScene(makeScene(&log, "a"));
    frame();

    log.clear();
    // Both calls fall between two frames and change just the top of the stack. "b" is overwritten
    // before a switch happens, so it leaves no line in the log, not even a cleanup.
    director->replaceScene(makeScene(&log, "b", &firstDestroyed));
    director->replaceScene(makeScene(&log, "c"));
    // Unlike a push, a replacement marks the outgoing scene for cleanup, which is where a.cleanup
    // comes from.
    EXPECT_TRUE(director->isSendCleanupToScene());
    frame();
    EXPECT_EQ(log, (Log{"a.exitStart", "a.exit", "a.cleanup", "c.enter", "c.enterDone", "c.draw"}));
    EXPECT_TRUE(firstDestroyed);
}

TEST_F(DirectorTest, PopToRootCleansUpEverySceneAbove)
{
    director->runWithScene(makeScene(&log, "root"));
    director->pushScene(makeScene(&log, "middle"));
    frame();
    director->pushScene(makeScene(&log, "top"));
    frame();

    log.clear();
    director->popToRootScene();
    // The scenes above the root are taken off inside the call, without waiting for a frame.
    // "middle" was not running, so it is cleaned up without an exit.
    EXPECT_EQ(log, (Log{"top.exitStart", "top.exit", "top.cleanup", "middle.cleanup"}));
    log.clear();
    frame();
    EXPECT_EQ(log, (Log{"top.exitStart", "top.exit", "root.enter", "root.enterDone", "root.draw"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector)
{
    bool sceneDestroyed = false;
    director->runWithScene(makeScene(&log, "only", &sceneDestroyed));
    frame();

    log.clear();
    // With nothing left to show, popping ends the director, and the next loop purges it instead of
    // switching scenes.
    director->popScene();
    frame();
    // Purged instead of drawn.
    EXPECT_EQ(log, (Log{"only.exitStart", "only.exit", "only.cleanup"}));
    EXPECT_TRUE(sceneDestroyed);
    m_purged = true;
}

TEST_F(DirectorTest, RetainedDirectorSurvivesItsPurge)
{
    // This extra reference carries the object through the purge. The purged director is then still
    // the shared one, with no scene but with its dispatchers in place, ready for another run.
    director->retain();
    director->runWithScene(makeScene(nullptr, "scene"));
    frame();
    director->end();
    frame();
    EXPECT_EQ(SGDirector::sharedDirector(), director);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_NE(director->getTouchDispatcher(), nullptr);
    EXPECT_NE(director->getKeypadDispatcher(), nullptr);
    director->release();
    m_purged = true;
}

// The cases share one clock and one director, so their order matters. A backward step reads as 0
// yet becomes the new base: the clock goes from 1010.016 to 1009.016, and the following 0.25 is
// measured from there.
TEST_F(DirectorTest, DeltaTimeFollowsTheClock)
{
    director->runWithScene(makeScene(nullptr, "scene"));
    const struct
    {
        const char* name;
        double advance;
        bool forceZero;
        float want;
    } cases[] = {
        {"one frame", 0.016, false, 0.016f},
        {"a long stall is not clamped", 10.0, false, 10.0f},
        {"clock going backwards", -1.0, false, 0.0f},
        {"after going backwards", 0.25, false, 0.25f},
        {"forced zero", 0.5, true, 0.0f},
        {"after the forced zero", 0.5, false, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A forced zero still moves the base, so the case after it gets 0.5 and not 1.0.
        director->setNextDeltaTimeZero(c.forceZero);
        frame(c.advance);
        EXPECT_NEAR(director->getDeltaTime(), c.want, 1e-6);
    }
}

TEST_F(DirectorTest, FrameRateComesFromTheConfiguration)
{
    // Settings are read when a director is created, so the one from SetUp has to go first. The
    // keys are set after its purge because a purge empties the configuration.
    director->end();
    director->mainLoop();
    SGConfiguration::sharedConfiguration()->setObject("sg.fps", SGString::create("30"));
    SGConfiguration::sharedConfiguration()->setObject("sg.gl.projection", SGString::create("2d"));
    SGConfiguration::sharedConfiguration()->setObject("sg.texture.pixel_format_for_png",
                                                      SGString::create("rgba4444"));
    director = SGDirector::sharedDirector();
    // The clock installed in SetUp went with the old director, so the new one needs it again.
    director->setClock([this](struct timeval* tv) { *tv = m_now; });
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(director->getProjection(), kSGDirectorProjection2D);
    EXPECT_EQ(SGTexture2D::defaultAlphaPixelFormat(), kSGTexture2DPixelFormat_RGBA4444);

    director->runWithScene(makeScene(nullptr, "scene"));
    // Pausing drops to four frames a second; resuming must bring back the configured 1/30, not the
    // default 1/60.
    director->pause();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
}

TEST_F(DirectorTest, PauseStopsTheSchedulerButKeepsDrawing)
{
    // Existing is enough for it to receive the director's interval requests. It is declared first
    // so that it is there before the scene starts.
    RecordingApplication application;
    RecNode* ticker = new RecNode(&log, "ticker");
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    director->runWithScene(makeScene(&log, "scene"));
    frame();

    log.clear();
    director->pause();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    // The scheduler is skipped while paused, so the ticker logs nothing although the scene is
    // drawn.
    frame(0.25);
    EXPECT_EQ(log, (Log{"scene.draw"}));

    // The first delta after resuming is measured from the resume.
    advance(3.0);
    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    log.clear();
    // The delta has to be 0.1; a value of 3.1 would mean that the wait before resume() had been
    // counted.
    frame(0.1);
    EXPECT_NEAR(director->getDeltaTime(), 0.1f, 1e-6);
    EXPECT_EQ(log, (Log{"ticker.update", "scene.draw"}));
    EXPECT_EQ(application.intervals, (std::vector<double>{1.0 / 60, 0.25, 1.0 / 60}));

    director->getScheduler()->unscheduleUpdateForTarget(ticker);
    ticker->release();
}

TEST_F(DirectorTest, MainLoopDrainsTheFramePoolUnlessStopped)
{
    bool destroyed = false;
    director->runWithScene(makeScene(nullptr, "scene"));
    frame();

    // While stopped, a loop neither counts a frame nor drains the pool, so an autoreleased object
    // lives on until the first loop after startAnimation().
    director->stopAnimation();
    RecNode* temporary = new RecNode(nullptr, "temporary", &destroyed);
    // Gives the test's sole reference to the pool, so draining the pool destroys the node.
    temporary->autorelease();
    frame();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(director->getTotalFrames(), 1u);

    director->startAnimation();
    frame();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(director->getTotalFrames(), 2u);
}

// The fixture installs no view, and these getters must answer with zero values in that case.
TEST_F(DirectorTest, WithoutAViewTheVisibleAreaIsEmpty)
{
    EXPECT_TRUE(director->getVisibleSize().equals(SGSizeZero));
    EXPECT_TRUE(director->getVisibleOrigin().equals(SGPointZero));
    EXPECT_TRUE(director->getWinSize().equals(SGSizeZero));
}

TEST_F(DirectorTest, ViewSetsTheWindowSizeGLDefaultsAndFrameCalls)
{
    ViewCalls calls;
    // The size, the blending and depth defaults, the viewport and the clear colour are applied in
    // this call, before a scene exists.
    director->setOpenGLView(new FakeView(&calls));
    EXPECT_TRUE(director->getWinSize().equals(SGSize(480, 320)));
    EXPECT_TRUE(director->getVisibleSize().equals(SGSize(400, 300)));
    EXPECT_TRUE(director->getVisibleOrigin().equals(SGPoint(40, 10)));
    EXPECT_EQ(calls.log, (Log{"blend on", "depth off", "viewport 0 0 480 320", "colour"}));

    calls.log.clear();
    director->runWithScene(makeScene(nullptr, "scene"));
    EXPECT_TRUE(director->getRunningScene() == nullptr);
    frame();
    // Clearing comes before the scene is drawn and swapping after it, once per frame.
    EXPECT_EQ(calls.log, (Log{"clear", "swap"}));
    EXPECT_TRUE(director->getRunningScene()->getContentSize().equals(SGSize(480, 320)));

    // The purge ends the view, which goes away by itself.
    calls.log.clear();
    director->end();
    frame();
    // The purging loop returns without drawing, so it logs neither a clear nor a swap.
    EXPECT_TRUE(calls.log.empty());
    EXPECT_TRUE(calls.ended);
    m_purged = true;
}

TEST_F(DirectorTest, ConvertsBetweenWindowAndGLCoordinates)
{
    ViewCalls calls;
    director->setOpenGLView(new FakeView(&calls));

    director->setProjection(kSGDirectorProjection2D);
    // Window y runs down from the top and GL y runs up from the bottom, so y becomes 320 - y and
    // the window's corner (0, 0) lands at (0, 320).
    SGPoint gl = director->convertToGL(SGPoint(0, 0));
    EXPECT_NEAR(gl.x, 0, 1e-3);
    EXPECT_NEAR(gl.y, 320, 1e-3);
    SGPoint ui = director->convertToUI(SGPoint(480, 0));
    EXPECT_NEAR(ui.x, 480, 1e-3);
    EXPECT_NEAR(ui.y, 320, 1e-3);

    // Touches and node points go through the same conversion.
    SGNode* node = SGNode::create();
    // The anchor is half of the 20 x 20 size, so the node's lower left corner is at (50 - 10, 250
    // - 10) = (40, 240).
    node->setPosition(SGPoint(50, 250));
    node->setContentSize(SGSize(20, 20));
    node->setAnchorPoint(SGPoint(0.5f, 0.5f));
    SGTouch* touch = new SGTouch();
    touch->setTouchInfo(0, 100, 20);
    // A second call turns the first point into the previous one, which gives the delta of 10
    // checked below.
    touch->setTouchInfo(0, 110, 20);
    // Window (110, 20) is GL (110, 300); less the corner (40, 240) that leaves (70, 60). The AR
    // variant also subtracts the anchor's 10, giving x = 60.
    SGPoint inNode = node->convertTouchToNodeSpace(touch);
    EXPECT_NEAR(inNode.x, 70, 1e-3);
    EXPECT_NEAR(inNode.y, 60, 1e-3);
    SGPoint inNodeAR = node->convertTouchToNodeSpaceAR(touch);
    EXPECT_NEAR(inNodeAR.x, 60, 1e-3);
    EXPECT_NEAR(touch->getDelta().x, 10, 1e-3);
    touch->release();
    SGPoint window = node->convertToWindowSpace(SGPoint(70, 60));
    EXPECT_NEAR(window.x, 110, 1e-3);
    EXPECT_NEAR(window.y, 20, 1e-3);

    // In the default 3D projection the z = 0 plane fills the window nearly as in 2D (the
    // eye distance is rounded).
    director->setProjection(kSGDirectorProjection3D);
    EXPECT_EQ(director->getProjection(), kSGDirectorProjection3D);
    gl = director->convertToGL(SGPoint(120, 80));
    EXPECT_NEAR(gl.x, 120, 0.5);
    EXPECT_NEAR(gl.y, 240, 0.5);
    // The way back undoes the same projection, so the rounding largely cancels and the tolerance
    // can be ten times tighter.
    ui = director->convertToUI(gl);
    EXPECT_NEAR(ui.x, 120, 0.05);
    EXPECT_NEAR(ui.y, 80, 0.05);
    director->end();
    director->mainLoop();
    m_purged = true;
}

// A custom projection is the delegate's alone; a reshape applies it again at the new size.
TEST_F(DirectorTest, CustomProjectionIsLeftToTheDelegate)
{
    // Notes the window size seen at each call, which shows that a reshape stores the new size
    // before it asks for the projection.
    struct Delegate : SGDirectorDelegate
    {
        void updateProjection() override
        {
            sizes.push_back(SGDirector::sharedDirector()->getWinSize());
        }
        std::vector<SGSize> sizes;
    } delegate;
    ViewCalls calls;
    director->setOpenGLView(new FakeView(&calls));
    director->setDelegate(&delegate);
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLLoadIdentity();
    mxGLTranslatef(1, 2, 3); // the delegate's own projection stays as it set it
    calls.log.clear();

    director->setProjection(kSGDirectorProjectionCustom);
    EXPECT_EQ(director->getProjection(), kSGDirectorProjectionCustom);
    director->reshapeProjection(SGSize(240, 160));
    // Asserted, because the next line reads the second entry. One call came from setProjection()
    // and one from the reshape.
    ASSERT_EQ(delegate.sizes.size(), 2u);
    EXPECT_TRUE(delegate.sizes[1].equals(SGSize(240, 160)));
    EXPECT_EQ(calls.log, (Log{"viewport 0 0 480 320", "viewport 0 0 240 160"}));
    mxMat4 projection;
    mxGLGetMatrix(MX_GL_PROJECTION, &projection);
    // The matrix is stored by columns, so the translation (1, 2, 3) sits in elements 12 to 14.
    EXPECT_FLOAT_EQ(projection.mat[12], 1);
    EXPECT_FLOAT_EQ(projection.mat[14], 3);
    // The delegate is a local object, so the director must drop its pointer before the body
    // returns.
    director->setDelegate(nullptr);
    // The view writes to this test's calls when it ends: end it while they live.
    director->end();
    director->mainLoop();
    m_purged = true;
}

TEST_F(DirectorTest, NotificationNodeIsVisitedAfterTheScene)
{
    director->runWithScene(makeScene(&log, "scene"));
    RecNode* overlay = new RecNode(&log, "overlay");
    director->setNotificationNode(overlay);
    // The director holds its own reference, so the overlay outlives this release and is still
    // drawn.
    overlay->release();
    frame();
    EXPECT_EQ(log, (Log{"scene.enter", "scene.enterDone", "scene.draw", "overlay.draw"}));
    director->setNotificationNode(nullptr);
}

TEST_F(DirectorTest, ReplacingASceneBeforeAnyRanIsRefused)
{
    ASSERT_EQ(director->getRunningScene(), nullptr);
    // Made with plain new and not autoreleased, so a count of 1 after the frame proves that the
    // director kept no reference.
    SGScene* scene = new SGScene();
    scene->init();
    if (pibo::test::refused([&] { director->replaceScene(scene); }, "no scene has been run")) {
        frame();
        EXPECT_EQ(director->getRunningScene(), nullptr);
        EXPECT_EQ(scene->retainCount(), 1u); // the stack took nothing
    }
    scene->release();
}

// Caches register their purge once; one made again after a purge is still emptied by the
// next purge, and one never made is left alone.
TEST_F(DirectorTest, CachesMadeAfterAPurgeAreEmptiedByTheNextPurge)
{
    // Keeps the same director through the first purge so that it can be ended a second time; the
    // second purge uses up this reference.
    director->retain();
    director->end();
    frame();
    SGAnimationCache::sharedAnimationCache()->addAnimation(SGAnimation::create(), "walk");
    SGConfiguration::sharedConfiguration()->setObject("test.key", SGString::create("on"));
    director->end();
    frame(); // this purge lets the director go
    m_purged = true;
    EXPECT_EQ(SGAnimationCache::sharedAnimationCache()->animationByName("walk"), nullptr);
    EXPECT_EQ(SGConfiguration::sharedConfiguration()->getObject("test.key"), nullptr);
    // No director purge follows in this test, so the cache asked for above is given up by hand.
    SGAnimationCache::purgeSharedAnimationCache();
}
