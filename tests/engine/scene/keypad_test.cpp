/*
 * Checks that key messages reach delegates in registration order and that changes made during a
 * dispatch wait for its end. Each test gets a new dispatcher and three receivers that share a log.
 * The dispatcher holds a reference per registration, and TearDown checks that they were all given
 * back.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGObject.h"
#include "engine/scene/SGKeypadDelegate.h"
#include "engine/scene/SGKeypadDispatcher.h"

namespace {

using sg::SGKeypadDispatcher;

class Receiver : public sg::SGObject, public sg::SGKeypadDelegate
{
public:
    Receiver(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log)
    {}
    void keyBackClicked() override
    {
        m_log.push_back(m_name + " back");
        // Lets a test change the registrations while the dispatcher is still walking through them.
        if (onKey) {
            onKey();
        }
    }
    void keyMenuClicked() override { m_log.push_back(m_name + " menu"); }
    std::function<void()> onKey;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class KeypadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher = new SGKeypadDispatcher();
        a = new Receiver("a", log);
        b = new Receiver("b", log);
        c = new Receiver("c", log);
    }
    void TearDown() override
    {
        // The order matters: the dispatcher goes first, then the pool lets go of the autoreleased
        // handlers, and after that the counts can be back at 1.
        dispatcher->release();
        sg::SGPoolManager::sharedPoolManager()->pop(); // the handlers were autoreleased
        for (Receiver* r : {a, b, c}) {
            EXPECT_EQ(r->retainCount(), 1u) << "the dispatcher gave back its references";
            r->release();
        }
    }
    std::vector<std::string> log;
    SGKeypadDispatcher* dispatcher = nullptr;
    Receiver* a = nullptr;
    Receiver* b = nullptr;
    Receiver* c = nullptr;
};

TEST_F(KeypadTest, MessagesReachEveryReceiverInRegistrationOrder)
{
    dispatcher->addDelegate(b);
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(nullptr);
    // One reference from the fixture and one from the registration. The null delegate above is
    // ignored.
    EXPECT_EQ(a->retainCount(), 2u);

    struct Case
    {
        unsigned int code;
        std::vector<std::string> expected;
    };
    // Codes other than 1 and 2 deliver nothing, yet the dispatch still returns true.
    const Case cases[] = {
        {1, {"b back", "a back"}},
        {2, {"b menu", "a menu"}},
        {0, {}},
        {3, {}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.code);
        log.clear();
        EXPECT_TRUE(dispatcher->dispatchKeypadMSG(cs.code));
        EXPECT_EQ(log, cs.expected);
    }
}

TEST_F(KeypadTest, ChangesDuringADispatchWaitForItsEnd)
{
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(b);
    dispatcher->addDelegate(c);
    // "b" still gets this key. Afterwards a, b, c loses "a" and "b" and gains "a" at the end,
    // leaving c, a.
    a->onKey = [this] {
        dispatcher->removeDelegate(a);
        dispatcher->addDelegate(a); // queued add: a comes back at the end
        dispatcher->removeDelegate(b);
    };
    dispatcher->dispatchKeypadMSG(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a back", "b back", "c back"}));

    a->onKey = nullptr;
    log.clear();
    dispatcher->dispatchKeypadMSG(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c back", "a back"}));
}

TEST_F(KeypadTest, ADelegateAddedTwiceIsCalledTwice)
{
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(b);
    dispatcher->addDelegate(a);
    dispatcher->dispatchKeypadMSG(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a menu", "b menu", "a menu"}));

    // Turns a, b, a into b, a.
    dispatcher->removeDelegate(a); // only the first registration
    dispatcher->removeDelegate(c); // never registered: nothing
    log.clear();
    dispatcher->dispatchKeypadMSG(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b menu", "a menu"}));
}

} // namespace
