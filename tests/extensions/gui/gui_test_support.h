#pragma once

// Controls on a running scene fed with touches through the engine's GL view (480 x 320
// points, 2D projection, a fresh touch dispatcher), and plain textures to make their sprites.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/platform/SGConfiguration.h"
#include "engine/platform/SGEGLView.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGScheduler.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "engine/sprites/SGSprite.h"
#include "engine/textures/SGTexture2D.h"
#include "extensions/gui/SGControl.h"
#include "support/GLContext.h"

namespace guitest {

// A w x h texture of one colour, autoreleased.
inline sg::SGTexture2D* solidTexture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                     std::uint8_t a = 255)
{
    std::vector<std::uint8_t> pixels(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, unsigned(w),
                          unsigned(h), sg::SGSize(float(w), float(h)));
    texture->autorelease();
    return texture;
}

inline sg::SGSprite* solidSprite(int w, int h, std::uint8_t r = 255, std::uint8_t g = 255,
                                 std::uint8_t b = 255, std::uint8_t a = 255)
{
    return sg::SGSprite::createWithTexture(solidTexture(w, h, r, g, b, a));
}

// Counts value-changed events and keeps the sender's last value through a callback.
class Counter : public sg::SGObject
{
public:
    void onChanged(sg::SGObject*, sg::extension::SGControlEvent event)
    {
        if (event == sg::extension::SGControlEventValueChanged)
            ++changes;
    }
    void watch(sg::extension::SGControl* control)
    {
        control->addTargetWithActionForControlEvents(
            this, sgcontrol_selector(Counter::onChanged),
            sg::extension::SGControlEventValueChanged);
    }
    int changes = 0;
};

class TouchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pibo::test::GLContext::makeCurrent());
        pibo::test::GLContext::resetState();
        sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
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
        counter = new Counter();
        counter->autorelease();
    }
    void TearDown() override
    {
        scene->onExit();
        scene->removeAllChildrenWithCleanup(true);
        director->setProjection(oldProjection);
        director->setOpenGLView(nullptr);
        director->setTouchDispatcher(oldTouch);
        oldTouch->release();
        sg::SGPoolManager::sharedPoolManager()->pop();
    }

    // GL points, y up from the bottom edge.
    void press(float x, float y) { view->handleTouchesBegin(1, &m_id, &x, &toView(y)); }
    void move(float x, float y) { view->handleTouchesMove(1, &m_id, &x, &toView(y)); }
    void release(float x, float y) { view->handleTouchesEnd(1, &m_id, &x, &toView(y)); }
    void tap(float x, float y)
    {
        press(x, y);
        release(x, y);
    }
    // Runs the scheduler (timers and actions) for n frames of dt.
    void frames(int n, float dt = 1.0f / 60)
    {
        for (int i = 0; i < n; ++i)
            director->getScheduler()->update(dt);
    }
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
    Counter* counter = nullptr;

private:
    int m_id = 1;
    float m_y = 0;
};

} // namespace guitest
