/*
 * Feeds touch sets straight into an SGTouchDispatcher and checks which receivers hear of them, in
 * what order and with how many touches. A targeted receiver gets touches one by one and is sent
 * the later phases of those it claimed; a standard receiver gets a whole set, after the targeted
 * ones and without swallowed touches. The tests register receivers, run a phase and read the
 * shared log with take(), which empties it for the next step. Hooks alter the registrations in the
 * middle of a phase.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGSet.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "engine/scene/SGTouchHandler.h"

namespace {

using sg::SGEvent;
using sg::SGSet;
using sg::SGTouch;
using sg::SGTouchDispatcher;

// Records every call as "<name> <call>"; a targeted receiver claims when
// `claims` is set, and `hook` runs inside each call.
class Receiver : public sg::SGObject, public sg::SGTargetedTouchDelegate
{
public:
    Receiver(std::string name, std::vector<std::string>& log) : name(std::move(name)), m_log(log) {}
    bool sgTouchBegan(SGTouch*, SGEvent*) override
    {
        record("began");
        return claims;
    }
    void sgTouchMoved(SGTouch*, SGEvent*) override { record("moved"); }
    void sgTouchEnded(SGTouch*, SGEvent*) override { record("ended"); }
    void sgTouchCancelled(SGTouch*, SGEvent*) override { record("cancelled"); }
    void sgTouchesBegan(SGSet* set, SGEvent*) override { recordSet("began", set); }
    void sgTouchesMoved(SGSet* set, SGEvent*) override { recordSet("moved", set); }
    void sgTouchesEnded(SGSet* set, SGEvent*) override { recordSet("ended", set); }
    void sgTouchesCancelled(SGSet* set, SGEvent*) override { recordSet("cancelled", set); }

    std::string name;
    bool claims = true;
    std::function<void()> hook;

private:
    void record(const std::string& what)
    {
        m_log.push_back(name + " " + what);
        if (hook) {
            hook();
        }
    }
    void recordSet(const std::string& what, SGSet* set)
    {
        record(what + "(" + std::to_string(set->count()) + ")");
    }
    std::vector<std::string>& m_log;
};

class TouchDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher = new SGTouchDispatcher();
        ASSERT_TRUE(dispatcher->init());
        for (const char* name : {"a", "b", "c"}) {
            receivers.push_back(new Receiver(name, log));
        }
        touch = new SGTouch();
        other = new SGTouch();
    }
    void TearDown() override
    {
        // The order matters: the dispatcher goes first, then the pop frees what was merely
        // autoreleased, and after that each receiver must be back to the test's own reference. A
        // higher count means that something still holds it.
        dispatcher->release();
        sg::SGPoolManager::sharedPoolManager()->pop();
        for (Receiver* r : receivers) {
            EXPECT_EQ(r->retainCount(), 1u) << r->name << " still held";
            r->release();
        }
        touch->release();
        other->release();
    }
    SGSet* set(std::initializer_list<SGTouch*> touches)
    {
        SGSet* s = SGSet::create();
        for (SGTouch* t : touches) {
            s->addObject(t);
        }
        return s;
    }
    // Calls the dispatcher's entry point for a phase number. The default branch takes
    // SGTOUCHCANCELLED along with any number not listed. The event is null throughout, and
    // Receiver ignores it.
    void phase(int which, SGSet* s)
    {
        switch (which) {
        case sg::SGTOUCHBEGAN:
            dispatcher->touchesBegan(s, nullptr);
            break;
        case sg::SGTOUCHMOVED:
            dispatcher->touchesMoved(s, nullptr);
            break;
        case sg::SGTOUCHENDED:
            dispatcher->touchesEnded(s, nullptr);
            break;
        default:
            dispatcher->touchesCancelled(s, nullptr);
            break;
        }
    }
    // Hands over the entries since the last call and leaves the log empty. Swapping the contents
    // keeps the vector itself in place, which the receivers refer to.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    std::vector<std::string> log;
    SGTouchDispatcher* dispatcher = nullptr;
    std::vector<Receiver*> receivers;
    Receiver*& a() { return receivers[0]; }
    Receiver*& b() { return receivers[1]; }
    Receiver*& c() { return receivers[2]; }
    SGTouch* touch = nullptr;
    SGTouch* other = nullptr;
};

TEST_F(TouchDispatchTest, ReceiversAreServedByPriorityLatestFirstAmongEquals)
{
    a()->claims = b()->claims = c()->claims = false;
    dispatcher->addTargetedDelegate(a(), 0, false);
    dispatcher->addTargetedDelegate(b(), 0, false);
    dispatcher->addTargetedDelegate(c(), -5, false);
    dispatcher->addTargetedDelegate(a(), -10, false); // already registered: unchanged
    // Popped first so that references waiting in the pool do not count. What remains is the test's
    // own and one handler's, so registering a twice added no second hold.
    sg::SGPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(a()->retainCount(), 2u) << "one handler holds it";
    // c leads with -5. a and b share 0, and b registered later, so it goes ahead of a. Had the -10
    // been taken up, a would come first.
    phase(sg::SGTOUCHBEGAN, set({touch}));
    EXPECT_EQ(take(), (std::vector<std::string>{"c began", "b began", "a began"}));

    dispatcher->setPriority(-20, a());
    EXPECT_EQ(dispatcher->findHandler(a())->getPriority(), -20);
    phase(sg::SGTOUCHBEGAN, set({touch}));
    EXPECT_EQ(take()[0], "a began");
}

TEST_F(TouchDispatchTest, OnlyClaimedTouchesFollowAndEndedOnesLeaveTheClaim)
{
    b()->claims = false;
    dispatcher->addTargetedDelegate(a(), 1, false);
    dispatcher->addTargetedDelegate(b(), 0, false);
    phase(sg::SGTOUCHBEGAN, set({touch}));
    EXPECT_EQ(take(), (std::vector<std::string>{"b began", "a began"}));

    auto* handler = static_cast<sg::SGTargetedTouchHandler*>(dispatcher->findHandler(a()));
    EXPECT_TRUE(handler->getClaimedTouches()->containsObject(touch));
    for (int which : {sg::SGTOUCHMOVED, sg::SGTOUCHENDED, sg::SGTOUCHENDED}) {
        phase(which, set({touch}));
    }
    // The second end finds no claim any more: nobody hears of it.
    EXPECT_EQ(take(), (std::vector<std::string>{"a moved", "a ended"}));
    EXPECT_EQ(handler->getClaimedTouches()->count(), 0);

    phase(sg::SGTOUCHBEGAN, set({touch}));
    // Drops the began entry so that the next comparison sees the cancel alone.
    take();
    phase(sg::SGTOUCHCANCELLED, set({touch}));
    EXPECT_EQ(take(), (std::vector<std::string>{"a cancelled"}));
    EXPECT_EQ(handler->getClaimedTouches()->count(), 0);
}

TEST_F(TouchDispatchTest, ASwallowedTouchReachesNobodyAfterTheSwallower)
{
    dispatcher->addTargetedDelegate(a(), 0, true);
    dispatcher->addTargetedDelegate(b(), 1, false);
    dispatcher->addStandardDelegate(c(), 0);
    SGSet* touches = set({touch});
    phase(sg::SGTOUCHBEGAN, touches);
    // The standard receiver's set had only the swallowed touch: no call.
    EXPECT_EQ(take(), (std::vector<std::string>{"a began"}));
    EXPECT_EQ(touches->count(), 1) << "the view's own set is left whole";

    // a turns down both touches now, but its claim on touch from the first phase was not ended and
    // stays. b claims both without swallowing, so c still gets a set of 2.
    a()->claims = false;
    phase(sg::SGTOUCHBEGAN, set({touch, other}));
    EXPECT_EQ(take(),
              (std::vector<std::string>{"a began", "b began", "a began", "b began", "c began(2)"}));
    // touch is still claimed by a and swallowed; other belongs to b.
    phase(sg::SGTOUCHMOVED, set({touch, other}));
    // a takes touch and stops it there, b takes other, and c gets the one left over: three
    // entries. Just the last is compared, so the check does not depend on which touch the
    // dispatcher handles first.
    std::vector<std::string> moved = take();
    EXPECT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved.back(), "c moved(1)");

    // An ended phase with an empty set reaches no standard receiver.
    phase(sg::SGTOUCHENDED, set({}));
    EXPECT_TRUE(take().empty());
}

TEST_F(TouchDispatchTest, ChangesDuringAPhaseTakeEffectAfterIt)
{
    dispatcher->addTargetedDelegate(a(), 5, false);
    dispatcher->addTargetedDelegate(b(), 9, false);
    a()->claims = b()->claims = false;
    // Runs inside a's began, so the changes wait until the phase is over. For a, removal and new
    // registration cancel out and the handler with priority 5 stays; for c, adding and removing
    // cancel out; b's removal stands.
    a()->hook = [this] {
        a()->hook = nullptr;
        dispatcher->removeDelegate(a());
        dispatcher->addTargetedDelegate(a(), -100, true); // keeps the old registration
        dispatcher->addStandardDelegate(c(), 0);
        dispatcher->removeDelegate(c()); // never reaches a list
        dispatcher->removeDelegate(b()); // still gets the rest of this phase
    };
    phase(sg::SGTOUCHBEGAN, set({touch}));
    EXPECT_EQ(take(), (std::vector<std::string>{"a began", "b began"}));
    EXPECT_EQ(dispatcher->findHandler(a())->getPriority(), 5);
    EXPECT_EQ(dispatcher->findHandler(b()), nullptr);
    EXPECT_EQ(dispatcher->findHandler(c()), nullptr);
    phase(sg::SGTOUCHBEGAN, set({touch}));
    EXPECT_EQ(take(), (std::vector<std::string>{"a began"}));
}

TEST_F(TouchDispatchTest, RemoveAllFromAReceiverEmptiesBothListsAfterThePhase)
{
    dispatcher->addTargetedDelegate(a(), 0, false);
    dispatcher->addStandardDelegate(b(), 0);
    a()->claims = false;
    a()->hook = [this] {
        dispatcher->removeAllDelegates();
        dispatcher->addStandardDelegate(c(), 0); // added, then emptied with the rest
    };
    // b is served after a has already asked for the removal of everyone, and still gets its set of
    // one touch.
    phase(sg::SGTOUCHBEGAN, set({touch}));
    EXPECT_EQ(take(), (std::vector<std::string>{"a began", "b began(1)"}));
    phase(sg::SGTOUCHBEGAN, set({touch}));
    EXPECT_TRUE(take().empty());
    for (Receiver* r : receivers) {
        EXPECT_EQ(dispatcher->findHandler(r), nullptr);
    }
}

TEST_F(TouchDispatchTest, SwitchedOffNothingIsCalledOrClaimed)
{
    dispatcher->addTargetedDelegate(a(), 0, true);
    dispatcher->addStandardDelegate(b(), 0);
    dispatcher->setDispatchEvents(false);
    // A touch that begins while dispatching is off leaves no claim behind, so the handler has
    // nothing to follow afterwards.
    phase(sg::SGTOUCHBEGAN, set({touch}));
    EXPECT_TRUE(take().empty());
    auto* handler = static_cast<sg::SGTargetedTouchHandler*>(dispatcher->findHandler(a()));
    EXPECT_EQ(handler->getClaimedTouches()->count(), 0);
    dispatcher->setDispatchEvents(true);
    phase(sg::SGTOUCHBEGAN, set({touch}));
    EXPECT_EQ(take(), (std::vector<std::string>{"a began"}));
}

TEST(Touch, KeepsStartAndPreviousPoints)
{
    SGTouch* touch = new SGTouch();
    // Three calls are needed to tell the points apart: after two, start and previous would both be
    // (10, 20). The first call fixes the start, and each later one moves the current point to
    // previous.
    touch->setTouchInfo(3, 10, 20);
    touch->setTouchInfo(3, 15, 25);
    touch->setTouchInfo(3, 30, 40);
    EXPECT_EQ(touch->getID(), 3);
    EXPECT_TRUE(touch->getStartLocationInView().equals(sg::SGPoint(10, 20)));
    EXPECT_TRUE(touch->getPreviousLocationInView().equals(sg::SGPoint(15, 25)));
    EXPECT_TRUE(touch->getLocationInView().equals(sg::SGPoint(30, 40)));
    touch->release();
}

} // namespace
