#pragma once
// The per-tag touch hookup of the touch registry, which a level sprite or bezier takes when
// it is made: its tag's observers and swallowing, and its place in the director's touch
// dispatcher at the tag's priority.
#include "level/touch/LVTouchMgr.h"

namespace sg {
class SGTouchDelegate;
}

// Adds the delegate to the director's touch dispatcher, as a targeted one, unless it is there.
void LVAddTouchDelegate(sg::SGTouchDelegate* delegate, int priority, bool swallowsTouches);
// Takes the delegate out of the director's touch dispatcher.
void LVRemoveTouchDelegate(sg::SGTouchDelegate* delegate);

// Nothing for a null target or a tag without a began observer.
template <typename Target> void LVApplyTagTouchSettings(Target* target, int tag)
{
    LVTouchMgr* registry = LVTouchMgr::sharedInstance();
    LVObserverPair* began = registry->onTouchBeganObserverForTag(tag);
    if (!target || !began) {
        return;
    }
    target->setTagTouchBeganObserver(began);
    target->setTagTouchMovedObserver(registry->onTouchMovedObserverForTag(tag));
    target->setTagTouchEndedObserver(registry->onTouchEndedObserverForTag(tag));
    if (registry->shouldSwallowTouchesForTag(tag)) {
        target->setSwallowsTouches(true);
    }
    LVAddTouchDelegate(target, registry->priorityForTag(tag), target->swallowsTouches());
}
