/*
 * Checks the timing, copying and reversing rules of the action base classes by stepping actions by
 * hand, without a scheduler. The recording classes keep the fraction passed to each update, so a
 * test can start an action, step it with chosen frame times and compare the whole series. Actions
 * from create live until TearDown pops the pool that SetUp pushed, while those from new or copy
 * are released by the test.
 */
#include <cfloat>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/SGAction.h"
#include "engine/base/SGAutoreleasePool.h"

using namespace sg;

namespace {

// An interval action that records the fractions it is updated with.
class RecordingInterval : public SGActionInterval
{
public:
    static RecordingInterval* create(float duration)
    {
        auto* action = new RecordingInterval();
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    void update(float time) override { updates.push_back(time); }
    // The reverse has the negated duration, which the speed test uses to recognise the reversed
    // inner action.
    SGActionInterval* reverse() override { return RecordingInterval::create(-m_fDuration); }

    std::vector<float> updates;
};

class RecordingInstant : public SGActionInstant
{
public:
    void update(float time) override { updates.push_back(time); }
    std::vector<float> updates;
};

class ActionBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { SGPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { SGPoolManager::sharedPoolManager()->pop(); }
};

// The three lists run in parallel, with one entry per step.
struct IntervalCase
{
    const char* name;
    float duration;
    std::vector<float> dts;
    std::vector<float> updates;
    // isDone after each step
    std::vector<bool> done;
};

} // namespace

TEST_F(ActionBaseTest, IntervalStepsUpdateWithTheFractionOfTheDuration)
{
    const IntervalCase cases[] = {
        {"first frame's time is dropped",
         1.0f,
         {0.5f, 0.5f, 0.5f},
         {0.0f, 0.5f, 1.0f},
         {false, false, true}},
        {"fractions are clamped to 1",
         1.0f,
         {0.5f, 0.75f, 2.0f},
         {0.0f, 0.75f, 1.0f},
         {false, false, true}},
        {"zero duration takes two frames", 0.0f, {0.1f, 0.1f}, {0.0f, 1.0f}, {false, true}},
        {"zero duration with dt 0 stays undone", 0.0f, {0.1f, 0.0f}, {0.0f, 0.0f}, {false, false}},
        {"negative duration is done at once", -1.0f, {0.1f}, {0.0f}, {true}},
    };
    // The second case shows the clock: the first 0.5 is dropped and gives 0, 0.75 gives 0.75, and
    // 2.0 more makes 2.75, which is clamped to 1. A negative duration is done on the first step
    // because an elapsed time of 0 is already past -1.
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingInterval* action = RecordingInterval::create(c.duration);
        // A zero duration is stored as FLT_EPSILON, so the fraction never divides by zero. A
        // second frame of 0.1 s is far beyond it and ends the action, while one of 0 s does not
        // reach it.
        EXPECT_EQ(action->getDuration(), c.duration == 0.0f ? FLT_EPSILON : c.duration);
        action->startWithTarget(nullptr);
        std::vector<bool> done;
        for (float dt : c.dts) {
            action->step(dt);
            done.push_back(action->isDone());
        }
        EXPECT_EQ(action->updates, c.updates);
        EXPECT_EQ(done, c.done);
    }
}

TEST_F(ActionBaseTest, RestartResetsTheClock)
{
    RecordingInterval* action = RecordingInterval::create(1.0f);
    action->startWithTarget(nullptr);
    action->step(0.1f);
    action->step(0.5f);
    // Starting again sets the elapsed time back and also makes the next step a first one. That is
    // why the last 0.5 is dropped and the third update is 0 instead of 1.
    action->startWithTarget(nullptr);
    action->step(0.5f);
    EXPECT_EQ(action->updates, (std::vector<float>{0.0f, 0.5f, 0.0f}));
    EXPECT_EQ(action->getElapsed(), 0.0f);
}

