#pragma once

#include <cstdint>
#include <string>

#include <sys/time.h>

#include "engine/base/SGObject.h"

namespace sg {

class SGDictionary;

// Wall-clock statistics of one named code block, in microseconds.
class SGProfilingTimer : public SGObject
{
public:
    SGProfilingTimer();
    ~SGProfilingTimer() override;

    bool initWithName(const char* timerName);
    // "<name> ::\tavg1: ...µ,\tavg2: ...µ,\tmin: ...µ,\tmax: ...µ,\ttotal: ...s,\tnr calls: ..."
    // in one buffer shared by every timer, valid until the next description.
    const char* description() const;
    // Clears the statistics and restarts the clock.
    void reset();

    std::string m_NameStr;
    int numberOfCalls = 0;
    // Running average weighing the newest block by one half.
    int m_dAverageTime1 = 0;
    // Total time over the number of calls.
    int m_dAverageTime2 = 0;
    std::int64_t totalTime = 0;
    int minTime = 100000000;
    int maxTime = 0;
    struct timeval m_sStartTime;
};

// The process-wide table of timers, keyed by name.
class SGProfiler : public SGObject
{
public:
    ~SGProfiler() override;

    static SGProfiler* sharedProfiler();

    bool init();
    // A new timer under the name; the table holds its only reference.
    SGProfilingTimer* createAndAddTimerWithName(const char* timerName);
    void releaseTimer(const char* timerName);
    void releaseAllTimers();
    // One log line per timer, in the table's order.
    void displayTimers();

    SGDictionary* m_pActiveTimers = nullptr;
};

// Bracket a block: begin counts a call and starts the clock (making the timer
// when needed); end adds the elapsed time. End and reset of an unknown name
// do nothing.
void SGProfilingBeginTimingBlock(const char* timerName);
void SGProfilingEndTimingBlock(const char* timerName);
void SGProfilingResetTimingBlock(const char* timerName);

} // namespace sg
