/*
 * Runs actions on nodes through the action manager and compares a log of their steps, done checks,
 * stops and destructions with the exact order expected. CountingAction writes the log, and its
 * hooks call back into the manager in the middle of an update, where list changes are most
 * delicate. Actions start out in an autorelease pool, so a test drains the pool once they are
 * added; from then on a destruction in the log marks the moment the manager let go.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/SGAction.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGSet.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGNode.h"
#include "support/assert_test_support.h"

using namespace sg;

namespace {

// Counts its steps and is done after a given number of them; logs steps, stops and its
// destruction; a hook may run inside a step or a stop.
class CountingAction : public SGAction
{
public:
    CountingAction(std::vector<std::string>* log, std::string name, int doneAfter)
        : m_log(log), m_name(std::move(name)), m_doneAfter(doneAfter)
    {}
    ~CountingAction() override { m_log->push_back(m_name + ".destroyed"); }

    // The autorelease pool holds the new action until it is drained, which gives the manager time
    // to take its own hold.
    static CountingAction* create(std::vector<std::string>* log, std::string name,
                                  int doneAfter = 1000)
    {
        auto* action = new CountingAction(log, std::move(name), doneAfter);
        action->autorelease();
        return action;
    }

    void step(float) override
    {
        ++steps;
        m_log->push_back(m_name + ".step");
        // The hook comes last, after the step is counted and logged, because it may remove this
        // very action from the manager.
        if (onStep) {
            onStep();
        }
    }
    // Logged as well, so a test can see whether the manager still asks an action that was removed
    // during its step.
    bool isDone() override
    {
        m_log->push_back(m_name + ".isDone");
        return steps >= m_doneAfter;
    }
    void stop() override
    {
        m_log->push_back(m_name + ".stop");
        SGAction::stop();
        if (onStop) {
            onStop();
        }
    }

    int steps = 0;
    std::function<void()> onStep, onStop;

private:
    // The destructor writes here too, so the log must outlive the last action.
    std::vector<std::string>* m_log;
    std::string m_name;
    int m_doneAfter;
};

class ActionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGPoolManager::sharedPoolManager()->push();
        manager = new SGActionManager();
        for (SGNode*& node : nodes) {
            node = new SGNode();
        }
    }
    // The order matters: releasing the manager ends its holds on nodes and actions, and popping
    // the pool frees what is left. Only then must a node be back to the single reference this
    // fixture owns; a higher count means a leaked hold.
    void TearDown() override
    {
        manager->release();
        SGPoolManager::sharedPoolManager()->pop();
        for (SGNode* node : nodes) {
            EXPECT_EQ(node->retainCount(), 1u);
            node->release();
        }
    }
    // Runs an action that nothing but the manager holds.
    CountingAction* add(const char* name, SGNode* node, int doneAfter = 1000, bool paused = false)
    {
        CountingAction* action = CountingAction::create(&log, name, doneAfter);
        manager->addAction(action, node, paused);
        return action;
    }
    // Pops the pool to drop its references, then pushes a new one for the rest of the test.
    // Pointers returned by add are good afterwards only while the manager keeps the action.
    void drain()
    {
        SGPoolManager::sharedPoolManager()->pop();
        SGPoolManager::sharedPoolManager()->push();
    }

    SGActionManager* manager = nullptr;
    SGNode* nodes[2] = {};
    std::vector<std::string> log;
};

} // namespace

TEST_F(ActionManagerTest, ActionsStepInOrderAndFinishedOnesGo)
{
    SGNode* node = nodes[0];
    CountingAction* once = add("once", node, 1);
    add("twice", node, 2);
    EXPECT_EQ(once->getOriginalTarget(), node);
    // The node is held once for its entry, not once for each action: two actions are running and
    // the count is 1 + 1.
    EXPECT_EQ(node->retainCount(), 2u);
    drain();

    manager->update(0.1f);
    // The finished action is stopped and freed before the next one steps, and its removal does not
    // make the loop pass over "twice".
    EXPECT_EQ(log, (std::vector<std::string>{"once.step", "once.isDone", "once.stop",
                                             "once.destroyed", "twice.step", "twice.isDone"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    log.clear();
    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"twice.step", "twice.isDone", "twice.stop",
                                             "twice.destroyed"}));
    // The entry went with its last action, and with it the hold on the node.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->retainCount(), 1u);
}

TEST_F(ActionManagerTest, PausedTargetsKeepTheirActionsStill)
{
    SGNode* node = nodes[0];
    CountingAction* first = add("first", node, 1000, true);
    // An existing entry keeps its paused state.
    CountingAction* second = add("second", node, 1000, false);
    manager->update(0.1f);
    EXPECT_EQ(first->steps, 0);
    EXPECT_EQ(second->steps, 0);

    manager->resumeTarget(node);
    manager->update(0.1f);
    EXPECT_EQ(first->steps, 1);

    add("other", nodes[1]);
    SGSet* paused = manager->pauseAllRunningActions();
    // The set holds targets, not actions: three actions are running, but on two nodes.
    EXPECT_EQ(paused->count(), 2);
    manager->update(0.1f);
    EXPECT_EQ(first->steps, 1);
    manager->resumeTargets(paused);
    manager->update(0.1f);
    EXPECT_EQ(first->steps, 2);
    manager->removeAllActions();
}

TEST_F(ActionManagerTest, TagsAndCounts)
{
    SGNode* node = nodes[0];
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(manager->getActionByTag(5, node), nullptr);
    CountingAction* a = add("a", node);
    CountingAction* b = add("b", node);
    a->setTag(5);
    b->setTag(5);
    // With a shared tag the action added first is found, and removing by tag takes away that one
    // only.
    EXPECT_EQ(manager->getActionByTag(5, node), a);
    manager->removeActionByTag(5, node);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(manager->getActionByTag(5, node), b);
    // Removal does not stop the action.
    manager->removeAction(b);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.stop"), 0);
}

TEST_F(ActionManagerTest, RemovalDuringAStepSkipsNothing)
{
    SGNode* node = nodes[0];
    CountingAction* a = add("a", node);
    CountingAction* b = add("b", node);
    add("c", node);
    // b removes itself and the action before it: c still runs in this update.
    b->onStep = [&, fired = false]() mutable {
        if (fired) {
            return;
        }
        fired = true;
        manager->removeAction(b);
        manager->removeAction(a);
    };
    drain();
    manager->update(0.1f);
    // "a" is not running and goes at once, while "b" is kept until its step returns and is not
    // asked whether it is done. Two removals at or before the current place move "c" from third to
    // first, so a loop that did not adjust its position would miss it.
    EXPECT_EQ(log, (std::vector<std::string>{"a.step", "a.isDone", "b.step", "a.destroyed",
                                             "b.destroyed", "c.step", "c.isDone"}));
    manager->removeAllActions();
}

// The running action survives its step; the rest of the node's loop runs nothing more.
TEST_F(ActionManagerTest, RemovingAllActionsOfTheRunningTarget)
{
    for (bool addDuringStep : {false, true}) {
        SCOPED_TRACE(addDuringStep ? "an action added meanwhile keeps the entry" : "no additions");
        log.clear();
        SGNode* node = nodes[0];
        CountingAction* a = add("a", node);
        add("b", node);
        a->onStep = [&, fired = false]() mutable {
            if (fired) {
                return;
            }
            fired = true;
            manager->removeAllActionsFromTarget(node);
            if (addDuringStep) {
                // The entry was just emptied but is still being worked on, so the new action joins
                // it and first steps in a later update.
                add("late", node);
            }
        };
        drain();
        manager->update(0.1f);
        // "b" is freed inside the hook, whereas "a" waits for its own step to finish.
        EXPECT_EQ(log, (std::vector<std::string>{"a.step", "b.destroyed", "a.destroyed"}));
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), addDuringStep ? 1u : 0u);
        // A kept entry still holds the node, giving 2; without the late action the entry goes and
        // only the fixture's reference remains.
        EXPECT_EQ(node->retainCount(), addDuringStep ? 2u : 1u);
        manager->removeAllActions();
    }
}

TEST_F(ActionManagerTest, ActionForANewTargetIsReachedInTheSameUpdate)
{
    CountingAction* a = add("a", nodes[0]);
    a->onStep = [&, fired = false]() mutable {
        if (fired) {
            return;
        }
        fired = true;
        // Creates an entry for the second node while the first is being updated. It lands behind
        // the current one, so the same pass gets to it.
        add("b", nodes[1]);
    };
    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.step", "a.isDone", "b.step", "b.isDone"}));
    manager->removeAllActions();
}

// A done action whose stop removes it from the manager is neither leaked nor freed early.
TEST_F(ActionManagerTest, DoneActionRemovedByItsOwnStop)
{
    SGNode* node = nodes[0];
    CountingAction* a = add("a", node, 1);
    // The hook empties the node's entry while the manager is itself about to remove the finished
    // action, so both paths meet on one object. A single "a.destroyed", after the stop, shows that
    // it was released once.
    a->onStop = [&] { manager->removeAllActionsFromTarget(node); };
    drain();
    manager->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.step", "a.isDone", "a.stop", "a.destroyed"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionManagerTest, TheSameActionIsNotAddedTwice)
{
    CountingAction* action = add("a", nodes[0]);
    // The checks inside run only when the helper reports the refusal. They show that the failed
    // call left the entry as it was, with one action.
    if (pibo::test::refused([&] { manager->addAction(action, nodes[0], false); },
                            "runs on this target already")) {
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[0]), 1u);
        manager->update(0.1f);
        EXPECT_EQ(action->steps, 1); // stepped once, not twice
    }
}
