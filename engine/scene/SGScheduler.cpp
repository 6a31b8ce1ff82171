/*
 * Drives per-frame updates, interval timers and script timers from one update call per frame. Each
 * target has at most one update, found through a hash record and linked into one of three lists by
 * the sign of its priority, and at most one timer entry holding its array of timers; both tables
 * retain the target. The call walks the negative, zero and positive lists, then the timers, then
 * the script entries. Updates unscheduled meanwhile are marked and removed at the end, while the
 * running timer and its entry are kept until their step is over.
 */
#include "engine/scene/SGScheduler.h"

#include <uthash.h>
#include <utlist.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGArrayStorage.h"
#include "engine/base/SGSet.h"
#include "engine/base/SGScriptSupport.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGNode.h"

namespace sg {

// One per-frame update, linked into the list of its priority class.
struct sgListEntry
{
    // As utlist requires, the head's prev points at the tail, which makes appending cheap, and the
    // tail's next is null.
    sgListEntry* prev;
    sgListEntry* next;
    SGObject* target; // not retained here: the update record retains it
    int priority;
    bool paused;
    // Set by an unschedule during a pass. The entry is then skipped and removed at the end of the
    // pass, unless scheduling the target again clears the mark first.
    bool markedForDeletion;
    // Never changes what a frame shows (see SGScheduler::setUpdateQuiet).
    bool quiet;
};

// Finds a target's update entry and the list holding it.
struct sgHashUpdateEntry
{
    // The address of the scheduler's head pointer, not the head itself, so that removing the first
    // entry can move the head.
    sgListEntry** list;
    sgListEntry* entry;
    SGObject* target; // retained
    UT_hash_handle hh;
};

// The timers of one target.
struct sgHashTimerEntry
{
    sgArray* timers;
    SGObject* target; // retained
    // The loop position lives here rather than in a local variable so that unscheduleSelector can
    // correct it when it removes a timer from the array being walked.
    unsigned int timerIndex;
    // Null except while one of the timers is being stepped.
    SGTimer* currentTimer;
    // True once the running timer has been taken out of the array and retained; the loop in update
    // then owes it one release.
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

// ---------------------------------------------------------------------------------------------
// SGTimer

SGTimer::SGTimer() = default;

SGTimer::~SGTimer() = default;

bool SGTimer::initWithTarget(SGObject* target, SEL_SGSchedule selector)
{
    return initWithTarget(target, selector, 0.0f, kSGRepeatForever, 0.0f);
}

bool SGTimer::initWithTarget(SGObject* target, SEL_SGSchedule selector, float seconds,
                             unsigned int repeat, float delay)
{
    m_pTarget = target;
    m_pfnSelector = selector;
    // -1 marks a timer that has not started; update tests for exactly this value.
    m_fElapsed = -1.0f;
    m_fInterval = seconds;
    m_fDelay = delay;
    m_bUseDelay = delay > 0.0f;
    m_uRepeat = repeat;
    m_bRunForever = repeat == kSGRepeatForever;
    return true;
}

bool SGTimer::initWithScriptHandler(int handler, float seconds)
{
    m_nScriptHandler = handler;
    m_fElapsed = -1.0f;
    m_fInterval = seconds;
    return true;
}

SGTimer* SGTimer::timerWithTarget(SGObject* target, SEL_SGSchedule selector)
{
    return timerWithTarget(target, selector, 0.0f);
}

SGTimer* SGTimer::timerWithTarget(SGObject* target, SEL_SGSchedule selector, float seconds)
{
    SGTimer* timer = new SGTimer();
    timer->initWithTarget(target, selector, seconds, kSGRepeatForever, 0.0f);
    timer->autorelease();
    return timer;
}

SGTimer* SGTimer::timerWithScriptHandler(int handler, float seconds)
{
    SGTimer* timer = new SGTimer();
    timer->initWithScriptHandler(handler, seconds);
    timer->autorelease();
    return timer;
}

void SGTimer::fire(float elapsed)
{
    // Every firing marks the frame as changed, whatever the callback does; the quiet flag applies
    // to per-frame updates only.
    sgMarkFrameChanged();
    if (m_pTarget && m_pfnSelector) {
        (m_pTarget->*m_pfnSelector)(elapsed);
    }
    if (m_nScriptHandler) {
        if (SGScriptEngineProtocol* engine =
                SGScriptEngineManager::sharedManager()->getScriptEngine()) {
            engine->executeSchedule(m_nScriptHandler, elapsed);
        }
    }
}

// Fires at most once per call, however large dt is. After the starting step there are two paths: a
// short one for endless timers without a pending delay, and one that handles the delay and counts
// the firings.
void SGTimer::update(float dt)
{
    if (m_fElapsed == -1.0f) {
        // The first step only starts the clock.
        m_fElapsed = 0.0f;
        m_uTimesExecuted = 0;
        return;
    }

    if (m_bRunForever && !m_bUseDelay) {
        m_fElapsed += dt;
        if (m_fElapsed >= m_fInterval) {
            fire(m_fElapsed);
            // The overshoot is dropped, not carried over. With an interval of 0.1 and steps of
            // 0.04 the timer fires at 0.12, passes 0.12 to the callback and counts from 0 again.
            m_fElapsed = 0.0f;
        }
        return;
    }

    m_fElapsed += dt;
    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            fire(m_fElapsed);
            // Unlike the interval, the delay carries its overshoot over: with a delay of 2 and
            // steps of 0.75 it fires at 2.25 and 0.25 counts towards the first interval.
            m_fElapsed -= m_fDelay;
            m_uTimesExecuted += 1;
            m_bUseDelay = false;
        }
    } else if (m_fElapsed >= m_fInterval) {
        fire(m_fElapsed);
        m_fElapsed = 0.0f;
        m_uTimesExecuted += 1;
    }

