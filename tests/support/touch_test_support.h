// A 480 x 320 view feeding a fresh touch dispatcher, a 2D projection (so a window point
// (x, y) is (x, 320 - y) in GL) and a running scene, for tests that touch what they draw.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/platform/SGEGLView.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "support/GLContext.h"

namespace pibo {
namespace test {

class TouchViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GLContext::makeCurrent());
        prepareContext();
        sg::SGPoolManager::sharedPoolManager()->push();
        director = sg::SGDirector::sharedDirector();
        oldTouch = director->getTouchDispatcher();
        oldTouch->retain();
        touches = new sg::SGTouchDispatcher();
        touches->init();
        director->setTouchDispatcher(touches);
        touches->release();
        view = sg::SGEGLView::sharedOpenGLView();
        view->setFrameSize(480, 320);
        oldProjection = director->getProjection();
        director->setOpenGLView(view);
        director->setProjection(sg::kSGDirectorProjection2D);
        touches->setDispatchEvents(true);
        scene = sg::SGScene::create();
        scene->onEnter();
    }
    void TearDown() override
    {
        scene->onExit();
        scene->removeAllChildren();
        director->setProjection(oldProjection);
        director->setOpenGLView(nullptr);
        director->setTouchDispatcher(oldTouch);
        oldTouch->release();
        sg::SGPoolManager::sharedPoolManager()->pop();
    }
    // Runs once the context is current, before anything is made.
    virtual void prepareContext() {}

    // GL points, y up from the bottom edge.
    void press(float x, float y, int id = 1) { view->handleTouchesBegin(1, &id, &x, &toView(y)); }
    void move(float x, float y, int id = 1) { view->handleTouchesMove(1, &id, &x, &toView(y)); }
    void release(float x, float y, int id = 1) { view->handleTouchesEnd(1, &id, &x, &toView(y)); }
    float& toView(float glY)
    {
        m_y = 320 - glY;
        return m_y;
    }

    sg::SGDirector* director = nullptr;
    sg::SGTouchDispatcher* oldTouch = nullptr;
    sg::SGTouchDispatcher* touches = nullptr;
    sg::SGEGLView* view = nullptr;
    sg::sgDirectorProjection oldProjection = sg::kSGDirectorProjection3D;
    sg::SGScene* scene = nullptr;

private:
    float m_y = 0;
};

} // namespace test
} // namespace pibo
