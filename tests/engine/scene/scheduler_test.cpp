/*
 * Drives an SGScheduler by hand and checks when it calls its targets and how long it keeps hold of
 * them. Each test schedules Recorder objects, calls update with a chosen delta a known number of
 * times, then compares the log or the recorded times. Two facts explain the numbers: a timer's
 * first pass just starts its clock, and a pass calls updates before timers. Retain counts show
 * ownership: one for the test's own reference, one more while the scheduler holds the target.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGSet.h"
#include "engine/scene/SGScheduler.h"

using namespace sg;

namespace {

// Records its updates and timer firings in a shared log; a hook may run inside a callback.
class Recorder : public SGObject
{
public:
    // A null log turns logging off for tests that look at times alone. When given, destroyed must
    // outlive the recorder, since the destructor writes to it.
    Recorder(std::vector<std::string>* log, std::string name, bool* destroyed = nullptr)
        : m_log(log), m_name(std::move(name)), m_destroyed(destroyed)
    {}
    ~Recorder() override
    {
        if (m_destroyed) {
            *m_destroyed = true;
        }
    }

    void update(float dt) override
    {
        m_dts.push_back(dt);
        log("update");
        // The entry goes in before the hook runs, so the log shows the call ahead of whatever the
        // hook causes. The hook is stored in this object, which must therefore stay alive until
        // the hook returns.
        if (onUpdate) {
            onUpdate();
        }
    }
    void tick(float elapsed)
    {
        m_ticks.push_back(elapsed);
        log("tick");
        if (onTick) {
            onTick();
        }
    }
    void tock(float elapsed)
    {
        m_tocks.push_back(elapsed);
        log("tock");
    }

    std::vector<float> m_dts, m_ticks, m_tocks;
    std::function<void()> onUpdate, onTick;

private:
    void log(const char* what)
    {
        if (m_log) {
            m_log->push_back(m_name + "." + what);
        }
    }

    std::vector<std::string>* m_log;
    std::string m_name;
    bool* m_destroyed;
};

class SchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override { SGPoolManager::sharedPoolManager()->push(); }
    // The scheduler is released before the pool is popped; objects autoreleased during the test
    // stay alive until that pop.
    void TearDown() override
    {
        scheduler->release();
        SGPoolManager::sharedPoolManager()->pop();
    }
    void run(int passes, float dt)
    {
        for (int i = 0; i < passes; ++i) {
            scheduler->update(dt);
        }
    }

    SGScheduler* scheduler = new SGScheduler();
    std::vector<std::string> log;
};

struct TimerCase
{
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int passes;
    // (pass number from 1, elapsed handed to the callback)
    std::vector<std::pair<int, float>> firings;
};

} // namespace

TEST_F(SchedulerTest, TimersFireAsScheduled)
{
    // In the overshoot row passes 2 to 4 bring 0.4, 0.8 and 1.2: the timer fires and restarts from
    // 0, so pass 7 is next; carrying 0.2 over would reach 1.0 on pass 6 already. The delay row
    // fires on pass 3 at 0.5, keeps 0.5 - 0.375 = 0.125 and so reaches 0.625 on pass 5; that
    // firing restarts from 0.
    const TimerCase cases[] = {
        {"interval 0 fires every pass from the second",
         0.0f,
         kSGRepeatForever,
         0.0f,
         0.25f,
         4,
         {{2, 0.25f}, {3, 0.25f}, {4, 0.25f}}},
        {"overshoot is dropped, not carried",
         1.0f,
         kSGRepeatForever,
         0.0f,
         0.4f,
         7,
         {{4, 1.2f}, {7, 1.2f}}},
        {"repeat 2 fires three times",
         0.0f,
         2,
         0.0f,
         0.25f,
         7,
         {{2, 0.25f}, {3, 0.25f}, {4, 0.25f}}},
        {"repeat 0 with a delay fires once, after it", 0.0f, 0, 0.5f, 0.25f, 6, {{3, 0.5f}}},
        {"the delay's excess carries into the next interval",
         0.5f,
         kSGRepeatForever,
         0.375f,
         0.25f,
         7,
         {{3, 0.5f}, {5, 0.625f}, {7, 0.5f}}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* target = new Recorder(nullptr, "t");
        scheduler->scheduleSelector(sg_schedule_selector(Recorder::tick), target, c.interval,
                                    c.repeat, c.delay, false);
        std::vector<std::pair<int, float>> fired;
        for (int pass = 1; pass <= c.passes; ++pass) {
            size_t before = target->m_ticks.size();
            scheduler->update(c.dt);
            for (size_t i = before; i < target->m_ticks.size(); ++i) {
                fired.emplace_back(pass, target->m_ticks[i]);
            }
        }
        ASSERT_EQ(fired.size(), c.firings.size());
        for (size_t i = 0; i < fired.size(); ++i) {
            EXPECT_EQ(fired[i].first, c.firings[i].first) << "firing " << i;
            EXPECT_FLOAT_EQ(fired[i].second, c.firings[i].second) << "firing " << i;
        }
        // A timer whose repeats ran out is gone, and with it the scheduler's hold.
        bool finite = c.repeat != kSGRepeatForever;
        EXPECT_EQ(target->retainCount(), finite ? 1u : 2u);
        scheduler->unscheduleAllForTarget(target);
        EXPECT_EQ(target->retainCount(), 1u);
        target->release();
    }
}

TEST_F(SchedulerTest, RescheduleChangesOnlyTheInterval)
{
    auto* target = new Recorder(nullptr, "t");
    scheduler->scheduleSelector(sg_schedule_selector(Recorder::tick), target, 1.0f, 0, 0.0f, false);
    run(2, 0.5f); // clock started, 0.5 accumulated
    // Repeat and paused state of the existing timer stay; the new interval applies at once.
    scheduler->scheduleSelector(sg_schedule_selector(Recorder::tick), target, 0.5f,
                                kSGRepeatForever, 0.0f, true);
    EXPECT_FALSE(scheduler->isTargetPaused(target));
    // The 0.5 gathered under the old interval is kept: 0.5 + 0.25 = 0.75 is past the new interval
    // of 0.5, so the timer fires. Had the clock restarted, this pass would bring nothing.
    run(1, 0.25f);
    ASSERT_EQ(target->m_ticks.size(), 1u);
    EXPECT_FLOAT_EQ(target->m_ticks[0], 0.75f);
    run(3, 0.5f); // repeat 0 still holds: no second firing
    EXPECT_EQ(target->m_ticks.size(), 1u);
    target->release();
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrival)
{
    // Lower numbers run first, and equal ones in order of scheduling: neg5B follows neg5A although
    // pos3 was scheduled between them. The system entry is scheduled last and still runs first.
    std::vector<std::pair<const char*, int>> order = {
        {"zeroA", 0},   {"neg5A", -5}, {"pos3", 3}, {"neg5B", -5},
        {"neg10", -10}, {"zeroB", 0},  {"pos1", 1}, {"system", kSGPrioritySystem}};
    std::vector<Recorder*> targets;
    for (auto& [name, priority] : order) {
        targets.push_back(new Recorder(&log, name));
        scheduler->scheduleUpdateForTarget(targets.back(), priority, false);
    }
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"system.update", "neg10.update", "neg5A.update",
                                             "neg5B.update", "zeroA.update", "zeroB.update",
                                             "pos1.update", "pos3.update"}));
    for (Recorder* target : targets) {
        target->release();
    }
}

TEST_F(SchedulerTest, TimeScaleScalesEveryDelta)
{
    auto* target = new Recorder(nullptr, "t");
    scheduler->scheduleUpdateForTarget(target, 0, false);
    scheduler->scheduleSelector(sg_schedule_selector(Recorder::tick), target, 0.0f, false);
    scheduler->setTimeScale(0.5f);
    // Each pass hands out 0.5 * 0.5 = 0.25, to updates and timers alike. The timer shows one value
    // for two passes because the first started its clock.
    run(2, 0.5f);
    EXPECT_EQ(target->m_dts, (std::vector<float>{0.25f, 0.25f}));
    EXPECT_EQ(target->m_ticks, (std::vector<float>{0.25f}));
    target->release();
}

TEST_F(SchedulerTest, UpdatesUnscheduledDuringAPassAreSkippedAndReleasedAtItsEnd)
{
    auto* a = new Recorder(&log, "a");
    auto* b = new Recorder(&log, "b");
    auto* c = new Recorder(&log, "c");
    for (Recorder* target : {a, b, c}) {
        scheduler->scheduleUpdateForTarget(target, 0, false);
    }
    unsigned int retainsDuringPass = 0;
    // a is called first, so b and c are still ahead in the running pass. b's entry is marked and
    // passed over; c's mark is lifted again, so c is still called.
    a->onUpdate = [&] {
        scheduler->unscheduleUpdateForTarget(a);
        scheduler->unscheduleUpdateForTarget(b);
        // Unscheduled, then scheduled again in the same pass: only the mark goes.
        scheduler->unscheduleUpdateForTarget(c);
        scheduler->scheduleUpdateForTarget(c, 0, false);
        // Read after a was unscheduled: the count is still 2, because the scheduler gives up its
        // reference at the end of the pass, not under the running callback.
        retainsDuringPass = a->retainCount();
    };
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "c.update"}));
    EXPECT_EQ(retainsDuringPass, 2u);
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(c->retainCount(), 2u);
    log.clear();
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"c.update"}));
    for (Recorder* target : {a, b, c}) {
        scheduler->unscheduleAllForTarget(target);
        target->release();
    }
}

TEST_F(SchedulerTest, RemovalFromInsideATimerSkipsNothing)
{
    // A timer that removes itself: the next timer of the same target still runs.
    auto* a = new Recorder(&log, "a");
    // Both clocks start on pass 1. On pass 2 tick removes itself, and tock must still be reached;
    // if it were skipped there, the log would hold one tock instead of two.
    scheduler->scheduleSelector(sg_schedule_selector(Recorder::tick), a, 0.0f, false);
    scheduler->scheduleSelector(sg_schedule_selector(Recorder::tock), a, 0.0f, false);
    a->onTick = [&] { scheduler->unscheduleSelector(sg_schedule_selector(Recorder::tick), a); };
    run(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.tick", "a.tock", "a.tock"}));
    scheduler->unscheduleAllForTarget(a);
    a->release();

    // A timer that removes everything of its own target, which only the scheduler holds:
    // the entry and the target survive until the loop is done with them.
    log.clear();
    bool destroyed = false;
    auto* b = new Recorder(&log, "b", &destroyed);
    scheduler->scheduleSelector(sg_schedule_selector(Recorder::tick), b, 0.0f, false);
    scheduler->scheduleSelector(sg_schedule_selector(Recorder::tock), b, 0.0f, false);
    scheduler->scheduleUpdateForTarget(b, 0, false);
    // Leaves the scheduler as the sole owner, so b can be used below just because it is still
    // scheduled. After the run it is gone, which is why the destroyed flag lives outside it.
    b->release();
    b->onTick = [&] { scheduler->unscheduleAllForTarget(b); };
    // Pass 1 gives the update and starts the clocks. Pass 2 gives the update, then tick, which
    // unschedules everything: tock was due in the same pass but is not called, and b is destroyed
    // before run returns.
    run(2, 0.1f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(log, (std::vector<std::string>{"b.update", "b.update", "b.tick"}));
}

TEST_F(SchedulerTest, TimersAddedDuringAPassAreReachedInIt)
{
    auto* a = new Recorder(&log, "a");
    auto* b = new Recorder(&log, "b");
    scheduler->scheduleSelector(sg_schedule_selector(Recorder::tick), a, 0.0f, 0, 0.0f, false);
    a->onTick = [&] {
        scheduler->scheduleSelector(sg_schedule_selector(Recorder::tock), a, 0.0f, false);
        scheduler->scheduleSelector(sg_schedule_selector(Recorder::tock), b, 0.0f, false);
    };
    run(2, 0.1f); // the tick fires on the second pass and starts the two new clocks
    EXPECT_EQ(log, (std::vector<std::string>{"a.tick"}));
    log.clear();
    // This pass tells the two behaviours apart: had the new timers been left out of the previous
    // one, it would merely start their clocks and the log would be empty.
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.tock", "b.tock"}));
    for (Recorder* target : {a, b}) {
        scheduler->unscheduleAllForTarget(target);
        target->release();
    }
}

TEST_F(SchedulerTest, PausedTargetsStandStill)
{
    auto* a = new Recorder(&log, "a");
    auto* b = new Recorder(&log, "b");
    EXPECT_FALSE(scheduler->isTargetPaused(a));
    scheduler->scheduleSelector(sg_schedule_selector(Recorder::tick), a, 0.5f, true);
    scheduler->scheduleUpdateForTarget(a, 0, true);
    scheduler->scheduleUpdateForTarget(b, 0, false);
    EXPECT_TRUE(scheduler->isTargetPaused(a));
    run(5, 0.25f);
    EXPECT_TRUE(a->m_dts.empty());
    EXPECT_TRUE(a->m_ticks.empty());

    scheduler->resumeTarget(a);
    run(3, 0.25f); // clock start, then 0.5 reached: no time passed while paused
    EXPECT_EQ(a->m_ticks, (std::vector<float>{0.5f}));

    // a has both a timer and an update but stands in the set once, so the count is that of
    // targets, not of entries. The same set later tells resumeTargets whom to wake.
    SGSet* paused = scheduler->pauseAllTargets();
    EXPECT_EQ(paused->count(), 2);
    EXPECT_TRUE(paused->containsObject(a));
    EXPECT_TRUE(paused->containsObject(b));
    size_t updates = b->m_dts.size();
    run(2, 0.25f);
    EXPECT_EQ(b->m_dts.size(), updates);
    scheduler->resumeTargets(paused);
    EXPECT_FALSE(scheduler->isTargetPaused(a));
    EXPECT_FALSE(scheduler->isTargetPaused(b));
    for (Recorder* target : {a, b}) {
        scheduler->unscheduleAllForTarget(target);
        target->release();
    }
}

// A target with a timer and a negative-priority update keeps the update: the minimum
// priority decides about updates, whatever else the target has scheduled.
TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityZeroKeepsNegativeUpdates)
{
    auto* system = new Recorder(&log, "system");
    auto* neg = new Recorder(&log, "neg");
    auto* zero = new Recorder(&log, "zero");
    auto* pos = new Recorder(&log, "pos");
    scheduler->scheduleUpdateForTarget(system, kSGPrioritySystem, false);
    scheduler->scheduleUpdateForTarget(neg, -1, false);
    scheduler->scheduleUpdateForTarget(zero, 0, false);
    scheduler->scheduleUpdateForTarget(pos, 1, false);
    scheduler->scheduleSelector(sg_schedule_selector(Recorder::tick), neg, 0.0f, false);

    scheduler->unscheduleAllWithMinPriority(0);
    // Two passes are needed: a timer with interval 0 cannot fire on its first, so a single pass
    // would not show that neg's tick was removed while its update stayed.
    run(2, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"system.update", "neg.update", "system.update",
                                             "neg.update"}));
    EXPECT_EQ(zero->retainCount(), 1u);
    EXPECT_EQ(pos->retainCount(), 1u);

    scheduler->unscheduleAll();
    for (Recorder* target : {system, neg, zero, pos}) {
        EXPECT_EQ(target->retainCount(), 1u);
        target->release();
    }
}