    // The repeat count excludes the first firing: 2 gives three firings and 0 gives one.
    // Unscheduling comes last, and the scheduler holds an extra reference on the running timer, so
    // this call can return normally.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_pScheduler) {
        m_pScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
    }
}

// ---------------------------------------------------------------------------------------------
// SGSchedulerScriptHandlerEntry: declared with the script hooks, defined here with the timer
// it holds.

SGSchedulerScriptHandlerEntry::SGSchedulerScriptHandlerEntry(int handler)
    : SGScriptHandlerEntry(handler), m_pTimer(nullptr), m_bPaused(false),
      m_bMarkedForDeletion(false)
{}

SGSchedulerScriptHandlerEntry::~SGSchedulerScriptHandlerEntry()
{
    // Gives back the reference that init took with new.
    SG_SAFE_RELEASE(m_pTimer);
}

SGSchedulerScriptHandlerEntry* SGSchedulerScriptHandlerEntry::create(int handler, float interval,
                                                                     bool paused)
{
    auto* entry = new SGSchedulerScriptHandlerEntry(handler);
    entry->init(interval, paused);
    entry->autorelease();
    return entry;
}

bool SGSchedulerScriptHandlerEntry::init(float interval, bool paused)
{
    m_pTimer = new SGTimer();
    m_pTimer->initWithScriptHandler(m_nHandler, interval);
    m_bPaused = paused;
    return true;
}

// ---------------------------------------------------------------------------------------------
// SGScheduler

SGScheduler::SGScheduler() = default;

SGScheduler::~SGScheduler()
{
    unscheduleAllWithMinPriority(kSGPrioritySystem);
    if (m_pScriptHandlerEntries) {
        m_pScriptHandlerEntries->release();
        m_pScriptHandlerEntries = nullptr;
    }
}

void SGScheduler::removeHashElement(sgHashTimerEntry* element)
{
    SGObject* target = element->target;
    sgArrayFree(element->timers);
    // Unlinked before the delete, because the hash handle is part of the element itself.
    HASH_DEL(m_pHashForTimers, element);
    delete element;
    // Last, since releasing may destroy the target and run its destructor.
    target->release();
}

