#pragma once
// Touch observers per level tag, with a per-tag priority and swallowing choice; consulted
// when a sprite or bezier of that tag is made.
#include <map>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/scene/SGNotificationCenter.h"

class LVBezier;
class LVSprite;
namespace sg {
class SGEvent;
class SGTouch;
} // namespace sg

// A target and a member function taking one object. The target is not retained.
class LVObserverPair : public sg::SGObject
{
public:
    static LVObserverPair* create();
    sg::SGObject* target = nullptr;
    sg::SEL_SGCallFuncO selector = nullptr;
    // Calls the selector on the target; nothing when either is null.
    void call(sg::SGObject* argument);
    // The object's own observer, then its tag's; either may be null. Both are held across
    // the calls, since an observer may clear the object's observers.
    static void callBoth(LVObserverPair* own, LVObserverPair* tag, sg::SGObject* argument);
};

// What a touch observer receives.
class LVTouchInfo : public sg::SGObject
{
public:
    static LVTouchInfo* create();
    // A touch at a GL point of the touched object placed at origin.
    static LVTouchInfo* create(sg::SGTouch* touch, sg::SGEvent* event, const sg::SGPoint& point,
                               const sg::SGPoint& delta, const sg::SGPoint& origin);
    sg::SGPoint relativePoint; // touch location minus the touched object's position
    sg::SGPoint glPoint;
    sg::SGPoint delta; // (0, 0) for a began touch
    sg::SGEvent* event = nullptr;
    sg::SGTouch* touch = nullptr;
    LVSprite* sprite = nullptr;
    LVBezier* bezier = nullptr;
};

class LVTouchMgr
{
public:
    static LVTouchMgr* sharedInstance();
    virtual ~LVTouchMgr();

    // Each replaces the tag's earlier pair of that kind.
    void registerTouchBeganObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector,
                                    int tag);
    void registerTouchMovedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector,
                                    int tag);
    void registerTouchEndedObserver(sg::SGObject* target, sg::SEL_SGCallFuncO selector,
                                    int tag);
    void removeTouchObserversForTarget(sg::SGObject* target);
    void removeTouchBeganObserversForTarget(sg::SGObject* target);
    void removeTouchMovedObserversForTarget(sg::SGObject* target);
    void removeTouchEndedObserversForTarget(sg::SGObject* target);

    void swallowTouchesForTag(int tag);
    void setPriorityForTouchesOfTag(int priority, int tag);

    LVObserverPair* onTouchBeganObserverForTag(int tag);
    LVObserverPair* onTouchMovedObserverForTag(int tag);
    LVObserverPair* onTouchEndedObserverForTag(int tag);
    bool shouldSwallowTouchesForTag(int tag) const;
    int priorityForTag(int tag) const; // 0 when none was set

    // Forgets everything, for tests.
    void purge();

private:
    LVTouchMgr() = default;
    sg::SGDictionary m_began, m_moved, m_ended; // integer keys
    std::map<int, bool> m_swallowing;
    std::map<int, int> m_priorities;
};
