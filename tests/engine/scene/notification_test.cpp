/*
 * Checks the shared notification centre: who is called for a post, in which order, with which
 * object, and what happens when registrations change during a post. Listeners append their name to
 * one log owned by the fixture, so the log shows both the calls and their order. The fixture
 * purges the centre after each test, which keeps registrations from reaching the next one.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/scene/SGNotificationCenter.h"

using namespace sg;

namespace {

// Logs every notification it receives with the object it was handed.
class Listener : public SGObject
{
public:
    Listener(std::vector<std::string>* log, std::string name) : m_log(log), m_name(name) {}

    void onFirst(SGObject* object)
    {
        received.push_back(object);
        m_log->push_back(m_name);
        // The hook runs last, when the call is already recorded, so it may change registrations or
        // post again without disturbing the entry.
        if (hook) {
            hook();
        }
    }
    // Writes a suffix, so a call through a second registration can be told from one through
    // onFirst.
    void onSecond(SGObject*) { m_log->push_back(m_name + ".second"); }

    std::vector<SGObject*> received;
    std::function<void()> hook;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

class NotificationTest : public ::testing::Test
{
protected:
    void SetUp() override { SGPoolManager::sharedPoolManager()->push(); }
    void TearDown() override
    {
        SGNotificationCenter::purgeNotificationCenter();
        SGPoolManager::sharedPoolManager()->pop();
    }
    // Asks for the shared centre on each use and keeps no pointer, so it still works after a purge
    // has replaced the centre.
    SGNotificationCenter* center() { return SGNotificationCenter::sharedNotificationCenter(); }

    std::vector<std::string> log;
};

} // namespace

// The target and the name identify a registration and the selector does not: otherwise the log
// would also hold "a.second". B's registration for "Other" is accepted but stays silent, because
// that name is not posted.
TEST_F(NotificationTest, ObserversAreCalledOnceInRegistrationOrder)
{
    Listener a(&log, "a"), b(&log, "b");
    center()->addObserver(&a, sg_callfuncO_selector(Listener::onFirst), "N", nullptr);
    center()->addObserver(&b, sg_callfuncO_selector(Listener::onFirst), "N", nullptr);
    // A second registration of the same target and name is ignored.
    center()->addObserver(&a, sg_callfuncO_selector(Listener::onSecond), "N", nullptr);
    center()->addObserver(&b, sg_callfuncO_selector(Listener::onSecond), "Other", nullptr);
    center()->postNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// Of the three posts two get through: the one sent by the filter object and the one without a
// sender. The post from the other object is dropped, so the listener sees the filter twice.
TEST_F(NotificationTest, SenderFilter)
{
    Listener listener(&log, "l");
    SGObject filter, other;
    center()->addObserver(&listener, sg_callfuncO_selector(Listener::onFirst), "N", &filter);
    center()->postNotification("N", &filter);
    center()->postNotification("N", &other);
    center()->postNotification("N"); // no sender: the filter object is handed instead
    EXPECT_EQ(listener.received, (std::vector<SGObject*>{&filter, &filter}));
}

TEST_F(NotificationTest, ObserverRemovedDuringAPostIsNotCalled)
{
    Listener a(&log, "a"), c(&log, "c");
    // Made with new, unlike the other two, because it has to be destroyed in the middle of a post.
    auto* b = new Listener(&log, "b");
    center()->addObserver(&a, sg_callfuncO_selector(Listener::onFirst), "N", nullptr);
    center()->addObserver(b, sg_callfuncO_selector(Listener::onFirst), "N", nullptr);
    // A's callback removes B's registration and destroys B, as a target does before it dies.
    a.hook = [&, fired = false]() mutable {
        if (fired) {
            return;
        }
        fired = true;
        center()->removeAllObservers(b);
        b->release();
        b = nullptr;
        center()->addObserver(&c, sg_callfuncO_selector(Listener::onFirst), "N", nullptr);
    };
    center()->postNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // C, registered during the first post, is reached by the next one.
    center()->postNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "c"}));
}

TEST_F(NotificationTest, RemovalAndHandlers)
{
    Listener a(&log, "a"), b(&log, "b");
    for (const char* name : {"X", "Y", "Z"}) {
        center()->addObserver(&a, sg_callfuncO_selector(Listener::onFirst), name, nullptr);
    }
    center()->addObserver(&b, sg_callfuncO_selector(Listener::onFirst), "X", nullptr);
    // The return value is the number of registrations removed: three names here, and none on the
    // repeated call. B's registration for "X" is not touched.
    EXPECT_EQ(center()->removeAllObservers(&a), 3);
    EXPECT_EQ(center()->removeAllObservers(&a), 0);
    center()->removeObserver(&b, "Y"); // not registered: nothing
    center()->postNotification("X");
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    center()->removeObserver(&b, "X");
    center()->postNotification("X");
    EXPECT_EQ(log.size(), 1u);

    center()->registerScriptObserver(&a, 42, "S");
    EXPECT_EQ(center()->getObserverHandlerByName("S"), 42);
    // -1 means that no handler was found. It is the answer for a name without a script observer
    // and also for an empty or null name.
    EXPECT_EQ(center()->getObserverHandlerByName("X"), -1);
    EXPECT_EQ(center()->getObserverHandlerByName(""), -1);
    EXPECT_EQ(center()->getObserverHandlerByName(nullptr), -1);
    center()->postNotification("S"); // no script engine: nothing is called
    center()->unregisterScriptObserver(&a, "S");
    EXPECT_EQ(center()->getObserverHandlerByName("S"), -1);
}

// A fresh centre takes the place of the purged one on the next access, and it knows nothing of a's
// registration.
TEST_F(NotificationTest, PurgeStartsAnEmptyCentre)
{
    Listener a(&log, "a");
    center()->addObserver(&a, sg_callfuncO_selector(Listener::onFirst), "N", nullptr);
    SGNotificationCenter::purgeNotificationCenter();
    center()->postNotification("N");
    EXPECT_TRUE(log.empty());
}