void SGScheduler::scheduleSelector(SEL_SGSchedule selector, SGObject* target, float interval,
                                   bool paused)
{
    scheduleSelector(selector, target, interval, kSGRepeatForever, 0.0f, paused);
}

void SGScheduler::scheduleSelector(SEL_SGSchedule selector, SGObject* target, float interval,
                                   unsigned int repeat, float delay, bool paused)
{
    if (!selector || !target) {
        return;
    }

    sgHashTimerEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (!element) {
        // The parentheses zero every field, so timers is null for the test below and no timer
        // counts as running.
        element = new sgHashTimerEntry();
        element->target = target;
        target->retain();
        HASH_ADD_PTR(m_pHashForTimers, target, element);
        // Applied to a new entry only: adding a timer to a target that has some already leaves its
        // pause state alone.
        element->paused = paused;
    }

    if (!element->timers) {
        element->timers = sgArrayNew(10);
    } else {
        for (unsigned int i = 0; i < element->timers->num; ++i) {
            SGTimer* timer = static_cast<SGTimer*>(element->timers->arr[i]);
            if (timer->m_pfnSelector == selector) {
                // The same selector is never added twice. Only the new interval is taken over; the
                // repeat count, delay and pause state passed in are not used, and the time already
                // elapsed still counts.
                timer->setInterval(interval);
                return;
            }
        }
        sgArrayEnsureExtraCapacity(element->timers, 1);
    }

    SGTimer* timer = new SGTimer();
    timer->initWithTarget(target, selector, interval, repeat, delay);
    // Lets the timer unschedule itself once its repeat count is used up.
    timer->m_pScheduler = this;
    sgArrayAppendObject(element->timers, timer);
    timer->release();
}

void SGScheduler::unscheduleSelector(SEL_SGSchedule selector, SGObject* target)
{
    if (!selector || !target) {
        return;
    }

    sgHashTimerEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (!element) {
        return;
    }

    for (unsigned int i = 0; i < element->timers->num; ++i) {
        SGTimer* timer = static_cast<SGTimer*>(element->timers->arr[i]);
        if (timer->m_pfnSelector != selector) {
            continue;
        }
        // The running timer stays alive until its step returns.
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            // Removal from the array could otherwise destroy the timer while its own update is
            // still on the stack.
            timer->retain();
            element->currentTimerSalvaged = true;
        }
        sgArrayRemoveObjectAtIndex(element->timers, i, true);
        // Step the running loop back so that it does not skip the next timer.
        if (element->timerIndex >= i) {
            // With timers A, B, C and B running at index 1, removing A or B moves C to index 1;
            // stepping back to 0 lets the loop's increment land on it. At index 0 the unsigned
            // value wraps round and the increment brings it back to 0.
            element->timerIndex--;
        }
        if (element->timers->num == 0) {
            if (m_pCurrentTarget == element) {
                // The loop in update still reads this entry, so the removal is left to it.
                m_bCurrentTargetSalvaged = true;
            } else {
                removeHashElement(element);
            }
        }
        return;
    }
}

// The record holds the one reference that covers both itself and the list entry, and it remembers
// the list so that removal needs no search by priority.
void SGScheduler::addUpdateRecord(sgListEntry** list, sgListEntry* entry)
{
    sgHashUpdateEntry* record = new sgHashUpdateEntry();
    record->target = entry->target;
    record->target->retain();
    record->list = list;
    record->entry = entry;
    HASH_ADD_PTR(m_pHashForUpdates, target, record);
}

namespace {

// A node's update changes what is drawn through the node's own setters and marks, which
// mark the frame; any other object's update may change anything.
bool updatesInTheTree(SGObject* target)
{
    return dynamic_cast<SGNode*>(target) != nullptr;
}

} // namespace

