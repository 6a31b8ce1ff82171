/*
 * Keeps touch observers by tag and delivers touches to them as a target and selector pair.
 * Registration stores one pair per tag in a separate dictionary for began, moved and ended
 * touches, while swallowing and priority sit in two maps under the same tag. Lookups hand out the
 * stored pair or null, and callBoth then runs an object's own pair before the tag's. Settings are
 * read at lookup, so observers should be registered before the objects that ask for them are made.
 */
#include "level/touch/LVTouchMgr.h"

#include "engine/base/SGRef.h"

#include <vector>

LVObserverPair* LVObserverPair::create()
{
    return sg::sgCreate<LVObserverPair>([](LVObserverPair*) { return true; });
}

void LVObserverPair::call(sg::SGObject* argument)
{
    if (target && selector) {
        (target->*selector)(argument);
    }
}

void LVObserverPair::callBoth(LVObserverPair* own, LVObserverPair* tag, sg::SGObject* argument)
{
    sg::SGRef<LVObserverPair> first(own), second(tag);
    if (first) {
        first->call(argument);
    }
    if (second) {
        second->call(argument);
    }
}

LVTouchInfo* LVTouchInfo::create()
{
    return sg::sgCreate<LVTouchInfo>([](LVTouchInfo*) { return true; });
}

LVTouchInfo* LVTouchInfo::create(sg::SGTouch* touch, sg::SGEvent* event, const sg::SGPoint& point,
                                 const sg::SGPoint& delta, const sg::SGPoint& origin)
{
    LVTouchInfo* info = create();
    // With a touch at (120, 80) and an origin of (100, 50), the relative point is (20, 30). The
    // sprite and bezier fields stay null here for the caller to fill.
    info->relativePoint = point - origin;
    info->glPoint = point;
    info->delta = delta;
    info->event = event;
    info->touch = touch;
    return info;
}

namespace {

void storePair(sg::SGDictionary& pairs, sg::SGObject* target, sg::SEL_SGCallFuncO selector,
               int tag)
{
    // The old pair is replaced by a new object, not edited, so the new target and selector are not
    // written into a pair handed out earlier.
    pairs.removeObjectForKey(static_cast<intptr_t>(tag));
    LVObserverPair* pair = LVObserverPair::create();
    pair->target = target;
    pair->selector = selector;
    pairs.setObject(pair, static_cast<intptr_t>(tag));
}

void removePairsOf(sg::SGDictionary& pairs, sg::SGObject* target)
{
    // Keys are gathered first because removing entries while walking the dictionary would disturb
    // the walk. A target registered under tags 3 and 7 loses both in one call.
    std::vector<intptr_t> keys;
    for (sg::SGDictElement* element : pairs) {
        if (static_cast<LVObserverPair*>(element->getObject())->target == target) {
            keys.push_back(element->getIntKey());
        }
    }
    for (intptr_t key : keys) {
        pairs.removeObjectForKey(key);
    }
}

LVObserverPair* pairFor(sg::SGDictionary& pairs, int tag)
{
    if (pairs.count() == 0) {
        return nullptr;
    }
    return static_cast<LVObserverPair*>(pairs.objectForKey(static_cast<intptr_t>(tag)));
}

} // namespace

LVTouchMgr* LVTouchMgr::sharedInstance()
{
    // Made on the first call and kept for the rest of the run; purge empties it but does not
    // replace it.
    static LVTouchMgr* instance = new LVTouchMgr();
    return instance;
}

LVTouchMgr::~LVTouchMgr() = default;

void LVTouchMgr::registerTouchBeganObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector,
                                            int tag)
{
    storePair(m_began, target, selector, tag);
}

void LVTouchMgr::registerTouchMovedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector,
                                            int tag)
{
    storePair(m_moved, target, selector, tag);
}

void LVTouchMgr::registerTouchEndedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector,
                                            int tag)
{
    storePair(m_ended, target, selector, tag);
}

// Clears the target from all three kinds of touch. The swallowing and priority of its tags stay,
// since those belong to the tag and not to a target.
void LVTouchMgr::removeTouchObserversForTarget(sg::SGObject* target)
{
    removeTouchBeganObserversForTarget(target);
    removeTouchMovedObserversForTarget(target);
    removeTouchEndedObserversForTarget(target);
}

void LVTouchMgr::removeTouchBeganObserversForTarget(sg::SGObject* target)
{
    removePairsOf(m_began, target);
}

void LVTouchMgr::removeTouchMovedObserversForTarget(sg::SGObject* target)
{
    removePairsOf(m_moved, target);
}

void LVTouchMgr::removeTouchEndedObserversForTarget(sg::SGObject* target)
{
    removePairsOf(m_ended, target);
}

void LVTouchMgr::swallowTouchesForTag(int tag) { m_swallowing[tag] = true; }

void LVTouchMgr::setPriorityForTouchesOfTag(int priority, int tag) { m_priorities[tag] = priority; }

LVObserverPair* LVTouchMgr::onTouchBeganObserverForTag(int tag) { return pairFor(m_began, tag); }

LVObserverPair* LVTouchMgr::onTouchMovedObserverForTag(int tag) { return pairFor(m_moved, tag); }

LVObserverPair* LVTouchMgr::onTouchEndedObserverForTag(int tag) { return pairFor(m_ended, tag); }

bool LVTouchMgr::shouldSwallowTouchesForTag(int tag) const
{
    // Presence of the key is the test, not the stored bool, so writing false into the map would
    // still count as swallowing.
    return m_swallowing.count(tag) != 0;
}

int LVTouchMgr::priorityForTag(int tag) const
{
    // Uses find because operator[] would insert an entry for an unknown tag and cannot be called
    // in a const method.
    auto found = m_priorities.find(tag);
    return found != m_priorities.end() ? found->second : 0;
}

void LVTouchMgr::purge()
{
    m_began.removeAllObjects();
    m_moved.removeAllObjects();
    m_ended.removeAllObjects();
    m_swallowing.clear();
    m_priorities.clear();
}
