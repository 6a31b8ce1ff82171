/*
 * Runs the director against a fake view and a clock that moves when told to, and checks the
 * statistics labels, their texture and what a purge leaves behind. A test attaches a view, usually
 * runs a scene that adds to the global draw counter, and then calls frame(), which advances the
 * clock and runs the main loop; the view's buffer swap adds the last 4 ms. The labels are then
 * read through the director's statistics display. Calling end() needs one more pass of the main
 * loop to take effect, which is why a frame follows it.
 */
#include <cmath>
#include <functional>

#include "engine/base/SGBool.h"
#include "engine/files/SGFileUtils.h"
#include "engine/images/SGImage.h"
#include "engine/labels/SGLabelAtlas.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGDirectorStats.h"
#include "engine/scene/SGNotificationCenter.h"
#include "engine/scene/SGScene.h"
#include "engine/sprites/SGAnimation.h"
#include "engine/sprites/SGAnimationCache.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/stats/SGStatsLabels.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"
#include "support/backend_test_support.h"
#include "tests/support/GLContext.h"

using namespace sg;

namespace {

// Reaches the director's statistics switch, which has no public accessors.
struct Peek : SGDisplayLinkDirector
{
    using SGDirector::m_bDisplayStats;
};
// The using declaration makes the name reachable through Peek, but the pointer keeps the type of
// the base class that declares the member. So it applies to a plain SGDirector pointer without a
// cast.
constexpr auto kDisplayStats = &Peek::m_bDisplayStats;
using Label = SGLabelAtlas* (SGStatsLabels::*)() const;
// Labels are named by their getters and not by object, because the director can replace the
// objects. Each check thus looks up the current label.
constexpr Label kFPS = &SGStatsLabels::getFPSLabel;
constexpr Label kSPF = &SGStatsLabels::getSPFLabel;
constexpr Label kDraws = &SGStatsLabels::getDrawsLabel;

// A view with a live GL context whose buffer swap takes a fixed time on the test's clock.
class StatsView : public pibo::test::FakeBackend
{
public:
    // The width follows from the height at 3 to 2, so the default height of 320 gives a 480 x 320
    // view.
    StatsView(float designHeight, bool glReady, std::function<void()> onSwap, bool* ended)
        : FakeBackend(SGSize(designHeight * 1.5f, designHeight)), m_glReady(glReady),
          m_onSwap(std::move(onSwap)), m_ended(ended)
    {}

    bool isOpenGLReady() override { return m_glReady; }
    // Neither coordinate is zero, so a label placed at the window's corner instead of the visible
    // one is caught.
    SGPoint getVisibleOrigin() override { return SGPoint(40, 10); }
    void swapBuffers() override { m_onSwap(); }
    void end() override
    {
        *m_ended = true;
        // The view was made with new in attachView and frees itself here, so nothing may touch its
        // members afterwards. The flag it sets first belongs to the fixture and outlives it.
        delete this;
    }

private:
    bool m_glReady;
    std::function<void()> m_onSwap;
    bool* m_ended;
};

// Adds three draw calls per frame.
class ThreeDraws : public SGNode
{
public:
    void draw() override { g_drawCount += 3; }
};

class DirectorStatsTest : public pibo::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The cast in label() relies on this factory: the display the director holds has to be an
        // SGStatsLabels.
        SGDirector::setStatsFactory(SGStatsLabels::create);
        director = SGDirector::sharedDirector();
        // The director reads m_now of the running fixture, so time stands still between calls to
        // advance() and the tests do not depend on the machine's speed.
        director->setClock([this](struct timeval* tv) { *tv = m_now; });
        director->*kDisplayStats = true;
    }
    void TearDown() override
    {
        // A test that has already purged the director sets m_purged, because its last purge may
        // have freed the object this pointer names.
        if (!m_purged) {
            director->end();
            director->mainLoop();
        }
        // The matrix stacks and the draw counter are global and survive the director, so they are
        // put back for the next test.
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxGLLoadIdentity();
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
        g_drawCount = 0;
    }

    void attachView(float designHeight = 320, bool glReady = true)
    {
        // Drawing and swapping take 4 ms of every frame.
        director->setOpenGLView(new StatsView(
            designHeight, glReady, [this] { advance(0.004); }, &m_viewEnded));
    }
    void runDrawingScene()
    {
        SGScene* scene = SGScene::create();
        ThreeDraws* node = new ThreeDraws();
        node->init();
        scene->addChild(node);
        // The scene holds its own reference from addChild. Giving up the one from new leaves the
        // scene to free the node.
        node->release();
        director->runWithScene(scene);
    }
    void advance(double seconds)
    {
        // Time is summed in whole microseconds and split again, so that tv_usec stays below
        // 1,000,000: 900,000 plus 0.246 s is 1,146,000, which carries one second and leaves
        // 146,000. Rounding matters because 0.246 has no exact binary form, and cutting it off
        // could lose a microsecond in each frame.
        long long usec = m_now.tv_sec * 1000000LL + m_now.tv_usec + std::llround(seconds * 1e6);
        m_now.tv_sec = usec / 1000000;
        m_now.tv_usec = usec % 1000000;
    }
    // Frames 0.25 s apart: 0.246 s before the frame and 0.004 s of swap.
    void frame()
    {
        // The remaining 4 ms are added inside mainLoop, when the view swaps its buffers.
        advance(0.246);
        director->mainLoop();
    }
    SGLabelAtlas* label(Label which)
    {
        return (static_cast<SGStatsLabels*>(director->getStatsDisplay())->*which)();
    }
    std::string text(Label which) { return label(which)->getString(); }

    SGDirector* director = nullptr;
    bool m_purged = false;
    bool m_viewEnded = false;
    struct timeval m_now = {1000, 0};
};