// Keeps the list in ascending order. Adding priority 3 to 1, 3, 5 stops at the 5 and places the
// new entry just before it, after the older 3. If no greater priority is found, element ends as
// null and the entry goes to the tail.
void SGScheduler::priorityIn(sgListEntry** list, SGObject* target, int priority, bool paused)
{
    sgListEntry* entry = new sgListEntry();
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    entry->markedForDeletion = false;
    entry->quiet = updatesInTheTree(target);

    // Before the first entry of a strictly greater priority: equal priorities keep their order.
    sgListEntry* element = nullptr;
    DL_FOREACH(*list, element)
    {
        if (element->priority > priority) {
            break;
        }
    }
    if (element) {
        DL_PREPEND_ELEM(*list, element, entry);
    } else {
        DL_APPEND(*list, entry);
    }
    addUpdateRecord(list, entry);
}

void SGScheduler::appendIn(sgListEntry** list, SGObject* target, bool paused)
{
    sgListEntry* entry = new sgListEntry();
    entry->target = target;
    entry->priority = 0;
    entry->paused = paused;
    entry->markedForDeletion = false;
    entry->quiet = updatesInTheTree(target);
    DL_APPEND(*list, entry);
    addUpdateRecord(list, entry);
}

void SGScheduler::scheduleUpdateForTarget(SGObject* target, int priority, bool paused)
{
    if (!target) {
        return;
    }

    sgHashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (record) {
        // Revives an update unscheduled earlier in the same pass. The entry keeps its old list,
        // priority and pause state; the arguments of this call do not change them.
        record->entry->markedForDeletion = false;
        return;
    }

    if (priority == 0) {
        appendIn(&m_pUpdates0List, target, paused);
    } else if (priority < 0) {
        priorityIn(&m_pUpdatesNegList, target, priority, paused);
    } else {
        priorityIn(&m_pUpdatesPosList, target, priority, paused);
    }
}

void SGScheduler::setUpdateQuiet(SGObject* target, bool quiet)
{
    sgHashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (record)
        record->entry->quiet = quiet;
}

void SGScheduler::removeUpdateFromHash(sgListEntry* entry)
{
    sgHashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &entry->target, record);
    if (!record) {
        return;
    }
    // Copied out because the record that names the target is deleted before the release.
    SGObject* target = record->target;
    DL_DELETE(*record->list, record->entry);
    delete record->entry;
    HASH_DEL(m_pHashForUpdates, record);
    delete record;
    // This may be the last reference. By now the entry is out of both the list and the table, so a
    // destructor that unschedules its own update finds nothing to remove.
    target->release();
}

void SGScheduler::unscheduleUpdateForTarget(const SGObject* target)
{
    if (!target) {
        return;
    }

    sgHashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (!record) {
        return;
    }
    // The lock covers the whole of update, so an unschedule from a timer or a script handler is
    // deferred as well.
    if (m_bUpdateHashLocked) {
        // A pass is walking the lists: it removes the entry at its end.
        record->entry->markedForDeletion = true;
        m_bUpdatesMarkedForDeletion = true;
    } else {
        removeUpdateFromHash(record->entry);
    }
}

void SGScheduler::unscheduleAllForTarget(SGObject* target)
{
    if (!target) {
        return;
    }

    sgHashTimerEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element) {
        removeAllTimers(element);
    }
    // The timer entry may have held the last reference, but here the pointer serves only as a hash
    // key. If an update record exists, it still retains the target.
    unscheduleUpdateForTarget(target);
}

void SGScheduler::removeAllTimers(sgHashTimerEntry* element)
{
    // Emptying the array may drop the last reference to the running timer, so it is retained
    // first, unless unscheduleSelector has done so already.
    if (element->currentTimer && !element->currentTimerSalvaged &&
        sgArrayContainsObject(element->timers, element->currentTimer)) {
        element->currentTimer->retain();
        element->currentTimerSalvaged = true;
    }
    sgArrayRemoveAllObjects(element->timers);
    if (m_pCurrentTarget == element) {
        // As in unscheduleSelector, the entry being walked is left for update to remove.
        m_bCurrentTargetSalvaged = true;
    } else {
        removeHashElement(element);
    }
}

void SGScheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kSGPrioritySystem);
}

