#pragma once

// A level test with a Box2D world that bodies are built into, a root node for the level's
// objects, and helpers to step the world and list contacts.
#include <functional>
#include <memory>

#include <box2d/box2d.h>

#include "engine/base/SGRef.h"
#include "engine/scene/SGNode.h"
#include "level/base/LVSettings.h"
#include "support/level_test_support.h"

namespace leveltest {

// Runs a callback at the start or end of each contact.
class ContactHook : public b2ContactListener
{
public:
    std::function<void(b2Contact*)> begin;
    std::function<void(b2Contact*)> end;
    void BeginContact(b2Contact* contact) override
    {
        if (begin) {
            begin(contact);
        }
    }
    void EndContact(b2Contact* contact) override
    {
        if (end) {
            end(contact);
        }
    }
};

class WorldTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        m_world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
        m_world->SetContactListener(&m_hook);
        LVSettings::sharedInstance()->setActiveBox2dWorld(m_world.get());
        m_root.adopt(new sg::SGNode());
        m_root->init();
    }
    void TearDown() override
    {
        // Level objects go before the world their bodies live in.
        m_root->removeAllChildrenWithCleanup(true);
        m_root = nullptr;
        drainPool();
        LVSettings::sharedInstance()->setActiveBox2dWorld(nullptr);
        LevelTest::TearDown();
        m_world->SetContactListener(nullptr);
        m_world.reset();
    }
    void step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            m_world->Step(1.0f / 60.0f, 8, 3);
        }
    }
    b2World* world() const { return m_world.get(); }
    sg::SGNode* root() const { return m_root; }
    ContactHook& hook() { return m_hook; }

private:
    std::unique_ptr<b2World> m_world;
    ContactHook m_hook;
    sg::SGRef<sg::SGNode> m_root;
};

} // namespace leveltest
