// The director drawing into the window shell's real window and GL context.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/platform/SGApplication.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/gl/SGDrawingPrimitives.h"
#include "engine/gl/SGGL.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "support/GLContext.h"

namespace {

using Pixel = std::array<std::uint8_t, 4>;
using sg::SGDirector;

// Reads two pixels while it is drawn, after the frame's clear and before the swap.
class Probe : public sg::SGNode
{
public:
    void visit() override
    {
        centre = pibo::test::GLContext::readPixel(240, 160);
        corner = pibo::test::GLContext::readPixel(1, 1);
        ++visits;
    }
    Pixel centre{}, corner{};
    int visits = 0;
};

// Draws a rectangle over the window's middle at a depth, switching the depth test on first
// when asked (as a scene change can while a frame is drawn).
class DepthDrawer : public sg::SGNode
{
public:
    void visit() override
    {
        if (!draws) {
            return;
        }
        if (switchDepthTestOn) {
            SGDirector::sharedDirector()->setDepthTest(true);
        }
        mxGLPushMatrix();
        mxGLTranslatef(0, 0, z);
        sgDrawSolidRect(sg::SGPoint(200, 120), sg::SGPoint(280, 200), colour);
        mxGLPopMatrix();
    }
    bool draws = true;
    bool switchDepthTestOn = false;
    float z = 0;
    sg::sgColor4F colour{1, 0, 0, 1};
};

class TouchRecorder : public sg::SGObject, public sg::SGTargetedTouchDelegate
{
public:
    bool sgTouchBegan(sg::SGTouch* touch, sg::SGEvent*) override
    {
        began = touch->getLocation();
        return true;
    }
    void sgTouchEnded(sg::SGTouch* touch, sg::SGEvent*) override { ended = touch->getLocation(); }
    sg::SGPoint began, ended;
};

class DirectorFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell = sg::SGWindowShell::sharedWindowShell();
        ASSERT_TRUE(shell->openWindow("director test", 480, 320, true));
        shell->pumpEvents();
        shell->deliverQueuedEvents();
        director = SGDirector::sharedDirector();
        view = sg::SGEGLView::sharedOpenGLView();
        // One point a pixel, whatever scale and policy an earlier test's resizes left.
        view->setDesignResolutionSize(480, 320, sg::kResolutionUnKnown);
        director->setOpenGLView(view);
    }
    void TearDown() override
    {
        if (director != nullptr) {
            director->end();
            director->mainLoop();
        }
        shell->closeWindow();
    }
    sg::SGWindowShell* shell = nullptr;
    SGDirector* director = nullptr;
    sg::SGEGLView* view = nullptr;
};

TEST_F(DirectorFrameTest, TakingTheViewGathersGPUFactsAndSetsGLDefaults)
{
    EXPECT_STRNE(sg::SGConfiguration::sharedConfiguration()->getCString("gl.renderer", ""), "");
    EXPECT_TRUE(director->getWinSize().equals(sg::SGSize(480, 320)));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0, viewport[4] = {};
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{0, 0, 480, 320}));

    // A new design resolution is the director's new window size; the
    // viewport still covers the window (show all, scale 2).
    view->setDesignResolutionSize(240, 160, sg::kResolutionShowAll);
    EXPECT_TRUE(director->getWinSize().equals(sg::SGSize(240, 160)));
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 480);
    EXPECT_EQ(viewport[3], 320);

    director->setProjection(sg::kSGDirectorProjection2D);
    mxMat4 projection, expected;
    mxGLGetMatrix(MX_GL_PROJECTION, &projection);
    mxMat4OrthographicProjection(&expected, 0, 240, 0, 160, -1024, 1024);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(projection.mat[i], expected.mat[i]) << i;
    }
}