void SGScheduler::unscheduleAllWithMinPriority(int minPriority)
{
    // Timers have no priority: they all go. Only the timers: a target's update is kept or
    // removed by its own priority below.
    sgHashTimerEntry* element = nullptr;
    sgHashTimerEntry* nextElement = nullptr;
    // The successor is read before the body runs, since removeAllTimers may delete the current
    // element.
    HASH_ITER(hh, m_pHashForTimers, element, nextElement)
    {
        removeAllTimers(element);
    }

    sgListEntry* entry = nullptr;
    sgListEntry* nextEntry = nullptr;
    // The negative list holds priorities below 0 only, so a minimum of 0 or more cannot match
    // there. With a minimum of -5, an update at -5 is unscheduled and one at -6 stays.
    if (minPriority < 0) {
        DL_FOREACH_SAFE(m_pUpdatesNegList, entry, nextEntry)
        {
            if (entry->priority >= minPriority) {
                unscheduleUpdateForTarget(entry->target);
            }
        }
    }
    if (minPriority <= 0) {
        DL_FOREACH_SAFE(m_pUpdates0List, entry, nextEntry)
        {
            unscheduleUpdateForTarget(entry->target);
        }
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, entry, nextEntry)
    {
        if (entry->priority >= minPriority) {
            unscheduleUpdateForTarget(entry->target);
        }
    }

    if (m_pScriptHandlerEntries) {
        m_pScriptHandlerEntries->removeAllObjects();
    }
}

unsigned int SGScheduler::scheduleScriptFunc(unsigned int handler, float interval, bool paused)
{
    SGSchedulerScriptHandlerEntry* entry =
        SGSchedulerScriptHandlerEntry::create(static_cast<int>(handler), interval, paused);
    if (!m_pScriptHandlerEntries) {
        m_pScriptHandlerEntries = SGArray::createWithCapacity(20);
        m_pScriptHandlerEntries->retain();
    }
    m_pScriptHandlerEntries->addObject(entry);
    // The caller needs this entry id, not the handler, to unschedule the script timer.
    return static_cast<unsigned int>(entry->getEntryId());
}

// Only marks the entry, and the walk in update drops it when it next reaches it. A handler can
// thus cancel its own entry while its timer is still being stepped.
void SGScheduler::unscheduleScriptEntry(unsigned int scriptEntryID)
{
    if (!m_pScriptHandlerEntries) {
        return;
    }
    for (unsigned int i = m_pScriptHandlerEntries->count(); i-- > 0;) {
        auto* entry =
            static_cast<SGSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
        if (static_cast<unsigned int>(entry->getEntryId()) == scriptEntryID) {
            entry->markedForDeletion();
            return;
        }
    }
}

void SGScheduler::setTargetPaused(SGObject* target, bool paused)
{
    if (!target) {
        return;
    }
    sgHashTimerEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element) {
        element->paused = paused;
    }
    sgHashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (record) {
        record->entry->paused = paused;
    }
}

void SGScheduler::pauseTarget(SGObject* target)
{
    setTargetPaused(target, true);
}

void SGScheduler::resumeTarget(SGObject* target)
{
    setTargetPaused(target, false);
}

bool SGScheduler::isTargetPaused(SGObject* target)
{
    if (!target) {
        return false;
    }
    sgHashTimerEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    // The timer entry answers first. Its flag can differ from that of the update, because each is
    // given its own pause state when it is scheduled.
    if (element) {
        return element->paused;
    }
    sgHashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (record) {
        return record->entry->paused;
    }
    return false;
}

SGSet* SGScheduler::pauseAllTargets()
{
    return pauseAllTargetsWithMinPriority(kSGPrioritySystem);
}