TEST_F(ActionBaseTest, InstantUpdatesWithOneAndReversesToACopy)
{
    auto* action = new RecordingInstant();
    action->setTag(3);
    // An instant action ignores the frame time: 0.25 goes in and the update still gets 1.
    action->step(0.25f);
    EXPECT_EQ(action->updates, (std::vector<float>{1.0f}));
    EXPECT_TRUE(action->isDone());
    EXPECT_EQ(action->getDuration(), 0.0f);

    SGFiniteTimeAction* reversed = action->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_NE(reversed, action);
    EXPECT_EQ(reversed->getTag(), 3);
    EXPECT_EQ(reversed->retainCount(), 1u); // held by the pool only
    action->release();
}

TEST_F(ActionBaseTest, CopyOfAStoppedIntervalStartsAfresh)
{
    SGActionInterval* action = SGActionInterval::create(2.0f);
    action->setTag(9);
    action->startWithTarget(nullptr);
    // This step uses up the first tick, so the following one counts in full and the action is
    // halfway through its 2 s when it is stopped and copied.
    action->step(0.0f);
    action->step(1.0f);
    action->stop();

    auto* copy = static_cast<SGActionInterval*>(action->copy());
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(copy->getElapsed(), 0.0f);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getOriginalTarget(), nullptr);
    EXPECT_EQ(copy->retainCount(), 1u);
    copy->step(1.0f); // first tick: dt dropped
    EXPECT_EQ(copy->getElapsed(), 0.0f);
    copy->release();
}

TEST_F(ActionBaseTest, SpeedScalesTheInnerActionsTime)
{
    RecordingInterval* inner = RecordingInterval::create(1.0f);
    SGSpeed* speed = SGSpeed::create(inner, 2.0f);
    speed->startWithTarget(nullptr);
    std::vector<bool> done;
    for (int i = 0; i < 3; ++i) {
        // At speed 2 a frame of 0.25 s reaches the inner action as 0.5 s. The inner first tick is
        // dropped, so the fractions are 0, 0.5 and 1, and the outer action is done together with
        // the inner one.
        speed->step(0.25f);
        done.push_back(speed->isDone());
    }
    // Done on the frame at which the time after the first frame reaches 0.5 s.
    EXPECT_EQ(done, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(inner->updates, (std::vector<float>{0.0f, 0.5f, 1.0f}));

    // The reverse is a speed action (not an interval) around the inner reverse.
    SGSpeed* reversed = speed->reverse();
    // The speed stays positive in the reverse; the change of direction lies in the inner action
    // alone.
    EXPECT_EQ(reversed->getSpeed(), 2.0f);
    ASSERT_NE(reversed->getInnerAction(), nullptr);
    EXPECT_EQ(reversed->getInnerAction()->getDuration(), -1.0f);

    // A copy owns a copy of the inner action.
    auto* copy = static_cast<SGSpeed*>(speed->copy());
    EXPECT_NE(copy->getInnerAction(), inner);
    EXPECT_EQ(copy->getInnerAction()->getDuration(), 1.0f);
    EXPECT_EQ(copy->getSpeed(), 2.0f);
    copy->release();
}

TEST_F(ActionBaseTest, BaseAndExtraActions)
{
    SGAction* action = SGAction::create();
    EXPECT_EQ(action->getTag(), -1);
    // The base action counts as done without ever being started.
    EXPECT_TRUE(action->isDone());
    action->setTag(7);
    EXPECT_STREQ(action->description(), "<SGAction | Tag = 7>");

    SGActionInterval* interval = SGActionInterval::create(1.0f);
    interval->setAmplitudeRate(0.5f);
    // The base interval does not keep an amplitude rate: 0.5 is set and 0 is read back.
    EXPECT_EQ(interval->getAmplitudeRate(), 0.0f);
    // The base interval has no reverse of its own and returns null, so a caller that reverses an
    // arbitrary interval must be ready for that.
    EXPECT_EQ(interval->reverse(), nullptr);

    ExtraAction* extra = ExtraAction::create();
    extra->setTag(4);
    EXPECT_TRUE(extra->isDone());
    auto* extraCopy = static_cast<ExtraAction*>(extra->copy());
    EXPECT_EQ(extraCopy->getTag(), -1); // the tag is not copied
    extraCopy->release();
    EXPECT_NE(extra->reverse(), extra);
}