TEST_F(DirectorStatsTest, LabelsRefreshOnlyAfterMoreThanHalfASecond)
{
    attachView();
    runDrawingScene();

    // 0.246 s, then 0.496 s: not yet more than half a second.
    for (int i = 0; i < 2; ++i) {
        // The false count shows that a frame resets the counter even when the labels are not due.
        // The texts checked below are the ones the labels start with.
        g_drawCount = 100;
        frame();
        EXPECT_EQ(text(kFPS), "00.0");
        EXPECT_EQ(text(kSPF), "0.000");
        EXPECT_EQ(text(kDraws), "000");
        EXPECT_EQ(g_drawCount, 0u);
    }

    // 0.746 s over three frames; the last frame took 4 ms to swap; the scene drew 3 times.
    frame();
    // Three frames in 0.746 s make 4.02, shown with one decimal. A refreshed draw count is padded
    // with spaces to four places, which tells it from the initial "000".
    EXPECT_EQ(text(kFPS), "4.0");
    EXPECT_EQ(text(kSPF), "0.004");
    EXPECT_EQ(text(kDraws), "   3");
    EXPECT_EQ(g_drawCount, 0u);

    // The count starts again: one more frame is not enough.
    frame();
    EXPECT_EQ(text(kFPS), "4.0");
    // These bring the new count to three frames in 0.75 s, past the half second, and 3 / 0.75
    // gives 4.0 again.
    frame();
    frame();
    EXPECT_EQ(text(kFPS), "4.0");
    EXPECT_EQ(text(kDraws), "   3");
}

TEST_F(DirectorStatsTest, WithoutLabelsTheDrawCounterIsStillReset)
{
    // No GL context behind the view: no labels can be made.
    attachView(320, false);
    runDrawingScene();
    // The statistics display itself exists here, since label() calls through it; its labels are
    // what is null.
    EXPECT_EQ(label(kFPS), nullptr);
    // Three frames take the time past half a second, so the refresh comes due while there are no
    // labels to write to.
    frame();
    frame();
    frame();
    EXPECT_EQ(g_drawCount, 0u);
}

TEST_F(DirectorStatsTest, LabelsSitInTheVisibleCornerScaledToTheDesignHeight)
{
    // This differs from the RGBA4444 expected of the label texture, so the check at the end of the
    // loop shows that making the labels leaves the default as it was.
    SGTexture2D::setDefaultAlphaPixelFormat(kSGTexture2DPixelFormat_RGBA8888);
    struct Case
    {
        float designHeight;
        float factor;
    };
    // The factor is the design height over 320, so 480 gives 1.5.
    for (const Case& c : {Case{320, 1}, Case{640, 2}, Case{480, 1.5f}}) {
        SCOPED_TRACE(c.designHeight);
        attachView(c.designHeight);
        SGLabelAtlas* labels[] = {label(kFPS), label(kSPF), label(kDraws)};
        const float heights[] = {0, 17, 34};
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(labels[i], nullptr);
            EXPECT_FLOAT_EQ(labels[i]->getScale(), c.factor);
            EXPECT_FLOAT_EQ(labels[i]->getPosition().x, 40);
            // The visible origin is not scaled, but the spacing between the labels is. At height
            // 480 the draws label sits at 10 + 34 * 1.5 = 61.
            EXPECT_FLOAT_EQ(labels[i]->getPosition().y, 10 + heights[i] * c.factor);
            // In ASCII the full stop comes just before the slash and the digits, so one run of
            // glyphs holds all that the numbers need.
            EXPECT_EQ(labels[i]->getMapStartChar(), unsigned('.'));
        }
        SGTexture2D* texture = SGTextureCache::sharedTextureCache()->textureForKey("sg_fps_images");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(labels[0]->getTexture(), texture);
        EXPECT_EQ(texture->getPixelFormat(), kSGTexture2DPixelFormat_RGBA4444);
        EXPECT_EQ(texture->getPixelsWide(), 256u);
        EXPECT_EQ(SGTexture2D::defaultAlphaPixelFormat(), kSGTexture2DPixelFormat_RGBA8888);
    }

    const unsigned char* data = nullptr;
    unsigned int length = 0;
    director->getFPSImageData(&data, &length);
    // The pointers are compared, so the director has to return the embedded image itself and not a
    // copy.
    EXPECT_EQ(data, sg_fps_images_png);
    EXPECT_EQ(length, sg_fps_images_len());
}

