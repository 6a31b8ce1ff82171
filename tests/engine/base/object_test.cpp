/*
 * Pins down object identity, reference counting and the stack of autorelease pools. Objects that
 * log a tag when destroyed make the moment and order of death visible. An autoreleased object
 * hands one reference to the current pool, and popping or purging gives that reference back. The
 * pool manager is a process-wide singleton, so the fixture purges it around each test.
 */
#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGObject.h"

#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tracked_object.h"

using sg::SGObject;
using sg::SGPoolManager;

namespace {

// Every test starts and ends with no pool manager.
class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { SGPoolManager::purgePoolManager(); }
    void TearDown() override { SGPoolManager::purgePoolManager(); }
};

} // namespace

TEST_F(ObjectTest, IdsAreConsecutiveAndNeverReused)
{
    SGObject* a = new SGObject();
    // Saved before the release, since the object is destroyed by it and must not be read
    // afterwards.
    unsigned int first = a->m_uID;
    a->release();
    SGObject* b = new SGObject();
    SGObject* c = new SGObject();
    EXPECT_GE(first, 1u);
    // Destroying a does not free its id. The exact step of one also means that nothing else may
    // create an object between these lines.
    EXPECT_EQ(b->m_uID, first + 1);
    EXPECT_EQ(c->m_uID, first + 2);
    EXPECT_EQ(b->m_nLuaID, 0);
    b->release();
    c->release();
}

TEST_F(ObjectTest, IdsStayUniqueWhenThreadsCreateObjects)
{
    constexpr int kThreads = 4, kPerThread = 20000;
    // The outer vector is sized up front and each thread appends to its own inner list, so the
    // threads share nothing but the id counter under test.
    std::vector<std::vector<SGObject*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kPerThread; ++i) {
                made[t].push_back(new SGObject());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<unsigned int> all;
    for (const std::vector<SGObject*>& list : made) {
        for (SGObject* o : list) {
            all.insert(o->m_uID);
            o->release();
        }
    }
    // A lost update of the counter would hand out one id twice, and the set would then hold fewer
    // than 80000 entries.
    EXPECT_EQ(all.size(), size_t(kThreads * kPerThread));
}

TEST_F(ObjectTest, RetainReleaseAndBaseOperations)
{
    std::vector<int> dead;
    TrackedObject* a = new TrackedObject(&dead, 1);
    // Lives on the stack with its initial reference, so it must not be released. It has no log and
    // leaves dead untouched.
    TrackedObject b;
    EXPECT_TRUE(a->isSingleReference());
    a->retain();
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_FALSE(a->isSingleReference());
    EXPECT_TRUE(a->isEqual(a));
    EXPECT_FALSE(a->isEqual(&b));
    // The base class does not know how to copy itself and returns null.
    EXPECT_EQ(a->copy(), nullptr);
    a->release();
    EXPECT_TRUE(dead.empty());
    a->release();
    EXPECT_EQ(dead, std::vector<int>{1});
}

TEST_F(ObjectTest, AutoreleasedObjectDiesAtFirstPopInReverseOrder)
{
    std::vector<int> dead;
    SGPoolManager* manager = SGPoolManager::sharedPoolManager();
    manager->push();
    // Remembered so that the end of the test can show that pop went back to this pool.
    sg::SGAutoreleasePool* bottom = manager->getCurReleasePool();
    manager->push();
    for (int tag = 1; tag <= 3; ++tag) {
        (new TrackedObject(&dead, tag))->autorelease();
    }
    EXPECT_TRUE(dead.empty());
    manager->pop();
    // The pool releases the newest object first.
    EXPECT_EQ(dead, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(manager->getCurReleasePool(), bottom);
}

TEST_F(ObjectTest, ObjectAutoreleasedTwiceIsReleasedTwice)
{
    std::vector<int> dead;
    TrackedObject* a = new TrackedObject(&dead, 1);
    a->retain();
    a->autorelease();
    a->autorelease();
    // Autorelease does not change the count at once; the releases come with the pop.
    EXPECT_EQ(a->retainCount(), 2u); // both references now belong to the pool
    SGPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(dead, std::vector<int>{1});
}

TEST_F(ObjectTest, PopWithOnePoolDrainsItAndKeepsItCurrent)
{
    SGPoolManager* manager = SGPoolManager::sharedPoolManager();
    manager->pop();                                   // before any push: nothing
    EXPECT_NE(manager->getCurReleasePool(), nullptr); // pushes one
    sg::SGAutoreleasePool* pool = manager->getCurReleasePool();
    std::vector<int> dead;
    TrackedObject* kept = new TrackedObject(&dead, 1);
    // The extra reference belongs to the test, so the drain lowers the count from 2 to 1 and the
    // object survives.
    kept->retain();
    kept->autorelease();
    manager->pop();
    EXPECT_TRUE(dead.empty());
    EXPECT_EQ(kept->retainCount(), 1u);
    EXPECT_EQ(manager->getCurReleasePool(), pool);
    kept->release();
    EXPECT_EQ(dead, std::vector<int>{1});
}

// The pool does not retain what it holds, so an object can die first. It then has to take itself
// out of the pool, or the pop would release freed memory.
TEST_F(ObjectTest, ObjectDestroyedWhilePooledLeavesThePool)
{
    std::vector<int> dead;
    TrackedObject* a = new TrackedObject(&dead, 1);
    (new TrackedObject(&dead, 2))->autorelease();
    a->autorelease();
    a->release(); // released more often than retained: destroyed while the pool holds it
    EXPECT_EQ(dead, std::vector<int>{1});
    SGPoolManager::sharedPoolManager()->pop(); // must not touch the dead object
    EXPECT_EQ(dead, (std::vector<int>{1, 2}));
}

TEST_F(ObjectTest, PurgeReleasesWhatEveryPoolHolds)
{
    std::vector<int> dead;
    SGPoolManager* manager = SGPoolManager::sharedPoolManager();
    manager->push();
    (new TrackedObject(&dead, 1))->autorelease();
    manager->push();
    (new TrackedObject(&dead, 2))->autorelease();
    SGPoolManager::purgePoolManager();
    // The older pool is emptied first, so its object dies before the one in the newer pool.
    EXPECT_EQ(dead, (std::vector<int>{1, 2}));
}