// The minimum limits per-frame updates only; timers are paused for every target. The returned set
// also contains targets that were paused before, so passing it to resumeTargets resumes those too.
SGSet* SGScheduler::pauseAllTargetsWithMinPriority(int minPriority)
{
    SGSet* paused = SGSet::create();

    for (sgHashTimerEntry* element = m_pHashForTimers; element;
         element = static_cast<sgHashTimerEntry*>(element->hh.next)) {
        element->paused = true;
        paused->addObject(element->target);
    }

    sgListEntry* entry = nullptr;
    if (minPriority < 0) {
        DL_FOREACH(m_pUpdatesNegList, entry)
        {
            if (entry->priority >= minPriority) {
                entry->paused = true;
                paused->addObject(entry->target);
            }
        }
    }
    if (minPriority <= 0) {
        DL_FOREACH(m_pUpdates0List, entry)
        {
            entry->paused = true;
            paused->addObject(entry->target);
        }
    }
    DL_FOREACH(m_pUpdatesPosList, entry)
    {
        if (entry->priority >= minPriority) {
            entry->paused = true;
            paused->addObject(entry->target);
        }
    }
    return paused;
}

void SGScheduler::resumeTargets(SGSet* targets)
{
    if (!targets) {
        return;
    }
    for (SGObject* target : *targets) {
        resumeTarget(target);
    }
}

void SGScheduler::update(float dt)
{
    // From here until the end of the call, unscheduling an update only marks it.
    m_bUpdateHashLocked = true;
    if (m_fTimeScale != 1.0f) {
        dt *= m_fTimeScale;
    }

    // Per-frame updates. Entries unscheduled meanwhile are only marked, so the successor
    // taken before each call stays valid.
    sgListEntry* entry = nullptr;
    sgListEntry* nextEntry = nullptr;
    for (sgListEntry** list : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
        DL_FOREACH_SAFE(*list, entry, nextEntry)
        {
            if (!entry->paused && !entry->markedForDeletion) {
                if (!entry->quiet)
                    sgMarkFrameChanged();
                entry->target->update(dt);
            }
        }
    }

    // Timers. The successor is taken after the entry is done, so entries added meanwhile
    // (at the end of the table) are reached in this pass.
    for (sgHashTimerEntry* element = m_pHashForTimers; element;) {
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;

        // Tested once per target: a pause made by one of its timers does not stop the target's
        // remaining timers in this pass.
        if (!element->paused) {
            // The count is read anew each time, so a timer that a callback adds to this target can
            // be reached in the same pass; its first step then only starts its clock.
            for (element->timerIndex = 0; element->timerIndex < element->timers->num;
                 ++element->timerIndex) {
                element->currentTimer =
                    static_cast<SGTimer*>(element->timers->arr[element->timerIndex]);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                if (element->currentTimerSalvaged) {
                    // Balances the retain made when the timer was removed during its own step, and
                    // may destroy it.
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }

        sgHashTimerEntry* next = static_cast<sgHashTimerEntry*>(element->hh.next);
        // The count is tested again because a callback may remove all timers of its target and
        // then schedule a new one; the entry is then kept.
        if (m_bCurrentTargetSalvaged && element->timers->num == 0) {
            removeHashElement(element);
        }
        element = next;
    }

    // Script entries, from the last to the first.
    if (m_pScriptHandlerEntries) {
        // A removal shifts only entries already visited, and an entry appended by a handler waits
        // for the next frame.
        for (unsigned int i = m_pScriptHandlerEntries->count(); i-- > 0;) {
            auto* entry = static_cast<SGSchedulerScriptHandlerEntry*>(
                m_pScriptHandlerEntries->objectAtIndex(i));
            if (entry->isMarkedForDeletion()) {
                m_pScriptHandlerEntries->removeObjectAtIndex(i, true);
            } else if (!entry->isPaused()) {
                entry->getTimer()->update(dt);
            }
        }
    }

    // Deferred removals; the lists are walked again only when some entry was marked.
    if (m_bUpdatesMarkedForDeletion) {
        // Cleared before the walk. Releasing a target below may run a destructor that unschedules
        // another update, and the flag set by that must survive for the next pass.
        m_bUpdatesMarkedForDeletion = false;
        for (sgListEntry** list : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
            DL_FOREACH_SAFE(*list, entry, nextEntry)
            {
                if (entry->markedForDeletion) {
                    removeUpdateFromHash(entry);
                }
            }
        }
    }

    // Unlocked only after the deferred removals: an unschedule made by a target's destructor
    // during that walk just marks its entry and cannot delete the saved successor.
    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

} // namespace sg