TEST_F(DirectorFrameTest, AFrameClearsToTheClearColourAndSwaps)
{
    director->runWithScene(sg::SGScene::create());
    Probe* probe = new Probe();
    director->setNotificationNode(probe);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);

    director->mainLoop();
    ASSERT_EQ(probe->visits, 1);
    EXPECT_EQ(probe->centre, (Pixel{51, 102, 153, 255}));
    EXPECT_EQ(probe->corner, (Pixel{51, 102, 153, 255}));
    EXPECT_EQ(director->getTotalFrames(), 1u);
    // After the swap the frame is the one shown.
    glReadBuffer(GL_FRONT);
    EXPECT_EQ(pibo::test::GLContext::readPixel(240, 160), (Pixel{51, 102, 153, 255}));
    glReadBuffer(GL_BACK);

    director->setGLDefaultValues(); // back to black
    director->mainLoop();
    EXPECT_EQ(probe->centre, (Pixel{0, 0, 0, 255}));
    director->setNotificationNode(nullptr);
    probe->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The depth test sees only the depth of frames drawn with it: turned on again, even in the
// middle of a frame, it starts from a cleared depth buffer.
TEST_F(DirectorFrameTest, DepthFromFramesBeforeNeverHidesWhatIsDrawn)
{
    director->runWithScene(sg::SGScene::create());
    director->setProjection(sg::kSGDirectorProjection2D);
    DepthDrawer* drawer = new DepthDrawer();
    director->setNotificationNode(drawer);

    // Near red with the test on writes depth.
    director->setDepthTest(true);
    drawer->z = 500;
    director->mainLoop();
    EXPECT_EQ(pibo::test::GLContext::readPixel(240, 160), (Pixel{255, 0, 0, 255}));
    // Frames without the test (nothing drawn, then far blue) write none.
    director->setDepthTest(false);
    drawer->draws = false;
    director->mainLoop();
    EXPECT_EQ(pibo::test::GLContext::readPixel(240, 160), (Pixel{0, 0, 0, 255}));
    drawer->draws = true;
    drawer->z = -500;
    drawer->colour = sg::sgColor4F{0, 0, 1, 1};
    director->mainLoop();
    EXPECT_EQ(pibo::test::GLContext::readPixel(240, 160), (Pixel{0, 0, 255, 255}));

    // Far green with the test switched on while the frame is drawn: the near red's depth
    // is gone, so it shows.
    drawer->switchDepthTestOn = true;
    drawer->colour = sg::sgColor4F{0, 1, 0, 1};
    director->mainLoop();
    EXPECT_EQ(pibo::test::GLContext::readPixel(240, 160), (Pixel{0, 255, 0, 255}));
    // And in the frames after it, drawn with the test from their start.
    drawer->switchDepthTestOn = false;
    drawer->colour = sg::sgColor4F{1, 1, 0, 1};
    director->mainLoop();
    EXPECT_EQ(pibo::test::GLContext::readPixel(240, 160), (Pixel{255, 255, 0, 255}));

    director->setDepthTest(false);
    director->setNotificationNode(nullptr);
    drawer->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DirectorFrameTest, MouseClicksReachReceiversInGLCoordinates)
{
    director->runWithScene(sg::SGScene::create());
    director->setProjection(sg::kSGDirectorProjection2D);
    director->mainLoop();
    TouchRecorder* recorder = new TouchRecorder();
    director->getTouchDispatcher()->addTargetedDelegate(recorder, 0, true);

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 100;
    press.button.y = 50;
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    release.button.x = 130;
    SDL_PushEvent(&press);
    SDL_PushEvent(&release);
    shell->pumpEvents();
    EXPECT_NEAR(recorder->began.x, 100, 1e-3);
    EXPECT_NEAR(recorder->began.y, 270, 1e-3) << "GL points grow upwards";
    EXPECT_NEAR(recorder->ended.x, 130, 1e-3);
    director->getTouchDispatcher()->removeDelegate(recorder);
    recorder->release();
}

TEST_F(DirectorFrameTest, EndingPurgesTheDirectorAndClosesTheWindow)
{
    director->runWithScene(sg::SGScene::create());
    shell->startMainLoop([this] { director->mainLoop(); });
    director->mainLoop();
    director->end();
    director->mainLoop();
    director = nullptr;
    EXPECT_FALSE(shell->isMainLoopRunning());
    EXPECT_FALSE(shell->hasGLView());
    EXPECT_EQ(shell->getWindow(), nullptr);
}

} // namespace
