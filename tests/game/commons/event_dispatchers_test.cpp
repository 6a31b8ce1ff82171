// The item and checkpoint bridges: a screen hears the play context's notifications as
// plain calls exactly while its dispatcher is enabled.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGRef.h"
#include "game/commons/QZEventDispatchers.h"
#include "game/commons/context.h"

namespace {

using quenza::QZCheckpointEventDispatcher;
using quenza::QZItemEventDispatcher;

// Writes each call down as text, so that a test can compare both the calls and their order. It is
// an SGObject as well as a listener because the dispatchers are given a plain object as target and
// look for the listener on it.
class Screen : public sg::SGObject,
               public quenza::QZItemEventListener,
               public quenza::QZCheckpointEventListener
{
public:
    void onMoleculeCollected() override { calls.push_back("molecule"); }
    void onAtomsCollected(unsigned int n, unsigned int total) override
    {
        calls.push_back("atoms " + std::to_string(n) + "/" + std::to_string(total));
    }
    void onCheckpointReached(unsigned int id) override
    {
        calls.push_back("checkpoint " + std::to_string(id));
    }
    void onLastCheckpointReached() override { calls.push_back("last"); }
    std::vector<std::string> calls;
};

class EventDispatchersTest : public ::testing::Test
{
protected:
    void SetUp() override { sg::SGPoolManager::sharedPoolManager()->push(); }
    // The pop lets go of the dispatchers while play and screen still exist, since the fixture's
    // members are destroyed only after TearDown. A dispatcher that is still enabled can then take
    // its observer out of a live channel.
    void TearDown() override { sg::SGPoolManager::sharedPoolManager()->pop(); }
    pibo::context play;
    sg::SGRef<Screen> screen{new Screen()};
};

TEST_F(EventDispatchersTest, CheckpointsReachTheScreenOnlyWhenNew)
{
    screen->release(); // the reference holds it
    sg::SGRef<QZCheckpointEventDispatcher> d(QZCheckpointEventDispatcher::create(screen));
    play._notifications._checkpoint.post(1, false, true);
    EXPECT_TRUE(screen->calls.empty()); // disabled
    d->setEnabled(true);
    d->setEnabled(true); // one observer
    EXPECT_EQ(play._notifications._checkpoint._observers.size(), 2u); // the context and it
    play._notifications._checkpoint.post(3, true, false);
    // A checkpoint that is both new and last makes two calls, the number first and then the last
    // one. The post before it, last but not new, makes none.
    play._notifications._checkpoint.post(3, true, true);
    play._notifications._checkpoint.post(4, false, true);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"checkpoint 3", "last", "checkpoint 4"}));
    d->setEnabled(false);
    play._notifications._checkpoint.post(5, false, true);
    EXPECT_EQ(screen->calls.size(), 3u);
    EXPECT_EQ(play._notifications._checkpoint._observers.size(), 1u);
}

TEST_F(EventDispatchersTest, AtomsAreCountedByThePlayContext)
{
    screen->release();
    sg::SGRef<QZItemEventDispatcher> d(QZItemEventDispatcher::create(screen));
    d->setEnabled(true);
    play._iElements._ids = {"a1", "a2", "a3", "a4"};
    play._iElements._size = 12;
    play._notifications._item.post(false, 10);
    play._notifications._item.post(true, 2);
    // The 4 is the number of ids and the 12 the context's size; the posted 10 is not passed on.
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"atoms 4/12", "molecule"}));
    d = nullptr; // its destruction, once the pool lets go, disables it
    sg::SGPoolManager::sharedPoolManager()->pop();
    // Puts a pool back for TearDown to pop.
    sg::SGPoolManager::sharedPoolManager()->push();
    EXPECT_TRUE(play._notifications._item._observers.empty());
}

TEST_F(EventDispatchersTest, ATargetOfAnotherKindGetsNoObserver)
{
    screen->release();
    sg::SGRef<sg::SGObject> other;
    // adopt takes over the reference that new gave, so no release follows here as it does for
    // screen.
    other.adopt(new sg::SGObject());
    sg::SGRef<QZItemEventDispatcher> d(QZItemEventDispatcher::create(other));
    d->setEnabled(true);
    // Being enabled is only the dispatcher's own flag; it does not mean that an observer exists.
    EXPECT_TRUE(d->isEnabled());
    EXPECT_EQ(d->observer(), nullptr);
    EXPECT_TRUE(play._notifications._item._observers.empty());
}

} // namespace
