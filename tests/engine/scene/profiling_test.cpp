/*
 * Checks the named timers of the shared profiler: begin starts a block, end adds the elapsed time
 * to the statistics, and reset, display and release act on the timers from outside. No test
 * sleeps; a timer's start is moved back between begin and end instead. The last test compares the
 * engine's version text.
 */
#include "engine/scene/SGProfiling.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGDictionary.h"
#include "engine/scene/SGVersion.h"

using sg::SGProfiler;
using sg::SGProfilingTimer;

namespace {

// Gives null for a name without a timer, which the tests use to check that none was created.
SGProfilingTimer* timer(const char* name)
{
    return static_cast<SGProfilingTimer*>(
        SGProfiler::sharedProfiler()->m_pActiveTimers->objectForKey(std::string(name)));
}

// Moves the timer's start back so the running block lasts about `micros`.
void startedAgo(SGProfilingTimer* t, int micros)
{
    gettimeofday(&t->m_sStartTime, nullptr);
    long usec = t->m_sStartTime.tv_usec - micros;
    // Borrows whole seconds, rounding up, to keep the microseconds from 0 to 999999. At 300
    // microseconds, going back 1500 gives -1200: one second is taken off and 998800 remains.
    t->m_sStartTime.tv_sec += usec < 0 ? (usec - 999999) / 1000000 : 0;
    t->m_sStartTime.tv_usec = ((usec % 1000000) + 1000000) % 1000000;
}

class ProfilingTest : public ::testing::Test
{
protected:
    // The profiler is shared by all tests, so a timer left behind would carry its counts into the
    // next one.
    void TearDown() override { SGProfiler::sharedProfiler()->releaseAllTimers(); }
};

} // namespace

TEST_F(ProfilingTest, BlocksAddUpIntoTheTimersStatistics)
{
    // The clock runs on between our set-up and the end call: allow a little slack.
    const int slack = 200;
    sg::SGProfilingBeginTimingBlock("draw");
    // Has to come after begin, which sets the start itself.
    startedAgo(timer("draw"), 1500);
    sg::SGProfilingEndTimingBlock("draw");
    SGProfilingTimer* t = timer("draw");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->numberOfCalls, 1);
    EXPECT_GE(t->totalTime, 1500);
    EXPECT_LT(t->totalTime, 1500 + slack);
    // The first average is the mean of its old value and the new time: (0 + 1500) / 2 = 750. The
    // halving also halves the slack.
    EXPECT_NEAR(t->m_dAverageTime1, 750, slack / 2);
    EXPECT_EQ(t->m_dAverageTime2, t->totalTime);
    EXPECT_EQ(t->minTime, t->maxTime);

    sg::SGProfilingBeginTimingBlock("draw");
    startedAgo(t, 500);
    sg::SGProfilingEndTimingBlock("draw");
    EXPECT_EQ(t->numberOfCalls, 2);
    EXPECT_NEAR(double(t->totalTime), 2000, slack);
    // The running average is now (750 + 500) / 2 = 625, while the second one divides the total by
    // the calls, about 2000 / 2 = 1000.
    EXPECT_NEAR(t->m_dAverageTime1, 625, slack);
    EXPECT_EQ(t->m_dAverageTime2, t->totalTime / 2);
    EXPECT_NEAR(t->minTime, 500, slack);
    EXPECT_NEAR(t->maxTime, 1500, slack);
}

TEST_F(ProfilingTest, DescriptionResetAndDisplay)
{
    // The call is counted at begin, so the description shows one call although no time has been
    // added and the minimum still has its starting value.
    sg::SGProfilingBeginTimingBlock("never ended");
    EXPECT_EQ(std::string(timer("never ended")->description()),
              "never ended ::\tavg1: 0\xc2\xb5,\tavg2: 0\xc2\xb5,\tmin: 100000000\xc2\xb5,"
              "\tmax: 0\xc2\xb5,\ttotal: 0.00s,\tnr calls: 1");

    // Reset keeps the timer and restarts it; an end right after must not divide by zero.
    sg::SGProfilingResetTimingBlock("never ended");
    ASSERT_NE(timer("never ended"), nullptr);
    EXPECT_EQ(timer("never ended")->numberOfCalls, 0);
    sg::SGProfilingEndTimingBlock("never ended");
    sg::SGProfilingEndTimingBlock("unknown");
    EXPECT_EQ(timer("unknown"), nullptr);

    testing::internal::CaptureStdout();
    SGProfiler::sharedProfiler()->displayTimers();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("sg: never ended ::", 0), 0u);
    // The first line break is also the last character, so exactly one timer was printed.
    EXPECT_EQ(out.find('\n'), out.size() - 1);

    SGProfiler::sharedProfiler()->releaseTimer("never ended");
    testing::internal::CaptureStdout();
    SGProfiler::sharedProfiler()->displayTimers();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Version, IsTheEngineVersionText)
{
    EXPECT_STREQ(sg::sgVersion(), "2.2.3");
}
