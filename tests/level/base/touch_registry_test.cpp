// The touch registry: observers, priorities and swallowing per level tag, and the hookup
// that hands them to the objects made afterwards.
#include <gtest/gtest.h>

#include "engine/base/SGRef.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "level/loader/LevelLoader.h"
#include "level/sprites/LVSprite.h"
#include "level/touch/LVTouchMgr.h"
#include "support/level_test_support.h"

namespace {

using leveltest::LevelTest;

// Both handlers ignore their argument and just count, so a pair can be called with a null object.
// The tests keep counters on the stack and hand out their addresses, so a pair must not be called
// once its counter has gone out of scope.
class Counter : public sg::SGObject
{
public:
    void began(sg::SGObject*) { ++begins; }
    void moved(sg::SGObject*) { ++moves; }
    int begins = 0;
    int moves = 0;
};

// The cast turns a pointer to a Counter member into one to an sg::SGObject member, which C++
// allows to be called as long as the target really is a Counter.
const sg::SEL_SGCallFuncO kBegan = static_cast<sg::SEL_SGCallFuncO>(&Counter::began);
const sg::SEL_SGCallFuncO kMoved = static_cast<sg::SEL_SGCallFuncO>(&Counter::moved);

sg::SGRef<LVSprite> plainSprite(int tag)
{
    sg::SGRef<LVSprite> sprite;
    sprite.adopt(new LVSprite());
    sprite->init();
    sprite->setTag(tag);
    return sprite;
}

TEST_F(LevelTest, RegistrationsPerTagReplaceAndRemoveByTarget)
{
    LVTouchMgr* registry = LVTouchMgr::sharedInstance();
    Counter a, b;
    registry->registerTouchBeganObserver(&a, kBegan, 4);
    // The same tag and phase again, so b takes the place of a rather than joining it.
    registry->registerTouchBeganObserver(&b, kBegan, 4);
    registry->registerTouchMovedObserver(&a, kMoved, 4);
    registry->registerTouchEndedObserver(&a, kMoved, 5);
    registry->registerTouchBeganObserver(&a, kBegan, 6);
    ASSERT_NE(registry->onTouchBeganObserverForTag(4), nullptr);
    EXPECT_EQ(registry->onTouchBeganObserverForTag(4)->target, &b);

    // Removal goes by target across tags and phases: a loses its moved pair on tag 4, its ended
    // pair on 5 and its began pair on 6, while tag 4's began pair belongs to b and stays.
    registry->removeTouchObserversForTarget(&a);
    EXPECT_EQ(registry->onTouchBeganObserverForTag(4)->target, &b);
    EXPECT_EQ(registry->onTouchMovedObserverForTag(4), nullptr);
    EXPECT_EQ(registry->onTouchEndedObserverForTag(5), nullptr);
    EXPECT_EQ(registry->onTouchBeganObserverForTag(6), nullptr);
    EXPECT_EQ(registry->onTouchBeganObserverForTag(99), nullptr);

    EXPECT_EQ(registry->priorityForTag(4), 0);
    // The later call wins, so -5 is gone and tag 4 ends at 3; before any call its priority reads
    // 0.
    registry->setPriorityForTouchesOfTag(-5, 4);
    registry->setPriorityForTouchesOfTag(3, 4);
    EXPECT_EQ(registry->priorityForTag(4), 3);
    EXPECT_FALSE(registry->shouldSwallowTouchesForTag(4));
    registry->swallowTouchesForTag(4);
    EXPECT_TRUE(registry->shouldSwallowTouchesForTag(4));
}

TEST_F(LevelTest, ATagWithoutABeganObserverGetsNoHookup)
{
    LVTouchMgr* registry = LVTouchMgr::sharedInstance();
    Counter counter;
    registry->registerTouchMovedObserver(&counter, kMoved, 2);
    // The moved observer and the swallow flag are set to show that neither counts without a began
    // observer: the sprite gets no pair, no flag and no dispatcher handler.
    registry->swallowTouchesForTag(2);
    sg::SGRef<LVSprite> sprite = plainSprite(2);
    LevelLoader::applyTouchSettings(sprite, 2);
    EXPECT_EQ(sprite->tagTouchMovedObserver(), nullptr);
    EXPECT_FALSE(sprite->swallowsTouches());
    EXPECT_EQ(sg::SGDirector::sharedDirector()->getTouchDispatcher()->findHandler(sprite), nullptr);
}

TEST_F(LevelTest, TheHookupSharesTheTagsPairsAndRegistersTheSprite)
{
    LVTouchMgr* registry = LVTouchMgr::sharedInstance();
    Counter counter;
    registry->registerTouchBeganObserver(&counter, kBegan, 9);
    registry->registerTouchMovedObserver(&counter, kMoved, 9);
    registry->swallowTouchesForTag(9);
    registry->setPriorityForTouchesOfTag(-7, 9);

    sg::SGRef<LVSprite> sprite = plainSprite(9);
    LevelLoader::applyTouchSettings(sprite, 9);
    // Pointers are compared, so the sprite must hold the registry's own pair and not an equal
    // copy.
    EXPECT_EQ(sprite->tagTouchBeganObserver(), registry->onTouchBeganObserverForTag(9));
    EXPECT_EQ(sprite->tagTouchMovedObserver(), registry->onTouchMovedObserverForTag(9));
    EXPECT_EQ(sprite->tagTouchEndedObserver(), nullptr);
    EXPECT_TRUE(sprite->swallowsTouches());
    sg::SGTouchDispatcher* dispatcher = sg::SGDirector::sharedDirector()->getTouchDispatcher();
    EXPECT_NE(dispatcher->findHandler(sprite), nullptr);

    sprite->clearTouchObservers();
    EXPECT_EQ(dispatcher->findHandler(sprite), nullptr);
    EXPECT_EQ(sprite->tagTouchBeganObserver(), nullptr);
}

TEST_F(LevelTest, ASpriteKeepsTheTagPairItHoldsAfterTheRegistryReplacesIt)
{
    LVTouchMgr* registry = LVTouchMgr::sharedInstance();
    Counter first, second;
    registry->registerTouchBeganObserver(&first, kBegan, 3);
    sg::SGRef<LVSprite> early = plainSprite(3);
    LevelLoader::applyTouchSettings(early, 3);

    // Replacing and removing the tag's pair leaves the earlier sprite's pair alive.
    registry->registerTouchBeganObserver(&second, kBegan, 3);
    registry->removeTouchObserversForTarget(&second);
    // References waiting in the pool would raise the count below; once it is drained, a count of 1
    // means the sprite is the pair's sole holder.
    drainPool();
    LVObserverPair* held = early->tagTouchBeganObserver();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->retainCount(), 1u);
    EXPECT_EQ(held->target, &first);
    held->call(nullptr);
    EXPECT_EQ(first.begins, 1);
    EXPECT_EQ(second.begins, 0);

    // A sprite made after the registration never hears the earlier observer.
    sg::SGRef<LVSprite> late = plainSprite(3);
    LevelLoader::applyTouchSettings(late, 3);
    EXPECT_EQ(late->tagTouchBeganObserver(), nullptr);
    // The held pair points at first, a local of this test, so the sprite drops it before first
    // goes away.
    early->clearTouchObservers();
}

} // namespace
