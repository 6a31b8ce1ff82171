#pragma once

// A director over the GL test window with a clock the test moves, for the transition tests:
// scenes that record their lifecycle calls and show one colour, and frames driven one at a
// time with the frame's own autorelease pool.
#include <deque>
#include <functional>
#include <string>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/layers/SGLayerColor.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "engine/scene/scene_test_support.h"
#include "engine/transitions/SGTransitionScene.h"
#include "support/offscreen_test_support.h"

namespace transitiontest {

using scenetest::Log;

// Records lifecycle calls only (not draws), and shows a full-window layer of its colour.
class ColourScene : public sg::SGScene
{
public:
    ColourScene(Log* log, std::string name, const sg::sgColor3B& colour, bool* destroyed)
        : m_log(log), m_name(std::move(name)), m_destroyed(destroyed)
    {
        init();
        addChild(sg::SGLayerColor::create(sg::sgColor4B{colour.r, colour.g, colour.b, 255}));
    }
    ~ColourScene() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    void onEnter() override
    {
        record("enter");
        SGScene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        record("enterDone");
        SGScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("exitStart");
        SGScene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("exit");
        SGScene::onExit();
    }
    void cleanup() override
    {
        record("cleanup");
        SGScene::cleanup();
    }

private:
    void record(const char* event)
    {
        if (m_log)
            m_log->push_back(m_name + "." + event);
    }
    Log* m_log;
    std::string m_name;
    bool* m_destroyed;
};

// A window of a size the test chooses; viewport calls reach GL.
class SizedWindow : public offscreentest::ViewportWindow
{
public:
    explicit SizedWindow(const sg::SGSize& size) : m_size(size) {}
    sg::SGSize getDesignResolutionSize() override { return m_size; }

private:
    sg::SGSize m_size;
};

class TransitionTest : public offscreentest::OffscreenTest
{
protected:
    void SetUp() override
    {
        OffscreenTest::SetUp();
        director = sg::SGDirector::sharedDirector();
        director->setClock([this](struct timeval* tv) { *tv = m_now; });
    }
    void TearDown() override
    {
        // The purge exits and cleans up the running scene and starts the next test afresh.
        director->end();
        director->mainLoop();
        OffscreenTest::TearDown();
    }

    // A flag for a scene's destructor that lives as long as the fixture: a scene the director
    // still holds when the test body returns is destroyed only by the tear-down's purge.
    bool& destroyedFlag()
    {
        m_destroyedFlags.push_back(false);
        return m_destroyedFlags.back();
    }
    // A new scene the director (or the test) comes to own; not autoreleased.
    ColourScene* newScene(const char* name, const sg::sgColor3B& colour, bool* destroyed = nullptr)
    {
        return new ColourScene(&log, name, colour, destroyed);
    }
    // One frame of dt seconds, with its own pool as the main loop has.
    void frame(double dt = 1.0 / 60)
    {
        long long usec = m_now.tv_sec * 1000000LL + m_now.tv_usec + (long long)(dt * 1e6 + 0.5);
        m_now.tv_sec = usec / 1000000;
        m_now.tv_usec = usec % 1000000;
        sg::SGPoolManager::sharedPoolManager()->push();
        director->drawScene();
        sg::SGPoolManager::sharedPoolManager()->pop();
    }
    // Runs scene a for one frame; the director owns it afterwards.
    void runFirst(sg::SGScene* a)
    {
        director->runWithScene(a);
        a->release();
        frame();
    }
    // Runs scene a for one frame, first or in place of what runs; the director owns it afterwards.
    void show(sg::SGScene* a)
    {
        if (!director->getRunningScene()) {
            runFirst(a);
            return;
        }
        director->replaceScene(a);
        a->release();
        frame();
    }
    // Made inside a pool of its own, so that only the director holds the transition.
    void replaceWith(const std::function<sg::SGScene*()>& make)
    {
        sg::SGPoolManager::sharedPoolManager()->push();
        director->replaceScene(make());
        sg::SGPoolManager::sharedPoolManager()->pop();
    }
    void pushWith(const std::function<sg::SGScene*()>& make)
    {
        sg::SGPoolManager::sharedPoolManager()->push();
        director->pushScene(make());
        sg::SGPoolManager::sharedPoolManager()->pop();
    }
    // Frames until the running scene is no transition; false after the limit.
    bool runUntilHandedOver(int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            frame();
            if (!dynamic_cast<sg::SGTransitionScene*>(director->getRunningScene()))
                return true;
        }
        return false;
    }
    bool touchesOn() { return director->getTouchDispatcher()->isDispatchEvents(); }

    Log log;
    sg::SGDirector* director = nullptr;
    struct timeval m_now = {1000, 0};
    std::deque<bool> m_destroyedFlags;
};

} // namespace transitiontest
