/*
 * Adds and removes touch delegates through the shared director's dispatcher, and does nothing when
 * the director has none.
 */
#include "level/touch/LVTagTouchHookup.h"

#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouchDispatcher.h"

void LVAddTouchDelegate(sg::SGTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    sg::SGTouchDispatcher* dispatcher = sg::SGDirector::sharedDirector()->getTouchDispatcher();
    // An existing handler keeps its priority and swallowing; to change them, remove the delegate
    // first, then add it again.
    if (dispatcher && !dispatcher->findHandler(delegate)) {
        dispatcher->addTargetedDelegate(delegate, priority, swallowsTouches);
    }
}

void LVRemoveTouchDelegate(sg::SGTouchDelegate* delegate)
{
    if (sg::SGTouchDispatcher* dispatcher =
            sg::SGDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->removeDelegate(delegate);
    }
}
