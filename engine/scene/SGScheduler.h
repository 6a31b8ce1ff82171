#pragma once

#include <climits>

#include "engine/base/SGObject.h"

namespace sg {

class SGArray;
class SGScheduler;
class SGSet;

// A timer callback: a member function of the target taking the elapsed seconds.
typedef void (SGObject::*SEL_SGSchedule)(float);
#define sg_schedule_selector(_SELECTOR) static_cast<sg::SEL_SGSchedule>(&_SELECTOR)

// Repeat count that never runs out (-2 as a signed value).
constexpr unsigned int kSGRepeatForever = 0xFFFFFFFEu;
// Priority of the action manager's update: runs before every other update.
constexpr int kSGPrioritySystem = INT_MIN;

// Calls a selector on a target after an interval, with an optional initial delay and a
// limited or unlimited number of repeats.
class SGTimer : public SGObject
{
public:
    SGTimer();
    ~SGTimer() override;

    bool initWithTarget(SGObject* target, SEL_SGSchedule selector);
    bool initWithTarget(SGObject* target, SEL_SGSchedule selector, float seconds,
                        unsigned int repeat, float delay);
    bool initWithScriptHandler(int handler, float seconds);

    static SGTimer* timerWithTarget(SGObject* target, SEL_SGSchedule selector);
    static SGTimer* timerWithTarget(SGObject* target, SEL_SGSchedule selector, float seconds);
    static SGTimer* timerWithScriptHandler(int handler, float seconds);

    float getInterval() const { return m_fInterval; }
    void setInterval(float interval) { m_fInterval = interval; }
    SEL_SGSchedule getSelector() const { return m_pfnSelector; }
    int getScriptHandler() const { return m_nScriptHandler; }

    // Advances the clock by dt seconds and fires when due.
    void update(float dt) override;

private:
    friend class SGScheduler;

    void fire(float elapsed);

    SGObject* m_pTarget = nullptr;
    float m_fElapsed = -1.0f;
    bool m_bRunForever = false;
    bool m_bUseDelay = false;
    unsigned int m_uTimesExecuted = 0;
    unsigned int m_uRepeat = 0;
    float m_fDelay = 0.0f;
    float m_fInterval = 0.0f;
    SEL_SGSchedule m_pfnSelector = nullptr;
    int m_nScriptHandler = 0;
    // The scheduler that runs this timer; it removes the timer once its repeats are spent.
    SGScheduler* m_pScheduler = nullptr;
};

struct sgListEntry;
struct sgHashUpdateEntry;
struct sgHashTimerEntry;

// Runs per-frame updates (by ascending priority) and timers, per target object. Targets are
// retained while anything is scheduled for them. Changes made from inside a callback are
// deferred or guarded so that nothing is freed under the running pass.
class SGScheduler : public SGObject
{
public:
    SGScheduler();
    ~SGScheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    void setTimeScale(float timeScale) { m_fTimeScale = timeScale; }

    // One pass: updates, then timers, then script entries.
    void update(float dt) override;

    void scheduleSelector(SEL_SGSchedule selector, SGObject* target, float interval,
                          unsigned int repeat, float delay, bool paused);
    void scheduleSelector(SEL_SGSchedule selector, SGObject* target, float interval, bool paused);
    void scheduleUpdateForTarget(SGObject* target, int priority, bool paused);
    // Declares the target's scheduled per-frame update as one that never changes what a
    // frame shows unless it marks the frame itself (a frame counter; the action manager,
    // which marks when an action steps), so running it lets the director skip the frame.
    // A node's update is quiet from the start: the node's setters mark. Every other update
    // that runs, and every timer that fires, counts as a change. Kept until unscheduled.
    void setUpdateQuiet(SGObject* target, bool quiet);

    void unscheduleSelector(SEL_SGSchedule selector, SGObject* target);
    void unscheduleUpdateForTarget(const SGObject* target);
    void unscheduleAllForTarget(SGObject* target);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int minPriority);

    unsigned int scheduleScriptFunc(unsigned int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int scriptEntryID);

    void pauseTarget(SGObject* target);
    void resumeTarget(SGObject* target);
    bool isTargetPaused(SGObject* target);

    // Return autoreleased sets of the targets they paused.
    SGSet* pauseAllTargets();
    SGSet* pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(SGSet* targets);

private:
    void setTargetPaused(SGObject* target, bool paused);
    void removeHashElement(sgHashTimerEntry* element);
    void removeAllTimers(sgHashTimerEntry* element);
    void removeUpdateFromHash(sgListEntry* entry);
    void priorityIn(sgListEntry** list, SGObject* target, int priority, bool paused);
    void appendIn(sgListEntry** list, SGObject* target, bool paused);
    void addUpdateRecord(sgListEntry** list, sgListEntry* entry);

    float m_fTimeScale = 1.0f;
    sgListEntry* m_pUpdatesNegList = nullptr;
    sgListEntry* m_pUpdates0List = nullptr;
    sgListEntry* m_pUpdatesPosList = nullptr;
    sgHashUpdateEntry* m_pHashForUpdates = nullptr;
    sgHashTimerEntry* m_pHashForTimers = nullptr;
    sgHashTimerEntry* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
    bool m_bUpdateHashLocked = false;
    // An update entry was marked for removal during the current pass.
    bool m_bUpdatesMarkedForDeletion = false;
    SGArray* m_pScriptHandlerEntries = nullptr;
};

} // namespace sg
