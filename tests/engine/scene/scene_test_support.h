#pragma once

// Small recording nodes and a counting action for the node, scene and director tests.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/SGAction.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGScheduler.h"

namespace scenetest {

using Log = std::vector<std::string>;

// Writes "<name>.<event>" for each lifecycle call, draw and update it receives.
template <typename Base> class Recording : public Base
{
public:
    Recording(Log* log, std::string name, bool* destroyed = nullptr)
        : m_log(log), m_name(std::move(name)), m_destroyed(destroyed)
    {}
    ~Recording() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    void onEnter() override
    {
        record("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        record("enterDone");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("exit");
        Base::onExit();
    }
    void cleanup() override
    {
        record("cleanup");
        Base::cleanup();
    }
    void draw() override { record("draw"); }
    void update(float dt) override
    {
        record("update");
        Base::update(dt);
    }
    void tick(float) { record("tick"); }

    void record(const char* event)
    {
        if (m_log)
            m_log->push_back(m_name + "." + event);
    }

private:
    Log* m_log;
    std::string m_name;
    bool* m_destroyed;
};

using RecNode = Recording<sg::SGNode>;
using RecScene = Recording<sg::SGScene>;

// Counts its steps; done after `steps` steps, never when steps is negative.
class CountingAction : public sg::SGAction
{
public:
    explicit CountingAction(int steps = -1) : m_limit(steps) {}

    void step(float dt) override
    {
        ++m_steps;
        m_elapsed += dt;
        if (onStep)
            onStep();
    }
    bool isDone() override { return m_limit >= 0 && m_steps >= m_limit; }
    void stop() override
    {
        ++m_stops;
        sg::SGAction::stop();
    }

    int m_limit;
    int m_steps = 0;
    int m_stops = 0;
    float m_elapsed = 0.0f;
    std::function<void()> onStep;
};

// A fresh scheduler and action manager on the shared director for every test, so that no
// test sees another's entries; the frame's pool is drained at the end.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        director = sg::SGDirector::sharedDirector();
        scheduler = new sg::SGScheduler();
        actionManager = new sg::SGActionManager();
        scheduler->scheduleUpdateForTarget(actionManager, sg::kSGPrioritySystem, false);
        director->setScheduler(scheduler);
        director->setActionManager(actionManager);
        scheduler->release();
        actionManager->release();
    }
    // Whatever a test left scheduled would keep its nodes, and them the scheduler, alive.
    void TearDown() override
    {
        actionManager->removeAllActions();
        scheduler->unscheduleAll();
        sg::SGPoolManager::sharedPoolManager()->pop();
    }

    void step(float dt = 1.0f / 60, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            scheduler->update(dt);
    }

    sg::SGDirector* director = nullptr;
    sg::SGScheduler* scheduler = nullptr;
    sg::SGActionManager* actionManager = nullptr;
};

} // namespace scenetest
