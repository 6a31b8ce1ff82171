/*
 * Measures named blocks of code with gettimeofday and keeps their statistics in one table of
 * timers, made on first use. Begin finds or creates the timer and stores a start time in it; end
 * subtracts that from the current time and folds the difference into the total, averages and
 * extremes. There is one start time per name, so a second begin with the same name before its end
 * restarts the measurement.
 */
#include "engine/scene/SGProfiling.h"

#include <cstdio>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"

namespace sg {

namespace {

SGProfiler* s_sharedProfiler = nullptr;

// A null name maps to the same key that initWithName gives it, so a timer created without a name
// is found again.
SGProfilingTimer* timerNamed(const char* timerName)
{
    return static_cast<SGProfilingTimer*>(
        SGProfiler::sharedProfiler()->m_pActiveTimers->objectForKey(
            std::string(timerName ? timerName : "")));
}

} // namespace

SGProfilingTimer::SGProfilingTimer()
{
    m_sStartTime.tv_sec = 0;
    m_sStartTime.tv_usec = 0;
}

SGProfilingTimer::~SGProfilingTimer() = default;

bool SGProfilingTimer::initWithName(const char* timerName)
{
    m_NameStr = timerName ? timerName : "";
    return true;
}

const char* SGProfilingTimer::description() const
{
    static char s_description[512];
    // The text is cut at 511 bytes plus the terminator if the name is long. The bytes c2 b5 are
    // the micro sign in UTF-8.
    std::snprintf(s_description, sizeof s_description,
                  "%s ::\tavg1: %d\xc2\xb5,\tavg2: %d\xc2\xb5,\tmin: %d\xc2\xb5,\tmax: %d\xc2\xb5,"
                  "\ttotal: %.2fs,\tnr calls: %d",
                  m_NameStr.c_str(), m_dAverageTime1, m_dAverageTime2, minTime, maxTime,
                  double(totalTime) / 1000000.0, numberOfCalls);
    return s_description;
}

void SGProfilingTimer::reset()
{
    numberOfCalls = 0;
    m_dAverageTime1 = 0;
    m_dAverageTime2 = 0;
    totalTime = 0;
    minTime = 100000000;
    maxTime = 0;
    gettimeofday(&m_sStartTime, nullptr);
}

SGProfiler::~SGProfiler()
{
    SG_SAFE_RELEASE(m_pActiveTimers);
}

SGProfiler* SGProfiler::sharedProfiler()
{
    if (!s_sharedProfiler) {
        s_sharedProfiler = new SGProfiler();
        s_sharedProfiler->init();
    }
    return s_sharedProfiler;
}

bool SGProfiler::init()
{
    m_pActiveTimers = new SGDictionary();
    return true;
}

SGProfilingTimer* SGProfiler::createAndAddTimerWithName(const char* timerName)
{
    SGProfilingTimer* timer = new SGProfilingTimer();
    timer->initWithName(timerName);
    m_pActiveTimers->setObject(timer, timer->m_NameStr);
    // The table keeps the timer alive from here on, so the returned pointer must not be used after
    // the timer is released by name or with all the others.
    timer->release();
    return timer;
}

void SGProfiler::releaseTimer(const char* timerName)
{
    m_pActiveTimers->removeObjectForKey(std::string(timerName ? timerName : ""));
}

void SGProfiler::releaseAllTimers()
{
    m_pActiveTimers->removeAllObjects();
}

void SGProfiler::displayTimers()
{
    for (SGDictElement* element : *m_pActiveTimers)
        SGLog("%s", static_cast<SGProfilingTimer*>(element->getObject())->description());
}

void SGProfilingBeginTimingBlock(const char* timerName)
{
    SGProfilingTimer* timer = timerNamed(timerName);
    if (!timer)
        timer = SGProfiler::sharedProfiler()->createAndAddTimerWithName(timerName);
    timer->numberOfCalls++;
    // Read last, so that neither the lookup nor the creation of the timer is counted.
    gettimeofday(&timer->m_sStartTime, nullptr);
}

void SGProfilingEndTimingBlock(const char* timerName)
{
    // Read the clock first so the lookup is not timed.
    struct timeval now;
    gettimeofday(&now, nullptr);
    SGProfilingTimer* timer = timerNamed(timerName);
    if (!timer)
        return;
    // The microsecond difference may be negative and the seconds make up for it: from 5 s 900000
    // to 6 s 100000 gives 1000000 - 800000 = 200000.
    int duration = int((now.tv_sec - timer->m_sStartTime.tv_sec) * 1000000 +
                       (now.tv_usec - timer->m_sStartTime.tv_usec));
    timer->totalTime += duration;
    // Starts from 0, so early values lag: two blocks of 800 give 400, then 600.
    timer->m_dAverageTime1 = int((float(timer->m_dAverageTime1) + float(duration)) * 0.5f);
    // A block ended after a reset has no begin counted: keep the old average
    // rather than divide by zero.
    if (timer->numberOfCalls > 0)
        timer->m_dAverageTime2 = int(timer->totalTime / timer->numberOfCalls);
    timer->maxTime = duration > timer->maxTime ? duration : timer->maxTime;
    timer->minTime = duration < timer->minTime ? duration : timer->minTime;
}

void SGProfilingResetTimingBlock(const char* timerName)
{
    if (SGProfilingTimer* timer = timerNamed(timerName))
        timer->reset();
}

} // namespace sg