TEST_F(DirectorStatsTest, OnlyANewContentScaleFactorRebuildsTheLabels)
{
    attachView();
    SGLabelAtlas* first = label(kFPS);
    // The extra reference keeps the old label alive. Otherwise a new label could land at the same
    // address, and the count could not be read after the director lets go.
    first->retain();

    director->setContentScaleFactor(director->getContentScaleFactor());
    EXPECT_EQ(label(kFPS), first);

    director->setContentScaleFactor(2.0f);
    ASSERT_NE(label(kFPS), nullptr);
    EXPECT_NE(label(kFPS), first);
    // The director let go of the old label.
    EXPECT_EQ(first->retainCount(), 1u);
    first->release();
}

TEST_F(DirectorStatsTest, PurgeCachedDataDropsOnlyUnusedTextures)
{
    attachView();
    SGImage* image = new SGImage();
    ASSERT_TRUE(image->initWithImageData(sg_fps_images_png, sg_fps_images_len()));
    SGTextureCache* textures = SGTextureCache::sharedTextureCache();
    ASSERT_NE(textures->addUIImage(image, "unused"), nullptr);
    image->release();
    // Drains the autorelease pool, so only the cache holds the new texture.
    runDrawingScene();
    frame();

    // The label texture survives because the labels hold references besides the cache's own.
    director->purgeCachedData();
    EXPECT_EQ(textures->textureForKey("unused"), nullptr);
    // The statistics labels still use theirs.
    EXPECT_NE(textures->textureForKey("sg_fps_images"), nullptr);
}

class Observer : public SGObject
{
public:
    void heard(SGObject*) { ++calls; }
    int calls = 0;
};

TEST_F(DirectorStatsTest, PurgeEmptiesTheCachesAndKeepsARetainedDirectorRunnable)
{
    attachView();
    runDrawingScene();
    frame();

    SGTexture2D* texture = SGTextureCache::sharedTextureCache()->textureForKey("sg_fps_images");
    ASSERT_NE(texture, nullptr);
    // From here one entry goes into each shared store, so that each can be seen to be empty after
    // the purge.
    SGSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        SGSpriteFrame::createWithTexture(texture, SGRect(0, 0, 12, 32)), "digit");
    SGAnimationCache::sharedAnimationCache()->addAnimation(SGAnimation::create(), "walk");
    SGConfiguration::sharedConfiguration()->setObject("test.key", SGBool::create(true));
    SGFileUtils::sharedFileUtils()->addSearchPath("/nowhere/");
    // Counted after the addition, so a smaller number later means that at least one path was
    // dropped.
    const size_t searchPaths = SGFileUtils::sharedFileUtils()->getSearchPaths().size();
    Observer* observer = new Observer();
    SGNotificationCenter::sharedNotificationCenter()->addObserver(
        observer, sg_callfuncO_selector(Observer::heard), "ping", nullptr);

    // Without this reference the purge in the next frame would free the director, and the checks
    // below need it.
    director->retain();
    director->end();
    frame();
    m_purged = true;

    EXPECT_TRUE(m_viewEnded);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(label(kFPS), nullptr);
    EXPECT_EQ(label(kSPF), nullptr);
    EXPECT_EQ(label(kDraws), nullptr);
    EXPECT_EQ(SGTextureCache::sharedTextureCache()->textureForKey("sg_fps_images"), nullptr);
    EXPECT_EQ(SGSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("digit"), nullptr);
    EXPECT_EQ(SGAnimationCache::sharedAnimationCache()->animationByName("walk"), nullptr);
    EXPECT_EQ(SGConfiguration::sharedConfiguration()->getObject("test.key"), nullptr);
    EXPECT_LT(SGFileUtils::sharedFileUtils()->getSearchPaths().size(), searchPaths);
    // The observer is still alive, so a count of zero means that the purge removed its
    // registration.
    SGNotificationCenter::sharedNotificationCenter()->postNotification("ping");
    EXPECT_EQ(observer->calls, 0);
    observer->release();

    // The owner's reference keeps the director, and with its dispatchers it runs again.
    EXPECT_EQ(SGDirector::sharedDirector(), director);
    ASSERT_NE(director->getTouchDispatcher(), nullptr);
    ASSERT_NE(director->getScheduler(), nullptr);
    // No view is attached this time, so the scene has to run without one, and no swap moves the
    // clock.
    runDrawingScene();
    frame();
    EXPECT_NE(director->getRunningScene(), nullptr);
    // This purge drops the owner's reference too.
    director->end();
    frame();
}

} // namespace
