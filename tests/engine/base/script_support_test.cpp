/*
 * Checks how the script layer learns of dying objects and handler entries, and that it stays
 * silent with no engine installed. A fake engine writes each notification into vectors owned by
 * the test. Objects and entries report through the shared manager from their destructors, so a
 * test triggers them by releasing an object or popping the pool. The manager and the pools are
 * global and are purged after each test.
 */
#include "engine/base/SGScriptSupport.h"

#include "engine/base/SGAutoreleasePool.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace sg;

namespace {

struct FakeEngine : SGScriptEngineProtocol
{
    // Tests change this while the engine is installed, to switch which objects are reported.
    int type = kScriptTypeNone;
    // Pointers to the test's own vectors, so the records can be read without going through the
    // engine.
    std::vector<int>* removedHandlers;
    std::vector<SGObject*>* removedObjects;
    FakeEngine(std::vector<int>* handlers, std::vector<SGObject*>* objects)
        : removedHandlers(handlers), removedObjects(objects)
    {}
    int getScriptType() override { return type; }
    void removeScriptObjectBySGObject(SGObject* o) override { removedObjects->push_back(o); }
    void removeScriptHandler(int handler) override { removedHandlers->push_back(handler); }
    bool handleAssert(const char*) override { return true; }
};

class ScriptHooksTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The vectors the fake engine writes to were locals of the test body and are gone by now.
        // The manager therefore goes before the pools, whose remaining objects could otherwise
        // still report into them.
        SGScriptEngineManager::purgeSharedManager();
        SGPoolManager::purgePoolManager();
    }
};

} // namespace

TEST_F(ScriptHooksTest, WithoutEngineEverythingIsInert)
{
    EXPECT_EQ(SGScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
    // With no engine to take the message, the assertion is reported as not handled.
    EXPECT_FALSE(sg_assert_script_compatible("message"));
    SGScriptHandlerEntry* first = SGScriptHandlerEntry::create(0);
    SGScriptHandlerEntry* second = SGScriptHandlerEntry::create(3);
    EXPECT_EQ(second->getEntryId(), first->getEntryId() + 1);
    EXPECT_EQ(second->getHandler(), 3);
    SGTouchScriptHandlerEntry* touch = SGTouchScriptHandlerEntry::create(4, true, -5, true);
    EXPECT_TRUE(touch->isMultiTouches());
    EXPECT_EQ(touch->getPriority(), -5);
    EXPECT_TRUE(touch->getSwallowsTouches());
    // Plain and touch entries draw their ids from one counter.
    EXPECT_EQ(touch->getEntryId(), second->getEntryId() + 1);
    SGPoolManager::sharedPoolManager()->pop();
}

TEST_F(ScriptHooksTest, InstalledEngineHearsDestructions)
{
    std::vector<int> handlers;
    std::vector<SGObject*> objects;
    FakeEngine* engine = new FakeEngine(&handlers, &objects);
    SGScriptEngineManager::sharedManager()->setScriptEngine(engine);
    EXPECT_TRUE(sg_assert_script_compatible("message"));

    SGScriptHandlerEntry::create(0);
    SGScriptHandlerEntry::create(8);
    // The entries are autoreleased, so their destructors, and with them the handler removal, run
    // here.
    SGPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(handlers, std::vector<int>{8}); // a zero handle is not handed on

    // Its m_nLuaID is zero and the engine type is none, so its death is of no interest to the
    // engine.
    SGObject* unbound = new SGObject();
    unbound->release();
    EXPECT_TRUE(objects.empty());
    SGObject* bound = new SGObject();
    bound->m_nLuaID = 12;
    bound->release();
    // With this type an object is reported even when its m_nLuaID is zero.
    engine->type = kScriptTypeAllObjects;
    SGObject* any = new SGObject();
    any->release();
    // Both objects are dead by now: their addresses may be compared but not followed.
    EXPECT_EQ(objects, (std::vector<SGObject*>{bound, any}));
}

// Objects die on any thread (the texture loader releases images on its own), and each
// destructor asks for the manager: threads that race to create it must share one.
TEST_F(ScriptHooksTest, TheManagerIsCreatedOnceWhenThreadsRaceForIt)
{
    for (int round = 0; round < 20; ++round) {
        // Each round starts without a manager, so the threads race for its creation again. One
        // round could easily miss a bad interleaving.
        SGScriptEngineManager::purgeSharedManager();
        std::atomic<bool> go{false};
        // Sized before the threads start, so each can write its own slot without a lock.
        std::vector<SGScriptEngineManager*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i) {
            threads.emplace_back([&, i] {
                // Holds the threads back until all exist, which makes their first calls overlap as
                // much as possible.
                while (!go.load())
                    std::this_thread::yield();
                seen[i] = SGScriptEngineManager::sharedManager();
                delete new SGObject(); // the destructor path the loader thread takes
            });
        }
        go = true;
        // Joining must come before reading seen, and before the next round purges a manager that
        // is still in use.
        for (std::thread& thread : threads)
            thread.join();
        for (SGScriptEngineManager* manager : seen)
            ASSERT_EQ(manager, SGScriptEngineManager::sharedManager());
    }
}
